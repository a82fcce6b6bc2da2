/*
 * Drives the chart form through its real widgets and checks what a user would get: the message
 * boxes shown, whether the form stays or goes, and what the saved workbook holds. A typical test
 * builds a grid, opens the form on it, fills in the controls through Controls, queues the answers
 * to the coming boxes in a MsgBoxScript and clicks OK. The answers have to be queued first,
 * because click() runs the form's handler before it returns. After that flushDeletes carries out
 * pending deletions, and a QPointer tells whether the form survived.
 */
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "chart_test_grid.h"
#include "exportserver/chart/chartdialog.h"
#include "exportserver/chart/frmcharttype.h"
#include "platform/ui/gridsnapshot.h"
#include "platform/ui/testing/msgboxscript.h"
#include "platform/workbook/xlsx_reader.h"

using namespace Lumerac;

namespace {

const QString kFile = QStringLiteral("chart.xlsx");

// The form's controls, found by their names.
struct Controls {
    // The lookups run once, here, and give null where no child has that name and type. The
    // pointers don't keep the form alive, so they must not be used once the form is deleted.
    explicit Controls(QWidget *form)
        : txtChartTitle(form->findChild<QLineEdit *>(QStringLiteral("txtChartTitle"))),
          txtFileName(form->findChild<QLineEdit *>(QStringLiteral("txtFileName"))),
          cmbType(form->findChild<QComboBox *>(QStringLiteral("cmbType"))),
          cmbTitle(form->findChild<QComboBox *>(QStringLiteral("cmbTitle"))),
          LstValue(form->findChild<QListWidget *>(QStringLiteral("LstValue"))),
          cmdSave(form->findChild<QPushButton *>(QStringLiteral("cmdSave"))),
          cmdOk(form->findChild<QPushButton *>(QStringLiteral("cmdOk"))),
          cmdCancle(form->findChild<QPushButton *>(QStringLiteral("cmdCancle"))),
          ProgressBar1(form->findChild<QProgressBar *>(QStringLiteral("ProgressBar1")))
    {
    }
    // Only loadFillsLists asks this. The other tests use the pointers straight away, so a renamed
    // control is meant to show up there as a failed check and not as a null pointer.
    bool complete() const
    {
        return txtChartTitle && txtFileName && cmbType && cmbTitle && LstValue && cmdSave && cmdOk && cmdCancle &&
               ProgressBar1;
    }
    // Rows are 0-based and match the grid columns, so row 1 is the first value column. Ticks are
    // added and none is cleared. Each row must exist, since item() gives null outside the list.
    void tick(const QList<int> &rows)
    {
        for (int row : rows)
            LstValue->item(row)->setCheckState(Qt::Checked);
    }
    // The rows come back in ascending order, whatever the order of ticking, so the result compares
    // directly with a list such as {1, 2}.
    QList<int> ticked() const
    {
        QList<int> rows;
        for (int i = 0; i < LstValue->count(); ++i) {
            if (LstValue->item(i)->checkState() == Qt::Checked)
                rows.append(i);
        }
        return rows;
    }
    QStringList entries() const
    {
        QStringList texts;
        for (int i = 0; i < LstValue->count(); ++i)
            texts.append(LstValue->item(i)->text());
        return texts;
    }
    // The same headings are expected in the name box as in the value list, so one expected list
    // serves for both.
    QStringList nameEntries() const
    {
        QStringList texts;
        for (int i = 0; i < cmbTitle->count(); ++i)
            texts.append(cmbTitle->itemText(i));
        return texts;
    }

