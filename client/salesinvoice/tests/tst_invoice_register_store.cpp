/*
 * Runs the store functions of the invoice register against the database of a test account set:
 * registering a group, changing the state of its numbers, deleting it and listing the editions.
 * Every test row gets an account set of its own from init(), so counts over the whole register
 * table are exact. Outcomes are read back with direct SQL, apart from the functions' own return
 * values. For a refused registration the tests check both the result code and that no row of the
 * group was written.
 */
#include "client/salesinvoice/invoice_register_store.h"
#include "schema/testing/testaccountset.h"

#include <QtTest>

#include <future>
#include <memory>

using namespace salesinvoice;

namespace {

const QString kClerk = QStringLiteral("张三");
// Ten characters, which is as wide as the register takes a date: everyTextOfARowHasAWidth() adds
// one blank and expects a refusal.
const QString kDate = QStringLiteral("2024-03-15");

// Builds an entry with edition, type and remark already filled in, so a test names only what it is
// about. The remark "首批" matters to later checks: row() returns it unchanged as long as no state
// change has touched the number.
InvoiceGroupEntry group(const QString &name, const QString &start, const QString &end,
                        const QString &copies = QStringLiteral("3"))
{
    // The values are matched to the fields by position, so their order must follow the declaration
    // of InvoiceGroupEntry.
    return InvoiceGroupEntry{
        QStringLiteral("01"),  QStringLiteral("默认版别"), name, QStringLiteral("普通发票"), copies, start, end,
        QStringLiteral("首批")};
}

} // namespace

class TstInvoiceRegisterStore : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void editionsOfTheTemplate();
    void registersEveryNumberOfTheGroup();
    void refusalsWriteNothing_data();
    void refusalsWriteNothing();
    void textsWiderThanTheRegisterHolds_data();
    void textsWiderThanTheRegisterHolds();
    void everyTextOfARowHasAWidth_data();
    void everyTextOfARowHasAWidth();
    void groupsMayCoverTheSameNumbers();
    void hostileGroupNameIsStoredAndDeletedAlone();
    void twoDesksRegisteringOneGroup();
    void stateChanges_data();
    void stateChanges();
    void deleteTakesUsedNumbersToo();

private:
    int count(const QString &group) const
    {
        // The name is bound as a parameter, so a group name containing quotes counts its own rows
        // and no others.
        return int(
            m_set->scalar(QStringLiteral("SELECT count(*) FROM 发票领用 WHERE 发票组 = ?"), {group}).toLongLong());
    }
    // Gives "state|remark" of one number. It needs the group as well as the number, because
    // several groups may hold the same number. A NULL in either column would turn the whole text
    // into NULL, which reads back as an empty string.
    QString row(const QString &group, const QString &number) const
    {
        return m_set
            ->scalar(QStringLiteral("SELECT 状态 || '|' || 备注 FROM 发票领用 WHERE 发票组 = ? AND 发票代码 = ?"),
                     {group, number})
            .toString();
    }

    // Lives from init() to cleanup(), that is for one test function or one of its data rows.
    std::unique_ptr<TestAccountSet> m_set;
};

void TstInvoiceRegisterStore::init()
{
    m_set = std::make_unique<TestAccountSet>();
}

void TstInvoiceRegisterStore::cleanup()
{
    // Without this, init() would build the next account set while the old one still exists, since
    // the assignment there frees the old object last.
    m_set.reset();
}

void TstInvoiceRegisterStore::editionsOfTheTemplate()
{
    // The code is stored with a trailing blank and the two other columns as NULL. The list must
    // return "02" without the blank and empty texts for the NULLs, next to the edition 01 that the
    // account set already has.
    m_set->exec(QStringLiteral("INSERT INTO 发票版别 (版别代码, 版别名称, 备注) VALUES ('02 ', NULL, NULL)"));
    const QList<InvoiceEdition> editions = invoiceEditions(m_set->connString());
    QCOMPARE(editions.size(), 2);
    QCOMPARE(editions[0].code, QStringLiteral("01"));
    QCOMPARE(editions[0].name, QStringLiteral("默认版别"));
    QCOMPARE(editions[1].code, QStringLiteral("02"));
    QCOMPARE(editions[1].name, QString());
    QCOMPARE(editions[1].remark, QString());
}

