/*
 * Checks how the invoices of a period reverse goods left open by the previous one, with
 * allocateReversal on plain lists and runReversal against a database. Invoice lines take from the
 * previous period's snapshot in line order, separately for each pair of vendor and product, until
 * nothing is left. A run stores what was taken in Pur_Puinvoice_For_CH and what remains in
 * Tmp_Prd_For_CH; storedRows and workRows read the two tables back as text. Other tests pin what
 * must not change: other periods and pairs, a period without lines, and both tables when a write
 * fails.
 */
#include "client/periodclose/reversal.h"
#include "client/periodclose/tests/month_end_fixture.h"
#include "platform/db/db.h"
#include "schema/testing/testaccountset.h"

#include <QtTest>

#include <memory>
#include <thread>

using namespace periodclose;

using namespace monthendfixture;

namespace {

const QString kV1 = QStringLiteral("V1");
const QString kP1 = QStringLiteral("P1");

// One invoice line as test data. Vendor and product are left out because the table-driven tests
// use V1 and P1 throughout.
struct Line {
    double qty;
    double price;
};

// One expected reversal row. It names its invoice by line index because the real id is known only
// once the test has made the lines.
struct Row {
    double qty;
    double price;
    double sub;
    int line; // index of the line whose invoice the row names
};

} // namespace

// Data columns of these types need a metatype. The macro specialises a Qt template and so must
// stand at global scope, which is why the unnamed namespace closes before it and opens again
// after.
Q_DECLARE_METATYPE(QList<Line>)
Q_DECLARE_METATYPE(QList<Row>)

namespace {

// Every reversal row in a fixed order, as text: "year/period vendor product qty price sub invoice".
QStringList storedRows(const TestAccountSet &set)
{
    Db db(set.connString());
    QSqlQuery q = db.query();
    // Within a period the rows sort by invoice first, then by vendor and product. Expected lists
    // must follow this order and not the order in which a run wrote the rows.
    prepareOrThrow(q, QStringLiteral("SELECT iyear, iperiod, vencherID, Prdcode, qty, price, sub, invocieID "
                                     "FROM Pur_Puinvoice_For_CH ORDER BY iyear, iperiod, invocieID, vencherID, "
                                     "Prdcode, qty"));
    execOrThrow(q);
    QStringList out;
    while (q.next())
        out.append(QStringLiteral("%1/%2 %3 %4 %5 %6 %7 %8")
                       .arg(q.value(0).toInt())
                       .arg(q.value(1).toInt())
                       .arg(q.value(2).toString(), q.value(3).toString())
                       .arg(q.value(4).toDouble())
                       .arg(q.value(5).toDouble())
                       .arg(q.value(6).toDouble())
                       .arg(q.value(7).toLongLong()));
    return out;
}

// The work table as text: "year/period vendor product qty".
QStringList workRows(const TestAccountSet &set)
{
    Db db(set.connString());
    QSqlQuery q = db.query();
    prepareOrThrow(q, QStringLiteral("SELECT iyear, iperiod, vencherid, prdcode, qty FROM Tmp_Prd_For_CH "
                                     "ORDER BY vencherid, prdcode"));
    execOrThrow(q);
    QStringList out;
    while (q.next())
        out.append(QStringLiteral("%1/%2 %3 %4 %5")
                       .arg(q.value(0).toInt())
                       .arg(q.value(1).toInt())
                       .arg(q.value(2).toString(), q.value(3).toString())
                       .arg(q.value(4).toDouble()));
    return out;
}

} // namespace

// Each test, and each data row, gets its own account set from init, so the tests may run in any
// order. The allocation tests leave it unused.
class TstReversal : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void allocationInLineOrder_data();
    void allocationInLineOrder();
    void allocationRoundsAndKeepsPairsApart();

    void periodAgainstPreviousSnapshot_data();
    void periodAgainstPreviousSnapshot();
    void onlyPostedLinesInInvoiceOrder();
    void nullFiguresReadZero();
    void secondRunGivesTheSameRows();
    void periodWithoutLinesChangesNothing();
    void periodOneReversesAgainstDecember();
    void quotedCodesAreBound();
    void failingInsertLeavesAllAsBefore();
    void twoDesksAtOnceWriteOneSet();
    void pairRunLeavesOtherPairs();
    void progressCountsTheLines();

