/*
 * Exercises the helpers that run a statement, map its rows and finish it: rows, column, firstRow,
 * readFirstByKey, changed and changedRows. Before a case, init() fills probe_rows with four known
 * rows in a fresh account set; the case works through a Db of its own, and where a write matters
 * the result is counted through the set. Helpers are tried with SQL text and, for most, with a
 * statement the caller keeps prepared, since the second must leave nothing behind from one run to
 * the next.
 */
#include "platform/db/rows.h"
#include "platform/db/db.h"
#include "schema/testing/testaccountset.h"

#include <QTest>

#include <memory>
#include <optional>

namespace {

// One row of probe_rows as the typed reads deliver it; NULL is no longer visible here, it has
// become an empty text or 0.
struct Probe {
    qint64 id = 0;
    QString code;
    double amount = 0;
};

// Reads by position, so a SELECT mapped with it must list id, code and amount in this order.
Probe probeOf(const QSqlQuery &q)
{
    return {intValue(q.value(0)), textValue(q.value(1)), doubleValue(q.value(2))};
}

} // namespace

class TstRows : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void rowsMapsEveryRowInOrder();
    void rowsBindsValuesAsText();
    void rowsOfAPreparedStatement();
    void columnMapsTheFirstColumn();
    void readsLeaveTheConnectionClean();
    void failingReadThrows();
    void changedRows_data();
    void changedRows();
    void changedIgnoresAnEarlierChange();
    void firstRowReadsTheFirst_data();
    void firstRowReadsTheFirst();
    void readFirstByKeyKeepsTheFirstRow();
    void readFirstByKeyKeysByTheCellsText_data();
    void readFirstByKeyKeysByTheCellsText();

private:
    // Renewed for each case and data row, so changes made by one are gone for the next.
    std::unique_ptr<TestAccountSet> m_set;
};

void TstRows::initTestCase()
{
    qInfo("backend: %s", qPrintable(TestAccountSet::backendName()));
}

void TstRows::init()
{
    m_set = std::make_unique<TestAccountSet>();
    m_set->exec(QStringLiteral("CREATE TABLE probe_rows (id INTEGER NOT NULL, code TEXT, amount DOUBLE PRECISION)"));
    // Code A stands twice, for reads and updates that meet several rows and for keeping the first
    // row of a key. Row 4 has NULL in code and amount.
    const QVariantList rows[] = {
        {1, QStringLiteral("A"), 1.5},
        {2, QStringLiteral("B"), 2.5},
        {3, QStringLiteral("A"), 3.5},
        {4, QVariant(QMetaType::fromType<QString>()), QVariant(QMetaType::fromType<double>())}};
    for (const QVariantList &row : rows)
        m_set->exec(QStringLiteral("INSERT INTO probe_rows (id, code, amount) VALUES (?, ?, ?)"), row);
}

void TstRows::cleanup()
{
    m_set.reset();
}

void TstRows::rowsMapsEveryRowInOrder()
{
    Db db(m_set->connString());
    const QList<Probe> all =
        db::rows(db, QStringLiteral("SELECT id, code, amount FROM probe_rows ORDER BY id"), {}, probeOf);
    QCOMPARE(all.size(), 4);
    QCOMPARE(all.at(0).code, QStringLiteral("A"));
    QCOMPARE(all.at(1).amount, 2.5);
    QCOMPARE(all.at(2).id, 3);
    // NULL reads as empty text and 0, as the typed reads give it.
    QCOMPARE(all.at(3).code, QString());
    QCOMPARE(all.at(3).amount, 0.0);
    QVERIFY(
        db::rows(db, QStringLiteral("SELECT id, code, amount FROM probe_rows WHERE id > ?"), {9}, probeOf).isEmpty());
}

void TstRows::rowsBindsValuesAsText()
{
    // A value that reads as SQL stays a value.
    Db db(m_set->connString());
    m_set->exec(QStringLiteral("INSERT INTO probe_rows (id, code, amount) VALUES (?, ?, ?)"),
                {5, QStringLiteral("x' OR '1'='1"), 0});
    // Finds row 5 alone. Pasted into the SQL between quotes, the text would make the condition
    // true for all five rows.
    const QList<Probe> found = db::rows(db, QStringLiteral("SELECT id, code, amount FROM probe_rows WHERE code = ?"),
                                        {QStringLiteral("x' OR '1'='1")}, probeOf);
    QCOMPARE(found.size(), 1);
    QCOMPARE(found.at(0).id, 5);
    // No row holds this text, so nothing is found; as SQL it would match everything.
    QVERIFY(db::rows(db, QStringLiteral("SELECT id, code, amount FROM probe_rows WHERE code = ?"),
                     {QStringLiteral("' OR 1=1 --")}, probeOf)
                .isEmpty());
}