    QLineEdit *txtChartTitle;
    QLineEdit *txtFileName;
    QComboBox *cmbType;
    QComboBox *cmbTitle;
    QListWidget *LstValue;
    QPushButton *cmdSave;
    QPushButton *cmdOk;
    QPushButton *cmdCancle;
    QProgressBar *ProgressBar1;
};

// Returns a QPointer because the form may be deleted after an OK or a cancel; the pointer then
// turns null and does not dangle. Changes to the grid are made before this call, as the form fills
// its lists from it.
QPointer<FrmChartType> openForm(std::shared_ptr<const GridSnapshot> grid, int titleRows, bool hasTotal)
{
    auto *form = new FrmChartType(std::move(grid), QStringLiteral("销售分析"), titleRows, hasTotal);
    form->show();
    return form;
}

// deleteLater only posts an event that waits for the event loop. Sending these events here makes a
// closed form really go, so that form.isNull() gives a definite answer.
void flushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

// Qt Test runs the private slots as tests. A slot ending in _data supplies the rows for the slot
// of the same name, which then runs once for each row.
class TstFrmChartType : public QObject {
    Q_OBJECT
private slots:
    void cleanup();
    void loadFillsLists_data();
    void loadFillsLists();
    void okChecks_data();
    void okChecks();
    void nameColumnUntickedSilently();
    void dispatchBySizeAndKind_data();
    void dispatchBySizeAndKind();
    void oneRecordListGivesAChart_data();
    void oneRecordListGivesAChart();
    void editedTitleReachesTheWorkbook();
    void failureEndsWithMessage_data();
    void failureEndsWithMessage();
    void wideNamesGiveNotice();
    void cancelClosesWithoutFile();
    void enterMovesFocus();
    void showChartDialogOpensOneModelessDialog();
    void workbookFileName_data();
    void workbookFileName();
};

// Qt Test calls this after each test and each data row. A failed QVERIFY or QCOMPARE returns from
// the test at once, so a form can be left open; deleting it here keeps it out of the next test's
// search for top-level forms. The loop walks a list of its own, which the deletions don't change.
void TstFrmChartType::cleanup()
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->objectName() == QLatin1String("frmChartType"))
            delete w;
    }
}

// With two heading rows the texts of a column are joined from top to bottom: upper 销售 and lower 名称
// give 销售名称. With three heading rows both lists are expected to stay empty.
void TstFrmChartType::loadFillsLists_data()
{
    QTest::addColumn<int>("titleRows");
    QTest::addColumn<QStringList>("entries");
    QTest::newRow("one heading row") << 1 << QStringList{"名称", "数值1", "数值2"};
    QTest::newRow("two heading rows joined") << 2 << QStringList{"销售名称", "销售数值1", "销售"};
    QTest::newRow("three heading rows") << 3 << QStringList{};
}

void TstFrmChartType::loadFillsLists()
{
    QFETCH(int, titleRows);
    QFETCH(QStringList, entries);
    const auto grid = makeChartGrid(10, 2, 2);
    // With one heading row, row 0 alone names the columns, so it gets three distinct texts. The
    // other cases keep the grid's own headings, apart from the one blanked below.
    if (titleRows == 1) {
        grid->setTextMatrix(0, 0, QStringLiteral("名称"));
        grid->setTextMatrix(0, 1, QStringLiteral("数值1"));
        grid->setTextMatrix(0, 2, QStringLiteral("数值2"));
    } else {
        grid->setTextMatrix(1, 2, QString()); // an empty lower heading gives the upper alone
    }
    const QPointer<FrmChartType> form = openForm(grid, titleRows, true);
    Controls c(form);
    QVERIFY(c.complete());
    QCOMPARE(form->windowTitle(), QStringLiteral("图表生成"));
    QVERIFY(form->parentWidget() == nullptr);
    QCOMPARE(c.txtChartTitle->text(), QStringLiteral("销售分析"));
    QVERIFY(!c.txtFileName->isEnabled());
    QVERIFY(c.ProgressBar1->isHidden());
    QCOMPARE(c.cmbType->count(), 4);
    QCOMPARE(c.cmbType->itemText(0), QStringLiteral("饼图"));
    QCOMPARE(c.cmbType->itemText(1), QStringLiteral("直方图"));
    QCOMPARE(c.cmbType->itemText(2), QStringLiteral("曲线图"));
    QCOMPARE(c.cmbType->itemText(3), QStringLiteral("直方+曲线图"));
    // Neither box starts with a choice, which is why OK has to check for a missing chart kind and
    // a missing name column.
    QCOMPARE(c.cmbType->currentIndex(), -1);
    QCOMPARE(c.cmbTitle->currentIndex(), -1);
    QCOMPARE(c.entries(), entries);
    QCOMPARE(c.nameEntries(), entries);
    QVERIFY(c.ticked().isEmpty());
}

