/*
 * Checks the print path from the paper arithmetic up to the modal dialog. The first tests call the
 * layout functions directly; the later ones mostly fill a clsServer, queue an action with
 * whenDialogShows and then call Export, which blocks until the dialog is closed. MsgBoxScript
 * answers the message boxes, and setPreview can replace the real preview. The tests share one
 * temporary folder, so a print workbook can outlive the test that wrote it.
 */
#include <QtTest>

#include <QApplication>
#include <QCheckBox>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "client/query/printserver.h"
#include "client/query/printserver/clsserver.h"
#include "client/query/printserver/printgrid.h"
#include "client/query/printserver/printlayout.h"
#include "platform/ui/flexgrid.h"
#include "platform/ui/testing/griddialogtesting.h"
#include "platform/ui/testing/msgboxscript.h"
#include "platform/workbook/testing/officecheck.h"
#include "platform/workbook/workbook_preview.h"
#include "platform/workbook/xlsx_reader.h"
#include "platform/workbook/xlsx_writer.h"

using griddialogtesting::clickButton;
using namespace query;

Q_DECLARE_METATYPE(Paper)
Q_DECLARE_METATYPE(Orientation)

namespace {

// Gives -1 when the file cannot be opened, which no page count equals. The bytes are searched as
// Latin-1 text, so page objects are found only where the PDF holds them uncompressed.
int pdfPageCount(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    // The lookahead rejects a following letter: "/Type /Page" counts, while "/Type /Pages", a node
    // of the page tree, does not.
    static const QRegularExpression page(QStringLiteral("/Type\\s*/Page(?![a-zA-Z])"));
    return int(QString::fromLatin1(file.readAll()).count(page));
}

// A result list of goods, its headings counted from 1.
std::shared_ptr<const GridSnapshot> resultList(int dataRows, int cols, const QString &text = QStringLiteral("货品"))
{
    return griddialogtesting::resultList(dataRows, cols, text, 1);
}

// Runs the action against the print dialog once Export has shown it modally.
void whenDialogShows(const std::function<void(QDialog *)> &action)
{
    // Must be queued before Export: the timer fires inside the dialog's own event loop, while
    // Export is still blocked in exec.
    QTimer::singleShot(0, [action] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        QCOMPARE(dialog->objectName(), QStringLiteral("frmFile"));
        action(dialog);
        // A dialog left open by the action would keep Export from returning.
        if (dialog->isVisible())
            clickButton(dialog, QStringLiteral("cmdExit"));
    });
}

// OK needs at least one column: when beginBuild returns none, cmdOK_Click leaves the dialog open
// and writes nothing.
void tickAll(QDialog *dialog)
{
    clickButton(dialog, QStringLiteral("cmdSelectAll"));
}

} // namespace

// Qt Test runs initTestCase first and the other slots in declaration order; a slot ending in _data
// fills the rows for its namesake.
class TstPrintServer : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();

    void tableWidthCountsTheRoomBeside();
    void paperFollowsTheTableWidth_data();
    void paperFollowsTheTableWidth();
    void forcedA4KeepsTheDefaultMargins_data();
    void forcedA4KeepsTheDefaultMargins();
    void headerAndFooterCarryTheTitle();
    void workbookLeavesTheFirstRowFree();
    void libreOfficeOpensThePrintWorkbook();
    void previewPrintsThePagesOfItsPaper();

    void refusalsOpenNoDialog_data();
    void refusalsOpenNoDialog();
    void okWritesTheWorkbookAndPreviewsIt();
    void failedPreviewSaysSoAndKeepsTheFile();
    void nextDialogRemovesTheLastWorkbook();
    void printGridReadsOneHeadingRow();
    void toolbarPrintCreatesThisServer();

private:
    QTemporaryDir m_runtime;
};

void TstPrintServer::initTestCase()
{
    // Moves the temporary workbook folder into m_runtime, so the tests neither overwrite nor
    // remove a real print workbook of the user.
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime.path()));
}

void TstPrintServer::tableWidthCountsTheRoomBeside()
{
    // Rounded to thousandths of a millimetre, so that doubles compare as integers. For 700 points,
    // 14000 twips / 567 is 24.6914 cm, or 246.914 mm, and 266.914 mm with the room.
    QCOMPARE(qRound(printTableWidthMm(500) * 1000), 196367);
    QCOMPARE(qRound(printTableWidthMm(700) * 1000), 266914);
    QCOMPARE(qRound(printTableWidthMm(900) * 1000), 337460);
}

