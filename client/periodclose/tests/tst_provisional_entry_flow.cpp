/*
 * Drives the provisional entry and opening stock forms through their menus, clicks and keys, then
 * compares the grids, message boxes and database rows with what a clerk should end up with. Each
 * test gets its own account set and a logged-in driver, and SQL run on the set prepares the data
 * before the form reads it. Message boxes and file dialogs are modal, so their answers are queued
 * before the click or key that opens them. Work that goes on after a click, such as the import
 * thread or a list fill, is waited for before results are read.
 */
#include "client/periodclose/frmprovisionalentry.h"
#include "client/periodclose/frmstockinit.h"
#include "client/periodclose/provisional_entry_store.h"
#include "client/periodclose/tests/month_end_fixture.h"
#include "client/document/floatingcelleditor.h"
#include "client/app/testing/clientdriver.h"
#include "platform/db/db.h"
#include "platform/ui/flexgrid.h"
#include "platform/ui/formregistry.h"
#include "schema/testing/testaccountset.h"

#include <QAction>
#include <QFileDialog>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QtTest>

#include <xlsxwriter.h>

#include <memory>

using namespace periodclose;

using namespace monthendfixture;

namespace {

// A quantity workbook: headings, then warehouse, product and quantity per row.
QString quantityWorkbook(const QString &path, const QList<QStringList> &rows)
{
    // Input row r lands on zero-based sheet row r + 1, below the heading, which a spreadsheet
    // shows as row r + 2; the second input row is therefore "row 3" in an import message.
    // Quantities are written as text cells, like the rest.
    lxw_workbook *wb = workbook_new(path.toUtf8().constData());
    lxw_worksheet *ws = workbook_add_worksheet(wb, nullptr);
    worksheet_write_string(ws, 0, 0, "库房", nullptr);
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c)
            worksheet_write_string(ws, lxw_row_t(r + 1), lxw_col_t(c), rows[r][c].toUtf8().constData(), nullptr);
    // The library writes the file on close, so the path is usable from here on. A failed write
    // ends the whole run, since the import checks would mean nothing without their workbook.
    if (workbook_close(wb) != LXW_NO_ERROR)
        qFatal("fixture workbook not written");
    return path;
}

} // namespace

class TstProvisionalEntryFlow : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void formsAreFixedMdiChildren();
    void valuedGoodsAreCorrectedAndSaved();
    void openingStockIsImportedFromAWorkbook();
    void deleteInTheListWaitsForTheFillItInterrupts();

private:
    // Picks path in the file dialog of the stock form, gives the queued answers to the boxes that
    // follow and returns once the import is over, so the caller can look at boxes and tables at
    // once.
    void importThrough(QWidget *form, const QString &path, std::initializer_list<MsgBoxResult> answers);

    // The driver is built on the account set and is declared after it, so it is also destroyed
    // before it.
    std::unique_ptr<TestAccountSet> m_set;
    std::unique_ptr<ClientDriver> m_driver;
};

// Runs before each test function and data row: the set has to exist before the driver that refers
// to it, and login has to come before a menu is opened.
void TstProvisionalEntryFlow::init()
{
    m_set = std::make_unique<TestAccountSet>();
    m_driver = std::make_unique<ClientDriver>(*m_set);
    m_driver->login();
}

void TstProvisionalEntryFlow::cleanup()
{
    // Reverse order of init: the driver goes while the account set it works on still exists.
    m_driver.reset();
    m_set.reset();
}

void TstProvisionalEntryFlow::formsAreFixedMdiChildren()
{
    m_driver->verifyMdiChildren();
}

