/*
 * Checks the period costing and the seven period snapshots by calling the store functions directly
 * on a fresh account set and reading the tables back. The costing builds on the stock snapshot of
 * its own period and on the closing figures of the period before, so tests seed or take those
 * first. Expected figures come from cases worked by hand, from a separate recomputation over
 * random documents, or from the views rounded in the client. The last tests run two threads
 * against one period and kill a child process mid-run; that child is this same program, told its
 * role by environment variables.
 */
#include "client/periodclose/month_end_store.h"
#include "client/periodclose/tests/month_end_fixture.h"
#include "client/shell/procedures/shared_procedures_store.h"
#include "platform/db/db.h"
#include "platform/text/format.h"
#include "schema/testing/testaccountset.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSqlRecord>
#include <QtTest>

#include <csignal>
#include <cmath>
#include <memory>
#include <thread>

using namespace periodclose;

using namespace monthendfixture;

namespace {

// One product's breakdown row as read back: amount issued, closing amount and closing unit cost.
struct Stored {
    double curOutSub = 0;
    double sub = 0;
    double price = 0;
};

// Reads over a connection of its own, so it sees what the run has committed. A missing row comes
// back as three NaNs, which match no expected figure and so fail the caller's check.
Stored storedCost(const TestAccountSet &set, int year, int period, const QString &prdCode)
{
    Db db(set.connString());
    QSqlQuery q = db.query();
    prepareOrThrow(q, QStringLiteral("SELECT curoutsub, sub, price FROM PrdHs_Detail WHERE iyear = ? AND iperiod = ? "
                                     "AND prdcode = ?"));
    bindValues(q, {year, period, prdCode});
    execOrThrow(q);
    if (!q.next())
        return {NAN, NAN, NAN};
    return {doubleValue(q.value(0)), doubleValue(q.value(1)), doubleValue(q.value(2))};
}

// Makes the database refuse rows of the table whose prdcode is `code`. Table and code come from the
// test's own fixed names.
void refuseRows(const TestAccountSet &set, const QString &table, const QString &code)
{
    // SQLite takes the refusal inside the trigger body, while PostgreSQL needs a separate function
    // for the trigger to call. Either way the insert fails with a database error in the middle of
    // the run under test.
    if (set.backend() == Backend::SQLite) {
        set.exec(QStringLiteral("CREATE TRIGGER refuse_row BEFORE INSERT ON %1 WHEN NEW.prdcode = '%2' "
                                "BEGIN SELECT RAISE(ABORT, 'row refused'); END")
                     .arg(table, code));
        return;
    }
    // A plain CREATE FUNCTION fails if the name is taken, so call this once per account set.
    set.exec(QStringLiteral("CREATE FUNCTION refuse_row() RETURNS trigger AS $$ BEGIN IF NEW.prdcode = '%1' THEN "
                            "RAISE EXCEPTION 'row refused'; END IF; RETURN NEW; END $$ LANGUAGE plpgsql")
                 .arg(code));
    set.exec(QStringLiteral("CREATE TRIGGER refuse_row BEFORE INSERT ON %1 FOR EACH ROW EXECUTE FUNCTION refuse_row()")
                 .arg(table));
}

// PostgreSQL names a trigger together with its table, SQLite by itself. The PostgreSQL function
// stays behind unused, which is harmless until refuseRows is called again on the same set.
void stopRefusing(const TestAccountSet &set, const QString &table)
{
    set.exec(set.backend() == Backend::SQLite ? QStringLiteral("DROP TRIGGER refuse_row")
                                              : QStringLiteral("DROP TRIGGER refuse_row ON %1").arg(table));
}

// A table name cannot be bound as a parameter, so it is pasted into the text; year and period are
// bound.
int rowsOf(const TestAccountSet &set, const QString &table, int year, int period)
{
    // table comes from the test's own fixed names.
    return set
        .scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE iyear = ? AND iperiod = ?").arg(table), {year, period})
        .toInt();
}

} // namespace

class TstMonthEndStore : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void unitCostByHand_data();
    void unitCostByHand();
    void costingStoresTheFigures_data();
    void costingStoresTheFigures();
    void quantitiesBalanceWithinAHalfMillionth_data();
    void quantitiesBalanceWithinAHalfMillionth();
    void firstUnbalancedProductInCodeOrderIsNamed();
    void onlyPostedValidDocumentsCount();
    void costingRefusals();
    void emptyProductMasterWritesNothing();
    void failureAtTheFifthProductKeepsTheOldBreakdown();
    void costingRecomputesSeededPeriods();
    void failedRunRollsBackCleanly_data();
    void failedRunRollsBackCleanly();

    void snapshotCopiesItsView_data();
    void snapshotCopiesItsView();
    void snapshotStoresRoundedFigures();
    void snapshotWritesWhatTheClientWould_data();
    void snapshotWritesWhatTheClientWould();
    void secondSnapshotIsRefusedThoughTheViewChanged();
    void emptyViewLeavesThePeriodOpen();
    void stockSnapshotClosesStockAlone();
    void moneySnapshotsCloseNothing();
    void snapshotsOfPeriodsLiveSideBySide();

    void twoDesksAtOnceRunOnce_data();
    void twoDesksAtOnceRunOnce();
    void killedRunLeavesThePeriodAsItWas_data();
    void killedRunLeavesThePeriodAsItWas();

private:
    std::unique_ptr<TestAccountSet> m_set;
};

void TstMonthEndStore::init()
{
    // QtTest calls init before every data row as well, so no row sees what another has written.
    m_set = std::make_unique<TestAccountSet>();
}

void TstMonthEndStore::cleanup()
{
    m_set.reset();
}

namespace {

// A worked case: the figures as the costing reads them, whether the previous period left a snapshot,
// and the issued amount, closing amount and closing unit cost as stored.
struct CostCase {
    // False means that the period before has neither a stock snapshot nor a closing cost, and the
    // opening figures in f must then be zero.
    bool opening = true;
    CostFigures f;
    double curOutSub = 0;
    double sub = 0;
    double price = 0;
};

} // namespace

// The macro specialises a Qt template and has to stand at global scope, which is why the unnamed
// namespace is closed around it. It must also come before the first use of CostCase as a data
// column.
Q_DECLARE_METATYPE(CostCase)

namespace {

// Opening, invoiced, provisional, reversed, then received/issued/closing quantities.
void costCases()
{
    QTest::addColumn<CostCase>("c");
    // Quantity 100 + 50 + 20 - 10 = 160 and amount 1000 + 600 + 250 - 110 = 1740 give an average
    // of 10.875. Issuing 80 takes 870 and leaves 870 for the 80 in stock. The stock balances too:
    // 100 + 60 - 80 = 80.
    QTest::newRow("all sources") << CostCase{
        true, {100, 1000, 50, 600, 20, 250, 10, 110, 60, 80, 80}, 870, 870, 10.875};
    // 100 over 3 pieces does not end in decimals, so the expected figures are written to 15
    // digits: one piece issued, two kept for 66.6666666666667.
    QTest::newRow("no opening, thirds") << CostCase{
        false, {0, 0, 3, 100, 0, 0, 0, 0, 3, 1, 2}, 33.3333333333333, 66.6666666666667, 33.3333333333333};
    // Quantity 0 + 5 - 5 = 0 allows no average, so nothing is issued at cost. The amount 30 + 50 -
    // 45 = 35 stays as the closing amount, with a unit cost of 0 because there is no stock to
    // divide it by.
    QTest::newRow("base quantity 0 keeps the amount") << CostCase{true, {0, 30, 5, 50, 0, 0, 5, 45, 0, 0, 0}, 0, 35, 0};
    // Issuing 15 of 10 at an average of 10 takes 150 from 100. The closing amount of -50 over -5
    // pieces gives a positive unit cost of 10 again.
    QTest::newRow("negative closing quantity") << CostCase{true, {10, 100, 0, 0, 0, 0, 0, 0, 0, 15, -5}, 150, -50, 10};
}

} // namespace

