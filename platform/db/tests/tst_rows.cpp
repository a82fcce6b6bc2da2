#include "platform/db/rows.h"
#include "platform/db/db.h"
#include "schema/testing/testaccountset.h"

#include <QTest>

#include <memory>

namespace {

struct Probe {
    qint64 id = 0;
    QString code;
    double amount = 0;
};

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
    void readFirstByKeyKeepsTheFirstRow();
    void readFirstByKeyKeysByTheCellsText_data();
    void readFirstByKeyKeysByTheCellsText();

private:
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
        rows(db, QStringLiteral("SELECT id, code, amount FROM probe_rows ORDER BY id"), {}, probeOf);
    QCOMPARE(all.size(), 4);
    QCOMPARE(all.at(0).code, QStringLiteral("A"));
    QCOMPARE(all.at(1).amount, 2.5);
    QCOMPARE(all.at(2).id, 3);
    // NULL reads as empty text and 0, as the typed reads give it.
    QCOMPARE(all.at(3).code, QString());
    QCOMPARE(all.at(3).amount, 0.0);
    QVERIFY(rows(db, QStringLiteral("SELECT id, code, amount FROM probe_rows WHERE id > ?"), {9}, probeOf).isEmpty());
}

void TstRows::rowsBindsValuesAsText()
{
    // A value that reads as SQL stays a value.
    Db db(m_set->connString());
    m_set->exec(QStringLiteral("INSERT INTO probe_rows (id, code, amount) VALUES (?, ?, ?)"),
                {5, QStringLiteral("x' OR '1'='1"), 0});
    const QList<Probe> found = rows(db, QStringLiteral("SELECT id, code, amount FROM probe_rows WHERE code = ?"),
                                    {QStringLiteral("x' OR '1'='1")}, probeOf);
    QCOMPARE(found.size(), 1);
    QCOMPARE(found.at(0).id, 5);
    QVERIFY(rows(db, QStringLiteral("SELECT id, code, amount FROM probe_rows WHERE code = ?"),
                 {QStringLiteral("' OR 1=1 --")}, probeOf)
                .isEmpty());
}

void TstRows::rowsOfAPreparedStatement()
{
    // The statement stays prepared for the next read, with new values each time.
    Db db(m_set->connString());
    QSqlQuery &q = db.prepared(QStringLiteral("SELECT id, code, amount FROM probe_rows WHERE code = ? ORDER BY id"));
    QCOMPARE(rows(q, {QStringLiteral("A")}, probeOf).size(), 2);
    const QList<Probe> b = rows(q, {QStringLiteral("B")}, probeOf);
    QCOMPARE(b.size(), 1);
    QCOMPARE(b.at(0).id, 2);
    QCOMPARE(column(q, {QStringLiteral("A")}, intValue), (QList<qint64>{1, 3}));
}

void TstRows::columnMapsTheFirstColumn()
{
    Db db(m_set->connString());
    QCOMPARE(column(db, QStringLiteral("SELECT code FROM probe_rows WHERE id < ? ORDER BY id"), {4}, textValue),
             (QList<QString>{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("A")}));
    QCOMPARE(column(db, QStringLiteral("SELECT amount FROM probe_rows ORDER BY id"), {}, doubleValue),
             (QList<double>{1.5, 2.5, 3.5, 0.0}));
    QVERIFY(column(db, QStringLiteral("SELECT code FROM probe_rows WHERE id = ?"), {0}, textValue).isEmpty());
}

void TstRows::readsLeaveTheConnectionClean()
{
    // A statement kept prepared and left unfinished would keep SQLite's implicit transaction open, and a
    // later rollback would discard what ran after it. The read finishes it, so each write stands alone.
    Db db(m_set->connString());
    QSqlQuery &q = db.prepared(QStringLiteral("SELECT id FROM probe_rows WHERE id < ? ORDER BY id"));
    QCOMPARE(column(q, {9}, intValue).size(), 4);
    {
        Transaction tx(db);
        db.exec(QStringLiteral("INSERT INTO probe_rows (id) VALUES (?)"), {6});
        tx.commit();
    }
    {
        Transaction tx(db);
        db.exec(QStringLiteral("INSERT INTO probe_rows (id) VALUES (?)"), {7});
    }
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT count(*) FROM probe_rows WHERE id >= 6")).toInt(), 1);
}