private:
    std::unique_ptr<TestAccountSet> m_set;
};

void TstReversal::init()
{
    m_set = std::make_unique<TestAccountSet>();
}

void TstReversal::cleanup()
{
    m_set.reset();
}

void TstReversal::allocationInLineOrder_data()
{
    QTest::addColumn<QList<Line>>("lines");
    QTest::addColumn<QList<Row>>("rows");
    QTest::addColumn<double>("left");
    // 10 goods are open: the first line takes 6, the second gets the 4 that remain of its 7, and
    // the third finds nothing and yields no row.
    QTest::newRow("later lines take the rest, then nothing")
        << QList<Line>{{6, 2}, {7, 2}, {3, 2}} << QList<Row>{{6, 2, 12, 0}, {4, 2, 8, 1}} << 0.0;
    QTest::newRow("enough open") << QList<Line>{{4, 2.5}} << QList<Row>{{4, 2.5, 10, 0}} << 6.0;
    QTest::newRow("a tie takes the whole line") << QList<Line>{{10, 2}} << QList<Row>{{10, 2, 20, 0}} << 0.0;
    // A negative quantity neither takes goods nor gives any back, so all 10 stay open.
    QTest::newRow("a credit line takes nothing") << QList<Line>{{-2, 2}} << QList<Row>{} << 10.0;
    // The zero line yields no row, yet the next line still takes its 3. The row's index 1 shows
    // that it names the second line.
    QTest::newRow("a zero line takes nothing") << QList<Line>{{0, 2}, {3, 1}} << QList<Row>{{3, 1, 3, 1}} << 7.0;
}

void TstReversal::allocationInLineOrder()
{
    QFETCH(QList<Line>, lines);
    QFETCH(QList<Row>, rows);
    QFETCH(double, left);
    QList<ReversalLine> in;
    // The ids 100, 101 and so on stand for invoices, so the id in a result row tells which line it
    // came from.
    for (int i = 0; i < lines.size(); ++i)
        in.append({kV1, kP1, lines[i].qty, lines[i].price, 100 + i});
    const ReversalAllocation a = allocateReversal(in, {{kV1, kP1, 10}});
    QCOMPARE(a.rows.size(), rows.size());
    for (int i = 0; i < rows.size(); ++i) {
        QCOMPARE(a.rows[i].qty, rows[i].qty);
        QCOMPARE(a.rows[i].price, rows[i].price);
        QCOMPARE(a.rows[i].sub, rows[i].sub);
        QCOMPARE(a.rows[i].invoiceId, 100 + rows[i].line);
    }
    QCOMPARE(a.left.size(), 1);
    QCOMPARE(a.left[0].qty, left);
}

void TstReversal::allocationRoundsAndKeepsPairsApart()
{
    // 0.3 taken as 0.1 and 0.2 leaves exactly 0, so a later line finds nothing; another vendor's goods
    // of the product and the same vendor's other product are untouched; unknown pairs take nothing.
    const ReversalAllocation a =
        allocateReversal({{kV1, kP1, 0.1, 3, 1},
                          {kV1, kP1, 0.2, 3, 2},
                          {kV1, kP1, 1, 3, 3},
                          {QStringLiteral("V9"), kP1, 1, 3, 4},
                          {kV1, QStringLiteral("P2"), 0.5, 1.1, 5}},
                         {{kV1, kP1, 0.3}, {QStringLiteral("V2"), kP1, 4}, {kV1, QStringLiteral("P2"), 2}});
    QCOMPARE(a.rows.size(), 3);
    QCOMPARE(a.rows[1].qty, 0.2);
    QCOMPARE(a.rows[2].invoiceId, 5);
    QCOMPARE(a.rows[2].sub, 0.55); // 0.5 x 1.1 is 0.55000000000000004 in binary
    // QCOMPARE allows a small relative difference between doubles, but against 0 it demands
    // equality. A remainder such as 1e-17 would fail here, and in a run it could give a later line
    // a tiny row.
    QCOMPARE(a.left[0].qty, 0.0);
    QCOMPARE(a.left[1].qty, 4.0);
    QCOMPARE(a.left[2].qty, 1.5);
}