void TstMonthEndStore::unitCostByHand_data()
{
    costCases();
}

void TstMonthEndStore::unitCostByHand()
{
    QFETCH(CostCase, c);
    // The case itself must balance, or costingStoresTheFigures would end as Unbalanced for the
    // same figures.
    QVERIFY(quantitiesBalance(c.f));
    const UnitCost u = unitCost(c.f);
    // round15 brings 100 / 3 to 33.3333333333333, the form in which the cases are written.
    QCOMPARE(round15(u.curOutSub), c.curOutSub);
    QCOMPARE(round15(u.sub), c.sub);
    QCOMPARE(round15(u.price), c.price);
}

void TstMonthEndStore::costingStoresTheFigures_data()
{
    costCases();
}

void TstMonthEndStore::costingStoresTheFigures()
{
    // The same cases as in unitCostByHand, now seeded as documents, so reading, computing and
    // storing are tested together.
    QFETCH(CostCase, c);
    const CostFigures &f = c.f;
    const QString p = QStringLiteral("P1");
    addProduct(*m_set, p);
    // Period 1 opens from period 12 of the year before.
    if (c.opening) {
        addStockSnapshot(*m_set, 2025, 12, p, f.preQty);
        addClosingCost(*m_set, 2025, 12, p, f.preQty, f.preSub);
    }
    // A source with quantity 0 gets no document at all, so the costing has to read missing rows as
    // zero. A case must therefore not give an amount to a source whose quantity is 0.
    if (f.invoiceQty != 0)
        addPurchaseInvoice(*m_set, 2026, 1, p, f.invoiceQty, f.invoiceSub);
    if (f.zgQty != 0)
        addProvisional(*m_set, 2026, 1, p, f.zgQty, f.zgSub);
    if (f.chQty != 0)
        addReversal(*m_set, 2026, 1, p, f.chQty, f.chSub);
    if (f.inQty != 0)
        addReceipt(*m_set, 2026, 1, p, f.inQty);
    if (f.outQty != 0)
        addStockOut(*m_set, 2026, 1, p, f.outQty);
    // Written even for a closing quantity of 0, because a period without a stock snapshot is
    // refused.
    addStockSnapshot(*m_set, 2026, 1, p, f.endQty);

    const CostingResult r = runCosting(m_set->connString(), 2026, 1);
    QCOMPARE(r.outcome, CostingOutcome::Saved);
    QCOMPARE(r.products, 1);
    const Stored s = storedCost(*m_set, 2026, 1, p);
    QCOMPARE(s.curOutSub, c.curOutSub);
    QCOMPARE(s.sub, c.sub);
    QCOMPARE(s.price, c.price);
    const auto stored = [this](const char *sql) { return m_set->scalar(QString::fromLatin1(sql)).toDouble(); };
    // The closing amount and unit cost are stored twice, in the breakdown and in Acc_Prd_Sub, and
    // the two must agree.
    QCOMPARE(stored("SELECT CurSub FROM Acc_Prd_Sub WHERE iyear = 2026 AND iperiod = 1"), c.sub);
    QCOMPARE(stored("SELECT Price FROM Acc_Prd_Sub WHERE iyear = 2026 AND iperiod = 1"), c.price);
    QCOMPARE(stored("SELECT presub FROM Acc_Prd_Sub WHERE iyear = 2026 AND iperiod = 1"), f.preSub);
    QCOMPARE(stored("SELECT curchsub FROM PrdHs_Detail WHERE iyear = 2026 AND iperiod = 1"), f.chSub);
}

void TstMonthEndStore::quantitiesBalanceWithinAHalfMillionth_data()
{
    QTest::addColumn<double>("closing");
    QTest::addColumn<bool>("balances");
    // The two receipts add up to 0.30000000000000004 in double arithmetic, which must still pass
    // as 0.3.
    QTest::newRow("0.1 + 0.2 meets 0.3") << 0.3 << true;
    QTest::newRow("0.299 does not") << 0.299 << false;
    // A difference of 0.000001 is twice the tolerance, so the smallest step in the sixth decimal
    // is already an imbalance.
    QTest::newRow("a millionth off does not") << 0.300001 << false;
}

void TstMonthEndStore::quantitiesBalanceWithinAHalfMillionth()
{
    QFETCH(double, closing);
    QFETCH(bool, balances);
    addProduct(*m_set, QStringLiteral("P1"));
    addReceipt(*m_set, 2026, 3, QStringLiteral("P1"), 0.1);
    addReceipt(*m_set, 2026, 3, QStringLiteral("P1"), 0.2);
    addStockSnapshot(*m_set, 2026, 3, QStringLiteral("P1"), closing);
    const CostingResult r = runCosting(m_set->connString(), 2026, 3);
    QCOMPARE(r.outcome, balances ? CostingOutcome::Saved : CostingOutcome::Unbalanced);
    // The product code is filled in only for an imbalance and stays empty after a successful run.
    QCOMPARE(r.prdCode, balances ? QString() : QStringLiteral("P1"));
    QCOMPARE(rowsOf(*m_set, QStringLiteral("Acc_Prd_Sub"), 2026, 3), balances ? 1 : 0);
}

void TstMonthEndStore::firstUnbalancedProductInCodeOrderIsNamed()
{
    // Entered out of order, one with a quote in its code: codes are bound, never pasted.
    for (const char *code : {"P9", "P'2", "P1"})
        addProduct(*m_set, QString::fromUtf8(code));
    // P1 balances at 0, while P'2 and P9 have stock but no receipts. P9 was entered first, yet P'2
    // comes before it in code order, whether or not a collation takes the apostrophe into account.
    addStockSnapshot(*m_set, 2026, 3, QStringLiteral("P1"), 0);
    addStockSnapshot(*m_set, 2026, 3, QStringLiteral("P'2"), 4);
    addStockSnapshot(*m_set, 2026, 3, QStringLiteral("P9"), 5);
    const CostingResult r = runCosting(m_set->connString(), 2026, 3);
    QCOMPARE(r.outcome, CostingOutcome::Unbalanced);
    QCOMPARE(r.prdCode, QStringLiteral("P'2"));
}

