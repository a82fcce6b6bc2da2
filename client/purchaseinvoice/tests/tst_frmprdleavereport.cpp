/*
 * Tests FrmPrdLeaveReport, the report of goods a vendor has still to invoice, against a fresh
 * database for each test, and also the view vw_prd_leave_detail. init() creates the account set,
 * points the global PubVar at it, seeds the goods and only then builds the form; cleanup() takes
 * this down in reverse. The tests read the result from the grid MsgFind, where two rows, the
 * heading and an empty one, mean that nothing is listed. MsgBoxScript collects the message boxes,
 * so an empty list proves the form stayed silent.
 */
#include "client/purchaseinvoice/frmprdleavereport.h"

#include "client/query/searchexchange.h"
#include "client/shell/procedures/pubvar.h"
#include "platform/ui/flexgrid.h"
#include "platform/ui/testing/msgboxscript.h"
#include "schema/testing/testaccountset.h"

#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include <memory>

using shell::PubVar;

using namespace purchaseinvoice;

namespace {

const QString kVendor = QStringLiteral("V01010001");

// The query dialog is modal, so the trigger() that opens it does not return until it closes. The
// click is therefore queued beforehand: the zero timer fires in the dialog's own event loop, when
// the dialog is the active modal widget.
void cancelNextQuery()
{
    QTimer::singleShot(
        0, [] { QApplication::activeModalWidget()->findChild<QPushButton *>(QStringLiteral("Command4"))->click(); });
}

} // namespace

class TstFrmPrdLeaveReport : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void listsTheVendorsOpenGoods();
    void vendorWithoutGoods();
    void cancelLeavesAnEmptyGrid();
    void viewTakesTheLatestPostedReceipt();

private:
    // Finds a toolbar button by its visible caption. A changed caption gives nullptr, and the
    // callers use the result unchecked.
    QAction *button(const QString &caption) const
    {
        for (QAction *a : m_form->Toolbar1->actions())
            if (a->text() == caption)
                return a;
        return nullptr;
    }
    std::unique_ptr<TestAccountSet> m_set;
    FrmPrdLeaveReport *m_form = nullptr;
};

void TstFrmPrdLeaveReport::init()
{
    m_set = std::make_unique<TestAccountSet>();
    PubVar.ConnString = m_set->connString();
    PubVar.CurYear = 2026;
    PubVar.CurPeriod = 3;
    m_set->exec(QStringLiteral("INSERT INTO B_VercherDetail (VencherID, VencherName) VALUES (?, '北京医药'), "
                               "('V01010002', '天津医药')"),
                {kVendor});
    m_set->exec(QStringLiteral("INSERT INTO B_PrdFile (PrdCode, PrdName, guige, unit) VALUES "
                               "('P1', '甲', 'g1', '盒'), ('P2', '乙', 'g2', '瓶'), ('P3', '丙', 'g3', '支'), "
                               "('P4', '丁', 'g4', '袋')"));
    // The quantities cover a fraction, a whole number, a negative and a zero. The 7 belongs to the
    // other vendor and must not turn up in the first vendor's list.
    m_set->exec(QStringLiteral("INSERT INTO Prd_For_PurInvioce_Detail (VencherID, prdcode, qty) VALUES "
                               "(?, 'P1', 2.5), (?, 'P2', 10), (?, 'P3', -1), (?, 'P4', 0), ('V01010002', 'P1', 7)"),
                {kVendor, kVendor, kVendor, kVendor});
    m_form = new FrmPrdLeaveReport;
    m_form->show();
}

// The form goes before the database it works on. SearchWhere is global, and conditions left in it
// would reach the next test.
void TstFrmPrdLeaveReport::cleanup()
{
    delete m_form;
    m_form = nullptr;
    m_set.reset();
    query::SearchWhere.clear();
}