void TstPrintServer::paperFollowsTheTableWidth_data()
{
    QTest::addColumn<double>("widthMm");
    QTest::addColumn<Paper>("paper");
    QTest::addColumn<Orientation>("orientation");
    QTest::addColumn<double>("margin");
    QTest::newRow("500 points") << printTableWidthMm(500) << Paper::A4 << Orientation::Portrait << 33.713;
    QTest::newRow("700 points") << printTableWidthMm(700) << Paper::A4 << Orientation::Landscape << 57.183;
    // The width is 337.460 mm, so the margin is (410 - 337.460 + 10) / 2 = 41.270 mm, times 2.853
    // = 117.743 points.
    QTest::newRow("900 points") << printTableWidthMm(900) << Paper::A3 << Orientation::Landscape << 117.743;
    // Each limit belongs to the larger choice: 297 is already A3 and 210 already landscape. Across
    // the 210 mm limit the margin jumps from 14.279 to 138.371 points, because the paper width
    // changes from 210 to 297.
    QTest::newRow("exactly 297 mm") << 297.0 << Paper::A3 << Orientation::Landscape << 175.46;
    QTest::newRow("exactly 210 mm") << 210.0 << Paper::A4 << Orientation::Landscape << 138.371;
    QTest::newRow("just under 210 mm") << 209.99 << Paper::A4 << Orientation::Portrait << 14.279;
    // Wider than A3 allows: the margins stop at the paper's edge.
    QTest::newRow("1200 points") << printTableWidthMm(1200) << Paper::A3 << Orientation::Landscape << 0.0;
}

void TstPrintServer::paperFollowsTheTableWidth()
{
    QFETCH(double, widthMm);
    QFETCH(Paper, paper);
    QFETCH(Orientation, orientation);
    QFETCH(double, margin);
    const PrintPaper chosen = paperForTableWidth(widthMm);
    QCOMPARE(chosen.paper, paper);
    QCOMPARE(chosen.orientation, orientation);
    // A choice by width must carry a margin; the dereference below relies on it.
    QVERIFY(chosen.sideMarginPoints);
    QCOMPARE(qRound(*chosen.sideMarginPoints * 1000), qRound(margin * 1000));
}

void TstPrintServer::forcedA4KeepsTheDefaultMargins_data()
{
    QTest::addColumn<bool>("landscape");
    QTest::addColumn<Orientation>("orientation");
    QTest::newRow("横向") << true << Orientation::Landscape;
    QTest::newRow("纵向") << false << Orientation::Portrait;
}

void TstPrintServer::forcedA4KeepsTheDefaultMargins()
{
    QFETCH(bool, landscape);
    QFETCH(Orientation, orientation);
    Sheet sheet;
    for (int c = 0; c < 20; ++c)
        sheet.setColumnWidth(c, 40); // far wider than A3
    const PrintPaper chosen = choosePrintPaper(sheet, 20, true, landscape);
    // The unset margin is part of the comparison: forced A4 ignores the width of the 20 columns
    // altogether.
    QCOMPARE(chosen, (PrintPaper{Paper::A4, orientation, std::nullopt}));
    PageSetup setup;
    applyPrintPaper(setup, chosen);
    QCOMPARE(setup.margins, PageMargins());
    QCOMPARE(setup.orientation, orientation);
}

void TstPrintServer::headerAndFooterCarryTheTitle()
{
    PageSetup setup;
    setPrintHeaderFooter(setup, QStringLiteral("进货&退货明细"));
    QCOMPARE(setup.leftHeader, QStringLiteral("&I&X========【Quorvel软件】========"));
    QCOMPARE(setup.centerHeader, QStringLiteral("&E&16&B【进货&&退货明细】"));
    QCOMPARE(setup.leftFooter, QStringLiteral("&8&BQuorvel软件"));
    QCOMPARE(setup.centerFooter, QStringLiteral("&8&B第 &P 页，共 &N 页"));
    QCOMPARE(setup.rightFooter, QStringLiteral("&\"Times New Roman,常规\"&8&B&D"));

    // Expanding the header turns the codes into the format of a single run, and the doubled & of
    // the title becomes one character again.
    const QList<HeaderFooterRun> runs = expandHeaderFooter(setup.centerHeader, {});
    QCOMPARE(runs.size(), 1);
    QCOMPARE(runs[0].text, QStringLiteral("【进货&退货明细】"));
    QCOMPARE(runs[0].fontSize, 16.0);
    QVERIFY(runs[0].bold);
    QVERIFY(runs[0].doubleUnderline);
}