void TstMonthEndStore::onlyPostedValidDocumentsCount()
{
    const QString p = QStringLiteral("P1");
    addProduct(*m_set, p);
    addReceipt(*m_set, 2026, 3, p, 10);
    addReceipt(*m_set, 2026, 3, p, 7, false);       // saved, not posted
    addReceipt(*m_set, 2026, 3, p, 5, true, false); // void
    addReceipt(*m_set, 2026, 2, p, 3);              // another period
    addStockOut(*m_set, 2026, 3, p, 4);
    addStockOut(*m_set, 2026, 3, p, 2, false);
    addPurchaseInvoice(*m_set, 2026, 3, p, 10, 100);
    addPurchaseInvoice(*m_set, 2026, 3, p, 10, 300, false);
    // 10 received less 4 issued leaves 6. Counting the unposted 7, the void 5 or the unposted
    // issue of 2 would break this balance and the run would not save.
    addStockSnapshot(*m_set, 2026, 3, p, 6);
    QCOMPARE(runCosting(m_set->connString(), 2026, 3).outcome, CostingOutcome::Saved);
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT curinvoiceqty FROM PrdHs_Detail")).toDouble(), 10.0);
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT curoutqty FROM PrdHs_Detail")).toDouble(), 4.0);
    // The posted invoice gives 100 / 10 = 10 a piece, so 6 pieces are worth 60. With the unposted
    // 300 included the average would be 20.
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT sub FROM PrdHs_Detail")).toDouble(), 60.0);
}

void TstMonthEndStore::costingRefusals()
{
    addProduct(*m_set, QStringLiteral("P1"));
    // Without a stock snapshot there is no closing quantity to check against, so the costing stops
    // before writing anything.
    QCOMPARE(runCosting(m_set->connString(), 2026, 3).outcome, CostingOutcome::NotSnapshotted);
    QCOMPARE(rowsOf(*m_set, QStringLiteral("PrdHs_Detail"), 2026, 3), 0);

    // Opening figures imported for the very period count as costed too.
    addStockSnapshot(*m_set, 2026, 3, QStringLiteral("P1"), 0);
    // A closing cost row in Acc_Prd_Sub is enough to mark the period as costed, even though the
    // breakdown is empty.
    addClosingCost(*m_set, 2026, 3, QStringLiteral("P1"), 0, 0);
    QCOMPARE(runCosting(m_set->connString(), 2026, 3).outcome, CostingOutcome::AlreadyCosted);
    QCOMPARE(rowsOf(*m_set, QStringLiteral("PrdHs_Detail"), 2026, 3), 0);
    QCOMPARE(rowsOf(*m_set, QStringLiteral("Acc_Prd_Sub"), 2026, 3), 1);
}

void TstMonthEndStore::emptyProductMasterWritesNothing()
{
    // The snapshot names P1, but no such product exists in the master, so the costing has nothing
    // to go through.
    addStockSnapshot(*m_set, 2026, 3, QStringLiteral("P1"), 0);
    m_set->exec(QStringLiteral("INSERT INTO PrdHs_Detail (iyear, iperiod, prdcode, qty) VALUES (2026, 3, 'OLD', 1)"));
    const CostingResult r = runCosting(m_set->connString(), 2026, 3);
    QCOMPARE(r.outcome, CostingOutcome::Saved);
    QCOMPARE(r.products, 0);
    // The run counts as saved, yet the old breakdown row is still there. No closing cost is
    // written either, so the period is not marked as costed and can be run again.
    QCOMPARE(rowsOf(*m_set, QStringLiteral("PrdHs_Detail"), 2026, 3), 1);
    QCOMPARE(rowsOf(*m_set, QStringLiteral("Acc_Prd_Sub"), 2026, 3), 0);
}

void TstMonthEndStore::failureAtTheFifthProductKeepsTheOldBreakdown()
{
    for (int i = 1; i <= 6; ++i) {
        const QString p = QStringLiteral("P%1").arg(i);
        addProduct(*m_set, p);
        addReceipt(*m_set, 2026, 3, p, 2);
        // P5 is given a closing quantity of 1 against 2 received. P1 to P4 balance and come first,
        // so the run has good products behind it when it fails.
        addStockSnapshot(*m_set, 2026, 3, p, i == 5 ? 1 : 2);
    }
    m_set->exec(QStringLiteral("INSERT INTO PrdHs_Detail (iyear, iperiod, prdcode, qty) VALUES (2026, 3, 'P1', 99)"));
    const CostingResult r = runCosting(m_set->connString(), 2026, 3);
    QCOMPARE(r.outcome, CostingOutcome::Unbalanced);
    QCOMPARE(r.prdCode, QStringLiteral("P5"));
    // One row with quantity 99 means that the old breakdown was neither deleted nor mixed with
    // rows of the failed run.
    QCOMPARE(rowsOf(*m_set, QStringLiteral("PrdHs_Detail"), 2026, 3), 1);
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT qty FROM PrdHs_Detail")).toDouble(), 99.0);
    QCOMPARE(rowsOf(*m_set, QStringLiteral("Acc_Prd_Sub"), 2026, 3), 0);

    // Once the figures meet, the period costs, replacing the old breakdown.
    addReceipt(*m_set, 2026, 3, QStringLiteral("P5"), -1);
    QCOMPARE(runCosting(m_set->connString(), 2026, 3).outcome, CostingOutcome::Saved);
    QCOMPARE(rowsOf(*m_set, QStringLiteral("PrdHs_Detail"), 2026, 3), 6);
    // The old 99 is gone and P1 has its true closing quantity of 2.
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT qty FROM PrdHs_Detail WHERE prdcode = 'P1'")).toDouble(), 2.0);
}

void TstMonthEndStore::failedRunRollsBackCleanly_data()
{
    QTest::addColumn<bool>("costing"); // else the stock snapshot
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("refused");
    // 60 products: a batch of 50 rows, then 10 rows one by one.
    QTest::newRow("costing: breakdown row of a batch")
        << true << QStringLiteral("PrdHs_Detail") << QStringLiteral("P30");
    QTest::newRow("costing: breakdown row after the batches")
        << true << QStringLiteral("PrdHs_Detail") << QStringLiteral("P55");
    // Refusing a closing cost row must undo the breakdown as well, because the two tables are
    // written as one unit.
    QTest::newRow("costing: closing cost row") << true << QStringLiteral("Acc_Prd_Sub") << QStringLiteral("P10");
    QTest::newRow("stock snapshot row") << false << QStringLiteral("Acc_dept_prd") << QStringLiteral("P55");
}

