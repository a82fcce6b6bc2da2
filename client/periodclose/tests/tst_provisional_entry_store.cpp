/*
 * Checks how a period's provisional entry is numbered, saved, replaced and looked up, working on
 * the store functions and the database without a form. The tests hand saveEntry the entry id seen
 * when the clerk was asked, or nothing if there was none, and a save goes through when that still
 * matches what is stored. Later tests set this rule against a second desk, in turn and at the same
 * moment, then check what the tables and the search view guarantee by themselves. Each test starts
 * on a new account set, so row counts can be exact.
 */
#include "client/periodclose/provisional_entry_store.h"
#include "client/periodclose/tests/month_end_fixture.h"
#include "platform/db/db.h"
#include "schema/testing/testaccountset.h"

#include <QtTest>

#include <memory>
#include <thread>

using namespace periodclose;

namespace {

// Handed to the store as text and expected back unchanged.
const QString kDate = QStringLiteral("2024-05-31");

QList<ProvisionalLine> sampleLines()
{
    // Chosen to show what saving does to its input: codes with spaces around them, a price with
    // seven decimals, and 0.1 + 0.2, which in binary is slightly more than 0.3. V2 and P2 also
    // serve as codes without a master record in the search view test.
    return {{QStringLiteral(" V1 "), QStringLiteral("P1 "), 50, 100.0000004, 5000},
            {QStringLiteral("V2"), QStringLiteral("P2"), 0.1 + 0.2, 3, 0.9}};
}

} // namespace

class TstProvisionalEntryStore : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void numberOfThePeriod_data();
    void numberOfThePeriod();
    void firstSaveWritesHeaderAndLines();
    void secondSaveReplacesTheEntryAndItsLines();
    void staleAnswerWritesNothing_data();
    void staleAnswerWritesNothing();
    void twoDesksSavingAtOnceLeaveOneEntry();
    void schemaKeepsOneEntryPerPeriodAndNoOrphans();
    void searchViewJoinsLinesToTheirEntryAndNames();

private:
    std::unique_ptr<TestAccountSet> m_set;
};

void TstProvisionalEntryStore::init()
{
    m_set = std::make_unique<TestAccountSet>();
}

void TstProvisionalEntryStore::cleanup()
{
    m_set.reset();
}

// The number is ZG, two digits of the year, two digits of the period and 001, so 2006 and 3 give
// ZG0603001. The first and last rows need the zero before a one-digit period, and 2006 needs one
// in the year too.
void TstProvisionalEntryStore::numberOfThePeriod_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("period");
    QTest::addColumn<QString>("number");
    QTest::newRow("2006/3") << 2006 << 3 << QStringLiteral("ZG0603001");
    QTest::newRow("2010/12") << 2010 << 12 << QStringLiteral("ZG1012001");
    QTest::newRow("2024/5") << 2024 << 5 << QStringLiteral("ZG2405001");
}

void TstProvisionalEntryStore::numberOfThePeriod()
{
    QFETCH(int, year);
    QFETCH(int, period);
    QFETCH(QString, number);
    QCOMPARE(provisionalEntryNumber(year, period), number);
}

void TstProvisionalEntryStore::firstSaveWritesHeaderAndLines()
{
    const QString conn = m_set->connString();
    // A period without an entry gives an empty optional, which is also what the first save passes
    // on as the state the clerk saw.
    QVERIFY(!periodEntry(conn, 2024, 5));
    qint64 id = 0;
    QCOMPARE(saveEntry(conn, 2024, 5, QStringLiteral("ZG2405001"), kDate, sampleLines(), std::nullopt, &id),
             SaveProvisional::Saved);
    const std::optional<ProvisionalEntry> entry = periodEntry(conn, 2024, 5);
    QVERIFY(entry);
    QCOMPARE(entry->id, id);
    QCOMPARE(entry->zgFile, QStringLiteral("ZG2405001"));
    QCOMPARE(entry->pcTime, kDate);
    // The lookup goes by year and period: May's entry must not turn up for April.
    QVERIFY(!periodEntry(conn, 2024, 4));

    Db db(conn);
    QSqlQuery q = db.query();
    // Sorting by product code fixes the order of the rows, so the checks below do not depend on
    // how they were inserted.
    prepareOrThrow(
        q, QStringLiteral("SELECT id, vencherid, prdcode, qty, price, sub FROM pur_zg_detail ORDER BY prdcode"));
    execOrThrow(q);
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toLongLong(), id);
    // The spaces around " V1 " and "P1 " are trimmed on saving; otherwise the codes would not
    // match the master tables.
    QCOMPARE(q.value(1).toString(), QStringLiteral("V1"));
    QCOMPARE(q.value(2).toString(), QStringLiteral("P1"));
    QCOMPARE(q.value(3).toDouble(), 50.0);
    // The price keeps its small decimals and is not rounded to 100.
    QCOMPARE(q.value(4).toDouble(), 100.0000004);
    QCOMPARE(q.value(5).toDouble(), 5000.0);
    QVERIFY(q.next());
    // Figures as round15 gives them: 0.1 + 0.2 is stored as 0.3.
    QCOMPARE(q.value(3).toDouble(), 0.3);
    QVERIFY(!q.next());
}