void TstRows::rowsOfAPreparedStatement()
{
    // The statement stays prepared for the next read, with new values each time.
    Db db(m_set->connString());
    // A reference to a statement that db keeps, so it must not be used after db is gone.
    QSqlQuery &q = db.prepared(QStringLiteral("SELECT id, code, amount FROM probe_rows WHERE code = ? ORDER BY id"));
    QCOMPARE(db::rows(q, {QStringLiteral("A")}, probeOf).size(), 2);
    // Neither the value nor the rows of the read for A may carry over.
    const QList<Probe> b = db::rows(q, {QStringLiteral("B")}, probeOf);
    QCOMPARE(b.size(), 1);
    QCOMPARE(b.at(0).id, 2);
    // The statement selects three columns; column() takes the first and leaves the others.
    QCOMPARE(db::column(q, {QStringLiteral("A")}, intValue), (QList<qint64>{1, 3}));
}

void TstRows::columnMapsTheFirstColumn()
{
    Db db(m_set->connString());
    // id < 4 leaves out the row with the NULL code; the repeated A stays, as values are not made
    // distinct.
    QCOMPARE(db::column(db, QStringLiteral("SELECT code FROM probe_rows WHERE id < ? ORDER BY id"), {4}, textValue),
             (QList<QString>{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("A")}));
    QCOMPARE(db::column(db, QStringLiteral("SELECT amount FROM probe_rows ORDER BY id"), {}, doubleValue),
             (QList<double>{1.5, 2.5, 3.5, 0.0}));
    // No rows give an empty list, not an error.
    QVERIFY(db::column(db, QStringLiteral("SELECT code FROM probe_rows WHERE id = ?"), {0}, textValue).isEmpty());
}

void TstRows::readsLeaveTheConnectionClean()
{
    // A statement kept prepared and left unfinished would keep SQLite's implicit transaction open, and a
    // later rollback would discard what ran after it. The read finishes it, so each write stands alone.
    Db db(m_set->connString());
    QSqlQuery &q = db.prepared(QStringLiteral("SELECT id FROM probe_rows WHERE id < ? ORDER BY id"));
    QCOMPARE(db::column(q, {9}, intValue).size(), 4);
    // The first of several rows, the rest left unread.
    QCOMPARE(db::firstRow(q, {9}, [](const QSqlQuery &row) { return intValue(row.value(0)); }), 1);
    {
        Transaction tx(db);
        db.exec(QStringLiteral("INSERT INTO probe_rows (id) VALUES (?)"), {6});
        tx.commit();
    }
    {
        // Ends without a commit, so row 7 is rolled back.
        Transaction tx(db);
        db.exec(QStringLiteral("INSERT INTO probe_rows (id) VALUES (?)"), {7});
    }
    // Row 6 was committed and row 7 was not. With the read still open, the rollback could have
    // taken row 6 along.
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT count(*) FROM probe_rows WHERE id >= 6")).toInt(), 1);
}

void TstRows::failingReadThrows()
{
    Db db(m_set->connString());
    // A failure must come as an exception: an empty list, false or 0 would look like a statement
    // that ran and found nothing.
    QVERIFY_THROWS_EXCEPTION(DbError, db::rows(db, QStringLiteral("SELECT nosuch FROM probe_rows"), {}, probeOf));
    QVERIFY_THROWS_EXCEPTION(DbError, db::changed(db, QStringLiteral("UPDATE nosuch SET id = 1"), {}));
    QVERIFY_THROWS_EXCEPTION(DbError, db::changedRows(db, QStringLiteral("UPDATE nosuch SET id = 1"), {}));
    QVERIFY_THROWS_EXCEPTION(DbError, db::firstRow(db, QStringLiteral("SELECT nosuch FROM probe_rows"), {}, probeOf));
    // The connection serves the next statement.
    QCOMPARE(db::column(db, QStringLiteral("SELECT count(*) FROM probe_rows"), {}, intValue), (QList<qint64>{4}));
}