void TstRows::failingReadThrows()
{
    Db db(m_set->connString());
    QVERIFY_THROWS_EXCEPTION(DbError, rows(db, QStringLiteral("SELECT nosuch FROM probe_rows"), {}, probeOf));
    QVERIFY_THROWS_EXCEPTION(DbError, changed(db, QStringLiteral("UPDATE nosuch SET id = 1"), {}));
    // The connection serves the next statement.
    QCOMPARE(column(db, QStringLiteral("SELECT count(*) FROM probe_rows"), {}, intValue), (QList<qint64>{4}));
}

void TstRows::changedRows_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QVariantList>("values");
    QTest::addColumn<bool>("result");
    QTest::addColumn<int>("rowsAfter");
    QTest::newRow("update of one row") << QStringLiteral("UPDATE probe_rows SET amount = ? WHERE id = ?")
                                       << QVariantList{9.0, 1} << true << 4;
    QTest::newRow("update of several rows") << QStringLiteral("UPDATE probe_rows SET amount = ? WHERE code = ?")
                                            << QVariantList{9.0, QStringLiteral("A")} << true << 4;
    QTest::newRow("update to the same value")
        << QStringLiteral("UPDATE probe_rows SET amount = ? WHERE id = ?") << QVariantList{1.5, 1} << true << 4;
    QTest::newRow("update of no row") << QStringLiteral("UPDATE probe_rows SET amount = ? WHERE id = ?")
                                      << QVariantList{9.0, 99} << false << 4;
    QTest::newRow("delete") << QStringLiteral("DELETE FROM probe_rows WHERE id = ?") << QVariantList{2} << true << 3;
    QTest::newRow("delete of no row") << QStringLiteral("DELETE FROM probe_rows WHERE id = ?") << QVariantList{99}
                                      << false << 4;
    QTest::newRow("insert") << QStringLiteral("INSERT INTO probe_rows (id, code) VALUES (?, ?)")
                            << QVariantList{8, QStringLiteral("C")} << true << 5;
    QTest::newRow("insert of nothing") << QStringLiteral("INSERT INTO probe_rows (id) SELECT id FROM probe_rows "
                                                         "WHERE id > ?")
                                       << QVariantList{99} << false << 4;
    QTest::newRow("a read") << QStringLiteral("SELECT id FROM probe_rows WHERE id = ?") << QVariantList{1} << false
                            << 4;
}

void TstRows::changedRows()
{
    QFETCH(QString, sql);
    QFETCH(QVariantList, values);
    QFETCH(bool, result);
    QFETCH(int, rowsAfter);
    {
        Db db(m_set->connString());
        QCOMPARE(changed(db, sql, values), result);
    }
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT count(*) FROM probe_rows")).toInt(), rowsAfter);
    // The same through a statement prepared once, run twice.
    Db db(m_set->connString());
    QSqlQuery &q = db.prepared(QStringLiteral("UPDATE probe_rows SET amount = amount + 1 WHERE id = ?"));
    QVERIFY(changed(q, {3}));
    QVERIFY(!changed(q, {99}));
}

void TstRows::changedIgnoresAnEarlierChange()
{
    // SQLite counts the connection's last change, so a read after a change must not answer with it.
    Db db(m_set->connString());
    QVERIFY(changed(db, QStringLiteral("UPDATE probe_rows SET amount = ?"), {1.0}));
    QSqlQuery q = db.query();
    prepareOrThrow(q, QStringLiteral("SELECT id FROM probe_rows WHERE id = ?"));
    bindValues(q, {99});
    execOrThrow(q);
    QVERIFY(!changed(q));
}