void TstPrintServer::workbookLeavesTheFirstRowFree()
{
    const Workbook book = printWorkbook(*resultList(2, 3), {0, 1, 2}, QStringLiteral("标题"));
    const Sheet &sheet = book.sheet(0);
    // Rows count from 0, so the headings stand in row 1 and row 0 stays empty.
    QCOMPARE(sheet.firstRow(), 1);
    QCOMPARE(sheet.valueText(1, 0), QStringLiteral("列1"));
    QCOMPARE(sheet.merges().size(), 0);
    QCOMPARE(sheet.pageSetup().centerHeader, QStringLiteral("&E&16&B【标题】"));
}

void TstPrintServer::libreOfficeOpensThePrintWorkbook()
{
    auto grid = std::make_shared<GridSnapshot>(5, 3);
    // The texts cover the edge cases: leading zeros, a thousands separator, a leading = sign, and
    // a last row whose empty list yields empty cells through value().
    const QStringList rows[] = {{QStringLiteral("类别"), QStringLiteral("编码"), QStringLiteral("金额")},
                                {QStringLiteral("甲"), QStringLiteral("001"), QStringLiteral("1,234.50")},
                                {QStringLiteral("甲"), QStringLiteral("002"), QStringLiteral("3")},
                                {QStringLiteral("乙"), QStringLiteral("003"), QStringLiteral("=1+1")},
                                {}};
    for (int r = 0; r < 5; ++r) {
        for (int c = 0; c < 3; ++c)
            grid->setTextMatrix(r, c, rows[r].value(c));
    }
    grid->setMergeCol(0, true);
    Workbook book = printWorkbook(*grid, {0, 1, 2}, QStringLiteral("进货&明细"));
    // Unlike the dialog, this sets the paper before saving, so LibreOffice reads the paper
    // settings and margins too.
    applyPrintPaper(book.sheet(0).pageSetup(), choosePrintPaper(book.sheet(0), 3, false, false));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("打印文件.xlsx"));
    QString error;
    QVERIFY2(XlsxWriter::save(book, path, &error), qPrintable(error));
    const QString failure = convertWithLibreOffice({path}, QStringLiteral("pdf"), dir.path());
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
}

void TstPrintServer::previewPrintsThePagesOfItsPaper()
{
    // Twelve wide columns: A3 landscape holds them side by side, forced A4 portrait does not.
    const auto grid = resultList(3, 12, QStringLiteral("货品名称甲"));
    QList<int> all;
    for (int c = 0; c < 12; ++c)
        all << c;
    const Sheet sheet = printWorkbook(*grid, all, QStringLiteral("宽表")).sheet(0);
    QTemporaryDir dir;
    int pagesByWidth = 0;
    // The unforced round comes first, because it records the page count that the forced round must
    // exceed.
    for (bool forceA4 : {false, true}) {
        // A fresh copy per round keeps the A3 round's margins out of the forced A4 round, which
        // sets none of its own.
        Sheet printed = sheet;
        const PrintPaper paper = choosePrintPaper(printed, 12, forceA4, false);
        QCOMPARE(paper.paper, forceA4 ? Paper::A4 : Paper::A3);
        applyPrintPaper(printed.pageSetup(), paper);
        const WorkbookPreview preview(printed);
        const QString path = dir.filePath(forceA4 ? QStringLiteral("a4.pdf") : QStringLiteral("a3.pdf"));
        QString error;
        QVERIFY2(preview.savePdf(path, &error), qPrintable(error));
        QCOMPARE(pdfPageCount(path), preview.pageCount());
        if (!forceA4) {
            pagesByWidth = preview.pageCount();
            QCOMPARE(pagesByWidth, 1);
        } else {
            QVERIFY(preview.pageCount() > pagesByWidth);
        }
    }
}