void TstFrmPrdLeaveReport::listsTheVendorsOpenGoods()
{
    QCOMPARE(m_form->windowTitle(), QStringLiteral("应付货物余额报表"));
    QCOMPARE(m_form->MsgFind->TextMatrix(0, 5).trimmed(), QStringLiteral("应付数量"));
    // The code is stored with a capital V, so this also proves that letter case does not matter.
    // Loading changes the heading of column 5 from 应付数量 to 数量.
    m_form->GetVendLeaveGoods(QStringLiteral("v01010001"));
    FlexGrid *grid = m_form->MsgFind;
    QCOMPARE(grid->TextMatrix(0, 5).trimmed(), QStringLiteral("数量"));
    // Three open products, the row at 0 left out, and the empty row below them.
    QCOMPARE(grid->Rows(), 5);
    QStringList rows;
    for (int r = 1; r <= 3; ++r) {
        QStringList cells;
        for (int c = 0; c < 6; ++c)
            cells << grid->TextMatrix(r, c);
        rows << cells.join(QLatin1Char('|'));
    }
    // Sorting both sides keeps the test from depending on the order in which the report lists the
    // products.
    rows.sort();
    QCOMPARE(rows, (QStringList{"北京医药|P1|甲|g1|盒|2.5", "北京医药|P2|乙|g2|瓶|10", "北京医药|P3|丙|g3|支|-1"}));
    QVERIFY(grid->TextMatrix(4, 0).isEmpty());
    // "返回" does nothing on a report.
    QCOMPARE(m_form->closeAction()->text(), QStringLiteral("退出"));
}

void TstFrmPrdLeaveReport::vendorWithoutGoods()
{
    MsgBoxScript boxes;
    m_form->GetVendLeaveGoods(QStringLiteral("V09090009"));
    QCOMPARE(m_form->MsgFind->Rows(), 2);
    QCOMPARE(m_form->MsgFind->TextMatrix(0, 0), QStringLiteral("供应商名称"));
    // A hostile code is a value, never SQL.
    m_form->GetVendLeaveGoods(QStringLiteral("' OR '1'='1"));
    QCOMPARE(m_form->MsgFind->Rows(), 2);
    QCOMPARE(boxes.texts(), QStringList());
}

// The grid is filled first, so the drop from 5 rows to 2 shows that cancelling clears the earlier
// list and does not merely leave an empty grid empty.
void TstFrmPrdLeaveReport::cancelLeavesAnEmptyGrid()
{
    MsgBoxScript boxes;
    m_form->GetVendLeaveGoods(kVendor);
    QCOMPARE(m_form->MsgFind->Rows(), 5);
    cancelNextQuery();
    button(QStringLiteral("查询"))->trigger();
    QCOMPARE(m_form->MsgFind->Rows(), 2);
    QCOMPARE(boxes.texts(), QStringList());
    // Printing and exporting an empty grid do nothing.
    button(QStringLiteral("打印"))->trigger();
    button(QStringLiteral("导出"))->trigger();
    QCOMPARE(boxes.texts(), QStringList());
}

void TstFrmPrdLeaveReport::viewTakesTheLatestPostedReceipt()
{
    // Adds a receipt header and one line of P1. The line finds its header again through numid, so
    // each call needs a different number.
    const auto receipt = [this](int numid, const QString &invId, const QString &purCode, const QString &checked) {
        m_set->exec(QStringLiteral("INSERT INTO Inv_InFile (iyear, iperiod, numid, INVID, PurCode, VencherID, "
                                   "CheckFlag) VALUES (2026, 3, ?, ?, ?, ?, ?)"),
                    {numid, invId, purCode, kVendor, checked});
        m_set->exec(QStringLiteral("INSERT INTO Inv_InDetail (ID, PrdCode, qty) SELECT id, 'P1', 1 FROM Inv_InFile "
                                   "WHERE numid = ?"),
                    {numid});
    };
    receipt(1, QStringLiteral("D1"), QStringLiteral("P-1"), QStringLiteral("Y"));
    receipt(2, QStringLiteral("D2"), QStringLiteral("P-2"), QStringLiteral("Y"));
    receipt(3, QStringLiteral("D3"), QStringLiteral("P-3"), QStringLiteral("N"));
    // D3 is the newest but not posted, so D2 is expected. The window count of 1 shows that two
    // posted receipts still give one row for the vendor and product.
    QCOMPARE(m_set
                 ->scalar(QStringLiteral("SELECT InvID || '|' || PurCode || '|' || count(*) OVER () FROM "
                                         "vw_prd_leave_detail WHERE VencherID = ? AND PrdCode = 'P1'"),
                          {kVendor})
                 .toString(),
             QStringLiteral("D2|P-2|1"));
    // Five goods rows were seeded. The one at 0 is left out, and the other four appear, including
    // those without a receipt.
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT count(*) FROM vw_prd_leave_detail")).toInt(), 4);
}

// The test class is declared in this .cpp, so its generated moc code has to be included here,
// after the class.
QTEST_MAIN(TstFrmPrdLeaveReport)
#include "tst_frmprdleavereport.moc"