void TstRows::readFirstByKeyKeepsTheFirstRow()
{
    Db db(m_set->connString());
    const auto amounts =
        readFirstByKey(db, QStringLiteral("SELECT code, amount FROM probe_rows WHERE id < ? ORDER BY id DESC"), {4}, 1,
                       [](const QSqlQuery &q, int at) { return doubleValue(q.value(at)); });
    QCOMPARE(amounts.size(), 2);
    QCOMPARE(amounts.value(QStringLiteral("A")), 3.5);
    QCOMPARE(amounts.value(QStringLiteral("B")), 2.5);
    const auto byPair = readFirstByKey(
        db, QStringLiteral("SELECT code, CAST(id AS TEXT), amount FROM probe_rows WHERE id < ? ORDER BY id"), {4}, 2,
        [](const QSqlQuery &q, int at) { return doubleValue(q.value(at)); });
    QCOMPARE(byPair.size(), 3);
    QCOMPARE(byPair.value(pairKey(QStringLiteral("A"), QStringLiteral("3"))), 3.5);
}

void TstRows::readFirstByKeyKeysByTheCellsText_data()
{
    // The read gives the party, then (keys 2) the code or the row's id, an integer, then the amount.
    QTest::addColumn<int>("keys");
    QTest::addColumn<QString>("second"); // the column of a pair's second cell
    QTest::addColumn<QString>("party");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QVariant>("amount"); // null: no such key
    QTest::newRow("first row of the key") << 1 << "code"
                                          << "A" << QString() << QVariant(1.0);
    QTest::newRow("letter case counts") << 1 << "code"
                                        << "a" << QString() << QVariant(2.0);
    QTest::newRow("NULL is the empty key") << 1 << "code"
                                           << "" << QString() << QVariant(4.0);
    QTest::newRow("pair, first row") << 2 << "code"
                                     << "A"
                                     << "p1" << QVariant(1.0);
    QTest::newRow("pair, letter case counts") << 2 << "code"
                                              << "a"
                                              << "p1" << QVariant(2.0);
    QTest::newRow("pair, other case of the code") << 2 << "code"
                                                  << "a"
                                                  << "P1" << QVariant();
    QTest::newRow("pair, integer cell keys as its digits") << 2 << "id"
                                                           << "a"
                                                           << "2" << QVariant(2.0);
}

void TstRows::readFirstByKeyKeysByTheCellsText()
{
    QFETCH(int, keys);
    QFETCH(QString, second);
    QFETCH(QString, party);
    QFETCH(QString, code);
    QFETCH(QVariant, amount);
    m_set->exec(QStringLiteral("CREATE TABLE probe_pairs (id INTEGER NOT NULL, party TEXT, code TEXT, "
                               "amount DOUBLE PRECISION)"));
    const QVariantList rows[] = {{1, QStringLiteral("A"), QStringLiteral("p1"), 1.0},
                                 {2, QStringLiteral("a"), QStringLiteral("p1"), 2.0},
                                 {3, QStringLiteral("A"), QStringLiteral("p1"), 3.0},
                                 {4, QVariant(QMetaType::fromType<QString>()), QStringLiteral("p1"), 4.0}};
    for (const QVariantList &row : rows)
        m_set->exec(QStringLiteral("INSERT INTO probe_pairs (id, party, code, amount) VALUES (?, ?, ?, ?)"), row);

    Db db(m_set->connString());
    const QString columns = keys == 2 ? QStringLiteral("party, ") + second : QStringLiteral("party");
    const auto amounts =
        readFirstByKey(db, QStringLiteral("SELECT %1, amount FROM probe_pairs ORDER BY id").arg(columns), {}, keys,
                       [](const QSqlQuery &q, int at) { return doubleValue(q.value(at)); });
    QCOMPARE(amounts.size(), keys == 2 && second == QLatin1String("id") ? 4 : 3);
    const QString key = keys == 2 ? pairKey(party, code) : party;
    QCOMPARE(amounts.contains(key), !amount.isNull());
    if (!amount.isNull())
        QCOMPARE(amounts.value(key), amount.toDouble());
}

QTEST_GUILESS_MAIN(TstRows)
#include "tst_rows.moc"