void TstReversal::periodAgainstPreviousSnapshot_data()
{
    QTest::addColumn<double>("snapshot");
    QTest::addColumn<QList<Line>>("lines");
    QTest::addColumn<QList<Row>>("rows");
    // The work table after the run. It carries the previous period, 2024/4, because it holds that
    // period's goods less what was taken.
    QTest::addColumn<QStringList>("work");
    const QStringList noRow;
    QTest::newRow("6, 7, 3 against 10") << 10.0 << QList<Line>{{6, 2}, {7, 2}, {3, 2}}
                                        << QList<Row>{{6, 2, 12, 0}, {4, 2, 8, 1}} << QStringList{"2024/4 V1 P1 0"};
    QTest::newRow("4 at 2.5") << 10.0 << QList<Line>{{4, 2.5}} << QList<Row>{{4, 2.5, 10, 0}}
                              << QStringList{"2024/4 V1 P1 6"};
    QTest::newRow("tie") << 10.0 << QList<Line>{{10, 2}} << QList<Row>{{10, 2, 20, 0}} << QStringList{"2024/4 V1 P1 0"};
    QTest::newRow("credit") << 10.0 << QList<Line>{{-2, 2}} << QList<Row>{} << QStringList{"2024/4 V1 P1 10"};
    // Goods of zero or less are not even copied to the work table, unlike goods that a run uses
    // up, which stay there with quantity 0.
    QTest::newRow("snapshot 0") << 0.0 << QList<Line>{{4, 2}} << QList<Row>{} << noRow;
    QTest::newRow("snapshot -3") << -3.0 << QList<Line>{{4, 2}} << QList<Row>{} << noRow;
}

void TstReversal::periodAgainstPreviousSnapshot()
{
    QFETCH(double, snapshot);
    QFETCH(QList<Line>, lines);
    QFETCH(QList<Row>, rows);
    QFETCH(QStringList, work);
    addOpenGoods(*m_set, 2024, 4, kV1, kP1, snapshot);
    // Rows of the period before the run and of another period: the run replaces only its own.
    m_set->exec(QStringLiteral("INSERT INTO Pur_Puinvoice_For_CH (iyear, iperiod, vencherID, Prdcode, qty, price, "
                               "sub, invocieID) VALUES (2024, 5, 'V1', 'P1', 99, 1, 99, 0), "
                               "(2024, 6, 'V1', 'P1', 1, 1, 1, 0)"));
    QList<qint64> ids;
    for (const Line &l : lines)
        ids.append(addInvoiceLine(*m_set, 2024, 5, kV1, kP1, l.qty, l.price));
    const ReversalResult r = runReversal(m_set->connString(), 2024, 5);
    // lines counts the invoice lines read, also those that took nothing, while rows counts the
    // reversal rows written.
    QCOMPARE(r.lines, lines.size());
    QCOMPARE(r.rows, rows.size());
    QStringList expected;
    for (const Row &row : rows)
        expected.append(
            QStringLiteral("2024/5 V1 P1 %1 %2 %3 %4").arg(row.qty).arg(row.price).arg(row.sub).arg(ids.at(row.line)));
    // The row of 2024/6 survives, while the 99 stored earlier for 2024/5 is gone, even when the
    // run writes no row of its own.
    expected.append(QStringLiteral("2024/6 V1 P1 1 1 1 0"));
    QCOMPARE(storedRows(*m_set), expected);
    QCOMPARE(workRows(*m_set), work);
}