// The rows follow the order of the checks behind OK: file name, chart kind, name column, value
// columns, the one-column limit of the pie, then the cell contents. A row that breaks two rules
// shows which check comes first: with kind and name column both at -1, the message is about the
// kind.
void TstFrmChartType::okChecks_data()
{
    QTest::addColumn<bool>("withFile");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("nameCol");
    QTest::addColumn<QList<int>>("ticked");
    QTest::addColumn<int>("titleRows");
    QTest::addColumn<QString>("cellText"); // put into grid row 3 of value column 2
    QTest::addColumn<int>("cellRow");
    QTest::addColumn<bool>("emptyColumn2");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QList<int>>("tickedAfter");

    const QList<int> one{1};
    const QList<int> two{1, 2};
    QTest::newRow("no file name") << false << 0 << 0 << one << 1 << "" << 0 << false << "请选择需要保存的文件名" << one;
    QTest::newRow("no chart kind before no name column")
        << true << -1 << -1 << one << 1 << "" << 0 << false << "请选择图表类型!" << one;
    QTest::newRow("no name column") << true << 0 << -1 << one << 1 << "" << 0 << false << "请选择表示名称的列!" << one;
    QTest::newRow("three heading rows leave no name column")
        << true << 1 << -1 << QList<int>{} << 3 << "" << 0 << false << "请选择表示名称的列!" << QList<int>{};
    QTest::newRow("no value column") << true << 1 << 0 << QList<int>{} << 1 << "" << 0 << false
                                     << "请选择作为图表数值的列!" << QList<int>{};
    // Column 1 is both the name and the only ticked value. Its tick is taken away first, which
    // leaves no value column, and the tick stays off after the refusal.
    QTest::newRow("name column as the only value")
        << true << 1 << 1 << one << 1 << "" << 0 << false << "请选择作为图表数值的列!" << QList<int>{};
    QTest::newRow("pie with two value columns")
        << true << 0 << 0 << two << 1 << "" << 0 << false << "饼图只能够有一列数值!" << two;
    // Two columns are ticked for a pie and one of them holds text, yet the message is about the
    // number of columns, so the cells have not been judged by then.
    QTest::newRow("pie refusal before the value scan")
        << true << 0 << 0 << two << 1 << "12元" << 3 << false << "饼图只能够有一列数值!" << two;
    QTest::newRow("value with a currency word")
        << true << 1 << 0 << two << 1 << "12元" << 3 << false << "选择的数值列含有非数字的符号,不能生成图表" << two;
    // In this grid of ten rows the totals stand in row 8, before the closing row 9. Text there is
    // refused too, although the totals are not drawn in the chart.
    QTest::newRow("currency word in the totals row")
        << true << 3 << 0 << two << 1 << "12元" << 8 << false << "选择的数值列含有非数字的符号,不能生成图表" << two;
    QTest::newRow("all values empty") << true << 2 << 0 << QList<int>{2} << 1 << "" << 0 << true
                                      << "所选的数值列没有数据，不能生成图表" << QList<int>{2};
}

