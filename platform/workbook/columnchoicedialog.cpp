/*
 * Builds the column picker and holds the steps that its derived dialogs share when the user
 * presses OK. The heading captions of the grid snapshot fill a tick list, whose entry index
 * doubles as the grid column number. A derived cmdOK_Click is expected to call beginBuild for the
 * ticked columns, report through setProgress while it writes, and finish with endBusy. The
 * constructor has to create the controls before it connects them or fills the list, since both
 * later steps use the control pointers.
 */
#include "platform/workbook/columnchoicedialog.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>

#include "platform/ui/gridsnapshot.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/placement.h"
#include "platform/ui/twips.h"
#include "platform/workbook/gridexport.h"

// A null snapshot is replaced by an empty one, so m_grid always points at something and grid() can
// dereference it without a test. The style is read during construction; of its values, just the
// centring flag is kept for showEvent.
ColumnChoiceDialog::ColumnChoiceDialog(std::shared_ptr<const GridSnapshot> grid, double titleRows, const Style &style,
                                       QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_grid(grid ? std::move(grid) : std::make_shared<const GridSnapshot>()), m_centreOnScreen(style.centreOnScreen)
{
    setObjectName(QStringLiteral("frmFile"));
    setWindowTitle(QStringLiteral("选择输入字段"));
    setFixedSize(twips(5460), twips(3405));
    createControls(style);
    connectSignals();
    Form_Load(titleRows);
}

ColumnChoiceDialog::~ColumnChoiceDialog() = default;

void ColumnChoiceDialog::createControls(const Style &style)
{
    Frame1 = new QGroupBox(QStringLiteral("  请选择需要输出的数据"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setGeometry(0, 0, twips(5415), twips(3375));
    QPalette blue = Frame1->palette();
    blue.setColor(QPalette::WindowText, QColor(0, 0, 255));
    Frame1->setPalette(blue);

    lstItem = new QListWidget(Frame1);
    lstItem->setObjectName(QStringLiteral("lstItem"));
    lstItem->setGeometry(twips(360), twips(240), twips(4755), twips(style.listHeight));

    auto button = [this](const char *name, const QString &caption, int left) {
        auto *b = new QPushButton(caption, Frame1);
        b->setObjectName(QLatin1String(name));
        b->setGeometry(twips(left), twips(2400), twips(1005), twips(435));
        // Push buttons in a QDialog are auto-default unless told otherwise, and Enter would then
        // press one of them. With this off, Enter in the list starts neither a build nor a cancel.
        b->setAutoDefault(false);
        return b;
    };
    cmdOK = button("cmdOK", QStringLiteral("确 定"), 360);
    cmdExit = button("cmdExit", QStringLiteral("取 消"), 1560);
    cmdSelectAll = button("cmdSelectAll", QStringLiteral("全 选"), 2760);
    cmdSelectNone = button("cmdSelectNone", QStringLiteral("全部不选"), 4080);
    if (!style.buttonFontFamily.isEmpty()) {
        QFont font(style.buttonFontFamily);
        // A size of 0 keeps QFont's own default size; setPointSizeF needs a value above zero.
        if (style.buttonFontSize > 0)
            font.setPointSizeF(style.buttonFontSize);
        cmdOK->setFont(font);
        cmdExit->setFont(font);
    }

    Check1 = new QCheckBox(QStringLiteral("强制A4幅面打印"), Frame1);
    Check1->setObjectName(QStringLiteral("Check1"));
    Check1->setGeometry(twips(480), twips(3000), twips(2055), twips(255));
    Option1 = new QRadioButton(QStringLiteral("横向"), Frame1);
    Option1->setObjectName(QStringLiteral("Option1"));
    Option1->setGeometry(twips(3000), twips(3000), twips(735), twips(195));
    // The two radio buttons exclude each other because they share Frame1 as parent. One is checked
    // here so that a choice exists from the start.
    Option1->setChecked(true);
    Option2 = new QRadioButton(QStringLiteral("纵向"), Frame1);
    Option2->setObjectName(QStringLiteral("Option2"));
    Option2->setGeometry(twips(3960), twips(3000), twips(975), twips(195));
    // The frame's blue is its caption's alone.
    for (QWidget *w :
         {static_cast<QWidget *>(Check1), static_cast<QWidget *>(Option1), static_cast<QWidget *>(Option2)}) {
        QPalette plain = w->palette();
        plain.setColor(QPalette::WindowText, palette().color(QPalette::WindowText));
        w->setPalette(plain);
    }

    // On the form itself: while it shows, it covers the row of the paper options.
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setGeometry(twips(120), twips(2880), twips(5175), twips(345));
    ProgressBar1->setRange(0, 100);
    ProgressBar1->hide();
}

void ColumnChoiceDialog::connectSignals()
{
    // OK reaches the derived class's override. Connecting inside the base constructor is fine, as
    // a click can arrive only once the event loop runs, when the derived object is complete.
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdExit, &QPushButton::clicked, this, &ColumnChoiceDialog::unload);
    connect(cmdSelectAll, &QPushButton::clicked, this, &ColumnChoiceDialog::cmdSelectAll_Click);
    connect(cmdSelectNone, &QPushButton::clicked, this, &ColumnChoiceDialog::cmdSelectNone_Click);
}

// Entries are appended in grid column order and are not sorted, which is what lets tickedColumns
// return list indexes as grid columns. A heading count other than 1 or 2 gives an empty list, and
// OK then ends in the "nothing selected" message.
void ColumnChoiceDialog::Form_Load(double titleRows)
{
    Check1->setChecked(false);
    for (const QString &caption : headingCaptions(*m_grid, titleRows)) {
        auto *item = new QListWidgetItem(caption, lstItem);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
}

void ColumnChoiceDialog::showEvent(QShowEvent *event)
{
    // The base handler may place the dialog itself, so the centring comes after it and has the
    // last word. This happens on each show, not just the first.
    QDialog::showEvent(event);
    if (m_centreOnScreen)
        centreOnScreen(this);
}

// Reads the tick boxes, not the list's selection: a highlighted but unticked entry is left out.
// With entries 0 and 3 ticked the result is {0, 3}.
QList<int> ColumnChoiceDialog::tickedColumns() const
{
    QList<int> columns;
    for (int i = 0; i < lstItem->count(); ++i) {
        if (lstItem->item(i)->checkState() == Qt::Checked)
            columns << i;
    }
    return columns;
}

void ColumnChoiceDialog::setAllTicks(bool ticked)
{
    for (int i = 0; i < lstItem->count(); ++i)
        lstItem->item(i)->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
}

void ColumnChoiceDialog::cmdSelectAll_Click()
{
    setAllTicks(true);
}

void ColumnChoiceDialog::cmdSelectNone_Click()
{
    setAllTicks(false);
}

// Both refusals return an empty list, so a caller has one test for "stop". After the refusal for
// too many columns the dialog has already been closed, and the caller should do no more with it.
QList<int> ColumnChoiceDialog::beginBuild()
{
    setCursor(Qt::WaitCursor);
    setWindowTitle(QStringLiteral("正在生成打印文件,请稍后……"));
    const QList<int> columns = tickedColumns();
    switch (checkTickedColumns(int(columns.size()))) {
    case ColumnTicks::TooMany:
        MsgBox(QStringLiteral("您选择的列不能超过26行。"), MsgBoxButtons::Ok, MsgBoxIcon::None, {});
        unload();
        return {};
    case ColumnTicks::NoneTicked:
        MsgBox(QStringLiteral("没有选择数据，不能生成文件"), MsgBoxButtons::Ok, MsgBoxIcon::None,
               QStringLiteral("提示信息"));
        unsetCursor();
        return {};
    case ColumnTicks::Accepted:
        break;
    }
    return columns;
}

void ColumnChoiceDialog::setProgress(int percent)
{
    ProgressBar1->show();
    ProgressBar1->setValue(percent);
    // Paints at once instead of queueing an update, because the build runs inside the click
    // handler and the event loop gets no turn to draw the bar.
    ProgressBar1->repaint();
}

void ColumnChoiceDialog::endBusy()
{
    ProgressBar1->hide();
    unsetCursor();
}

// For a visible QDialog close() passes through reject(), so a dialog run modally ends with the
// rejected result.
void ColumnChoiceDialog::unload()
{
    close();
}
