/*
 * Runs changeBalance, balanceCovers and the rounding helpers against a table on the backend the
 * test account set provides. Before a case, init() makes a fresh set with an empty probe_balance
 * table; the case then changes one row's amount and reads it back with plain SQL, so the stored
 * value is checked and not just the call's answer. Data rows that need a starting balance insert
 * it directly, which lets them begin from amounts a change would refuse to leave, such as -1.
 * Expectations do not depend on the backend: sums rounded to six decimals, no fall below zero,
 * nothing written on a refusal.
 */
#include "platform/db/balance.h"
#include "platform/db/db.h"
#include "platform/text/format.h"
#include "schema/testing/testaccountset.h"

#include <QRandomGenerator>
#include <QTest>

#include <limits>
#include <memory>

namespace {

// Table, key columns and amount column. The key values handed to changeBalance, such as {1, "P1"},
// stand for k1 and k2 in this order, and the names must agree with the CREATE TABLE in init().
const BalanceTable kProbe{
    QStringLiteral("probe_balance"), {QStringLiteral("k1"), QStringLiteral("k2")}, QStringLiteral("amount")};

} // namespace

// QtTest calls init() and cleanup() around every data row too, so no row of a data table sees the
// balance another one left.
class TstBalance : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void decimalMovesLeaveExactlyZero();
    void thousandRandomMovesSummingToZeroLeaveZero();
    void changes_data();
    void changes();
    void alsoSetIsWrittenWithTheChange();
    void zeroAddsRowWhenAsked();
    void outOfRangeIsRefused_data();
    void outOfRangeIsRefused();
    void roundsAsPostgreSQL_data();
    void roundsAsPostgreSQL();
    void coversAsTheChangeIsTested_data();
    void coversAsTheChangeIsTested();

private:
    QVariant balance(const QString &k2 = QStringLiteral("P1")) const;
    // One change through a Db that lives just for the call. True when the row took it, false when
    // it was refused; an amount out of range leaves as a DbError instead.
    bool move(double amount, const QString &k2 = QStringLiteral("P1"));

    // Made by init() and dropped by cleanup(), so it is null outside a running case.
    std::unique_ptr<TestAccountSet> m_set;
};

void TstBalance::initTestCase()
{
    qInfo("backend: %s", qPrintable(TestAccountSet::backendName()));
}

void TstBalance::init()
{
    m_set = std::make_unique<TestAccountSet>();
    // amount may be NULL, which the "empty balance" case needs. note is there for the extra column
    // that is written along with a change.
    m_set->exec(QStringLiteral("CREATE TABLE probe_balance (k1 INTEGER NOT NULL, k2 TEXT NOT NULL, "
                               "amount DOUBLE PRECISION, note TEXT, UNIQUE (k1, k2))"));
}

void TstBalance::cleanup()
{
    // Runs after a failed check as well, since QtTest calls cleanup() even when the case returned
    // early.
    m_set.reset();
}

QVariant TstBalance::balance(const QString &k2) const
{
    return m_set->scalar(QStringLiteral("SELECT amount FROM probe_balance WHERE k1 = ? AND k2 = ?"), {1, k2});
}

bool TstBalance::move(double amount, const QString &k2)
{
    Db db(m_set->connString());
    return changeBalance(db, kProbe, {1, k2}, amount);
}

void TstBalance::decimalMovesLeaveExactlyZero()
{
    QVERIFY(move(0.3));
    QVERIFY(move(-0.1));
    QVERIFY(move(-0.2)); // 0.3 - 0.1 - 0.2 is -2.8e-17 in plain doubles
    // QCOMPARE allows doubles a relative difference, which shrinks to nothing against 0.0: a
    // leftover of -2.8e-17 would fail here.
    QCOMPARE(balance().toDouble(), 0.0);
    // One millionth is the smallest step six decimals keep, so this is a real fall below zero and
    // not noise.
    QVERIFY(!move(-0.000001));
    QCOMPARE(balance().toDouble(), 0.0);
}