void TstReversal::onlyPostedLinesInInvoiceOrder()
{
    addOpenGoods(*m_set, 2024, 4, kV1, kP1, 10);
    addOpenGoods(*m_set, 2024, 4, kV1, QStringLiteral("P2"), 10);
    addInvoiceLine(*m_set, 2024, 5, kV1, kP1, 5, 1, false); // not posted
    addInvoiceLine(*m_set, 2024, 6, kV1, kP1, 5, 1);        // the next period
    // One invoice of two lines: the first entered takes first.
    const qint64 a = addInvoiceLine(*m_set, 2024, 5, kV1, QStringLiteral("P2"), 3, 1);
    // P1 is the second line of the first invoice, entered after P2, and it still takes before the
    // later invoice b.
    addInvoiceLineTo(*m_set, a, kP1, 8, 1);
    const qint64 b = addInvoiceLine(*m_set, 2024, 5, kV1, kP1, 8, 2);
    runReversal(m_set->connString(), 2024, 5);
    // P1 has 10 open: invoice a takes 8, so b gets 2 of its 8, at its own price: 2 x 2 = 4. The
    // unposted line and the one of June would have taken goods first or added rows.
    QCOMPARE(storedRows(*m_set), (QStringList{QStringLiteral("2024/5 V1 P1 8 1 8 %1").arg(a),
                                              QStringLiteral("2024/5 V1 P2 3 1 3 %1").arg(a),
                                              QStringLiteral("2024/5 V1 P1 2 2 4 %1").arg(b)}));
}

void TstReversal::nullFiguresReadZero()
{
    addOpenGoods(*m_set, 2024, 4, kV1, kP1, 10);
    addInvoiceLine(*m_set, 2024, 5, kV1, kP1, QVariant(), 2);
    const qint64 id = addInvoiceLine(*m_set, 2024, 5, kV1, kP1, 4, QVariant());
    // The line without a quantity takes nothing and gives no row. The one without a price still
    // reverses its 4 goods, at price 0.
    QCOMPARE(runReversal(m_set->connString(), 2024, 5).rows, 1);
    QCOMPARE(storedRows(*m_set), QStringList{QStringLiteral("2024/5 V1 P1 4 0 0 %1").arg(id)});
}

void TstReversal::secondRunGivesTheSameRows()
{
    addOpenGoods(*m_set, 2024, 4, kV1, kP1, 10);
    addInvoiceLine(*m_set, 2024, 5, kV1, kP1, 6, 2);
    addInvoiceLine(*m_set, 2024, 5, kV1, kP1, 7, 2);
    runReversal(m_set->connString(), 2024, 5);
    const QStringList first = storedRows(*m_set);
    const QStringList work = workRows(*m_set);
    // A run starts from the snapshot and not from what the work table still holds. After the first
    // run that is 0, and continuing from it would leave no rows.
    runReversal(m_set->connString(), 2024, 5);
    QCOMPARE(first.size(), 2);
    QCOMPARE(storedRows(*m_set), first);
    QCOMPARE(workRows(*m_set), work);
}

void TstReversal::periodWithoutLinesChangesNothing()
{
    addOpenGoods(*m_set, 2024, 4, kV1, kP1, 10);
    addInvoiceLine(*m_set, 2024, 5, kV1, kP1, 4, 2);
    runReversal(m_set->connString(), 2024, 5);
    // Removes the lines after a run, so that the next run finds none while both tables still hold
    // its results.
    m_set->exec(QStringLiteral("DELETE FROM PurInvoiceDetail"));
    const QStringList rows = storedRows(*m_set);
    const QStringList work = workRows(*m_set);
    int reports = 0;
    const ReversalResult r = runReversal(m_set->connString(), 2024, 5, std::nullopt, [&](int, int) { ++reports; });
    QCOMPARE(r.lines, 0);
    QCOMPARE(reports, 0);
    // Without lines the run stops before it clears anything. This differs from lines that take
    // nothing, where the period's old rows are removed.
    QCOMPARE(storedRows(*m_set), rows);
    QCOMPARE(workRows(*m_set), work);
    // Guards the comparisons above, which would also pass if the first run had stored nothing.
    QCOMPARE(rows.size(), 1);
}

void TstReversal::periodOneReversesAgainstDecember()
{
    addOpenGoods(*m_set, 2023, 12, kV1, kP1, 5);
    addOpenGoods(*m_set, 2024, 12, kV1, kP1, 100); // a later December is no previous period
    const qint64 id = addInvoiceLine(*m_set, 2024, 1, kV1, kP1, 8, 1);
    runReversal(m_set->connString(), 2024, 1);
    QCOMPARE(storedRows(*m_set), QStringList{QStringLiteral("2024/1 V1 P1 5 1 5 %1").arg(id)});
    // The previous period of 2024/1 is 2023/12. All 5 goods are taken by the line of 8, so 0
    // remain.
    QCOMPARE(workRows(*m_set), QStringList{QStringLiteral("2023/12 V1 P1 0")});
}