void TstProvisionalEntryStore::secondSaveReplacesTheEntryAndItsLines()
{
    const QString conn = m_set->connString();
    qint64 first = 0;
    saveEntry(conn, 2024, 5, QStringLiteral("ZG2405001"), kDate, sampleLines(), std::nullopt, &first);
    // A neighbouring period, saved so that the replacement of May can be seen to leave it alone.
    // The id is not asked for here; that argument may be left out.
    saveEntry(conn, 2024, 4, QStringLiteral("ZG2404001"), kDate, sampleLines(), std::nullopt);
    qint64 second = 0;
    const QList<ProvisionalLine> lines{{QStringLiteral("V3"), QStringLiteral("P3"), 1, 2, 2}};
    // Passing the id of the stored entry says that the clerk agreed to replace that very one, so
    // the save is accepted.
    QCOMPARE(saveEntry(conn, 2024, 5, QStringLiteral("ZG2405001"), kDate, lines, first, &second),
             SaveProvisional::Saved);
    // Replacing creates a new entry with a new id instead of updating the old one, so an id kept
    // from before is recognisably out of date.
    QVERIFY(second != first);
    QCOMPARE(
        m_set->scalar(QStringLiteral("SELECT count(*) FROM pur_zg_file WHERE iyear = 2024 AND iperiod = 5")).toInt(),
        1);
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT count(*) FROM pur_zg_detail WHERE id = ?"), {first}).toInt(), 0);
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT prdcode FROM pur_zg_detail WHERE id = ?"), {second}).toString(),
             QStringLiteral("P3"));
    // The other period's entry is untouched.
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT count(*) FROM pur_zg_detail")).toInt(), 3);
}

void TstProvisionalEntryStore::staleAnswerWritesNothing_data()
{
    // The two ways an answer goes stale: no entry was there when the clerk was asked and one has
    // appeared since, or the entry the clerk agreed to replace has given way to another.
    QTest::addColumn<bool>("storedBefore");
    QTest::newRow("saved meanwhile") << false;
    QTest::newRow("replaced meanwhile") << true;
}

void TstProvisionalEntryStore::staleAnswerWritesNothing()
{
    QFETCH(bool, storedBefore);
    const QString conn = m_set->connString();
    std::optional<qint64> asked;
    if (storedBefore) {
        qint64 id = 0;
        saveEntry(conn, 2024, 5, QStringLiteral("ZG2405001"), kDate, sampleLines(), std::nullopt, &id);
        asked = id;
    }
    // Another desk saves after the clerk was asked.
    qint64 other = 0;
    // The other desk passes the same state, which is still true at this point, so its save
    // succeeds. That success is what makes the same value stale for the next call.
    QCOMPARE(saveEntry(conn, 2024, 5, QStringLiteral("ZG2405001"), kDate, sampleLines(), asked, &other),
             SaveProvisional::Saved);
    const QList<ProvisionalLine> lines{{QStringLiteral("V9"), QStringLiteral("P9"), 1, 1, 1}};
    // In the second data row the clerk's id is that of the first entry while the stored one is now
    // other, so they differ and nothing is written. Product P9 occurs in these lines alone, which
    // lets the last check prove that none of them got in.
    QCOMPARE(saveEntry(conn, 2024, 5, QStringLiteral("ZG2405001"), kDate, lines, asked), SaveProvisional::EntryChanged);
    QCOMPARE(periodEntry(conn, 2024, 5)->id, other);
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT count(*) FROM pur_zg_detail WHERE prdcode = 'P9'")).toInt(), 0);
}