void TstFrmChartType::okChecks()
{
    QFETCH(bool, withFile);
    QFETCH(int, type);
    QFETCH(int, nameCol);
    QFETCH(QList<int>, ticked);
    QFETCH(int, titleRows);
    QFETCH(QString, cellText);
    QFETCH(int, cellRow);
    QFETCH(bool, emptyColumn2);
    QFETCH(QString, message);
    QFETCH(QList<int>, tickedAfter);

    const auto grid = makeChartGrid(10, 2, 1);
    if (!cellText.isEmpty())
        grid->setTextMatrix(cellRow, 2, cellText);
    if (emptyColumn2) {
        // Starts below the heading, so the column keeps its name and only its values are empty.
        for (int r = 1; r < grid->Rows(); ++r)
            grid->setTextMatrix(r, 2, QString());
    }
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(kFile);
    const QPointer<FrmChartType> form = openForm(grid, titleRows, true);
    Controls c(form);
    if (withFile)
        c.txtFileName->setText(path);
    c.cmbType->setCurrentIndex(type);
    c.cmbTitle->setCurrentIndex(nameCol);
    c.tick(ticked);

    MsgBoxScript script;
    script.answer(MsgBoxResult::Ok);
    c.cmdOk->click();
    // If the refusal had wrongly scheduled the form for deletion, it would go here, and the check
    // for a living form below would fail.
    flushDeletes();

    QCOMPARE(script.texts(), QStringList{message});
    QCOMPARE(script.boxes().first().title, QStringLiteral("提示信息"));
    QCOMPARE(script.boxes().first().buttons, MsgBoxButtons::Ok);
    QCOMPARE(script.boxes().first().icon, MsgBoxIcon::None);
    // This check has to come before the controls are read again, because the pointers in c are
    // valid only while the form lives.
    QVERIFY(!form.isNull());
    QVERIFY(form->isVisible());
    QCOMPARE(c.ticked(), tickedAfter);
    QVERIFY(!QFileInfo::exists(path));
    QVERIFY(c.ProgressBar1->isHidden());
    QVERIFY(!QApplication::overrideCursor());
}

// A name column that is also ticked as a value loses its tick without a message, and the chart is
// built from the values that remain. The Cancel answers the question about viewing the file, so
// nothing is opened.
void TstFrmChartType::nameColumnUntickedSilently()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(kFile);
    const QPointer<FrmChartType> form = openForm(makeChartGrid(10, 2, 1), 1, true);
    Controls c(form);
    c.txtFileName->setText(path);
    c.cmbType->setCurrentIndex(1);
    c.cmbTitle->setCurrentIndex(1);
    c.tick({1, 2});
    MsgBoxScript script;
    script.answer(MsgBoxResult::Cancel);
    c.cmdOk->click();

    QCOMPARE(script.texts(), QStringList{QStringLiteral("查看文件吗？")});
    // Read without flushDeletes before it: a successful build closes the form, and its list would
    // be gone once the deletion is carried out.
    QCOMPARE(c.ticked(), QList<int>{2});
    const QString xml = QString::fromUtf8(readZipEntry(path, QStringLiteral("xl/charts/chart1.xml")).value_or(""));
    QCOMPARE(int(xml.count(QLatin1String("<c:ser>"))), 1);
    // The ten grid rows are a heading, seven records, the totals and an empty closing row. With
    // the heading in sheet row 1, the records fill rows 2 to 8, so the range leaves out the
    // totals.
    QVERIFY(xml.contains(QLatin1String("<c:f>Sheet1!$B$2:$B$8</c:f>")));
    const std::optional<Sheet> sheet = XlsxReader::readFirstSheet(path);
    QVERIFY(sheet);
    // The chosen name column comes first in the sheet, so grid column 1 lands in column A and the
    // ticked column 2 in column B.
    QCOMPARE(sheet->valueText(0, 0), QStringLiteral("数值1"));
    QCOMPARE(sheet->valueText(0, 1), QStringLiteral("数值2"));
}

// For a pie the number of grid rows decides where the table starts: 25 rows put the heading in
// sheet row 1, 26 rows in row 3, and 10 rows in row 16. The other three kinds start at the top and
// have their sheet protected; the pies don't.
void TstFrmChartType::dispatchBySizeAndKind_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("headingRow"); // 0-based sheet row of the heading line
    QTest::addColumn<bool>("protectedSheet");
    QTest::newRow("pie of 25 rows") << 0 << 25 << 0 << false;
    QTest::newRow("pie of 26 rows") << 0 << 26 << 2 << false;
    QTest::newRow("pie of 10 rows") << 0 << 10 << 15 << false;
    QTest::newRow("columns") << 1 << 26 << 0 << true;
    QTest::newRow("lines") << 2 << 10 << 0 << true;
    QTest::newRow("columns and trend lines") << 3 << 10 << 0 << true;
}