void TstProvisionalEntryFlow::valuedGoodsAreCorrectedAndSaved()
{
    // Sets up one vendor and one product with 50 received and a contract line to value them by.
    // The grid then opens at 5,000.00, which is 100 for each of the 50.
    m_set->exec(QStringLiteral("INSERT INTO B_VercherDetail (VencherID, VencherName) VALUES ('V1', ?)"),
                {QStringLiteral("东方五金")});
    addProduct(*m_set, QStringLiteral("P1"));
    addGoodsAwaitingInvoice(*m_set, QStringLiteral("V1"), QStringLiteral("P1"), 50);
    addContractLine(*m_set, QStringLiteral("V1"), QStringLiteral("P1"), 117, 17);
    ClientDriver &d = *m_driver;

    QWidget *opened = d.openFromMenu(QStringLiteral("暂估入账"));
    auto *form = qobject_cast<FrmProvisionalEntry *>(opened);
    QVERIFY(form);
    auto *frame = qobject_cast<QMdiSubWindow *>(form->parentWidget());
    QVERIFY(frame);
    // The frame must offer no close button; the end of this test leaves the form by F8 instead.
    QVERIFY(!(frame->windowFlags() & Qt::WindowCloseButtonHint));
    d.click(d.control<QRadioButton>(form, QStringLiteral("Option1")));
    d.click(d.control<QLineEdit>(form, QStringLiteral("Text2")));
    QCOMPARE(form->Text2->text(), provisionalEntryNumber(d.year(), d.period()));
    FlexGrid *grid = d.control<FlexGrid>(form, QStringLiteral("Msg_Detail"));
    QCOMPARE(grid->TextMatrix(1, 12), QStringLiteral("5,000.00"));

    // The clerk agrees a lower price with the vendor: 90 for the 50 received.
    d.clickCell(grid, 1, 11);
    // The key press on the cell opens the floating editor. The 9 does not stay in front of what is
    // typed next: the cell ends as 90, not 990.
    d.press(grid, Qt::Key_9);
    auto *editor = d.control<document::FloatingCellEditor>(form, QStringLiteral("txtedit"));
    QVERIFY(editor->isVisible());
    d.type(editor, QStringLiteral("90"));
    d.press(editor, Qt::Key_Return);
    QCOMPARE(grid->TextMatrix(1, 11), QStringLiteral("90"));
    // The amount follows the new price, 50 * 90 = 4,500.00, and Text3 shows the same sum because
    // there is one line.
    QCOMPARE(grid->TextMatrix(1, 12), QStringLiteral("4,500.00"));
    QCOMPARE(form->Text3->text(), QStringLiteral("4,500.00"));
    d.screenshotIfAsked(QStringLiteral("provisional_entry.png"));

    // Two boxes come up during the click, first the question and then the success message, so both
    // answers have to be waiting.
    d.answer({MsgBoxResult::Ok, MsgBoxResult::Ok});
    d.clickTool(form, QStringLiteral("存盘"));
    QCOMPARE(d.takeBoxes(), (QStringList{QStringLiteral("确定要保存该信息！"), QStringLiteral("数据保存成功！！！")}));
    QCOMPARE(grid->Rows(), 2);

    // Reads through a connection of its own, so the figures come from the database and not from
    // what the form still holds. The closing QVERIFY that no further row follows proves that the
    // save wrote a single line.
    Db db(m_set->connString());
    QSqlQuery q = db.query();
    prepareOrThrow(q,
                   QStringLiteral("SELECT f.iyear, f.iperiod, f.PcTime, d.vencherid, d.prdcode, d.qty, d.price, d.sub "
                                  "FROM pur_zg_file f JOIN pur_zg_detail d ON d.id = f.id"));
    execOrThrow(q);
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toInt(), d.year());
    QCOMPARE(q.value(1).toInt(), d.period());
    QCOMPARE(q.value(2).toString(), QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    QCOMPARE(q.value(3).toString(), QStringLiteral("V1"));
    QCOMPARE(q.value(4).toString(), QStringLiteral("P1"));
    QCOMPARE(q.value(5).toDouble(), 50.0);
    QCOMPARE(q.value(6).toDouble(), 90.0);
    QCOMPARE(q.value(7).toDouble(), 4500.0);
    QVERIFY(!q.next());
    // Ends the select, so that it is not left open while the form closes.
    q.finish();

    // F8 closes it: the form has no close box.
    d.press(grid, Qt::Key_F8);
    d.settle();
    // The registry knows the form by a name that differs from the menu caption used to open it.
    QVERIFY(!FormRegistry::instance().existing(QStringLiteral("月末暂估入帐")));
}