void TstRows::changedRows_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QVariantList>("values");
    QTest::addColumn<bool>("result");
    // The size of the table after the change, while count is the number of rows the statement
    // changed: an update of two rows gives 4 and 2.
    QTest::addColumn<int>("rowsAfter");
    QTest::addColumn<int>("count");
    QTest::newRow("update of one row") << QStringLiteral("UPDATE probe_rows SET amount = ? WHERE id = ?")
                                       << QVariantList{9.0, 1} << true << 4 << 1;
    QTest::newRow("update of several rows") << QStringLiteral("UPDATE probe_rows SET amount = ? WHERE code = ?")
                                            << QVariantList{9.0, QStringLiteral("A")} << true << 4 << 2;
    // Rows are counted as matched, not as altered: writing 1.5 over 1.5 still counts as one.
    QTest::newRow("update to the same value")
        << QStringLiteral("UPDATE probe_rows SET amount = ? WHERE id = ?") << QVariantList{1.5, 1} << true << 4 << 1;
    QTest::newRow("update of no row") << QStringLiteral("UPDATE probe_rows SET amount = ? WHERE id = ?")
                                      << QVariantList{9.0, 99} << false << 4 << 0;
    QTest::newRow("delete") << QStringLiteral("DELETE FROM probe_rows WHERE id = ?") << QVariantList{2} << true << 3
                            << 1;
    QTest::newRow("delete of no row") << QStringLiteral("DELETE FROM probe_rows WHERE id = ?") << QVariantList{99}
                                      << false << 4 << 0;
    QTest::newRow("insert") << QStringLiteral("INSERT INTO probe_rows (id, code) VALUES (?, ?)")
                            << QVariantList{8, QStringLiteral("C")} << true << 5 << 1;
    // The statement succeeds without adding a row, so false here is not a failure.
    QTest::newRow("insert of nothing") << QStringLiteral("INSERT INTO probe_rows (id) SELECT id FROM probe_rows "
                                                         "WHERE id > ?")
                                       << QVariantList{99} << false << 4 << 0;
    // The read finds a row but changes none.
    QTest::newRow("a read") << QStringLiteral("SELECT id FROM probe_rows WHERE id = ?") << QVariantList{1} << false << 4
                            << 0;
}

void TstRows::changedRows()
{
    QFETCH(QString, sql);
    QFETCH(QVariantList, values);
    QFETCH(bool, result);
    QFETCH(int, rowsAfter);
    QFETCH(int, count);
    {
        // The count, on a statement of its own and on one prepared by the caller; both rolled back.
        Db db(m_set->connString());
        {
            Transaction tx(db);
            // Left uncommitted so that the second run meets the same rows: the delete of row 2
            // would otherwise count 0 there.
            QCOMPARE(db::changedRows(db, sql, values), count);
        }
        {
            Transaction tx(db);
            QCOMPARE(db::changedRows(db.prepared(sql), values), count);
        }
    }
    // Still four rows, so both runs were rolled back.
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT count(*) FROM probe_rows")).toInt(), 4);
    {
        Db db(m_set->connString());
        // No transaction around it, so this change stays and shows in the count below.
        QCOMPARE(db::changed(db, sql, values), result);
    }
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT count(*) FROM probe_rows")).toInt(), rowsAfter);
    // The same through a statement prepared once, run twice.
    Db db(m_set->connString());
    // Row 3 is present after every case above, row 99 after none.
    QSqlQuery &q = db.prepared(QStringLiteral("UPDATE probe_rows SET amount = amount + 1 WHERE id = ?"));
    QVERIFY(db::changed(q, {3}));
    // The run before changed a row; its count must not answer for this one.
    QVERIFY(!db::changed(q, {99}));
    QCOMPARE(db::changedRows(q, {3}), 1);
    QCOMPARE(db::changedRows(q, {99}), 0);
}

void TstRows::changedIgnoresAnEarlierChange()
{
    // SQLite counts the connection's last change, so a read after a change must not answer with it.
    Db db(m_set->connString());
    // Changes four rows, which is what SQLite's change counter holds when the read below runs.
    QVERIFY(db::changed(db, QStringLiteral("UPDATE probe_rows SET amount = ?"), {1.0}));
    QSqlQuery q = db.query();
    // Prepared, bound and run by hand, because this form of changed() takes a statement that has
    // already run.
    prepareOrThrow(q, QStringLiteral("SELECT id FROM probe_rows WHERE id = ?"));
    bindValues(q, {99});
    execOrThrow(q);
    // Asking the connection's counter would answer with the four rows of the earlier update.
    QVERIFY(!db::changed(q));
    // Nor counts a read that gives rows, however it was prepared.
    const QString read = QStringLiteral("SELECT id FROM probe_rows WHERE id < ?");
    QCOMPARE(db::changedRows(db, read, {9}), 0);
    QCOMPARE(db::changedRows(db.prepared(read), {9}), 0);
}

void TstRows::firstRowReadsTheFirst_data()
{
    QTest::addColumn<QString>("where");
    QTest::addColumn<QVariantList>("values");
    QTest::addColumn<qint64>("id"); // 0: no row
    QTest::addColumn<QString>("code");
    QTest::newRow("no row") << QStringLiteral("id > ? ORDER BY id") << QVariantList{9} << qint64(0) << QString();
    QTest::newRow("one row") << QStringLiteral("code = ? ORDER BY id") << QVariantList{QStringLiteral("B")} << qint64(2)
                             << QStringLiteral("B");
    QTest::newRow("several rows, the first") << QStringLiteral("code = ? ORDER BY id")
                                             << QVariantList{QStringLiteral("A")} << qint64(1) << QStringLiteral("A");
    // Sorted downwards, the first row is row 4, whose NULL code reads as an empty text.
    QTest::newRow("several rows, the first in the read's order")
        << QStringLiteral("id < ? ORDER BY id DESC") << QVariantList{9} << qint64(4) << QString();
}

