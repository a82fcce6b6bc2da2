/*
 * Lets the user pick a title, chart type, name column, value columns and target file, then builds
 * a chart workbook from a grid snapshot and saves it. Form_Load fills both column lists so that a
 * list position equals a grid column, and cmdOk_Click relies on this when it turns the choices
 * into ChartGridColumns. A failed check leaves the dialog open for another try; once all pass,
 * buildChart, saveChart and close follow in that order. The choices travel between these steps in
 * member fields, which must therefore be set before buildChart runs.
 */
#include "exportserver/chart/frmcharttype.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>

#include "exportserver/chart/chart_workbook.h"
#include "platform/ui/gridsnapshot.h"
#include "platform/ui/inputhabits.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/placement.h"
#include "platform/ui/twips.h"
#include "platform/workbook/workbook_files.h"
#include "platform/workbook/xlsx_writer.h"

namespace Lumerac {

namespace {

// The hourglass while OK works; restored before any message box.
class WaitCursor {
public:
    // Qt stacks override cursors, so this one needs exactly one matching restore.
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { restore(); }
    // A copy would restore a second time and take away a cursor set by someone else.
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;
    // May be called early and repeatedly; m_on makes the destructor's later call do nothing.
    void restore()
    {
        if (m_on)
            QApplication::restoreOverrideCursor();
        m_on = false;
    }

private:
    bool m_on = true;
};

QFont dialogFont()
{
    QFont font;
    // The families are tried in order, so a system without the first two falls back to the third.
    font.setFamilies({QStringLiteral("宋体"), QStringLiteral("SimSun"), QStringLiteral("Noto Serif CJK SC")});
    font.setPointSizeF(10.5);
    return font;
}

} // namespace

// A null grid is replaced by a default snapshot, so the other methods use m_grid without a check.
FrmChartType::FrmChartType(std::shared_ptr<const GridSnapshot> grid, const QString &title, int titleRows, bool hasTotal,
                           QWidget *parent)
    : QWidget(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_grid(grid ? std::move(grid) : std::make_shared<const GridSnapshot>()), ExportTitle(title),
      ExportTitleRows(titleRows), ExportHasTotal(hasTotal)
{
    setObjectName(QStringLiteral("frmChartType"));
    // The object deletes itself after closing, so a pointer kept elsewhere must be a QPointer, as
    // in showChartDialog.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("图表生成"));
    setFixedSize(twips(6855), twips(5835));
    // The controls must exist before connectSignals and Form_Load use them.
    createControls();
    connectSignals();
    Form_Load();
    centreOnScreen(this);
}

void FrmChartType::createControls()
{
    // Set before the children are created, so that the labels inherit it and adjustSize measures
    // their text in this font.
    setFont(dialogFont());
    Frame1 = new QGroupBox(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setGeometry(0, 0, twips(6855), twips(5775));

    // The style selects the frame by its object name, so the name must be set before this is
    // called.
    auto caption = [](QGroupBox *frame) {
        frame->setStyleSheet(QStringLiteral("QGroupBox#%1 { color: #000080; }").arg(frame->objectName()));
    };
    fraTitle = new QGroupBox(QStringLiteral("图表标题"), Frame1);
    fraTitle->setObjectName(QStringLiteral("fraTitle"));
    fraTitle->setGeometry(twips(690), twips(240), twips(5685), twips(825));
    caption(fraTitle);
    // A child of Frame1, not of fraTitle, so its position counts from Frame1. It spans 630 to 960
    // twips down, inside fraTitle's 240 to 1065, and being created later it lies on top.
    txtChartTitle = new QLineEdit(Frame1);
    txtChartTitle->setObjectName(QStringLiteral("txtChartTitle"));
    txtChartTitle->setGeometry(twips(1590), twips(630), twips(3615), twips(330));

    FraChartPty = new QGroupBox(QStringLiteral("图表属性"), Frame1);
    FraChartPty->setObjectName(QStringLiteral("FraChartPty"));
    FraChartPty->setGeometry(twips(690), twips(1260), twips(5685), twips(2715));
    caption(FraChartPty);

    auto label = [](const QString &name, const QString &text, QWidget *parent, int left, int top) {
        auto *l = new QLabel(text, parent);
        l->setObjectName(name);
        l->adjustSize();
        l->move(twips(left), twips(top));
        return l;
    };
    lblType = label(QStringLiteral("lblType"), QStringLiteral("图表类型"), FraChartPty, 330, 390);
    cmbType = new QComboBox(FraChartPty);
    cmbType->setObjectName(QStringLiteral("cmbType"));
    cmbType->setPlaceholderText(QStringLiteral("选择图表类型"));
    cmbType->setGeometry(twips(270), twips(750), twips(2385), twips(315));
    lblTitle = label(QStringLiteral("lblTitle"), QStringLiteral("名称列"), FraChartPty, 240, 1680);
    cmbTitle = new QComboBox(FraChartPty);
    cmbTitle->setObjectName(QStringLiteral("cmbTitle"));
    cmbTitle->setPlaceholderText(QStringLiteral("选择作为名称的列"));
    cmbTitle->setGeometry(twips(240), twips(2040), twips(2385), twips(315));
    lblValue = label(QStringLiteral("lblValue"), QStringLiteral("数值列"), FraChartPty, 3330, 390);
    LstValue = new QListWidget(FraChartPty);
    LstValue->setObjectName(QStringLiteral("LstValue"));
    LstValue->setGeometry(twips(3240), twips(750), twips(2115), twips(1635));

    lblSave = label(QStringLiteral("lblSave"), QStringLiteral("保存为:"), Frame1, 630, 4410);
    txtFileName = new QLineEdit(Frame1);
    txtFileName->setObjectName(QStringLiteral("txtFileName"));
    txtFileName->setGeometry(twips(1470), twips(4380), twips(3855), twips(330));
    // Not for typing: the name comes only from cmdSave_Click, which passes it through
    // workbookFileName first.
    txtFileName->setEnabled(false);

    auto button = [](const QString &name, const QString &text, QWidget *parent, int left, int top, int width,
                     int height) {
        auto *b = new QPushButton(text, parent);
        b->setObjectName(name);
        b->setAutoDefault(false);
        b->setGeometry(twips(left), twips(top), twips(width), twips(height));
        return b;
    };
    cmdSave = button(QStringLiteral("cmdSave"), QStringLiteral("浏览.."), Frame1, 5550, 4380, 1005, 330);
    cmdOk = button(QStringLiteral("cmdOk"), QStringLiteral("确 定"), Frame1, 1320, 4920, 1095, 315);
    cmdCancle = button(QStringLiteral("cmdCancle"), QStringLiteral("取 消"), Frame1, 4560, 4920, 1095, 315);

    ProgressBar1 = new QProgressBar(Frame1);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setGeometry(twips(600), twips(5400), twips(5985), twips(255));
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);

    // Enter walks title, chart kind, name column, value columns, then the browse button.
    setTabOrder(txtChartTitle, cmbType);
    setTabOrder(cmbType, cmbTitle);
    setTabOrder(cmbTitle, LstValue);
    setTabOrder(LstValue, cmdSave);
    setTabOrder(cmdSave, cmdOk);
    setTabOrder(cmdOk, cmdCancle);
    for (QWidget *input : {static_cast<QWidget *>(txtChartTitle), static_cast<QWidget *>(cmbType),
                           static_cast<QWidget *>(cmbTitle), static_cast<QWidget *>(LstValue)}) {
        enableFocusColour(input);
        enableEnterMovesNext(input);
    }
}

void FrmChartType::connectSignals()
{
    connect(cmdSave, &QPushButton::clicked, this, &FrmChartType::cmdSave_Click);
    connect(cmdOk, &QPushButton::clicked, this, &FrmChartType::cmdOk_Click);
    connect(cmdCancle, &QPushButton::clicked, this, &FrmChartType::cmdCancle_Click);
}

void FrmChartType::Form_Load()
{
    ProgressBar1->hide();
    txtChartTitle->setText(ExportTitle);
    // A grid of 12 rows with one heading row and a totals row gives 12 - 1 - 1 - 1 = 9 points.
    ChartPointCount = chartPointCount(m_grid->Rows(), ExportTitleRows, ExportHasTotal);
    // The order must match ChartKind, because the list index is cast to it: 0 is the pie, 3 the
    // columns with trend lines.
    cmbType->addItems(
        {QStringLiteral("饼图"), QStringLiteral("直方图"), QStringLiteral("曲线图"), QStringLiteral("直方+曲线图")});
    // Filling an empty combo box selects its first item; -1 undoes that, so the user has to choose
    // and cmdOk_Click can tell when nothing was chosen.
    cmbType->setCurrentIndex(-1);

    // A list position is the grid column index.
    if (ExportTitleRows == 1 || ExportTitleRows == 2) {
        // For other heading counts both lists stay empty, and OK then stops at the missing name
        // column.
        for (int col = 0; col < m_grid->Cols(); ++col) {
            QString text = m_grid->TextMatrix(0, col);
            // The two heading rows are joined without a separator: "Stock" above "Qty" becomes
            // "StockQty".
            if (ExportTitleRows == 2)
                text += m_grid->TextMatrix(1, col);
            cmbTitle->addItem(text);
            auto *item = new QListWidgetItem(text, LstValue);
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
            // The tick is what cmdOk_Click reads; merely highlighting a row chooses nothing.
            item->setCheckState(Qt::Unchecked);
        }
    }
    cmbTitle->setCurrentIndex(-1);
}

QString FrmChartType::workbookFileName(const QString &chosen)
{
    return xlsxFileName(chosen);
}

void FrmChartType::cmdSave_Click()
{
    const QString chosen = askForWorkbookFile(this, QString(), QStringLiteral("Excel文件 (*.xlsx)"));
    // A cancelled choice leaves the earlier file name in place.
    if (!chosen.isEmpty())
        txtFileName->setText(workbookFileName(chosen));
}

void FrmChartType::cmdCancle_Click()
{
    close();
}

// Checks run from the cheapest to the scan of the grid, and the first failure shows its message
// and returns. The fields for the build are filled only after the last check, except the path and
// the title, which are taken on the way.
void FrmChartType::cmdOk_Click()
{
    WaitCursor wait;
    auto stop = [&wait](const QString &text) {
        wait.restore();
        MsgBox(text, MsgBoxButtons::Ok, MsgBoxIcon::None, QStringLiteral("提示信息"));
    };
    ChartFilePath = txtFileName->text();
    if (ChartFilePath.isEmpty())
        return stop(QStringLiteral("请选择需要保存的文件名"));
    // The edited title holds from here on, whatever the later checks say.
    ExportTitle = txtChartTitle->text();
    if (cmbType->currentIndex() < 0)
        return stop(QStringLiteral("请选择图表类型!"));
    if (cmbTitle->currentIndex() < 0)
        return stop(QStringLiteral("请选择表示名称的列!"));

    // A column cannot be both the name and a value.
    const QString nameText = cmbTitle->currentText().trimmed();
    QList<int> ticked;
    for (int i = 0; i < LstValue->count(); ++i) {
        QListWidgetItem *item = LstValue->item(i);
        if (item->checkState() != Qt::Checked)
            continue;
        // The comparison is by trimmed caption, not by position, so a value column with the same
        // caption as the name column is unticked as well. The tick disappears from the list even
        // if a later check refuses.
        if (item->text().trimmed() == nameText)
            item->setCheckState(Qt::Unchecked);
        else
            ticked.append(i);
    }
    if (ticked.isEmpty())
        return stop(QStringLiteral("请选择作为图表数值的列!"));
    const auto kind = ChartKind(cmbType->currentIndex());
    if (kind == ChartKind::Pie && ticked.size() >= 2)
        return stop(QStringLiteral("饼图只能够有一列数值!"));
    // Blank cells are skipped, so ticked columns holding nothing else end as NoData, while a
    // single text that is no number is enough for NonNumeric.
    switch (scanValueColumns(*m_grid, ticked, ExportTitleRows)) {
    case ValueScan::NonNumeric:
        return stop(QStringLiteral("选择的数值列含有非数字的符号,不能生成图表"));
    case ValueScan::NoData:
        return stop(QStringLiteral("所选的数值列没有数据，不能生成图表"));
    case ValueScan::HasData:
        break;
    }

    // Counts the name column too: two ticked columns give 3.
    ChartColumnCount = int(ticked.size()) + 1;
    ChartColumnCaptions = {cmbTitle->currentText()};
    // Captions and columns grow in step, the name first: name column 0 with ticks on 2 and 4 gives
    // {0, 2, 4}. buildChartWorkbook refuses lists of different length.
    ChartGridColumns = {cmbTitle->currentIndex()};
    for (int i : ticked) {
        ChartColumnCaptions.append(LstValue->item(i)->text());
        ChartGridColumns.append(i);
    }
    ProgressBar1->show();
    const ChartWorkbook built = buildChart();
    wait.restore();
    saveChart(built);
    // The dialog closes after a failed save too; saveChart has already told the user.
    close();
}

void FrmChartType::setProgress(int value)
{
    ProgressBar1->setValue(value);
    // The last step hides the bar, so it is gone before saveChart shows a message.
    if (value >= 100)
        ProgressBar1->hide();
}

ChartWorkbook FrmChartType::buildChart()
{
    ChartRequest request;
    request.kind = ChartKind(cmbType->currentIndex());
    request.ChartColumnCaptions = ChartColumnCaptions;
    request.ChartGridColumns = ChartGridColumns;
    request.ChartPointCount = ChartPointCount;
    request.titleRows = ExportTitleRows;
    request.hasTotal = ExportHasTotal;
    request.chartTitle = ExportTitle;
    // The build runs to its end within this call, so the callback can safely use this dialog. A
    // refused request comes back with error set, which saveChart tests.
    ChartWorkbook built = buildChartWorkbook(*m_grid, request, [this](int value) { setProgress(value); });
    // Stays 0 for the kinds other than the pie, as only the pie measures its columns.
    NameBlockWidth = built.NameBlockWidth;
    return built;
}

void FrmChartType::saveChart(const ChartWorkbook &built)
{
    auto fail = [this] {
        ProgressBar1->hide();
        MsgBox(QStringLiteral("没有生成图表"), MsgBoxButtons::Ok, MsgBoxIcon::None, QStringLiteral("信息提示"));
    };
    // Only a warning: the workbook is still saved afterwards.
    if (built.widthNotice)
        MsgBox(QStringLiteral("名称或数据太长，可能需要手工调整图表位置！"), MsgBoxButtons::Ok, MsgBoxIcon::None,
               QStringLiteral("提示"));
    // A build error is tested first, so a workbook that was refused never reaches the file.
    if (!built.error.isEmpty() || !XlsxWriter::save(built.workbook, ChartFilePath))
        return fail();
    // The file is opened only after OK; Cancel ends here with the workbook saved.
    if (MsgBox(QStringLiteral("查看文件吗？"), MsgBoxButtons::OkCancel, MsgBoxIcon::None, QStringLiteral("提示")) ==
            MsgBoxResult::Ok &&
        !openWithDefaultApplication(ChartFilePath))
        fail();
}

} // namespace Lumerac