void TstMonthEndStore::failedRunRollsBackCleanly()
{
    QFETCH(bool, costing);
    QFETCH(QString, table);
    QFETCH(QString, refused);
    // PostgreSQL cannot free a statement inside a failed transaction: the writers' statements must go
    // after the rollback, or not at all.
    QTest::failOnWarning(QRegularExpression(QStringLiteral("Unable to free statement")));
    // Two-digit numbers from 10 to 69 make 60 codes whose text order is also their number order.
    for (int i = 10; i < 70; ++i) {
        const QString p = QStringLiteral("P%1").arg(i);
        addProduct(*m_set, p);
        // For the costing, a snapshot of 0 balances products that have no documents. For the
        // snapshot run, the stock goes into the source table instead, because Acc_dept_prd must
        // start empty.
        if (costing)
            addStockSnapshot(*m_set, 2026, 3, p, 0);
        else
            m_set->exec(QStringLiteral("INSERT INTO Inv_Status_QTY (Invid, PrdCode, Qty) VALUES (1, ?, 2)"), {p});
    }
    // An old breakdown row, so that the check after the failure can tell a rollback from a table
    // that was just emptied.
    m_set->exec(QStringLiteral("INSERT INTO PrdHs_Detail (iyear, iperiod, prdcode, qty) VALUES (2026, 3, 'OLD', 1)"));
    refuseRows(*m_set, table, refused);
    // Returns true when the run succeeds; a refused row comes out as a DbError instead.
    const auto run = [&] {
        if (costing)
            return runCosting(m_set->connString(), 2026, 3).outcome == CostingOutcome::Saved;
        return takeSnapshot(m_set->connString(), SnapshotKind::Stock, 2026, 3).outcome == SnapshotOutcome::Taken;
    };
    {
        // Opens a connection and gives it back before the count is read, so the runs below find
        // one ready for use. The count must then stay the same to the end.
        Db warm(m_set->connString());
    }
    const quint64 opened = Db::connectionsOpened();

    QVERIFY_THROWS_EXCEPTION(DbError, run());
    // Only the 'OLD' row is left, so the deletion of the former breakdown was undone along with
    // the new rows.
    QCOMPARE(rowsOf(*m_set, QStringLiteral("PrdHs_Detail"), 2026, 3), 1);
    QCOMPARE(rowsOf(*m_set, QStringLiteral("Acc_Prd_Sub"), 2026, 3), 0);
    // In the costing cases the 60 rows are the seeded snapshot; in the snapshot case none of the
    // run's own rows may remain.
    QCOMPARE(rowsOf(*m_set, QStringLiteral("Acc_dept_prd"), 2026, 3), costing ? 60 : 0);

    // The same connection runs it again once the row is taken.
    stopRefusing(*m_set, table);
    QVERIFY(run());
    QCOMPARE(rowsOf(*m_set, costing ? QStringLiteral("Acc_Prd_Sub") : QStringLiteral("Acc_dept_prd"), 2026, 3), 60);
    // No further connection was opened, so the failed run left its connection fit for use.
    QCOMPARE(Db::connectionsOpened(), opened);
}

void TstMonthEndStore::costingRecomputesSeededPeriods()
{
    // Quantities in thousandths, amounts in cents: the test's own arithmetic is exact until it divides.
    constexpr int kProducts = 200;
    constexpr int kPeriods = 3;
    // The fixed seed gives the same documents on each run. The figures depend on the order of the
    // draws, so an added or moved draw changes those that follow.
    QRandomGenerator rng(20260314);
    // The result runs from 1 to max * 1000 thousandths, so a drawn document never has quantity 0.
    const auto qty = [&rng](int max) { return qint64(rng.bounded(max * 1000)) + 1; };
    const auto cents = [&rng](int max) { return qint64(rng.bounded(max * 100)) + 1; };
    // These three lists carry each product's stock, closing amount and closing quantity from one
    // period to the next, as the costing does through its tables. The amounts are in whole
    // currency units, not in cents.
    QList<qint64> stockMilli(kProducts, 0);
    QList<long double> closingSub(kProducts, 0);
    QList<qint64> closingQty(kProducts, 0);
    for (int i = 0; i < kProducts; ++i)
        addProduct(*m_set, QStringLiteral("R%1").arg(i, 3, 10, QLatin1Char('0')));

    m_set->exec(QStringLiteral("INSERT INTO B_Deptment (deptcode, deptname) VALUES ('01', 'main')"));
    // The id is given out by the database, so it is read back for use in the stock rows.
    const qint64 warehouse = m_set->scalar(QStringLiteral("SELECT id FROM B_Deptment")).toLongLong();
    for (int period = 1; period <= kPeriods; ++period) {
        struct Expect {
            long double curOutSub, sub, price;
        };
        QList<Expect> expected;
        for (int i = 0; i < kProducts; ++i) {
            const QString p = QStringLiteral("R%1").arg(i, 3, 10, QLatin1Char('0'));
            qint64 in = 0, out = 0, inv = 0, zg = 0, ch = 0, invSub = 0, zgSub = 0, chSub = 0;
            // Each kind of document is drawn by itself: receipts for about three products in four,
            // issues for two in three, invoices for half. Issues take no account of the stock, so
            // negative balances occur as well.
            if (rng.bounded(4) != 0) {
                in = qty(50);
                addReceipt(*m_set, 2026, period, p, in / 1000.0);
            }
            if (rng.bounded(3) != 0) {
                out = qty(40);
                addStockOut(*m_set, 2026, period, p, out / 1000.0);
            }
            if (rng.bounded(2) != 0) {
                inv = qty(30);
                invSub = cents(900);
                addPurchaseInvoice(*m_set, 2026, period, p, inv / 1000.0, invSub / 100.0);
            }
            if (rng.bounded(5) == 0) {
                zg = qty(10);
                zgSub = cents(200);
                addProvisional(*m_set, 2026, period, p, zg / 1000.0, zgSub / 100.0);
            }
            if (rng.bounded(6) == 0) {
                ch = qty(5);
                chSub = cents(50);
                addReversal(*m_set, 2026, period, p, ch / 1000.0, chSub / 100.0);
            }
            stockMilli[i] += in - out;
            // The product's stock row is replaced by one that holds the running total, which is
            // what the snapshot below copies.
            m_set->exec(QStringLiteral("DELETE FROM Inv_Status_QTY WHERE PrdCode = ?"), {p});
            m_set->exec(QStringLiteral("INSERT INTO Inv_Status_QTY (Invid, PrdCode, Qty) VALUES (?, ?, ?)"),
                        {warehouse, p, stockMilli[i] / 1000.0});

            // Opening, invoiced and provisional quantity less the reversed one, in thousandths.
            // Received goods do not enter here, since they affect the stock but not the cost base.
            const qint64 baseQty = closingQty[i] + inv + zg - ch;
            const long double baseSub = (invSub + zgSub - chSub) / 100.0L + closingSub[i];
            // With no positive base quantity the average is 0 and the whole amount stays in the
            // closing amount. For example, 2000 thousandths for 10000 cents give 100 / 2 = 50 a
            // piece.
            const long double average = baseQty > 0 ? baseSub / (baseQty / 1000.0L) : 0;
            Expect e;
            e.curOutSub = average * (out / 1000.0L);
            e.sub = baseSub - e.curOutSub;
            // A closing stock of 0 has no unit cost, even where an amount is left over.
            e.price = stockMilli[i] != 0 ? e.sub / (stockMilli[i] / 1000.0L) : 0;
            expected.append(e);
            closingSub[i] = e.sub;
            // The next period starts from the stock quantity, not from what remains of the base,
            // because received and invoiced quantities are drawn separately and need not agree.
            closingQty[i] = stockMilli[i];
        }
        // The snapshot must come before the costing of the same period. It has a row for each
        // product, including those whose stock is zero.
        QCOMPARE(takeSnapshot(m_set->connString(), SnapshotKind::Stock, 2026, period).rows, kProducts);
        QCOMPARE(runCosting(m_set->connString(), 2026, period).outcome, CostingOutcome::Saved);
        for (int i = 0; i < kProducts; ++i) {
            const Stored s = storedCost(*m_set, 2026, period, QStringLiteral("R%1").arg(i, 3, 10, QLatin1Char('0')));
            // A millionth leaves room for the store working in double and rounding, while this
            // test uses long double throughout. A missing row gives NaN, for which the comparison
            // is false, so it is reported as well.
            const auto near = [](double stored, long double want) {
                return std::fabs(stored - double(want)) < 0.000001;
            };
            if (!near(s.curOutSub, expected[i].curOutSub) || !near(s.sub, expected[i].sub) ||
                !near(s.price, expected[i].price))
                QFAIL(qPrintable(QStringLiteral("period %1 product %2: stored %3/%4/%5, recomputed %6/%7/%8")
                                     .arg(period)
                                     .arg(i)
                                     .arg(s.curOutSub, 0, 'g', 17)
                                     .arg(s.sub, 0, 'g', 17)
                                     .arg(s.price, 0, 'g', 17)
                                     .arg(double(expected[i].curOutSub), 0, 'g', 17)
                                     .arg(double(expected[i].sub), 0, 'g', 17)
                                     .arg(double(expected[i].price), 0, 'g', 17)));
        }
    }
}