void TstInvoiceRegisterStore::registersEveryNumberOfTheGroup()
{
    // 份数 is not checked against the range: 10 for five numbers is stored as typed.
    QCOMPARE(registerInvoiceGroup(
                 m_set->connString(),
                 group(QStringLiteral(" G1 "), QStringLiteral("0001"), QStringLiteral("0005"), QStringLiteral("10")),
                 kClerk, kDate),
             RegisterGroupResult::Registered);
    // The group was entered as " G1 ", so finding all five rows under "G1" shows that the outer
    // blanks are dropped before writing.
    QCOMPARE(count(QStringLiteral("G1")), 5);
    // Number 0003 lies inside the range and was not typed. Its 领用人 is an empty text and not NULL,
    // otherwise the whole concatenation would be NULL; 领用时间 is NULL, which is why it needs
    // COALESCE.
    QCOMPARE(m_set
                 ->scalar(QStringLiteral(
                     "SELECT 版别代码 || '|' || 版别名称 || '|' || 发票代码 || '|' || 发票类别 || '|' || "
                     "CAST(份数 AS INTEGER) || '|' || 起始号 || '|' || 终止号 || '|' || 状态 || '|' || 领用人 || "
                     "'|' || 登记人 || '|' || 登记时间 || '|' || 备注 || '|' || COALESCE(领用时间, 'null') "
                     "FROM 发票领用 WHERE 发票组 = 'G1' AND 发票代码 = '0003'"))
                 .toString(),
             QStringLiteral("01|默认版别|0003|普通发票|10|0001|0005|登记||张三|2024-03-15|首批|null"));
    // The list's view carries the register's columns.
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT count(*) FROM 发票登记查询 WHERE 登记时间 = ?"), {kDate}).toInt(), 5);
}

void TstInvoiceRegisterStore::refusalsWriteNothing_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    QTest::addColumn<QString>("copies");
    QTest::addColumn<int>("result");
    // The copies are wrong here too, yet EmptyRange is expected: the range is judged before the
    // copies.
    QTest::newRow("end below start") << "0012"
                                     << "0001"
                                     << "abc" << int(RegisterGroupResult::EmptyRange);
    QTest::newRow("copies no number") << "1"
                                      << "3"
                                      << "abc" << int(RegisterGroupResult::CopiesNotNumber);
    QTest::newRow("start past 64 bits") << "99999999999999999999"
                                        << "1"
                                        << "3" << int(RegisterGroupResult::NumberOutOfRange);
    // 00000001 to 00100001 makes 100,001 numbers, one more than a group may have.
    QTest::newRow("one number past the group limit") << "00000001"
                                                     << "00100001"
                                                     << "3" << int(RegisterGroupResult::TooManyNumbers);
    // Both ends fit 64 bits, so this is refused for its size and not as NumberOutOfRange.
    QTest::newRow("the whole 64-bit range") << "-9223372036854775808"
                                            << "9223372036854775807"
                                            << "3" << int(RegisterGroupResult::TooManyNumbers);
}

void TstInvoiceRegisterStore::refusalsWriteNothing()
{
    QFETCH(QString, start);
    QFETCH(QString, end);
    QFETCH(QString, copies);
    QFETCH(int, result);
    QCOMPARE(
        int(registerInvoiceGroup(m_set->connString(), group(QStringLiteral("G1"), start, end, copies), kClerk, kDate)),
        result);
    QCOMPARE(count(QStringLiteral("G1")), 0);
    // The name stays free.
    QCOMPARE(registerInvoiceGroup(m_set->connString(),
                                  group(QStringLiteral("G1"), QStringLiteral("1"), QStringLiteral("2")), kClerk, kDate),
             RegisterGroupResult::Registered);
    // The group name alone decides: 5 and 6 are new numbers, but G1 exists already, so nothing is
    // added and the count stays at 2.
    QCOMPARE(registerInvoiceGroup(m_set->connString(),
                                  group(QStringLiteral("G1"), QStringLiteral("5"), QStringLiteral("6")), kClerk, kDate),
             RegisterGroupResult::GroupTaken);
    QCOMPARE(count(QStringLiteral("G1")), 2);
}