void TstFrmChartType::dispatchBySizeAndKind()
{
    QFETCH(int, type);
    QFETCH(int, rows);
    QFETCH(int, headingRow);
    QFETCH(bool, protectedSheet);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(kFile);
    const QPointer<FrmChartType> form = openForm(makeChartGrid(rows, 1, 1), 1, true);
    Controls c(form);
    c.txtFileName->setText(path);
    c.cmbType->setCurrentIndex(type);
    c.cmbTitle->setCurrentIndex(0);
    c.tick({1});
    MsgBoxScript script;
    script.answer(MsgBoxResult::Cancel);
    c.cmdOk->click();
    flushDeletes();

    QCOMPARE(script.texts(), QStringList{QStringLiteral("查看文件吗？")});
    QCOMPARE(script.boxes().first().title, QStringLiteral("提示"));
    QCOMPARE(script.boxes().first().buttons, MsgBoxButtons::OkCancel);
    // A finished export closes the form even when the user declines to view the file, unlike a
    // refused OK, which leaves it open.
    QVERIFY(form.isNull());
    const std::optional<Sheet> sheet = XlsxReader::readFirstSheet(path);
    QVERIFY(sheet);
    QCOMPARE(sheet->valueText(headingRow, 0), QStringLiteral("名称"));
    // The first record directly under the heading shows that the whole table moved and not the
    // heading alone.
    QCOMPARE(sheet->valueText(headingRow + 1, 0), QStringLiteral("名称1"));
    QCOMPARE(sheet->protection().enabled, protectedSheet);
    QVERIFY(!QApplication::overrideCursor());
}

void TstFrmChartType::oneRecordListGivesAChart_data()
{
    QTest::addColumn<int>("type");
    QTest::newRow("pie") << 0;
    QTest::newRow("columns") << 1;
    QTest::newRow("columns and trend lines") << 3;
}

// The smallest list with data: one record must be enough for a chart. Without a totals row the
// form is told hasTotal false, so that the only record is not taken for the totals.
void TstFrmChartType::oneRecordListGivesAChart()
{
    QFETCH(int, type);
    QTemporaryDir dir;
    const QString path = dir.filePath(kFile);
    // Heading, one record, the closing empty row; a plain list has no totals row.
    const QPointer<FrmChartType> form = openForm(makeChartGrid(3, 1, 1), 1, false);
    Controls c(form);
    c.txtFileName->setText(path);
    c.cmbType->setCurrentIndex(type);
    c.cmbTitle->setCurrentIndex(0);
    c.tick({1});
    MsgBoxScript script;
    script.answer(MsgBoxResult::Cancel);
    c.cmdOk->click();
    QCOMPARE(script.texts(), QStringList{QStringLiteral("查看文件吗？")});
    QVERIFY(QFileInfo::exists(path));
}

// The first OK is refused because no chart kind is chosen, the second succeeds. Two answers are
// queued in the order in which the boxes appear.
void TstFrmChartType::editedTitleReachesTheWorkbook()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(kFile);
    const QPointer<FrmChartType> form = openForm(makeChartGrid(10, 1, 1), 1, true);
    Controls c(form);
    MsgBoxScript script;
    script.answer(MsgBoxResult::Ok);
    script.answer(MsgBoxResult::Cancel);
    // A refused OK keeps the edited title; the next OK builds with it.
    c.txtChartTitle->setText(QStringLiteral("华东销售"));
    c.txtFileName->setText(path);
    c.cmdOk->click();
    c.cmbType->setCurrentIndex(0);
    c.cmbTitle->setCurrentIndex(0);
    c.tick({1});
    c.cmdOk->click();

    QCOMPARE(script.texts(), (QStringList{QStringLiteral("请选择图表类型!"), QStringLiteral("查看文件吗？")}));
    const std::optional<Sheet> sheet = XlsxReader::readFirstSheet(path);
    QVERIFY(sheet);
    QCOMPARE(sheet->pageSetup().centerHeader, QStringLiteral("&E&16&B【华东销售】"));
    // Row 0 and column 3 are 0-based, so the title is expected in cell D1 as well as in the page
    // header.
    QCOMPARE(sheet->valueText(0, 3), QStringLiteral("华东销售"));
}