void TstProvisionalEntryFlow::importThrough(QWidget *form, const QString &path,
                                            std::initializer_list<MsgBoxResult> answers)
{
    // Has to be registered before the click on Command2, because the dialog blocks inside that
    // click. QFileDialog keeps accept protected, so it is called by name through the meta-object.
    // A failed check returns from the lambda alone, not from importThrough.
    m_driver->whenModal([path](QWidget *dialog) {
        auto *chooser = qobject_cast<QFileDialog *>(dialog);
        QVERIFY(chooser);
        QCOMPARE(chooser->windowTitle(), QStringLiteral("请选择要输入的文件名称..."));
        QVERIFY(chooser->nameFilters().join(QString()).contains(QStringLiteral("*.xlsx")));
        chooser->selectFile(path);
        QMetaObject::invokeMethod(chooser, "accept");
    });
    m_driver->answer(answers);
    m_driver->click(m_driver->control<QPushButton>(form, QStringLiteral("Command2")));
    // The import reads and writes on a thread of its own; the window meanwhile goes on.
    auto *stockInit = qobject_cast<FrmStockInit *>(form);
    QVERIFY(stockInit);
    // Polls with the event loop running, for up to 60 seconds, so the window can handle what the
    // import thread reports. Without this wait the callers would read boxes and tables before the
    // import had finished.
    QTRY_VERIFY_WITH_TIMEOUT(!stockInit->importing(), 60000);
}

void TstProvisionalEntryFlow::openingStockIsImportedFromAWorkbook()
{
    QTemporaryDir dir;
    // A marker for stock already on file: it must survive the cancelled dialog and the rejected
    // workbook, and be gone after the good one.
    m_set->exec(QStringLiteral("INSERT INTO Inv_Status_QTY (Invid, PrdCode, Qty) VALUES (9, 'OLD', 1)"));
    ClientDriver &d = *m_driver;
    QWidget *form = d.openFromMenu(QStringLiteral("库存初始化"));
    QVERIFY(qobject_cast<FrmStockInit *>(form));

    // A cancelled dialog changes nothing but the caption.
    d.whenModal([](QWidget *dialog) { QMetaObject::invokeMethod(dialog, "reject"); });
    d.click(d.control<QPushButton>(form, QStringLiteral("Command2")));
    QCOMPARE(d.takeBoxes(), QStringList());
    QCOMPARE(form->windowTitle(), QStringLiteral("系统设定"));
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT PrdCode FROM Inv_Status_QTY")).toString(), QStringLiteral("OLD"));

    // The first row is valid and the second has text where a warehouse number belongs. The message
    // names sheet row 3, column A, and the old stock must still be there, so a bad row stops the
    // import before it replaces anything.
    const QString bad =
        quantityWorkbook(dir.filePath(QStringLiteral("bad.xlsx")), {{"1", "P1", "10"}, {"1 or 1=1", "P2", "5"}});
    importThrough(form, bad, {MsgBoxResult::Ok});
    QCOMPARE(d.takeBoxes(), QStringList{QStringLiteral("第3行A列数据无效：1 or 1=1")});
    // The title is the caption at the moment the box opened; by the time the import is over, the
    // form has its own title back.
    QCOMPARE(d.boxes().boxes().last().title, QStringLiteral("正在导入文件请稍等...."));
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT PrdCode FROM Inv_Status_QTY")).toString(), QStringLiteral("OLD"));
    QCOMPARE(form->windowTitle(), QStringLiteral("系统设定"));

    // The message counts 3, the rows above the blank warehouse including the repeated pair, while
    // the table ends with 2. Of the repeated pair 1/P1 the first quantity, 10, is kept and 99 is
    // dropped; 2/P1 gets 5. The row after the blank one, 3/P9, is not stored, and neither is the
    // old marker.
    const QString good =
        quantityWorkbook(dir.filePath(QStringLiteral("good.xlsx")),
                         {{"1", "P1", "10"}, {"1", "P1", "99"}, {"2", "P1", "5"}, {"", "P8", "1"}, {"3", "P9", "7"}});
    importThrough(form, good, {MsgBoxResult::Ok});
    QCOMPARE(d.takeBoxes(), QStringList{QStringLiteral("共导入3条记录。")});
    QCOMPARE(d.boxes().boxes().last().title, QStringLiteral("正在引入第3条记录。"));
    QCOMPARE(form->windowTitle(), QStringLiteral("系统设定"));
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT count(*) FROM Inv_Status_QTY")).toInt(), 2);
    QCOMPARE(
        m_set->scalar(QStringLiteral("SELECT Qty FROM Inv_Status_QTY WHERE Invid = 1 AND PrdCode = 'P1'")).toDouble(),
        10.0);
    QCOMPARE(
        m_set->scalar(QStringLiteral("SELECT Qty FROM Inv_Status_QTY WHERE Invid = 2 AND PrdCode = 'P1'")).toDouble(),
        5.0);
    d.screenshotIfAsked(QStringLiteral("stock_init.png"));
}