void TstInvoiceRegisterStore::textsWiderThanTheRegisterHolds_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    QTest::addColumn<QString>("remark");
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("rows");
    // Twenty characters with the value 1, the widest number text the register accepts.
    const QString widest = QString(19, QLatin1Char('0')) + QLatin1Char('1');
    // The character lies outside ASCII, so the limit of 200 is shown to count characters: in UTF-8
    // this text takes 600 bytes.
    const QString remark = QString(200, QChar(0x5907));
    const auto ok = int(RegisterGroupResult::Registered);
    const auto wide = int(RegisterGroupResult::NumberTooWide);
    // The value is only 1 and far inside 64 bits; it is the length of the typed text that gets it
    // refused.
    QTest::newRow("start of 40 digits") << "G1" << QString(39, QLatin1Char('0')) + QLatin1Char('1') << "3"
                                        << "" << wide << 0;
    // One zero in front of the 20 digits makes 21, so the end is measured as well as the start.
    QTest::newRow("end of 21 digits") << "G1"
                                      << "1" << QLatin1Char('0') + widest << "" << wide << 0;
    // Blanks in front of a number count towards its width: 21 characters are refused although the
    // number has a single digit.
    QTest::newRow("start of 20 blanks and a digit") << "G1" << QString(20, QLatin1Char(' ')) + QLatin1Char('1') << "3"
                                                    << "" << wide << 0;
    // A group name that is too long shares the result code NumberTooWide with the numbers.
    QTest::newRow("group of 21 characters") << QString(21, QLatin1Char('G')) << "1"
                                            << "3"
                                            << "" << wide << 0;
    QTest::newRow("remark of 201 characters")
        << "G1"
        << "1"
        << "3" << remark + QLatin1Char('x') << int(RegisterGroupResult::RemarkTooLong) << 0;
    // Replacing the last digit by 3 gives a range from 1 to 3 at full width, hence three rows.
    QTest::newRow("numbers of 20 digits")
        << "G1" << widest << QString(widest).replace(19, 1, QLatin1Char('3')) << "" << ok << 3;
    // The name has 22 characters as typed but 20 without its outer blanks, so it is trimmed before
    // it is measured.
    QTest::newRow("group of 20 between blanks")
        << QLatin1Char(' ') + QString(20, QLatin1Char('G')) + QLatin1Char(' ') << "1"
        << "3"
        << "" << ok << 3;
    QTest::newRow("remark of 200 characters") << "G1"
                                              << "1"
                                              << "3" << remark << ok << 3;
}

void TstInvoiceRegisterStore::textsWiderThanTheRegisterHolds()
{
    QFETCH(QString, name);
    QFETCH(QString, start);
    QFETCH(QString, end);
    QFETCH(QString, remark);
    QFETCH(int, result);
    QFETCH(int, rows);
    const InvoiceGroupEntry entry{QStringLiteral("01"),
                                  QStringLiteral("默认版别"),
                                  name,
                                  QStringLiteral("普通发票"),
                                  QStringLiteral("3"),
                                  start,
                                  end,
                                  remark};
    QCOMPARE(int(registerInvoiceGroup(m_set->connString(), entry, kClerk, kDate)), result);
    // Counts the whole table, because the group name differs between the rows and may be one that
    // was refused.
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT count(*) FROM 发票领用")).toInt(), rows);
    // The typed end can serve as the key here, since in the accepted rows it has the same width as
    // the start and so equals the last number written. The remark must come back complete, not
    // cut.
    if (rows > 0)
        QCOMPARE(m_set->scalar(QStringLiteral("SELECT 备注 FROM 发票领用 WHERE 发票代码 = ?"), {end}).toString(),
                 remark);
}