void TstBalance::thousandRandomMovesSummingToZeroLeaveZero()
{
    // Amounts in cents on paper: rises and falls in random order that never go below zero and
    // end at exactly zero.
    QRandomGenerator random(20260317);
    // Counted in whole cents, where the sum is exact. The doubles handed over are cents / 100, and
    // many of those, such as 0.01, have no exact binary form, so errors would pile up without the
    // rounding.
    qint64 paper = 0;
    QList<qint64> moves;
    // The closing move below makes it a thousand.
    while (moves.size() < 999) {
        const qint64 cents = random.bounded(1, 100000);
        // A fall needs something to fall from and is capped at what is there: with paper at 250
        // and cents at 900 the move is -250. So no move goes below zero, and each must be
        // accepted.
        const bool fall = paper > 0 && random.bounded(2) == 0;
        const qint64 m = fall ? -qMin(cents, paper) : cents;
        paper += m;
        moves.append(m);
    }
    // Brings the paper sum to zero. If it is there already, this is a change of 0, which an
    // existing row takes.
    moves.append(-paper);
    Db db(m_set->connString());
    // The moves build on one another inside one transaction; it is committed before balance()
    // reads through the set.
    Transaction tx(db);
    for (qsizetype i = 0; i < moves.size(); ++i)
        QVERIFY2(changeBalance(db, kProbe, {1, QStringLiteral("P1")}, double(moves[i]) / 100.0),
                 qPrintable(QStringLiteral("move %1").arg(i)));
    tx.commit();
    QCOMPARE(balance().toDouble(), 0.0);
}

void TstBalance::changes_data()
{
    QTest::addColumn<QVariant>("before"); // invalid: no row
    QTest::addColumn<double>("amount");
    QTest::addColumn<bool>("changed");
    QTest::addColumn<QVariant>("after");
    QTest::newRow("rise adds the row") << QVariant() << 2.5 << true << QVariant(2.5);
    QTest::newRow("rise rounds to six decimals") << QVariant() << 0.1234567 << true << QVariant(0.123457);
    // There is nothing to fall from, and the refusal must not leave a row behind.
    QTest::newRow("fall without a row") << QVariant() << -1.0 << false << QVariant();
    QTest::newRow("zero without a row") << QVariant() << 0.0 << false << QVariant();
    QTest::newRow("fall to zero") << QVariant(1.5) << -1.5 << true << QVariant(0.0);
    QTest::newRow("fall below zero") << QVariant(1.5) << -1.51 << false << QVariant(1.5);
    // 1.5 - 1.5000001 is -0.0000001, which is 0 at six decimals: the change is taken and the row
    // holds 0, not the remainder.
    QTest::newRow("noise below six decimals") << QVariant(1.5) << -1.5000001 << true << QVariant(0.0);
    // A NULL amount does not count as 0, so even a rise is refused and the NULL stays. The typed
    // null is a valid QVariant and gets inserted; an invalid one means no row.
    QTest::newRow("empty balance") << QVariant(QMetaType::fromType<double>()) << 1.0 << false
                                   << QVariant(QMetaType::fromType<double>());
}

void TstBalance::changes()
{
    QFETCH(QVariant, before);
    QFETCH(double, amount);
    QFETCH(bool, changed);
    QFETCH(QVariant, after);
    if (before.isValid())
        m_set->exec(QStringLiteral("INSERT INTO probe_balance (k1, k2, amount) VALUES (?, ?, ?)"),
                    {1, QStringLiteral("P1"), before});
    QCOMPARE(move(amount), changed);
    const QVariant now = balance();
    QCOMPARE(now.isValid() && !now.isNull(), after.isValid() && !after.isNull());
    if (!after.isNull())
        QCOMPARE(now.toDouble(), after.toDouble());
    // Counts rows apart from amounts: an expected NULL still means one row, an invalid QVariant
    // none.
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT count(*) FROM probe_balance")).toInt(), after.isValid() ? 1 : 0);
}