void TstMonthEndStore::snapshotCopiesItsView_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("seed");
    QTest::addColumn<QString>("check");
    QTest::addColumn<double>("figure");
    // The check reads the period's one row of the table by its key; the amounts cross over between
    // the views' remsub and sub.
    QTest::newRow("payable goods")
        << int(SnapshotKind::PayableGoods)
        << "INSERT INTO Prd_For_PurInvioce_Detail (VencherID, prdcode, qty) VALUES ('V1', 'P1', 7.5)"
        << "SELECT qty FROM Acc_procure_Prd WHERE vencherid = 'V1' AND prdcode = 'P1'" << 7.5;
    // Two warehouses hold 2 and 3.25 of the same product, and the snapshot keeps one row with
    // 5.25.
    QTest::newRow("stock over warehouses")
        << int(SnapshotKind::Stock)
        << "INSERT INTO Inv_Status_QTY (Invid, PrdCode, Qty) VALUES (1, 'P1', 2), (2, 'P1', 3.25)"
        << "SELECT qty FROM Acc_dept_prd WHERE prdcode = 'P1'" << 5.25;
    // A negative balance is copied with its sign and not dropped.
    QTest::newRow("receivable goods")
        << int(SnapshotKind::ReceivableGoods)
        << "INSERT INTO cstm_prd_qty_status (cstmid, prdcode, qty) VALUES ('C1', 'P1', -2)"
        << "SELECT qty FROM Acc_Sale_prd WHERE cstmid = 'C1' AND prdcode = 'P1'" << -2.0;
    // Two invoices of one vendor with 40 still open on each make 80. The figure of 100 beside them
    // must not be the one that is summed. The invoice rows come first, because the last statement
    // selects their ids.
    QTest::newRow("payables: remsub into sub")
        << int(SnapshotKind::Payables)
        << "INSERT INTO PurInvoiceFile (iyear, iperiod, numid, PurInvoiceIDTrue, VendorID) VALUES (2026, 3, 1, 'F1', "
           "'V1');"
           "INSERT INTO PurInvoiceFile (iyear, iperiod, numid, PurInvoiceIDTrue, VendorID) VALUES (2026, 3, 2, 'F2', "
           "'V1');"
           "INSERT INTO PurInvoiceID_For_Fukuan (VendorID, PurInvoiceID, FpSUB, RemSUB) "
           "SELECT 'V1', ID, 100, 40 FROM PurInvoiceFile"
        << "SELECT sub FROM Acc_procure_sub WHERE vencherid = 'V1'" << 80.0;
    QTest::newRow("receivables: remsub into sub")
        << int(SnapshotKind::Receivables)
        << "INSERT INTO InvoiceFile (iyear, iperiod, numid, cstmid) VALUES (2026, 3, 1, 'C1');"
           "INSERT INTO InvoiceID_For_Fukuan (cstmid, Invoiceid, FpSUB, RemSUB) SELECT 'C1', id, 100, 12.5 FROM "
           "InvoiceFile"
        << "SELECT sub FROM Acc_Sale_sub WHERE cstmid = 'C1'" << 12.5;
    QTest::newRow("advance payments: sub into remsub")
        << int(SnapshotKind::AdvancePayments) << "INSERT INTO pur_vencher_remsub (VencherID, sub) VALUES ('V1', 30.5)"
        << "SELECT remsub FROM Acc_procure_Remsub WHERE vencherid = 'V1'" << 30.5;
    QTest::newRow("advance receipts: sub into remsub")
        << int(SnapshotKind::AdvanceReceipts) << "INSERT INTO cstm_huik_remsub (cstmid, sub) VALUES ('C1', -4)"
        << "SELECT remsub FROM Acc_sale_remsub WHERE cstmid = 'C1'" << -4.0;
}

void TstMonthEndStore::snapshotCopiesItsView()
{
    QFETCH(int, kind);
    QFETCH(QString, seed);
    QFETCH(QString, check);
    QFETCH(double, figure);
    // The statements are run one at a time, so a seed must have no semicolon inside a text value.
    for (const QString &statement : seed.split(QLatin1Char(';')))
        m_set->exec(statement);
    const SnapshotResult r = takeSnapshot(m_set->connString(), SnapshotKind(kind), 2026, 3);
    QCOMPARE(r.outcome, SnapshotOutcome::Taken);
    QCOMPARE(r.rows, 1);
    // The check already ends in a WHERE condition, so the period can be added with AND.
    QCOMPARE(m_set->scalar(check + QStringLiteral(" AND iyear = 2026 AND iperiod = 3")).toDouble(), figure);
}

void TstMonthEndStore::snapshotStoresRoundedFigures()
{
    // A balance that drifted in double arithmetic is stored as its 15 digits say.
    m_set->exec(QStringLiteral("INSERT INTO Prd_For_PurInvioce_Detail (VencherID, prdcode, qty) VALUES (?, ?, ?)"),
                {QStringLiteral("V1"), QStringLiteral("P1"), 0.19999999999999998});
    // 0.1 in one warehouse and 0.2 in the other add up to 0.30000000000000004, which is 0.3 at 15
    // digits.
    m_set->exec(QStringLiteral("INSERT INTO Inv_Status_QTY (Invid, PrdCode, Qty) VALUES (1, 'P1', ?), (2, 'P1', ?)"),
                {0.1, 0.2});
    takeSnapshot(m_set->connString(), SnapshotKind::PayableGoods, 2026, 3);
    takeSnapshot(m_set->connString(), SnapshotKind::Stock, 2026, 3);
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT qty FROM Acc_procure_Prd")).toDouble(), 0.2);
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT qty FROM Acc_dept_prd")).toDouble(), 0.3);
}

