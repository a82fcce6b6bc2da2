/*
 * Builds a code-table editor window from a CodeTableSetup and joins its grid to a CodeTableModel,
 * which does the reading and writing. 编辑 turns on adding, changing and deleting in the model; 确定
 * writes the pending new line and turns them off again. A new line is also written when the
 * current row changes or the window closes. Failures reported by the model are shown in a message
 * box.
 */
#include "client/masterdata/codetableform.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableView>

#include "client/masterdata/codetable_model.h"
#include "client/query/searchexchange.h"
#include "client/shell/procedures/pubvar.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/twips.h"

#include <algorithm>

using shell::PubVar;

namespace masterdata {

namespace {

const QString kReady = QStringLiteral("操作状态：就绪");
const QString kEditing = QStringLiteral("操作状态：编辑");

} // namespace

// The order of the three calls matters: the signals need the controls, and failed has to be
// connected before Form_Load so that an error in the first read is shown.
CodeTableForm::CodeTableForm(const CodeTableSetup &setup, QWidget *parent) : QWidget(parent), m_setup(setup)
{
    setObjectName(m_setup.formName);
    setWindowTitle(m_setup.caption);
    // Closing drops the rows; the next opening reads them again.
    setAttribute(Qt::WA_DeleteOnClose);
    createControls();
    connectSignals();
    Form_Load();
}

void CodeTableForm::createControls()
{
    const int gridWidth = m_setup.gridWidth;
    const int gridHeight = m_setup.gridHeight;
    // Positions are in twips. With the default grid height of 3300 the buttons start at 3735, and
    // the frame is 4260 high, or 4560 when a note needs its line below them.
    const int buttonTop = 315 + gridHeight + 120;
    const int frameHeight = buttonTop + 375 + (m_setup.note.isEmpty() ? 150 : 450);

    Frame3 = placeTwips(new QGroupBox(m_setup.frameCaption, this), QStringLiteral("Frame3"), 120, 60, gridWidth + 270,
                        frameHeight);

    DataGrid1 = placeTwips(new QTableView(Frame3), QStringLiteral("DataGrid1"), 135, 315, gridWidth, gridHeight);
    DataGrid1->setSelectionBehavior(QAbstractItemView::SelectItems);
    DataGrid1->verticalHeader()->setDefaultSectionSize(twips(285));

    Adodc1 = new CodeTableModel(m_setup.def, this);
    Adodc1->setObjectName(QStringLiteral("Adodc1"));

    Label2 = placeTwips(new QLabel(kReady, Frame3), QStringLiteral("Label2"), 135, buttonTop + 60, 2400, 255);

    // The buttons are set back from the grid's right edge, each 1095 wide with gaps of 60. For the
    // default width the edge is 7500 and the buttons start at 4095, 5250 and 6405.
    const int right = 135 + gridWidth;
    auto makeButton = [this](const QString &name, const QString &caption, int left, int top) {
        return placeTwips(new QPushButton(caption, Frame3), name, left, top, 1095, 375);
    };
    Command1 = makeButton(QStringLiteral("Command1"), QStringLiteral("确定"), right - 3 * 1095 - 120, buttonTop);
    Command2 = makeButton(QStringLiteral("Command2"), QStringLiteral("编辑"), right - 2 * 1095 - 60, buttonTop);
    Command5 = makeButton(QStringLiteral("Command5"), QStringLiteral("删除"), right - 1095, buttonTop);
    // This state comes from the setup alone; neither 编辑 nor 确定 changes it.
    Command5->setEnabled(m_setup.deleteEnabled);

    if (!m_setup.note.isEmpty()) {
        Label1 = new QLabel(m_setup.note, Frame3);
        Label1->setObjectName(QStringLiteral("Label1"));
        Label1->setStyleSheet(QStringLiteral("color: blue;"));
        Label1->setGeometry(twips(right - 3 * 1095 - 120), twips(buttonTop + 435), twips(3 * 1095 + 120), twips(255));
    }
    resize(twips(gridWidth + 510), twips(frameHeight + 180));
}

void CodeTableForm::connectSignals()
{
    connect(Command1, &QPushButton::clicked, this, &CodeTableForm::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &CodeTableForm::Command2_Click);
    connect(Command5, &QPushButton::clicked, this, &CodeTableForm::Command5_Click);
    connect(Adodc1, &CodeTableModel::failed, this, &CodeTableForm::showFailure);
    // Key presses go to the grid and not to the form, so the form needs the filter to see the
    // Delete key first.
    DataGrid1->installEventFilter(this);
}

void CodeTableForm::Form_Load()
{
    if (m_setup.clearsSearchExchange) {
        // These search settings live outside the form, so clearing them here also affects whatever
        // reads them next.
        query::SearchWhere.clear();
        query::SearchOrderBy = query::SearchOrder{};
    }
    Adodc1->setConnectionString(PubVar.ConnString);
    Adodc1->Refresh();
    // setModel gives the view a new selection model, so the connection below has to come after it.
    DataGrid1->setModel(Adodc1);
    // The new line is written as a row when the operator leaves it.
    connect(DataGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &, const QModelIndex &previous) {
                // Moving between cells of one row does not raise this signal, so the operator can
                // fill several columns before the row is inserted.
                if (previous.isValid() && Adodc1->isNewLine(previous.row()))
                    Adodc1->submitNewLine();
            });
    const int fields = Adodc1->columnCount();
    // The columns share the grid width less 500 twips, at 15 twips to a pixel. A width of 7365
    // with 2 columns gives 229 pixels each.
    for (int i = 0; i < fields; ++i)
        DataGrid1->setColumnWidth(i, qRound((m_setup.gridWidth - 500) / double(fields) / 15.0));
}