void TstInvoiceRegisterStore::everyTextOfARowHasAWidth_data()
{
    QTest::addColumn<QString>("editionCode");
    QTest::addColumn<QString>("editionName");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("clerk");
    QTest::addColumn<QString>("date");
    QTest::addColumn<int>("result");
    // The widths come from the store's own constants, so these rows move along when a limit
    // changes.
    const QString code(kMaxEditionCodeWidth, QLatin1Char('9'));
    const QString name(kMaxRegisterNameWidth, QChar(0x7248));
    const QString clerk(kMaxRegisterNameWidth, QChar(0x5f20));
    // Four characters are all a type may have: the row "type one past" adds a fifth and is
    // refused.
    const QString type = QStringLiteral("专用发票");
    const auto ok = int(RegisterGroupResult::Registered);
    QTest::newRow("every text at its width") << code << name << type << clerk << kDate << ok;
    QTest::newRow("edition code one past")
        << code + QLatin1Char('9') << name << type << clerk << kDate << int(RegisterGroupResult::EditionCodeTooWide);
    // Written as typed, so a trailing blank counts.
    QTest::newRow("edition code and a blank")
        << code + QLatin1Char(' ') << name << type << clerk << kDate << int(RegisterGroupResult::EditionCodeTooWide);
    QTest::newRow("edition name one past")
        << code << name + QChar(0x522b) << type << clerk << kDate << int(RegisterGroupResult::EditionNameTooWide);
    QTest::newRow("edition name as long as a cell takes") << code << QString(32767, QChar(0x7248)) << type << clerk
                                                          << kDate << int(RegisterGroupResult::EditionNameTooWide);
    QTest::newRow("type one past") << code << name << type + QLatin1Char('x') << clerk << kDate
                                   << int(RegisterGroupResult::TypeTooWide);
    QTest::newRow("clerk one past") << code << name << type << clerk + QChar(0x4e09) << kDate
                                    << int(RegisterGroupResult::ClerkTooWide);
    // The added blank makes eleven characters, so the date is not trimmed before it is measured.
    QTest::newRow("date one past") << code << name << type << clerk << kDate + QLatin1Char(' ')
                                   << int(RegisterGroupResult::DateTooWide);
}

void TstInvoiceRegisterStore::everyTextOfARowHasAWidth()
{
    QFETCH(QString, editionCode);
    QFETCH(QString, editionName);
    QFETCH(QString, type);
    QFETCH(QString, clerk);
    QFETCH(QString, date);
    QFETCH(int, result);
    // Group, range, copies and remark stay acceptable, so a refusal can come only from the text
    // under test. Clerk and date are not part of the entry and go to registerInvoiceGroup() as
    // arguments.
    InvoiceGroupEntry entry = group(QStringLiteral("G1"), QStringLiteral("1"), QStringLiteral("3"));
    entry.editionCode = editionCode;
    entry.editionName = editionName;
    entry.type = type;
    QCOMPARE(int(registerInvoiceGroup(m_set->connString(), entry, clerk, date)), result);
    // A refused row ends here, after the check that none of the three numbers was written.
    if (result != int(RegisterGroupResult::Registered)) {
        QCOMPARE(m_set->scalar(QStringLiteral("SELECT count(*) FROM 发票领用")).toInt(), 0);
        return;
    }
    QCOMPARE(count(QStringLiteral("G1")), 3);
    // Reads the five texts back joined by bars, which shows that texts at their full width are
    // stored without loss.
    QCOMPARE(m_set
                 ->scalar(QStringLiteral("SELECT 版别代码 || '|' || 版别名称 || '|' || 发票类别 || '|' || 登记人 || "
                                         "'|' || 登记时间 FROM 发票领用 WHERE 发票组 = 'G1' AND 发票代码 = '3'"))
                 .toString(),
             QStringList({editionCode, editionName, type, clerk, date}).join(QLatin1Char('|')));
}