namespace {

// Figures that test the rounding: half cents, negatives, NULLs, sums that drift in double arithmetic,
// thirds, a tie at the sixteenth digit and figures of more than 15 digits.
const QVariantList kAwkwardFigures{0.005,
                                   2.675,
                                   -1.005,
                                   1234.565,
                                   -0.015,
                                   QVariant(),
                                   0.1,
                                   0.2,
                                   1.0 / 3,
                                   -2.0 / 3,
                                   0.0,
                                   -7.5,
                                   123456.0009765625,
                                   1e12 / 7,
                                   0.19999999999999998,
                                   -12.345678901234567};

// Every source of the seven snapshots, one key for each awkward figure. Stock and the open invoices
// sum two rows a key, so their sums drift; a NULL-only key sums to NULL.
void seedAwkwardSources(const TestAccountSet &set)
{
    const qsizetype n = kAwkwardFigures.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QString vendor = QStringLiteral("V%1").arg(i);
        const QString customer = QStringLiteral("C%1").arg(i);
        const QString product = QStringLiteral("P%1").arg(i);
        const QVariant figure = kAwkwardFigures.at(i);
        // Each figure is paired with its successor, and the last with the first. At index 6 this
        // puts 0.1 beside 0.2, a sum that drifts in double arithmetic.
        const QVariant next = kAwkwardFigures.at((i + 1) % n);
        set.exec(QStringLiteral("INSERT INTO Prd_For_PurInvioce_Detail (VencherID, prdcode, qty) VALUES (?, ?, ?)"),
                 {vendor, product, figure});
        set.exec(QStringLiteral("INSERT INTO cstm_prd_qty_status (cstmid, prdcode, qty) VALUES (?, ?, ?)"),
                 {customer, product, figure});
        // Index 5 is the NULL in the list. Its second row is made NULL too, so the sum for this
        // key has no number in it.
        set.exec(QStringLiteral("INSERT INTO Inv_Status_QTY (Invid, PrdCode, Qty) VALUES (1, ?, ?), (2, ?, ?)"),
                 {product, figure, product, i == 5 ? QVariant() : next});
        if (!figure.isNull()) { // the advance balances hold no NULL
            set.exec(QStringLiteral("INSERT INTO pur_vencher_remsub (VencherID, sub) VALUES (?, ?)"), {vendor, figure});
            set.exec(QStringLiteral("INSERT INTO cstm_huik_remsub (cstmid, sub) VALUES (?, ?)"), {customer, figure});
        }
        // Two invoices for each vendor and customer, so the open amounts are sums as well.
        for (const QVariant &remaining : {figure, i == 5 ? QVariant() : next}) {
            // The number is one above the highest so far; COALESCE turns the NULL of an empty
            // table into 0, which makes the first one 1.
            set.exec(QStringLiteral("INSERT INTO PurInvoiceFile (iyear, iperiod, numid, PurInvoiceIDTrue, VendorID) "
                                    "SELECT 2026, 3, COALESCE(max(numid), 0) + 1, 'F' || CAST(COALESCE(max(numid), 0) "
                                    "+ 1 AS TEXT), ? FROM PurInvoiceFile"),
                     {vendor});
            // max(ID) finds the invoice inserted just before, which relies on ids growing and on
            // nobody else writing to the set.
            set.exec(QStringLiteral("INSERT INTO PurInvoiceID_For_Fukuan (VendorID, PurInvoiceID, FpSUB, RemSUB) "
                                    "SELECT ?, max(ID), 100, ? FROM PurInvoiceFile"),
                     {vendor, remaining});
            set.exec(QStringLiteral("INSERT INTO InvoiceFile (iyear, iperiod, numid, cstmid) "
                                    "SELECT 2026, 3, COALESCE(max(numid), 0) + 1, ? FROM InvoiceFile"),
                     {customer});
            set.exec(QStringLiteral("INSERT INTO InvoiceID_For_Fukuan (cstmid, Invoiceid, FpSUB, RemSUB) "
                                    "SELECT ?, max(id), 100, ? FROM InvoiceFile"),
                     {customer, remaining});
        }
    }
}

// Key texts joined by '|', each with its figure, from a read whose last column is the figure.
QMap<QString, double> figuresByKey(const TestAccountSet &set, const QString &sql, bool rounded)
{
    Db db(set.connString());
    QMap<QString, double> out;
    QSqlQuery q = db.query();
    prepareOrThrow(q, sql);
    execOrThrow(q);
    // The columns before the last one form the key, so the same function serves tables with one
    // key column and with two.
    const int figure = q.record().count() - 1;
    while (q.next()) {
        QStringList key;
        for (int c = 0; c < figure; ++c)
            key.append(textValue(q.value(c)));
        const double value = doubleValue(q.value(figure));
        // A later row with the same key replaces the earlier one. The caller would notice, because
        // the map would then be smaller than the number of rows the snapshot reports.
        out.insert(key.join(QLatin1Char('|')), rounded ? round15(value) : value);
    }
    return out;
}

} // namespace

void TstMonthEndStore::snapshotWritesWhatTheClientWould_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("view");  // the view's keys and figure, as the client reads them
    QTest::addColumn<QString>("table"); // the snapshot's keys and figure
    // The view and the table list their key columns in the same order, as figuresByKey joins them
    // by position.
    QTest::newRow("payable goods") << int(SnapshotKind::PayableGoods)
                                   << "SELECT VencherID, prdcode, qty FROM Acc_pur_prd"
                                   << "SELECT vencherid, prdcode, qty FROM Acc_procure_Prd";
    // The amount is called remsub in the view and sub in the table; for the advance balances
    // further down it is the other way round.
    QTest::newRow("payables") << int(SnapshotKind::Payables) << "SELECT VendorID, remsub FROM Acc_Pur_Invoice"
                              << "SELECT vencherid, sub FROM Acc_procure_sub";
    QTest::newRow("stock") << int(SnapshotKind::Stock) << "SELECT prdcode, qty FROM acc_dept_sumqty"
                           << "SELECT prdcode, qty FROM Acc_dept_prd";
    QTest::newRow("receivable goods") << int(SnapshotKind::ReceivableGoods)
                                      << "SELECT cstmid, prdcode, qty FROM Acc_Sale_prdqty"
                                      << "SELECT cstmid, prdcode, qty FROM Acc_Sale_prd";
    QTest::newRow("receivables") << int(SnapshotKind::Receivables) << "SELECT cstmid, remsub FROM Acc_Sale_InvoiceSub"
                                 << "SELECT cstmid, sub FROM Acc_Sale_sub";
    QTest::newRow("advance receipts") << int(SnapshotKind::AdvanceReceipts)
                                      << "SELECT cstmid, sub FROM Acc_Sale_cstmremsub"
                                      << "SELECT cstmid, remsub FROM Acc_sale_remsub";
    QTest::newRow("advance payments") << int(SnapshotKind::AdvancePayments)
                                      << "SELECT VencherID, sub FROM Acc_pur_remsub"
                                      << "SELECT vencherid, remsub FROM Acc_procure_Remsub";
}

void TstMonthEndStore::snapshotWritesWhatTheClientWould()
{
    // The view read into the client and each figure rounded there is what the snapshot must hold,
    // to the last bit: the ledgers open the next period from it.
    QFETCH(int, kind);
    QFETCH(QString, view);
    QFETCH(QString, table);
    seedAwkwardSources(*m_set);
    // Read before the snapshot is taken and rounded here, which makes it the reference for the
    // stored rows.
    const QMap<QString, double> expected = figuresByKey(*m_set, view, true);
    // Keeps an empty view from passing unnoticed. The advance balances have no row for the NULL
    // figure, so 15 of the 16 keys are enough.
    QVERIFY(expected.size() >= kAwkwardFigures.size() - 1);
    QList<std::pair<int, int>> reported;
    const SnapshotResult r =
        takeSnapshot(m_set->connString(), SnapshotKind(kind), 2026, 3, [&reported](int done, int total) {
            reported.append({done, total});
        });
    QCOMPARE(r.outcome, SnapshotOutcome::Taken);
    QCOMPARE(r.rows, int(expected.size()));
    // Progress starts with 0 of all rows and ends with all of them, so a progress bar can be set
    // up from the first call.
    QCOMPARE(reported.first(), std::make_pair(0, r.rows));
    QCOMPARE(reported.last(), std::make_pair(r.rows, r.rows));
    // Read without rounding, so that a figure stored unrounded shows up as a difference.
    const QMap<QString, double> stored =
        figuresByKey(*m_set, table + QStringLiteral(" WHERE iyear = 2026 AND iperiod = 3"), false);
    // QMap keeps its keys sorted, so the two lists can be compared directly, whatever order the
    // rows came in.
    QCOMPARE(stored.keys(), expected.keys());
    // The figures are compared with ==, since QCOMPARE accepts small differences between doubles
    // and would miss one in the last bits.
    for (auto it = expected.cbegin(); it != expected.cend(); ++it)
        QVERIFY2(stored.value(it.key()) == it.value(), qPrintable(QStringLiteral("%1: stored %2, the client writes %3")
                                                                      .arg(it.key())
                                                                      .arg(stored.value(it.key()), 0, 'g', 17)
                                                                      .arg(it.value(), 0, 'g', 17)));
}