void TstRows::firstRowReadsTheFirst()
{
    QFETCH(QString, where);
    QFETCH(QVariantList, values);
    QFETCH(qint64, id);
    QFETCH(QString, code);
    // Joining the condition into the SQL is fine for fixed texts from the data table; the values
    // themselves are still bound.
    const QString sql = QStringLiteral("SELECT id, code, amount FROM probe_rows WHERE ") + where;
    Db db(m_set->connString());
    const std::optional<Probe> once = db::firstRow(db, sql, values, probeOf);
    QCOMPARE(once.has_value(), id != 0);
    // A statement the caller keeps prepared gives the same each time it runs.
    QSqlQuery &q = db.prepared(sql);
    // The second run must start from the top again. With two rows for code A, a statement that
    // merely went on would give row 3 instead of row 1.
    for (int run = 0; run < 2; ++run) {
        const std::optional<Probe> kept = db::firstRow(q, values, probeOf);
        QCOMPARE(kept.has_value(), id != 0);
        // Both results were checked against id != 0, so once has a value whenever kept has one.
        if (kept)
            QCOMPARE(kept->id, once->id);
    }
    // The compares below would read an empty optional.
    if (!once)
        return;
    QCOMPARE(once->id, id);
    QCOMPARE(once->code, code);
}

void TstRows::readFirstByKeyKeepsTheFirstRow()
{
    Db db(m_set->connString());
    // The key is the first column; the reader is told through `at` where its value stands.
    const auto amounts =
        db::readFirstByKey(db, QStringLiteral("SELECT code, amount FROM probe_rows WHERE id < ? ORDER BY id DESC"), {4},
                           [](const QSqlQuery &q, int at) { return doubleValue(q.value(at)); });
    QCOMPARE(amounts.size(), 2);
    // Sorted downwards, row 3 with 3.5 comes before row 1 with 1.5. A map that let later rows
    // overwrite earlier ones would hold 1.5.
    QCOMPARE(amounts.value(QStringLiteral("A")), 3.5);
    QCOMPARE(amounts.value(QStringLiteral("B")), 2.5);
}

void TstRows::readFirstByKeyKeysByTheCellsText_data()
{
    QTest::addColumn<QString>("party");
    QTest::addColumn<QVariant>("amount"); // null: no such key
    // Row 3 has the same key with 3.0 and comes too late.
    QTest::newRow("first row of the key") << "A" << QVariant(1.0);
    QTest::newRow("letter case counts") << "a" << QVariant(2.0);
    // The row's key is NULL, and its text is empty.
    QTest::newRow("NULL is the empty key") << "" << QVariant(4.0);
    QTest::newRow("no such key") << "B" << QVariant();
}

void TstRows::readFirstByKeyKeysByTheCellsText()
{
    QFETCH(QString, party);
    QFETCH(QVariant, amount);
    // Each data row gets a fresh set, so the table is created anew every time.
    m_set->exec(QStringLiteral("CREATE TABLE probe_pairs (id INTEGER NOT NULL, party TEXT, code TEXT, "
                               "amount DOUBLE PRECISION)"));
    const QVariantList rows[] = {{1, QStringLiteral("A"), QStringLiteral("p1"), 1.0},
                                 {2, QStringLiteral("a"), QStringLiteral("p1"), 2.0},
                                 {3, QStringLiteral("A"), QStringLiteral("p1"), 3.0},
                                 {4, QVariant(QMetaType::fromType<QString>()), QStringLiteral("p1"), 4.0}};
    for (const QVariantList &row : rows)
        m_set->exec(QStringLiteral("INSERT INTO probe_pairs (id, party, code, amount) VALUES (?, ?, ?, ?)"), row);

    Db db(m_set->connString());
    const auto amounts = db::readFirstByKey(db, QStringLiteral("SELECT party, amount FROM probe_pairs ORDER BY id"), {},
                                            [](const QSqlQuery &q, int at) { return doubleValue(q.value(at)); });
    // Four rows but three keys: "A", "a" and the empty one.
    QCOMPARE(amounts.size(), 3);
    // Checked first because value() gives 0.0 for a key that is not there, the same as for a
    // stored zero.
    QCOMPARE(amounts.contains(party), !amount.isNull());
    if (!amount.isNull())
        QCOMPARE(amounts.value(party), amount.toDouble());
}

QTEST_GUILESS_MAIN(TstRows)
#include "tst_rows.moc"