void TstReversal::quotedCodesAreBound()
{
    // The vendor code holds a quote and a whole SQL statement. Put into the SQL text it would
    // break the query or drop the work table; bound as a value it is just a code.
    const QString vendor = QStringLiteral("O'Brien'; DROP TABLE Tmp_Prd_For_CH; --");
    const QString product = QStringLiteral("P'1");
    addOpenGoods(*m_set, 2024, 4, vendor, product, 3);
    const qint64 id = addInvoiceLine(*m_set, 2024, 5, vendor, product, 2, 1);
    runReversal(m_set->connString(), 2024, 5);
    QCOMPARE(storedRows(*m_set), QStringList{QStringLiteral("2024/5 %1 %2 2 1 2 %3").arg(vendor, product).arg(id)});
    // The second run passes the same codes as a pair, so the pair filter is tested too. It again
    // takes 2 of the 3 goods and leaves 1.
    runReversal(m_set->connString(), 2024, 5, ReversalPair{vendor, product});
    QCOMPARE(workRows(*m_set), QStringList{QStringLiteral("2024/4 %1 %2 1").arg(vendor, product)});
}

void TstReversal::failingInsertLeavesAllAsBefore()
{
    addOpenGoods(*m_set, 2024, 4, kV1, kP1, 10);
    addOpenGoods(*m_set, 2024, 4, kV1, QStringLiteral("P2"), 10);
    addInvoiceLine(*m_set, 2024, 5, kV1, kP1, 1, 1);
    runReversal(m_set->connString(), 2024, 5);
    const QStringList rows = storedRows(*m_set);
    const QStringList work = workRows(*m_set);
    // The third row repeats the second one's invoice, which a unique index refuses.
    m_set->exec(QStringLiteral("CREATE UNIQUE INDEX tst_one_row_per_invoice ON Pur_Puinvoice_For_CH (invocieID)"));
    const qint64 second = addInvoiceLine(*m_set, 2024, 5, kV1, kP1, 1, 1);
    addInvoiceLineTo(*m_set, second, QStringLiteral("P2"), 1, 1);
    // The run fails at its third insert, after it has replaced the period's rows and written two
    // new ones. Unless all its steps share one transaction, the checks below would find the tables
    // half changed.
    QVERIFY_THROWS_EXCEPTION(DbError, runReversal(m_set->connString(), 2024, 5));
    QCOMPARE(storedRows(*m_set), rows);
    QCOMPARE(workRows(*m_set), work);
    // These are the figures of the first run. Had the failed run kept its work, P1 would show 8
    // and P2 9.
    QCOMPARE(work, (QStringList{"2024/4 V1 P1 9", "2024/4 V1 P2 10"}));
}

void TstReversal::twoDesksAtOnceWriteOneSet()
{
    // For each product two lines of 3 meet 5 open goods, so they take 3 and 2. That makes 400 rows
    // with a total quantity of 1000, and 200 work rows at 0.
    for (int i = 0; i < 200; ++i) {
        const QString p = QStringLiteral("P%1").arg(i, 3, 10, QLatin1Char('0'));
        addOpenGoods(*m_set, 2024, 4, kV1, p, 5);
        addInvoiceLine(*m_set, 2024, 5, kV1, p, 3, 1);
        addInvoiceLine(*m_set, 2024, 5, kV1, p, 3, 1);
    }
    // The threads share the connection string and not a connection, since Qt allows a database
    // connection to be used only in the thread that created it.
    const QString conn = m_set->connString();
    QString failure[2];
    int rows[2] = {0, 0};
    std::vector<std::thread> desks;
    // The index is captured by value because the loop changes it. The arrays are captured by
    // reference; each thread writes its own element, so they need no lock.
    for (int d = 0; d < 2; ++d)
        desks.emplace_back([&, d] {
            // An exception that leaves a thread function ends the whole program, so the error is
            // kept as text and checked after the join.
            try {
                rows[d] = runReversal(conn, 2024, 5).rows;
            } catch (const DbError &e) {
                failure[d] = e.description();
            }
        });
    // Both threads must be joined before the first check: a failed QCOMPARE returns at once, and
    // destroying a joinable thread terminates the program.
    for (std::thread &t : desks)
        t.join();
    QCOMPARE(failure[0], QString());
    QCOMPARE(failure[1], QString());
    QCOMPARE(rows[0], 400);
    QCOMPARE(rows[1], 400);
    // Runs that overlapped could each add their own rows and leave 800, or take from the same work
    // rows twice. The count, the sum and the work table together show that one complete set
    // remains.
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT count(*) FROM Pur_Puinvoice_For_CH")).toInt(), 400);
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT sum(qty) FROM Pur_Puinvoice_For_CH")).toDouble(), 1000.0);
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT count(*) FROM Tmp_Prd_For_CH WHERE qty = 0")).toInt(), 200);
}