void TstMonthEndStore::secondSnapshotIsRefusedThoughTheViewChanged()
{
    m_set->exec(QStringLiteral("INSERT INTO Inv_Status_QTY (Invid, PrdCode, Qty) VALUES (1, 'P1', 4)"));
    QCOMPARE(takeSnapshot(m_set->connString(), SnapshotKind::Stock, 2026, 3).outcome, SnapshotOutcome::Taken);
    // Both a new product and a changed quantity, so a second run that added or updated rows would
    // be seen.
    m_set->exec(QStringLiteral("INSERT INTO Inv_Status_QTY (Invid, PrdCode, Qty) VALUES (1, 'P2', 9)"));
    m_set->exec(QStringLiteral("UPDATE Inv_Status_QTY SET Qty = 1 WHERE PrdCode = 'P1'"));
    int reported = 0;
    const SnapshotResult r =
        takeSnapshot(m_set->connString(), SnapshotKind::Stock, 2026, 3, [&reported](int, int) { ++reported; });
    QCOMPARE(r.outcome, SnapshotOutcome::AlreadyTaken);
    // The refusal comes before any progress is reported, so a caller shows no bar for it.
    QCOMPARE(reported, 0);
    QCOMPARE(rowsOf(*m_set, QStringLiteral("Acc_dept_prd"), 2026, 3), 1);
    // The first figure of 4 stands, although the stock now says 1.
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT qty FROM Acc_dept_prd")).toDouble(), 4.0);
}

void TstMonthEndStore::emptyViewLeavesThePeriodOpen()
{
    QList<std::pair<int, int>> reported;
    const auto progress = [&reported](int done, int total) { reported.append({done, total}); };
    // With nothing to copy the outcome is still Taken, but there are no rows and no progress
    // calls, so a caller must not wait for one.
    SnapshotResult r = takeSnapshot(m_set->connString(), SnapshotKind::PayableGoods, 2026, 3, progress);
    QCOMPARE(r.outcome, SnapshotOutcome::Taken);
    QCOMPARE(r.rows, 0);
    QVERIFY(reported.isEmpty());
    // The period counts as closed by the rows stored for it, and an empty run leaves none.
    QVERIFY(!shell::isPeriodClosed(m_set->connString(), shell::ClosedSide::Purchase, 2026, 3));

    m_set->exec(QStringLiteral("INSERT INTO Prd_For_PurInvioce_Detail (VencherID, prdcode, qty) VALUES "
                               "('V1', 'P1', 0), ('V1', 'P2', 3)"));
    // Not refused, because the empty run before left nothing that would mark the snapshot as
    // taken.
    r = takeSnapshot(m_set->connString(), SnapshotKind::PayableGoods, 2026, 3, progress);
    QCOMPARE(r.rows, 2); // the zero balance too
    QCOMPARE(reported.first(), std::make_pair(0, 2));
    QCOMPARE(reported.last(), std::make_pair(2, 2));
    QVERIFY(shell::isPeriodClosed(m_set->connString(), shell::ClosedSide::Purchase, 2026, 3));
}

void TstMonthEndStore::stockSnapshotClosesStockAlone()
{
    m_set->exec(QStringLiteral("INSERT INTO Inv_Status_QTY (Invid, PrdCode, Qty) VALUES (1, 'P1', 4)"));
    // Purchase and sale have goods to copy as well, so the checks below show that the stock run
    // leaves them alone and not merely that there was nothing to take.
    m_set->exec(
        QStringLiteral("INSERT INTO Prd_For_PurInvioce_Detail (VencherID, prdcode, qty) VALUES ('V1', 'P1', 1)"));
    m_set->exec(QStringLiteral("INSERT INTO cstm_prd_qty_status (cstmid, prdcode, qty) VALUES ('C1', 'P1', 1)"));
    takeSnapshot(m_set->connString(), SnapshotKind::Stock, 2026, 3);
    QVERIFY(shell::isPeriodClosed(m_set->connString(), shell::ClosedSide::Stock, 2026, 3));
    QVERIFY(!shell::isPeriodClosed(m_set->connString(), shell::ClosedSide::Purchase, 2026, 3));
    QVERIFY(!shell::isPeriodClosed(m_set->connString(), shell::ClosedSide::Sale, 2026, 3));
}

void TstMonthEndStore::moneySnapshotsCloseNothing()
{
    m_set->exec(QStringLiteral("INSERT INTO PurInvoiceFile (iyear, iperiod, numid, PurInvoiceIDTrue, VendorID) "
                               "VALUES (2026, 3, 1, 'F1', 'V1')"));
    m_set->exec(QStringLiteral("INSERT INTO PurInvoiceID_For_Fukuan (VendorID, PurInvoiceID, FpSUB, RemSUB) "
                               "SELECT 'V1', ID, 100, 40 FROM PurInvoiceFile"));
    m_set->exec(QStringLiteral("INSERT INTO InvoiceFile (iyear, iperiod, numid, cstmid) VALUES (2026, 3, 1, 'C1')"));
    m_set->exec(QStringLiteral("INSERT INTO InvoiceID_For_Fukuan (cstmid, Invoiceid, FpSUB, RemSUB) "
                               "SELECT 'C1', id, 100, 12.5 FROM InvoiceFile"));
    m_set->exec(QStringLiteral("INSERT INTO pur_vencher_remsub (VencherID, sub) VALUES ('V1', 1)"));
    m_set->exec(QStringLiteral("INSERT INTO cstm_huik_remsub (cstmid, sub) VALUES ('C1', 1)"));
    // Each of the four stores one row, so the period stays open on all three sides in spite of
    // data being written.
    for (SnapshotKind kind : {SnapshotKind::Payables, SnapshotKind::Receivables, SnapshotKind::AdvancePayments,
                              SnapshotKind::AdvanceReceipts})
        QCOMPARE(takeSnapshot(m_set->connString(), kind, 2026, 3).rows, 1);
    for (shell::ClosedSide side : {shell::ClosedSide::Purchase, shell::ClosedSide::Stock, shell::ClosedSide::Sale})
        QVERIFY(!shell::isPeriodClosed(m_set->connString(), side, 2026, 3));
}