void TstInvoiceRegisterStore::groupsMayCoverTheSameNumbers()
{
    for (const QString &name : {QStringLiteral("A"), QStringLiteral("B")})
        QCOMPARE(registerInvoiceGroup(m_set->connString(), group(name, QStringLiteral("1"), QStringLiteral("3")),
                                      kClerk, kDate),
                 RegisterGroupResult::Registered);
    // Number 2 exists once in A and once in B: a number is unique only within its group, so
    // statements about one number must name the group too.
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT count(*) FROM 发票领用 WHERE 发票代码 = '2'")).toInt(), 2);
}

void TstInvoiceRegisterStore::hostileGroupNameIsStoredAndDeletedAlone()
{
    // Pasted into an SQL string, this name would close the quotes and add a condition that is true
    // for every row. G2 is registered beside it to show whether a statement reaches beyond its own
    // group.
    const QString hostile = QStringLiteral("x' or '1'='1");
    QCOMPARE(registerInvoiceGroup(m_set->connString(), group(hostile, QStringLiteral("1"), QStringLiteral("2")), kClerk,
                                  kDate),
             RegisterGroupResult::Registered);
    QCOMPARE(registerInvoiceGroup(m_set->connString(),
                                  group(QStringLiteral("G2"), QStringLiteral("1"), QStringLiteral("2")), kClerk, kDate),
             RegisterGroupResult::Registered);
    QCOMPARE(count(hostile), 2);
    // With an empty number the change applies to the whole group, so both numbers are issued.
    QCOMPARE(changeInvoiceState(m_set->connString(), RegisterChange::Issue, {}, hostile), 2);
    QCOMPARE(row(QStringLiteral("G2"), QStringLiteral("1")), QStringLiteral("登记|首批"));
    QCOMPARE(deleteInvoiceGroup(m_set->connString(), hostile), 2);
    QCOMPARE(count(hostile), 0);
    QCOMPARE(count(QStringLiteral("G2")), 2);
}

void TstInvoiceRegisterStore::twoDesksRegisteringOneGroup()
{
    // The first desk has written the group's first number and not yet committed; the second desk
    // saves the same new group meanwhile and waits for it (the row lock on PostgreSQL, the write lock
    // on SQLite).
    Db first(m_set->connString());
    // Declared before the transaction, and so destroyed after it. The future of std::async waits
    // for its task when destroyed, and the task waits for the transaction; in the opposite order a
    // failed check below would hang the test.
    std::future<RegisterGroupResult> second;
    {
        Transaction tx(first);
        first.exec(QStringLiteral("INSERT INTO 发票领用 (发票代码, 发票组, 状态) VALUES ('0001', 'G1', '登记')"));
        // The worker gets its own copy of the string, so it does not touch m_set from another
        // thread.
        const QString conn = m_set->connString();
        // The async policy forces a separate thread. A deferred task would not start before get(),
        // and wait_for() would then report deferred instead of timeout.
        second = std::async(std::launch::async, [conn] {
            return registerInvoiceGroup(
                conn, group(QStringLiteral("G1"), QStringLiteral("0001"), QStringLiteral("0003")), kClerk, kDate);
        });
        // Still running after 300 ms means that the second desk is waiting for the first and has
        // not decided yet.
        QCOMPARE(second.wait_for(std::chrono::milliseconds(300)), std::future_status::timeout);
        tx.commit();
    }
    // Once the commit is through, the second desk finds G1 in use. The one row counted next is the
    // first desk's, so none of the second desk's three numbers was written.
    QCOMPARE(second.get(), RegisterGroupResult::GroupTaken);
    QCOMPARE(count(QStringLiteral("G1")), 1);
}