// The balance goes 2, then 3, stays at 3 when -5 is refused, and ends at 0 after -3. The note
// follows the changes that were taken.
void TstBalance::alsoSetIsWrittenWithTheChange()
{
    Db db(m_set->connString());
    QVERIFY(changeBalance(db, kProbe, {1, QStringLiteral("P1")}, 2.0, {{QStringLiteral("note"), QStringLiteral("a")}}));
    QVERIFY(changeBalance(db, kProbe, {1, QStringLiteral("P1")}, 1.0, {{QStringLiteral("note"), QStringLiteral("b")}}));
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT note FROM probe_balance")).toString(), QStringLiteral("b"));
    QVERIFY(
        !changeBalance(db, kProbe, {1, QStringLiteral("P1")}, -5.0, {{QStringLiteral("note"), QStringLiteral("c")}}));
    QVERIFY(
        changeBalance(db, kProbe, {1, QStringLiteral("P1")}, -3.0, {{QStringLiteral("note"), QStringLiteral("d")}}));
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT note FROM probe_balance")).toString(), QStringLiteral("d"));
    // Exactly 0 also shows that the refused -5 took nothing off the 3.
    QCOMPARE(balance().toDouble(), 0.0);
    // Another key is another row.
    QVERIFY(changeBalance(db, kProbe, {1, QStringLiteral("P2")}, 1.0));
    QCOMPARE(balance(QStringLiteral("P2")).toDouble(), 1.0);
}

void TstBalance::zeroAddsRowWhenAsked()
{
    Db db(m_set->connString());
    QVERIFY(!changeBalance(db, kProbe, {1, QStringLiteral("P1")}, 0.0));
    QVERIFY(balance().isNull());
    // The same zero change that was just refused now creates the row. The empty braces fill the
    // place of the extra columns, which come before the flag.
    QVERIFY(changeBalance(db, kProbe, {1, QStringLiteral("P1")}, 0.0, {}, ZeroChange::AddsRow));
    QCOMPARE(balance().toDouble(), 0.0);
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT count(*) FROM probe_balance")).toInt(), 1);
    // A row below zero stays refused, as for any rise that leaves it below.
    m_set->exec(QStringLiteral("UPDATE probe_balance SET amount = -1"));
    QVERIFY(!changeBalance(db, kProbe, {1, QStringLiteral("P1")}, 0.0, {}, ZeroChange::AddsRow));
    QCOMPARE(balance().toDouble(), -1.0);
}

void TstBalance::outOfRangeIsRefused_data()
{
    // A balance never leaves kMaxBalance, nor becomes inf or NaN: SQLite would keep inf for good, and
    // PostgreSQL fails the sum with its own overflow text. Refused alike on both, with nothing written.
    QTest::addColumn<QVariant>("before"); // invalid: no row
    QTest::addColumn<double>("amount");
    QTest::addColumn<bool>("refused");
    const double inf = std::numeric_limits<double>::infinity();
    // 1.7e308 is still finite, so a test for infinity alone would let it in; the next row adds two
    // of them, and that sum overflows to infinity.
    QTest::newRow("rise of the largest double") << QVariant() << 1.7e308 << true;
    QTest::newRow("second of two largest doubles") << QVariant(1.7e308) << 1.7e308 << true;
    QTest::newRow("rise past the bound") << QVariant(6e14) << 6e14 << true;
    // 6e14 + 4e14 is 1e15, the bound itself, which is still allowed; the row above reaches 1.2e15.
    QTest::newRow("rise to the bound") << QVariant(6e14) << 4e14 << false;
    // Expected to throw, unlike an ordinary fall below zero, which just returns false.
    QTest::newRow("fall of the largest double") << QVariant(1.0) << -1.7e308 << true;
    QTest::newRow("infinity") << QVariant(1.0) << inf << true;
    // NaN compares false with everything, so a plain "greater than the bound" test would not catch
    // it.
    QTest::newRow("not a number") << QVariant(1.0) << std::numeric_limits<double>::quiet_NaN() << true;
}

void TstBalance::outOfRangeIsRefused()
{
    QFETCH(QVariant, before);
    QFETCH(double, amount);
    QFETCH(bool, refused);
    if (before.isValid())
        m_set->exec(QStringLiteral("INSERT INTO probe_balance (k1, k2, amount) VALUES (?, ?, ?)"),
                    {1, QStringLiteral("P1"), before});
    Db db(m_set->connString());
    {
        // Lives until the end of this block, past the catch. After a refusal it ends uncommitted,
        // and the balance is read only then.
        Transaction tx(db);
        try {
            QVERIFY(changeBalance(db, kProbe, {1, QStringLiteral("P1")}, amount));
            // Reached when nothing was thrown, so a case marked as refused must not get this far.
            QVERIFY(!refused);
            tx.commit();
        } catch (const DbError &e) {
            QVERIFY(refused);
            // The text for the user, saying that a quantity or amount is beyond the allowed range
            // and cannot be saved. Comparing it rules out the database's own overflow message.
            QCOMPARE(e.description(), QStringLiteral("数量或金额超出允许范围，不能保存！"));
        }
    }
    const QVariant now = balance();
    if (refused) {
        // With no row before, there must be none now; otherwise the old amount must stand.
        QCOMPARE(now.isValid(), before.isValid());
        if (before.isValid())
            QCOMPARE(now.toDouble(), before.toDouble());
    } else {
        QCOMPARE(now.toDouble(), kMaxBalance);
    }
    // The connection serves the next change as before.
    QVERIFY(changeBalance(db, kProbe, {1, QStringLiteral("P2")}, 1.0));
}