// Two failures that come after the checks have passed: too many value columns, and a target folder
// that does not exist. Both must end in the same message.
void TstFrmChartType::failureEndsWithMessage_data()
{
    QTest::addColumn<int>("valueCols");
    QTest::addColumn<bool>("missingFolder");
    QTest::newRow("26 value columns") << 26 << false;
    QTest::newRow("folder missing") << 1 << true;
}

// Unlike a refusal, a failed build closes the form. It must also leave no file behind and restore
// the cursor.
void TstFrmChartType::failureEndsWithMessage()
{
    QFETCH(int, valueCols);
    QFETCH(bool, missingFolder);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = missingFolder ? dir.filePath(QStringLiteral("missing/") + kFile) : dir.filePath(kFile);
    const QPointer<FrmChartType> form = openForm(makeChartGrid(10, valueCols, 1), 1, true);
    Controls c(form);
    c.txtFileName->setText(path);
    c.cmbType->setCurrentIndex(1);
    c.cmbTitle->setCurrentIndex(0);
    // Ticks every value column, starting at 1 because column 0 supplies the names.
    QList<int> all;
    for (int k = 1; k <= valueCols; ++k)
        all.append(k);
    c.tick(all);
    MsgBoxScript script;
    script.answer(MsgBoxResult::Ok);
    c.cmdOk->click();
    flushDeletes();

    QCOMPARE(script.texts(), QStringList{QStringLiteral("没有生成图表")});
    QCOMPARE(script.boxes().first().title, QStringLiteral("信息提示"));
    QCOMPARE(script.boxes().first().buttons, MsgBoxButtons::Ok);
    QVERIFY(form.isNull());
    QVERIFY(!QFileInfo::exists(path));
    // Hidden files are listed too, so a temporary file left over from the failed save would be
    // noticed.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{});
    QVERIFY(!QApplication::overrideCursor());
}

// Long names bring a notice that the chart may need moving by hand, but they don't stop the
// export: the question about viewing follows and the file exists.
void TstFrmChartType::wideNamesGiveNotice()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(kFile);
    const auto grid = makeChartGrid(10, 1, 1);
    // Rows 1 to 8 are the records and the totals; the closing row 9 stays as it was. Each name
    // becomes 31 characters long, thirty equal ones and the row number.
    for (int r = 1; r < 9; ++r)
        grid->setTextMatrix(r, 0, QString(30, QChar(0x5317)) + QString::number(r));
    const QPointer<FrmChartType> form = openForm(grid, 1, true);
    Controls c(form);
    c.txtFileName->setText(path);
    c.cmbType->setCurrentIndex(0);
    c.cmbTitle->setCurrentIndex(0);
    c.tick({1});
    MsgBoxScript script;
    script.answer(MsgBoxResult::Ok);
    script.answer(MsgBoxResult::Cancel);
    c.cmdOk->click();

    QCOMPARE(script.texts(), (QStringList{QStringLiteral("名称或数据太长，可能需要手工调整图表位置！"),
                                          QStringLiteral("查看文件吗？")}));
    QCOMPARE(script.boxes().first().title, QStringLiteral("提示"));
    QVERIFY(QFileInfo::exists(path));
}

// All fields are filled in so that OK would have succeeded. Cancel must still close the form with
// no box and no file, which is why no answer is queued.
void TstFrmChartType::cancelClosesWithoutFile()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(kFile);
    const QPointer<FrmChartType> form = openForm(makeChartGrid(10, 1, 1), 1, true);
    Controls c(form);
    c.txtFileName->setText(path);
    c.cmbType->setCurrentIndex(0);
    c.cmbTitle->setCurrentIndex(0);
    c.tick({1});
    MsgBoxScript script;
    c.cmdCancle->click();
    flushDeletes();
    QVERIFY(form.isNull());
    QVERIFY(script.boxes().isEmpty());
    QVERIFY(!QFileInfo::exists(path));
}