void TstMonthEndStore::snapshotsOfPeriodsLiveSideBySide()
{
    m_set->exec(QStringLiteral("INSERT INTO Inv_Status_QTY (Invid, PrdCode, Qty) VALUES (1, 'P1', 4)"));
    takeSnapshot(m_set->connString(), SnapshotKind::Stock, 2025, 12);
    // The stock changes between the two runs, so each period must keep the quantity of its own
    // moment: 4 for December, 6 for January.
    m_set->exec(QStringLiteral("UPDATE Inv_Status_QTY SET Qty = 6"));
    QCOMPARE(takeSnapshot(m_set->connString(), SnapshotKind::Stock, 2026, 1).outcome, SnapshotOutcome::Taken);
    QCOMPARE(
        m_set->scalar(QStringLiteral("SELECT qty FROM Acc_dept_prd WHERE iyear = 2025 AND iperiod = 12")).toDouble(),
        4.0);
    QCOMPARE(
        m_set->scalar(QStringLiteral("SELECT qty FROM Acc_dept_prd WHERE iyear = 2026 AND iperiod = 1")).toDouble(),
        6.0);
}

void TstMonthEndStore::twoDesksAtOnceRunOnce_data()
{
    QTest::addColumn<bool>("costing");
    QTest::newRow("snapshot") << false;
    QTest::newRow("costing") << true;
}

void TstMonthEndStore::twoDesksAtOnceRunOnce()
{
    QFETCH(bool, costing);
    // 300 products give the two runs enough work to overlap.
    for (int i = 0; i < 300; ++i) {
        const QString p = QStringLiteral("P%1").arg(i, 3, 10, QLatin1Char('0'));
        addProduct(*m_set, p);
        m_set->exec(QStringLiteral("INSERT INTO Inv_Status_QTY (Invid, PrdCode, Qty) VALUES (1, ?, 0)"), {p});
    }
    // The costing needs the stock snapshot, which is taken here, before the threads start, so that
    // they compete for the costing alone.
    if (costing)
        takeSnapshot(m_set->connString(), SnapshotKind::Stock, 2026, 3);
    const QString conn = m_set->connString();
    // Each thread writes only to its own element and the results are read after the join, so no
    // lock is needed.
    int done[2] = {0, 0};
    int refused[2] = {0, 0};
    QString failure[2];
    std::vector<std::thread> desks;
    // The index is captured by value, because the loop changes its own copy while the threads are
    // already running.
    for (int d = 0; d < 2; ++d)
        desks.emplace_back([&, d] {
            // An exception that leaves a thread function ends the whole program, so the error text
            // is kept and checked in the main thread.
            try {
                if (costing) {
                    const CostingOutcome r = runCosting(conn, 2026, 3).outcome;
                    done[d] = r == CostingOutcome::Saved;
                    refused[d] = r == CostingOutcome::AlreadyCosted;
                } else {
                    const SnapshotOutcome r = takeSnapshot(conn, SnapshotKind::Stock, 2026, 3).outcome;
                    done[d] = r == SnapshotOutcome::Taken;
                    refused[d] = r == SnapshotOutcome::AlreadyTaken;
                }
            } catch (const DbError &e) {
                failure[d] = e.description();
            }
        });
    for (std::thread &t : desks)
        t.join();
    // The slower desk must get an ordinary refusal. A database error, such as one about a lock,
    // counts as a failure here.
    QCOMPARE(failure[0], QString());
    QCOMPARE(failure[1], QString());
    // One run succeeds and the other is refused; two successes or two refusals would both be
    // wrong.
    QCOMPARE(done[0] + done[1], 1);
    QCOMPARE(refused[0] + refused[1], 1);
    // 300 rows and not 600: the products were written once.
    QCOMPARE(rowsOf(*m_set, costing ? QStringLiteral("Acc_Prd_Sub") : QStringLiteral("Acc_dept_prd"), 2026, 3), 300);
}

void TstMonthEndStore::killedRunLeavesThePeriodAsItWas_data()
{
    QTest::addColumn<QString>("run");
    QTest::newRow("snapshot") << QStringLiteral("snapshot");
    QTest::newRow("costing") << QStringLiteral("costing");
}

void TstMonthEndStore::killedRunLeavesThePeriodAsItWas()
{
    QFETCH(QString, run);
    for (int i = 0; i < 300; ++i) {
        const QString p = QStringLiteral("P%1").arg(i, 3, 10, QLatin1Char('0'));
        addProduct(*m_set, p);
        m_set->exec(QStringLiteral("INSERT INTO Inv_Status_QTY (Invid, PrdCode, Qty) VALUES (1, ?, 0)"), {p});
    }
    // Taken and committed by the parent, so it is still there after the child has died.
    if (run == QLatin1String("costing"))
        takeSnapshot(m_set->connString(), SnapshotKind::Stock, 2026, 3);

    // The child kills itself halfway through its inserts, holding the transaction open.
    QProcess child;
    // The child keeps the parent's environment, and the two added variables tell it what to run
    // and on which database.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TRADIVO_MONTHEND_CHILD"), run);
    env.insert(QStringLiteral("TRADIVO_MONTHEND_CONN"), m_set->connString());
    child.setProcessEnvironment(env);
    // Starts this same program again; main sees the variable and runs the child's part in place of
    // the tests.
    child.start(QCoreApplication::applicationFilePath(), {});
    QVERIFY(child.waitForFinished(60000));
    // Death by a signal is reported as CrashExit. If the run had finished, runChild would have
    // returned 3 and the exit would be a normal one.
    QCOMPARE(child.exitStatus(), QProcess::CrashExit);

    const QString table =
        run == QLatin1String("costing") ? QStringLiteral("Acc_Prd_Sub") : QStringLiteral("Acc_dept_prd");
    // The rows the child had inserted were never committed, so the database drops them with the
    // lost connection.
    QCOMPARE(rowsOf(*m_set, table, 2026, 3), 0);
    QCOMPARE(rowsOf(*m_set, QStringLiteral("PrdHs_Detail"), 2026, 3), 0);
    // Running the same step again shows that the dead child left behind neither a mark on the
    // period nor a lock that blocks it.
    if (run == QLatin1String("costing"))
        QCOMPARE(runCosting(m_set->connString(), 2026, 3).outcome, CostingOutcome::Saved);
    else
        QCOMPARE(takeSnapshot(m_set->connString(), SnapshotKind::Stock, 2026, 3).rows, 300);
    QCOMPARE(rowsOf(*m_set, table, 2026, 3), 300);
}

// The killed child of killedRunLeavesThePeriodAsItWas.
static int runChild(const QString &run)
{
    const QString conn = qEnvironmentVariable("TRADIVO_MONTHEND_CONN");
    // With 300 rows the kill comes at the first report of 150 or more. SIGKILL cannot be caught,
    // so no destructor runs and nothing is rolled back in an orderly way. The check on total keeps
    // an empty run from being killed, as 0 >= 0 would hold.
    const auto killHalfway = [](int done, int total) {
        if (total > 0 && done >= total / 2)
            std::raise(SIGKILL);
    };
    if (run == QLatin1String("costing"))
        runCosting(conn, 2026, 3, killHalfway);
    else
        takeSnapshot(conn, SnapshotKind::Stock, 2026, 3, killHalfway);
    return 3; // never reached: the run kills the process
}

// Written out in place of QTEST_MAIN because the program has two roles. The variable is looked at
// first, so a child never gets as far as the tests and cannot start children of its own.
int main(int argc, char **argv)
{
    const QString child = qEnvironmentVariable("TRADIVO_MONTHEND_CHILD");
    if (!child.isEmpty()) {
        // The child needs an application object as well, since Qt finds its database driver
        // plugins through it.
        QCoreApplication app(argc, argv);
        return runChild(child);
    }
    QCoreApplication app(argc, argv);
    TstMonthEndStore test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_month_end_store.moc"