// The rows column counts the whole grid, headings included, and an empty message means that the
// dialog is expected. With one or two headings the grid needs more rows than headings; with three,
// even a single row passes.
void TstPrintServer::refusalsOpenNoDialog_data()
{
    QTest::addColumn<bool>("writer");
    QTest::addColumn<int>("titleRows");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("message");
    const QString noData = QStringLiteral("没有数据，不能生成图表");
    QTest::newRow("no writer") << false << 1 << 5
                               << QStringLiteral("没有检测到Excel应用程序，请确认是否已正确安装Excel!");
    QTest::newRow("1 heading, 1 row") << true << 1 << 1 << noData;
    QTest::newRow("1 heading, 2 rows") << true << 1 << 2 << QString();
    QTest::newRow("2 headings, 2 rows") << true << 2 << 2 << noData;
    QTest::newRow("2 headings, 3 rows") << true << 2 << 3 << QString();
    QTest::newRow("3 headings: no test") << true << 3 << 1 << QString();
}

void TstPrintServer::refusalsOpenNoDialog()
{
    QFETCH(bool, writer);
    QFETCH(int, titleRows);
    QFETCH(int, rows);
    QFETCH(QString, message);
    MsgBoxScript script;
    if (!message.isEmpty())
        script.answer(MsgBoxResult::Ok);
    clsServer server;
    server.setPresenceTest([writer] { return writer; });
    server.ChtTitle(QStringLiteral("销售订单"));
    server.IsTotal(true);
    server.TitleNum(qint16(titleRows));
    server.fgReport(std::make_shared<const GridSnapshot>(rows, 3));
    bool shown = false;
    // Queued only where the dialog is expected: after a refusal no modal dialog is up, and the
    // action's own checks would fail.
    if (message.isEmpty())
        whenDialogShows([&shown](QDialog *) { shown = true; });
    server.Export();
    QCOMPARE(shown, message.isEmpty());
    QCOMPARE(script.texts(), message.isEmpty() ? QStringList() : QStringList{message});
    if (!message.isEmpty())
        QCOMPARE(script.boxes()[0].title, QStringLiteral("提示信息"));
}

void TstPrintServer::okWritesTheWorkbookAndPreviewsIt()
{
    auto grid = std::make_shared<GridSnapshot>(5, 3);
    const QStringList rows[] = {{QStringLiteral("类别"), QStringLiteral("编码"), QStringLiteral("金额")},
                                {QStringLiteral("甲"), QStringLiteral("001"), QStringLiteral("12.5")},
                                {QStringLiteral("甲"), QStringLiteral("002"), QStringLiteral("3")},
                                {QStringLiteral("乙"), QStringLiteral("003"), QStringLiteral("=1+1")},
                                {}};
    for (int r = 0; r < 5; ++r) {
        for (int c = 0; c < 3; ++c)
            grid->setTextMatrix(r, c, rows[r].value(c));
    }
    grid->setMergeCol(0, true);

    std::optional<Sheet> previewed;
    QString previewTitle;
    clsServer server;
    // Copies the sheet, because the reference is to a local of buildAndPreview that is gone once
    // Export returns.
    server.setPreview([&](const Sheet &sheet, const QString &title, QWidget *) {
        previewed = sheet;
        previewTitle = title;
        return true;
    });
    server.ChtTitle(QStringLiteral("采购合同"));
    server.IsTotal(true);
    server.TitleNum(1);
    server.fgReport(grid);
    QPointer<QDialog> shown;
    whenDialogShows([&shown](QDialog *dialog) {
        shown = dialog;
        tickAll(dialog);
        // Check1 with Option2 asks for forced A4 portrait, so the expected paper does not depend
        // on the column widths.
        dialog->findChild<QCheckBox *>(QStringLiteral("Check1"))->setChecked(true);
        dialog->findChild<QRadioButton *>(QStringLiteral("Option2"))->setChecked(true);
        clickButton(dialog, QStringLiteral("cmdOK"));
        // Checked inside the action, since whenDialogShows would otherwise close the dialog itself
        // and hide that OK had not.
        QVERIFY(!dialog->isVisible());
    });
    MsgBoxScript script;
    server.Export();
    QVERIFY(script.boxes().isEmpty());

    QVERIFY(previewed);
    QCOMPARE(previewTitle, QStringLiteral("采购合同"));
    QCOMPARE(previewed->pageSetup().paper, Paper::A4);
    QCOMPARE(previewed->pageSetup().orientation, Orientation::Portrait);

    // The temporary workbook stays behind in the user's own folder, a real workbook.
    const QString path = printWorkbookPath();
    QVERIFY(path.startsWith(m_runtime.path()));
    QVERIFY(path.endsWith(QStringLiteral("/打印文件.xlsx")));
    QString error;
    const std::optional<Sheet> saved = XlsxReader::readFirstSheet(path, &error);
    QVERIFY2(saved, qPrintable(error));
    QVERIFY(saved->cell(0, 0).isEmpty());
    // Sheet rows lie one below grid rows: the two equal texts in grid rows 1 and 2 become one
    // merged cell over sheet rows 2 and 3.
    QCOMPARE(saved->merges(), (QList<CellRange>{{2, 0, 3, 0}}));
    QCOMPARE(saved->valueText(2, 0), QStringLiteral("甲"));
    // 001 stays text, since a number would lose its leading zeros, while 12.5 in the next column
    // is stored as a number.
    QCOMPARE(saved->cell(2, 1).kind, Cell::Kind::Text);
    QCOMPARE(saved->cell(2, 2).number, 12.5);
    QCOMPARE(saved->cell(4, 2).text, QStringLiteral("=1+1"));
    // Sheet row 4 holds the last filled grid row and has a bottom line; row 5 would be the empty
    // grid row and gets no format.
    QCOMPARE(saved->format(4, 2).bottom, BorderStyle::Thin);
    QVERIFY(saved->format(5, 2).isDefault());
    QCOMPARE(saved->pageSetup().centerHeader, QStringLiteral("&E&16&B【采购合同】"));
    // The A4 choice was applied to the sheet read back for the preview, not to the file.
    QCOMPARE(saved->pageSetup().paper, Paper::Default);
}