void CodeTableForm::setStatus(const QString &text, const QColor &colour)
{
    Label2->setText(text);
    QPalette p = Label2->palette();
    p.setColor(QPalette::WindowText, colour);
    Label2->setPalette(p);
}

void CodeTableForm::Command1_Click()
{
    // The pending line is written before adding is turned off, while the model still shows the
    // line whose place the new row takes.
    Adodc1->submitNewLine();
    Adodc1->setPermissions(false, false, false);
    setStatus(kReady, Qt::black);
}

void CodeTableForm::Command2_Click()
{
    Adodc1->setPermissions(true, true, true);
    setStatus(kEditing, Qt::red);
}

void CodeTableForm::Command5_Click()
{
    if (MsgBox(QStringLiteral("你确信要删除当前操作吗？"), MsgBoxButtons::YesNo, MsgBoxIcon::Question, {}) !=
        MsgBoxResult::Yes)
        return;
    // The row of the current cell is deleted, whatever else is selected. On the new line
    // deleteRecord does nothing.
    const QModelIndex current = DataGrid1->currentIndex();
    if (current.isValid())
        Adodc1->deleteRecord(current.row());
    // Reading again happens even when nothing was deleted, and drops input still pending on the
    // new line.
    Adodc1->Refresh();
}

void CodeTableForm::deleteSelectedRows()
{
    // selectedRows lists only rows selected across all their columns, so single chosen cells
    // delete nothing. For rows 2 and 5, removing 2 first would turn 5 into 4.
    QList<int> rows;
    for (const QModelIndex &i : DataGrid1->selectionModel()->selectedRows())
        rows << i.row();
    // From the bottom up, so the rows above keep their numbers.
    std::sort(rows.begin(), rows.end(), std::greater<int>());
    for (int r : rows)
        Adodc1->deleteRecord(r);
}

bool CodeTableForm::eventFilter(QObject *watched, QEvent *event)
{
    // With deleting allowed, Delete removes the rows chosen by their row headers; while a cell is
    // edited the key goes to its editor instead.
    if (watched == DataGrid1 && event->type() == QEvent::KeyPress && Adodc1->AllowDelete() &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Delete &&
        !DataGrid1->selectionModel()->selectedRows().isEmpty()) {
        deleteSelectedRows();
        // Returning true ends the event here, so the grid does not handle the same key press
        // again.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void CodeTableForm::showFailure(const QString &description)
{
    MsgBox(description, MsgBoxButtons::Ok, MsgBoxIcon::Exclamation, m_setup.caption);
}

void CodeTableForm::closeEvent(QCloseEvent *event)
{
    // The model is a child of this form and is destroyed with it, so a typed new line has to be
    // written now or it is lost.
    Adodc1->submitNewLine();
    QWidget::closeEvent(event);
}

} // namespace masterdata