// The clerk presses Delete in the list while it fills and answers OK, which lists the entry again: the
// list that fills stops and is gone before the next one starts, which then shows the entry whole.
void TstProvisionalEntryFlow::deleteInTheListWaitsForTheFillItInterrupts()
{
    // Large enough that the list is still filling when the Delete key arrives; with a handful of
    // lines there would be no fill to interrupt.
    constexpr int kLines = 20000;
    ClientDriver &d = *m_driver;
    const qint64 id = m_set
                          ->scalar(QStringLiteral("INSERT INTO pur_zg_file (iyear, iperiod, ZgFile, PcTime) VALUES (?, "
                                                  "?, 'ZG001', '2024-05-31') RETURNING id"),
                                   {d.year(), d.period()})
                          .toLongLong();
    // The recursive query counts i from 1 to kLines and stores product P<i> with quantity i, price
    // 2 and amount 2 * i. Product codes can thus be predicted from the row number when the list is
    // checked below.
    m_set->exec(
        QStringLiteral("WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < ?) INSERT INTO "
                       "pur_zg_detail (id, vencherid, prdcode, qty, price, sub) SELECT ?, 'V1', 'P' || "
                       "CAST(i AS TEXT), i, 2, 2 * i FROM c"),
        {kLines, id});
    // The lambdas below run later from the event loop, so they hold a guarded pointer that turns
    // null if the form is destroyed, and they test it first.
    QPointer<FrmProvisionalEntry> form =
        qobject_cast<FrmProvisionalEntry *>(d.openFromMenu(QStringLiteral("暂估入账")));
    QVERIFY(form);
    FlexGrid *list = form->MsgFind;
    // The first list fills within the click on "查询": this runs once that click has been handled.
    bool firstUnwound = false;
    // Qt calls slots in the order they were connected, so this one follows a handler the form
    // connected earlier, and the flag turns true when that handler has returned.
    QObject::connect(form->actionByKey(QStringLiteral("find")), &QAction::triggered, form,
                     [&firstUnwound] { firstUnwound = true; });
    int rowsAtDelete = 0;
    bool nextFilled = false;
    // Watches for a moment in the middle of the first fill and presses Delete there. It is set up
    // before the query starts, because the fill runs inside the click that starts it.
    FormDriver::whenTrue(
        [form] { return form && form->filling() && form->MsgFind->Rows() > 2; },
        [&] {
            d.clickCell(list, 1, 0);
            d.answer({MsgBoxResult::Ok});
            rowsAtDelete = list->Rows();
            d.press(list, Qt::Key_Delete);
            // The handler has returned without listing.
            QCOMPARE(list->Rows(), rowsAtDelete);
            // filling() is true for the interrupted fill as well as for the next one, so
            // firstUnwound is what tells them apart: rows seen after it is set belong to the new
            // list.
            FormDriver::whenTrue(
                [form, &firstUnwound] { return firstUnwound && form && form->filling() && form->MsgFind->Rows() > 2; },
                [&nextFilled] { nextFilled = true; });
        });
    d.queryWithOneCondition(form, QStringLiteral("暂估单号"), QStringLiteral("="), QStringLiteral("ZG001"));
    d.settle();
    // The count starts at 0, so a value above 2 proves that Delete was pressed at all, and one
    // below kLines + 2 proves that the list was still incomplete then.
    QVERIFY(rowsAtDelete > 2);
    QVERIFY(rowsAtDelete < kLines + 2);
    QVERIFY(nextFilled);
    QVERIFY(!form->filling());
    QVERIFY(form->listShown());
    QCOMPARE(d.takeBoxes(), QStringList{QStringLiteral("确信要删除吗？")});
    // One heading row, 20,000 lines and a last row without a product code. Line i sits in row i,
    // so row 1 shows P1 and row 20,000 shows P20000; lines left over from the stopped fill would
    // shift this.
    QCOMPARE(list->Rows(), kLines + 2);
    QCOMPARE(list->TextMatrix(1, 2), QStringLiteral("P1"));
    QCOMPARE(list->TextMatrix(kLines, 2), QStringLiteral("P%1").arg(kLines));
    QCOMPARE(list->TextMatrix(kLines + 1, 2), QString());
    // Answering OK has listed the entry again, and its stored lines are all still there.
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT count(*) FROM pur_zg_detail")).toInt(), kLines);
}

// The forms are widgets, so this test needs a full QApplication.
QTEST_MAIN(TstProvisionalEntryFlow)
#include "tst_provisional_entry_flow.moc"