// Return moves the focus along the chain from the title to the save button and must not trigger OK
// on the way.
void TstFrmChartType::enterMovesFocus()
{
    const QPointer<FrmChartType> form = openForm(makeChartGrid(10, 1, 1), 1, true);
    form->activateWindow();
    // Focus can only be observed in an active window, so without one the test is skipped and not
    // failed.
    if (!QTest::qWaitForWindowActive(form))
        QSKIP("the window system gives the dialog no focus");
    Controls c(form);
    c.txtChartTitle->setFocus();
    const QList<QWidget *> chain{c.txtChartTitle, c.cmbType, c.cmbTitle, c.LstValue, c.cmdSave};
    // Five controls give four key presses; none is sent to cmdSave, where Return could press the
    // button. QTRY_COMPARE waits because focus may change only after events have been handled.
    for (int i = 0; i + 1 < chain.size(); ++i) {
        QTRY_COMPARE(QApplication::focusWidget(), chain[i]);
        QTest::keyClick(chain[i], Qt::Key_Return);
        QTRY_COMPARE(QApplication::focusWidget(), chain[i + 1]);
    }
    QVERIFY(!form.isNull());
}

// A second call replaces the dialog of the first, so at most one is open, and it shows the new
// title and grid.
void TstFrmChartType::showChartDialogOpensOneModelessDialog()
{
    // Searches afresh on each call. Hidden forms are left out, so one that is closed but not yet
    // deleted does not count.
    auto dialogs = [] {
        QList<QWidget *> found;
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (w->objectName() == QLatin1String("frmChartType") && w->isVisible())
                found.append(w);
        }
        return found;
    };
    showChartDialog(makeChartGrid(10, 1, 1), QStringLiteral("第一张"), 1, true);
    QCOMPARE(dialogs().size(), 1);
    const QPointer<QWidget> first = dialogs().first();
    QVERIFY(first->parentWidget() == nullptr);
    QVERIFY(!first->isModal());

    showChartDialog(makeChartGrid(5, 2, 1), QStringLiteral("第二张"), 1, false);
    // Completes the deletion of the first dialog, so that the null check below tests that it was
    // destroyed and not merely hidden.
    flushDeletes();
    QVERIFY(first.isNull());
    QCOMPARE(dialogs().size(), 1);
    Controls c(dialogs().first());
    QCOMPARE(c.txtChartTitle->text(), QStringLiteral("第二张"));
    // Two value columns and the name column make three entries, which shows that the list comes
    // from the second grid.
    QCOMPARE(c.LstValue->count(), 3);
}

// An xlsx ending is kept in either case, and xls becomes xlsx. Any other ending counts as part of
// the name, so a.txt turns into a.txt.xlsx.
void TstFrmChartType::workbookFileName_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("written");
    QTest::newRow("xlsx") << "/tmp/销售.xlsx"
                          << "/tmp/销售.xlsx";
    QTest::newRow("upper case") << "/tmp/a.XLSX"
                                << "/tmp/a.XLSX";
    QTest::newRow("xls") << "/tmp/a.xls"
                         << "/tmp/a.xlsx";
    QTest::newRow("no type") << "/tmp/a"
                             << "/tmp/a.xlsx";
    QTest::newRow("other type") << "/tmp/a.txt"
                                << "/tmp/a.txt.xlsx";
}

// Works on the text alone, so no form is opened and the paths need not exist.
void TstFrmChartType::workbookFileName()
{
    QFETCH(QString, chosen);
    QFETCH(QString, written);
    QCOMPARE(FrmChartType::workbookFileName(chosen), written);
}

// Lets the test program create the class, which is declared only here. The caller owns the
// returned object.
QObject *makeFrmChartTypeTest()
{
    return new TstFrmChartType;
}

#include "tst_frmcharttype.moc"