void TstProvisionalEntryStore::twoDesksSavingAtOnceLeaveOneEntry()
{
    const QString conn = m_set->connString();
    // Starts as EntryChanged, so a desk whose save throws is not counted as having saved.
    SaveProvisional outcome[2] = {SaveProvisional::EntryChanged, SaveProvisional::EntryChanged};
    QString failure[2];
    std::vector<std::thread> desks;
    // The index is captured by value because the loop changes it while the threads run. Each
    // thread writes its own array elements, so no lock is needed, and the arrays outlive the
    // threads because both are joined below.
    for (int d = 0; d < 2; ++d)
        desks.emplace_back([&, d] {
            // An exception that leaves a thread's function ends the program, so a database error
            // is kept as text and checked on the main thread.
            try {
                outcome[d] = saveEntry(conn, 2024, 5, QStringLiteral("ZG2405001"), kDate, sampleLines(), std::nullopt);
            } catch (const DbError &e) {
                failure[d] = e.description();
            }
        });
    // The results may be read once both threads have finished, not before.
    for (std::thread &t : desks)
        t.join();
    QCOMPARE(failure[0], QString());
    QCOMPARE(failure[1], QString());
    // Both desks claim that no entry exists, and that can be true for one of them. Which one wins
    // is left open; the sum has to be 1.
    QCOMPARE(int(outcome[0] == SaveProvisional::Saved) + int(outcome[1] == SaveProvisional::Saved), 1);
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT count(*) FROM pur_zg_file")).toInt(), 1);
    // Two lines are one desk's sample; four would mean that both had written.
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT count(*) FROM pur_zg_detail")).toInt(), 2);
}

void TstProvisionalEntryStore::schemaKeepsOneEntryPerPeriodAndNoOrphans()
{
    qint64 id = 0;
    saveEntry(m_set->connString(), 2024, 5, QStringLiteral("ZG2405001"), kDate, sampleLines(), std::nullopt, &id);
    bool refused = false;
    try {
        // Goes past saveEntry straight to the table. Number and date differ from the stored entry,
        // so year and period are what the schema refuses as a duplicate.
        m_set->exec(
            QStringLiteral("INSERT INTO pur_zg_file (iyear, iperiod, ZgFile, PcTime) VALUES (2024, 5, 'X', 'Y')"));
    } catch (const DbError &) {
        refused = true;
    }
    QVERIFY(refused);
    // Deletes the header alone; the lines have to disappear through the schema, with no statement
    // of their own.
    m_set->exec(QStringLiteral("DELETE FROM pur_zg_file WHERE id = ?"), {id});
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT count(*) FROM pur_zg_detail")).toInt(), 0);
}

void TstProvisionalEntryStore::searchViewJoinsLinesToTheirEntryAndNames()
{
    const QString conn = m_set->connString();
    monthendfixture::addProduct(*m_set, QStringLiteral("P1"));
    // P1 and V1 get full master records, while P2 and V2 from the sample lines get none, so one
    // query covers both cases.
    m_set->exec(QStringLiteral("UPDATE B_PrdFile SET PrdName = ?, guige = ?, unit = ? WHERE PrdCode = 'P1'"),
                {QStringLiteral("螺丝"), QStringLiteral("M6"), QStringLiteral("个")});
    m_set->exec(QStringLiteral("INSERT INTO B_VercherDetail (VencherID, VencherName) VALUES ('V1', ?)"),
                {QStringLiteral("东方五金")});
    saveEntry(conn, 2024, 5, QStringLiteral("ZG2405001"), kDate, sampleLines(), std::nullopt);
    Db db(conn);
    QSqlQuery q = db.query();
    prepareOrThrow(q, QStringLiteral("SELECT vencherid, VencherName, prdcode, PrdName, guige, unit, qty, price, sub, "
                                     "iyear, iperiod, ZgFile, pctime FROM pur_zg_search ORDER BY prdcode"));
    execOrThrow(q);
    QVERIFY(q.next());
    // In the same order as the columns of the select, since the loop below compares them by
    // position.
    const QVariantList expected{QStringLiteral("V1"),
                                QStringLiteral("东方五金"),
                                QStringLiteral("P1"),
                                QStringLiteral("螺丝"),
                                QStringLiteral("M6"),
                                QStringLiteral("个"),
                                50.0,
                                100.0000004,
                                5000.0,
                                2024,
                                5,
                                QStringLiteral("ZG2405001"),
                                kDate};
    // Compared as text, so it does not matter which integer type the driver returns for 2024 or 5.
    for (int c = 0; c < expected.size(); ++c)
        QCOMPARE(q.value(c).toString(), expected[c].toString());
    QVERIFY(q.next());
    // A vendor or product missing from the masters still lists its line, without names.
    QCOMPARE(q.value(2).toString(), QStringLiteral("P2"));
    // The view has to keep lines that find no partner in the master tables; a plain inner join
    // would drop this one and the search would hide a stored line.
    QVERIFY(q.value(1).isNull());
    QVERIFY(!q.next());
}

// No window is opened here, so an application object without a GUI is enough.
QTEST_GUILESS_MAIN(TstProvisionalEntryStore)
#include "tst_provisional_entry_store.moc"