void TstReversal::pairRunLeavesOtherPairs()
{
    const QString p2 = QStringLiteral("P2");
    const QString v2 = QStringLiteral("V2");
    addOpenGoods(*m_set, 2024, 4, kV1, kP1, 60);
    addOpenGoods(*m_set, 2024, 4, kV1, p2, 10);
    addOpenGoods(*m_set, 2024, 4, v2, kP1, 10);
    const qint64 a = addInvoiceLine(*m_set, 2024, 5, kV1, kP1, 30, 1);
    addInvoiceLine(*m_set, 2024, 5, kV1, p2, 4, 1);
    addInvoiceLine(*m_set, 2024, 5, v2, kP1, 4, 1);
    runReversal(m_set->connString(), 2024, 5);
    // New lines of every pair; the ledger recalculates V1's P1 alone.
    const qint64 b = addInvoiceLine(*m_set, 2024, 5, kV1, kP1, 50, 2);
    addInvoiceLine(*m_set, 2024, 5, kV1, p2, 4, 1);
    addInvoiceLine(*m_set, 2024, 5, v2, kP1, 4, 1);
    const QStringList before = storedRows(*m_set);
    // The vendor code is padded with spaces on purpose and must still match V1.
    const ReversalResult r = runReversal(m_set->connString(), 2024, 5, ReversalPair{QStringLiteral(" V1 "), kP1});
    QCOMPARE(r.lines, 2);
    QStringList expected = before;
    // P1 has 60 open: the first line takes 30 again, and the new line of 50 gets the other 30 at
    // price 2, which makes 60. The new lines of the other pairs add nothing.
    expected.append(QStringLiteral("2024/5 V1 P1 30 2 60 %1").arg(b));
    expected.sort();
    QStringList after = storedRows(*m_set);
    // The expected row was added at the end, so both lists are sorted as text before they are
    // compared.
    after.sort();
    QCOMPARE(after, expected);
    QVERIFY(after.contains(QStringLiteral("2024/5 V1 P1 30 1 30 %1").arg(a)));
    // The work table holds the pair's goods alone, as this run left them.
    QCOMPARE(workRows(*m_set), (QStringList{"2024/4 V1 P1 0"}));
    // A pair without lines changes nothing.
    QCOMPARE(runReversal(m_set->connString(), 2024, 5, ReversalPair{v2, p2}).lines, 0);
    QCOMPARE(workRows(*m_set), (QStringList{"2024/4 V1 P1 0"}));
}

void TstReversal::progressCountsTheLines()
{
    // Only 2 goods are open for 5 lines, so the count must also move on for lines that take
    // nothing.
    addOpenGoods(*m_set, 2024, 4, kV1, kP1, 2);
    for (int i = 0; i < 5; ++i)
        addInvoiceLine(*m_set, 2024, 5, kV1, kP1, 1, 1);
    QList<QPair<int, int>> reports;
    runReversal(m_set->connString(), 2024, 5, std::nullopt, [&](int done, int total) {
        reports.append({done, total});
    });
    QVERIFY(!reports.isEmpty());
    // The first report comes before any line is done and already carries the total. How many
    // reports follow is left open; they must not go backwards and must end at 5 of 5.
    QCOMPARE(reports.first(), qMakePair(0, 5));
    QCOMPARE(reports.last(), qMakePair(5, 5));
    for (int i = 1; i < reports.size(); ++i)
        QVERIFY(reports[i].first >= reports[i - 1].first);
}

QTEST_GUILESS_MAIN(TstReversal)
#include "tst_reversal.moc"