void TstInvoiceRegisterStore::stateChanges_data()
{
    QTest::addColumn<int>("change");
    QTest::addColumn<QString>("before");
    QTest::addColumn<int>("changed");
    QTest::addColumn<QString>("after");

    const QStringList states = {QStringLiteral("登记"), QStringLiteral("领用"), QStringLiteral("挂失"),
                                QStringLiteral("作废"), QStringLiteral("已开")};
    // One kind of change with the states it may start from. The marker is both the new state and
    // the word written into the remark.
    struct Change {
        const char *name;
        RegisterChange change;
        QString marker;
        QStringList allowed;
    };
    // "重开" is the only change allowed from "挂失", "作废" and "已开", and it leads back to "领用". It also
    // accepts a number that is already "领用": the state then stays the same, but the row counts as
    // changed and its remark is replaced.
    const QList<Change> changes = {
        {"挂失", RegisterChange::ReportLost, QStringLiteral("挂失"), {QStringLiteral("登记"), QStringLiteral("领用")}},
        {"作废", RegisterChange::Void, QStringLiteral("作废"), {QStringLiteral("登记"), QStringLiteral("领用")}},
        {"领用", RegisterChange::Issue, QStringLiteral("领用"), {QStringLiteral("登记")}},
        {"重开",
         RegisterChange::Reopen,
         QStringLiteral("领用"),
         {QStringLiteral("领用"), QStringLiteral("挂失"), QStringLiteral("作废"), QStringLiteral("已开")}},
    };
    // Four changes on five states make 20 rows. For example, "挂失" on "登记" expects one changed row
    // and "挂失|  挂失 ", while "挂失" on "作废" expects none and the untouched "作废|首批".
    for (const Change &c : changes)
        for (const QString &state : states) {
            const bool allowed = c.allowed.contains(state);
            QTest::addRow("%s on %s", c.name, qPrintable(state))
                << int(c.change) << state << (allowed ? 1 : 0)
                << (allowed ? c.marker + QStringLiteral("|  ") + c.marker + QLatin1Char(' ')
                            : state + QStringLiteral("|首批"));
        }
}

void TstInvoiceRegisterStore::stateChanges()
{
    QFETCH(int, change);
    QFETCH(QString, before);
    QFETCH(int, changed);
    QFETCH(QString, after);
    // Two numbers are registered so that the second can show whether a change aimed at the first
    // spills over. Their states are then set by SQL, because no change in the table leads to "已开".
    QCOMPARE(registerInvoiceGroup(m_set->connString(),
                                  group(QStringLiteral("G1"), QStringLiteral("1"), QStringLiteral("2")), kClerk, kDate),
             RegisterGroupResult::Registered);
    // Number 1 in the state under test; number 2 stays in "挂失", which no change but "重开" touches.
    m_set->exec(QStringLiteral("UPDATE 发票领用 SET 状态 = ? WHERE 发票代码 = '1'"), {before});
    m_set->exec(QStringLiteral("UPDATE 发票领用 SET 状态 = '挂失' WHERE 发票代码 = '2'"));
    // Number and group are both given, so at most one row can change. A state that does not allow
    // the change is reported as 0 changed rows.
    QCOMPARE(changeInvoiceState(m_set->connString(), RegisterChange(change), QStringLiteral("1"), QStringLiteral("G1")),
             changed);
    QCOMPARE(row(QStringLiteral("G1"), QStringLiteral("1")), after);
    // In the "重开" rows number 2 is in a state that would allow the change, so there it is the
    // number alone that keeps it out.
    QCOMPARE(row(QStringLiteral("G1"), QStringLiteral("2")), QStringLiteral("挂失|首批"));
}

void TstInvoiceRegisterStore::deleteTakesUsedNumbersToo()
{
    QCOMPARE(registerInvoiceGroup(m_set->connString(),
                                  group(QStringLiteral("G1"), QStringLiteral("1"), QStringLiteral("3")), kClerk, kDate),
             RegisterGroupResult::Registered);
    m_set->exec(QStringLiteral("UPDATE 发票领用 SET 状态 = '已开' WHERE 发票代码 = '2'"));
    // All three rows go, the used number 2 included: unlike a state change, the delete does not
    // look at the state.
    QCOMPARE(deleteInvoiceGroup(m_set->connString(), QStringLiteral("G1")), 3);
    QCOMPARE(deleteInvoiceGroup(m_set->connString(), QString()), 0);
    QCOMPARE(count(QStringLiteral("G1")), 0);
}

// Nothing here opens a window, so an application object without a GUI is enough.
QTEST_GUILESS_MAIN(TstInvoiceRegisterStore)
#include "tst_invoice_register_store.moc"