void TstBalance::coversAsTheChangeIsTested_data()
{
    // Balances as rows hold them, changes as postings bring them; covered: whether the row takes it.
    QTest::addColumn<double>("before");
    QTest::addColumn<double>("change");
    QTest::addColumn<bool>("covered");
    QTest::newRow("exactly the balance") << 1.5 << -1.5 << true;
    // 0.3 - 0.1 gives 0.19999999999999998, a hair less than 0.2. The shortfall of 2.8e-17 rounds
    // away, so the row still covers the change.
    QTest::newRow("0.3 - 0.1, then 0.2") << 0.3 - 0.1 << -0.2 << true;
    QTest::newRow("a millionth short") << 1.5 << -1.500001 << false;
    QTest::newRow("noise below six decimals") << 1.5 << -1.5000001 << true;
    // -0.0000005 on paper and to 15 digits: half away from zero is a millionth short.
    QTest::newRow("half a millionth short") << 0.000003 << -0.0000035 << false;
    // The sum is -0.0000004, which rounds to 0.
    QTest::newRow("below half a millionth short") << 0.000003 << -0.0000034 << true;
    // Near 1 the difference keeps the binary error in its tenth digit, either way: -4.99999999848e-7
    // is taken, -5.00000000070e-7 is not.
    QTest::newRow("half a millionth short near 1, below") << 1.000002 << -1.0000025 << true;
    QTest::newRow("half a millionth short near 1, above") << 1.000001 << -1.0000015 << false;
    // The sum is the change itself, and half a millionth rounds away from zero to -0.000001.
    QTest::newRow("fall from 0 by half a millionth") << 0.0 << -0.0000005 << false;
    QTest::newRow("zero change") << 0.0 << 0.0 << true;
    QTest::newRow("zero change below zero") << -1.0 << 0.0 << false;
    // The sum decides, not the direction of the change: -1.0 + 0.5 leaves -0.5.
    QTest::newRow("rise that leaves it below zero") << -1.0 << 0.5 << false;
    QTest::newRow("rise to zero") << -1.0 << 1.0 << true;
    // A rise is rounded on its own first: 0.9999995 is 1.
    QTest::newRow("rise ending in a half") << -1.0 << 0.9999995 << true;
}

// balanceCovers must predict what changeBalance then does to the same row; the two are held to one
// expected value so that neither can drift from the other.
void TstBalance::coversAsTheChangeIsTested()
{
    QFETCH(double, before);
    QFETCH(double, change);
    QFETCH(bool, covered);
    QCOMPARE(balanceCovers(before, change), covered);
    // Inserted directly because a change would round 0.3 - 0.1 and would refuse to leave -1.0.
    m_set->exec(QStringLiteral("INSERT INTO probe_balance (k1, k2, amount) VALUES (?, ?, ?)"),
                {1, QStringLiteral("P1"), before});
    QCOMPARE(move(change), covered);
    if (!covered)
        QCOMPARE(balance().toDouble(), before);
}

// The slots defined below are still found: the main function and the moc code need the class
// declaration, not the bodies.
QTEST_GUILESS_MAIN(TstBalance)
#include "tst_balance.moc"