void TstPrintServer::failedPreviewSaysSoAndKeepsTheFile()
{
    clsServer server;
    server.setPreview([](const Sheet &, const QString &, QWidget *) { return false; });
    server.TitleNum(1);
    server.fgReport(resultList(2, 2));
    whenDialogShows([](QDialog *dialog) {
        tickAll(dialog);
        clickButton(dialog, QStringLiteral("cmdOK"));
        QVERIFY(!dialog->isVisible());
    });
    MsgBoxScript script;
    script.answer(MsgBoxResult::Ok);
    server.Export();
    QCOMPARE(script.texts(), QStringList{QStringLiteral("没有生成文件，请检查打印机是否支持A3打印幅面！")});
    QCOMPARE(script.boxes()[0].title, QStringLiteral("信息提示"));
    // The workbook is saved before the preview runs, so a failed preview leaves it in place.
    QVERIFY(QFile::exists(printWorkbookPath()));
}

void TstPrintServer::nextDialogRemovesTheLastWorkbook()
{
    const QString path = printWorkbookPath();
    {
        // The inner scope closes the file, so it is complete on disk before the dialog's
        // constructor removes it.
        QFile stale(path);
        QVERIFY(stale.open(QIODevice::WriteOnly));
        stale.write("last print");
    }
    clsServer server;
    server.TitleNum(1);
    server.fgReport(resultList(1, 2));
    bool goneWhenShown = false;
    // Looks while the dialog is open and before a button is pressed, so the removal cannot come
    // from OK.
    whenDialogShows([&](QDialog *) { goneWhenShown = !QFile::exists(path); });
    server.Export();
    QVERIFY(goneWhenShown);
}

void TstPrintServer::printGridReadsOneHeadingRow()
{
    FlexGrid grid;
    grid.setCols(2);
    grid.setRows(2);
    grid.setTextMatrix(0, 0, QStringLiteral("数量"));
    grid.setTextMatrix(1, 0, QStringLiteral("本期"));
    QStringList captions;
    whenDialogShows([&captions](QDialog *dialog) {
        auto *list = dialog->findChild<QListWidget *>(QStringLiteral("lstItem"));
        for (int i = 0; i < list->count(); ++i)
            captions << list->item(i)->text();
    });
    MsgBoxScript script;
    // Passes 2 title rows for a grid of 2 rows. Taken literally, that would be refused for lack of
    // data; with one heading row a data row remains and the dialog opens.
    PrintGrid(QStringLiteral("开票明细"), true, 2, grid);
    // Only row 0 supplies captions: the text of row 1 is absent, and the second column, which was
    // given no text, has an empty caption.
    QCOMPARE(captions, (QStringList{QStringLiteral("数量"), QString()}));
}

// The factory stays installed for the rest of the process; the cast tells this server from another
// implementation of the interface.
void TstPrintServer::toolbarPrintCreatesThisServer()
{
    installPrintServer();
    const std::unique_ptr<_clsServer> server = createPrintServer();
    QVERIFY(dynamic_cast<clsServer *>(server.get()));
}

QTEST_MAIN(TstPrintServer)
#include "tst_printserver.moc"