void TstBalance::roundsAsPostgreSQL_data()
{
    // The balance each change leaves, as PostgreSQL wrote it: there round(CAST(x AS NUMERIC), 6)
    // takes a double sum by its 15 significant digits, and a lone bound amount by the digits the driver
    // sends; both round half away from zero. SQLite must write the very same doubles.
    QTest::addColumn<QVariant>("before"); // invalid: no row
    QTest::addColumn<double>("amount");
    QTest::addColumn<double>("expected");
    QTest::newRow("stock 2 and a receipt of 9.9e14") << QVariant(2.0) << 9.9e14 << 990000000000002.0;
    // The sum 990000000000002.5 has 16 digits. Cutting it to 15 takes an exact tie to the even
    // digit, unlike the rounding to six decimals, where a half goes away from zero.
    QTest::newRow("tie at the sixteenth digit, to the even below") << QVariant(2.5) << 9.9e14 << 990000000000002.0;
    // Eleven digits before the point leave four of the 15 for decimals, so .234567 becomes .2346
    // and the added 4e-7 disappears.
    QTest::newRow("near 1e10 with seven decimals") << QVariant(12345678901.234567) << 4e-7 << 12345678901.2346;
    QTest::newRow("near 1e11, a millionth more") << QVariant(123456789012.345678) << 1e-6 << 123456789012.346;
    // 999999999999998.5 is such a tie again, and 8 is the even digit.
    QTest::newRow("near 1e15, half off") << QVariant(999999999999999.0) << -0.5 << 999999999999998.0;
    QTest::newRow("tie at the sixteenth digit, to the even above")
        << QVariant(123456789012345.0) << 0.5 << 123456789012346.0;
    // A lone amount is not cut to 15 digits, so six decimals survive. The next row adds the same
    // amount to 0, which makes it a sum: ten digits before the point then leave five decimals,
    // .12346.
    QTest::newRow("bound amount of 17 digits") << QVariant() << 1234567890.1234567 << 1234567890.123457;
    QTest::newRow("the same amount onto zero") << QVariant(0.0) << 1234567890.1234567 << 1234567890.12346;
    QTest::newRow("bound amount near the bound") << QVariant() << 987654321098765.4 << 987654321098765.4;
    // The sum 1.0000005 is an exact half in its 15 digits and goes up.
    QTest::newRow("fall leaving half a millionth") << QVariant(2.0000005) << -1.0 << 1.000001;
    QTest::newRow("fall leaving below half a millionth") << QVariant(1.0) << -4.9e-7 << 1.0;
    QTest::newRow("negative thirds") << QVariant(1e10) << -1e10 / 3 << 6666666666.66667;
    QTest::newRow("bound half a millionth") << QVariant() << 5e-7 << 1e-6;
    QTest::newRow("bound quarter of a millionth") << QVariant() << 2.5e-7 << 0.0;
    QTest::newRow("tiny") << QVariant() << 1e-20 << 0.0;
    // In decimal digits this is exactly half a millionth above 0.002675, so it goes up, whichever
    // side of the half its binary value lies on.
    QTest::newRow("bound 2.675 thousandths") << QVariant() << 0.0026755 << 0.002676;
}

void TstBalance::roundsAsPostgreSQL()
{
    QFETCH(QVariant, before);
    QFETCH(double, amount);
    QFETCH(double, expected);
    if (before.isValid())
        m_set->exec(QStringLiteral("INSERT INTO probe_balance (k1, k2, amount) VALUES (?, ?, ?)"),
                    {1, QStringLiteral("P1"), before});
    {
        Db db(m_set->connString());
        // AddsRow, so that an amount which rounds to zero, such as 1e-20, leaves a row to read as
        // well.
        QVERIFY(changeBalance(db, kProbe, {1, QStringLiteral("P1")}, amount, {}, ZeroChange::AddsRow));
    }
    const double stored = balance().toDouble();
    // Compared with == because QCOMPARE's tolerance, about one part in 1e12, would pass
    // 990000000000002.5 for 990000000000002. The message prints 17 digits, enough to tell any two
    // doubles apart.
    QVERIFY2(stored == expected,
             qPrintable(QStringLiteral("stored %1, PostgreSQL %2").arg(stored, 0, 'g', 17).arg(expected, 0, 'g', 17)));
    // The client rounds the same way: a rise is added rounded, and the sum rounded again.
    const double rise = amount > 0 ? round6Bound(amount) : amount;
    // With 0 before and 1234567890.1234567 added, the rise is first rounded to 1234567890.123457
    // and the sum then to 1234567890.12346. Without a row there is no sum, so the first rounding
    // stands.
    QCOMPARE(before.isValid() ? round6(before.toDouble() + rise) : round6Bound(amount), expected);
}
