/*
 * Tests the login against a real account set, first runLoginSequence as a whole and then the steps
 * CheckLogin, LoadCompanyInfo, LoadPeriodDates and loginConnString. Before each case init empties
 * the saved settings, fills PubVar and mdlLogin with sentinel values and builds a set with two
 * periods, one company row and two extra accounts. A login writes its fields in stages:
 * connection, year and rates, period bounds, account, system name. A case names the last stage it
 * reaches, and the sentinels reveal whether a later stage wrote something too early. Both globals
 * are shared by all tests, so the refill in init is what keeps them independent.
 */
#include <QRegularExpression>
#include <QSettings>
#include <QTest>

#include "client/shell/login/login_sequence.h"
#include "client/shell/login/login_store.h"
#include "client/shell/procedures/pubvar.h"
#include "client/shell/tests/shownboxes.h"
#include "platform/db/connstring.h"
#include "platform/db/passwordhash.h"
#include "platform/settings/settings.h"
#include "schema/schema.h"
#include "schema/testing/testaccountset.h"

#include <memory>

using namespace shell;

namespace {

// Fewer rounds than real passwords get, to keep the cases quick; the cost is part of the stored text.
constexpr int kQuickRounds = 1000;

// The beginning of a box as shownBoxes writes it; a case appends the message text to get the full
// expected string.
const QString kCaptionBox = QStringLiteral("进销存管理 | information | ");
const QString kLoginBox = QStringLiteral("登陆提示 | error | ");

// How far a login got before it stopped: each stage writes its own fields.
enum Reached { Nothing, Connection, YearAndRates, PeriodBounds, Account, Everything };

// Empties both the login's own settings and the store that holds the database login. A DbLogin
// saved by one case would otherwise change the connection string expected by another, even in a
// later run, because the files outlive the process.
void clearSettings()
{
    for (const QString &app : {loginSettingsApplication(), QStringLiteral("Tradivo")}) {
        QSettings store(QSettings::IniFormat, QSettings::UserScope, app);
        store.clear();
        // Writes the emptied store to disk at once, so that settings objects opened later do not
        // read the old values.
        store.sync();
    }
}

// The login keeps each value in a section with the same name as its key, hence the name given
// twice. A value that was not saved comes back empty and so compares equal to QString().
QString savedLoginSetting(const QString &name)
{
    return GetSetting(loginSettingsApplication(), name, name);
}

// Values no login writes, so every field a login reaches shows as changed.
void fillSentinels()
{
    // Starts from the defaults, so that members without a sentinel below are also free of values
    // from the previous case.
    PubVar = PubVarState{};
    PubVar.CurYear = 1999;
    PubVar.CurPeriod = 99;
    PubVar.ConnString = QStringLiteral("old conn");
    PubVar.BusinessDate = QStringLiteral("old date");
    PubVar.PeriodFromDate = QStringLiteral("old from");
    PubVar.PeriodToDate = QStringLiteral("old to");
    PubVar.OperatorName = QStringLiteral("old operator");
    PubVar.LoginAccount = QStringLiteral("old account");
    PubVar.SystemName = QStringLiteral("old system");
    PubVar.SaleTaxRate = 5;
    PubVar.PurTaxRate = 6;
    mdlLogin::LoginServer = QStringLiteral("old server");
    mdlLogin::LoginDatabase = QStringLiteral("old database");
}

// Takes a snapshot of the login's fields as text, so that strings, integers and rates can be
// compared in one loop; a rate of 17.0 appears as "17". The keys must stay the same as those in
// the stage table of sequenceStopsAtFailedTest, which looks values up by them.
QMap<QString, QString> loginFields()
{
    return {{QStringLiteral("LoginServer"), mdlLogin::LoginServer},
            {QStringLiteral("LoginDatabase"), mdlLogin::LoginDatabase},
            {QStringLiteral("ConnString"), PubVar.ConnString},
            {QStringLiteral("CurYear"), QString::number(PubVar.CurYear)},
            {QStringLiteral("CurPeriod"), QString::number(PubVar.CurPeriod)},
            {QStringLiteral("BusinessDate"), PubVar.BusinessDate},
            {QStringLiteral("SaleTaxRate"), QString::number(PubVar.SaleTaxRate)},
            {QStringLiteral("PurTaxRate"), QString::number(PubVar.PurTaxRate)},
            {QStringLiteral("PeriodFromDate"), PubVar.PeriodFromDate},
            {QStringLiteral("PeriodToDate"), PubVar.PeriodToDate},
            {QStringLiteral("OperatorName"), PubVar.OperatorName},
            {QStringLiteral("LoginAccount"), PubVar.LoginAccount},
            {QStringLiteral("SystemName"), PubVar.SystemName}};
}

} // namespace

// Qt Test runs init and cleanup around each data row, so a case may drop a table, change an
// account or save settings without affecting the next one.
class TstLogin : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void sequenceStopsAtFailedTest_data();
    void sequenceStopsAtFailedTest();
    void databaseFailureLeavesLoginOpen_data();
    void databaseFailureLeavesLoginOpen();
    void refusedDatabaseLoginIsNotShown();
    void successfulLoginUpdatesSchemaAndSettings();
    void newerAccountSetIsUsedAsItIs();

    void checkLogin_data();
    void checkLogin();
    void plainPasswordIsReplacedByHash();
    void seededAdministratorLogsIn();
    void companyRates_data();
    void companyRates();
    void periodDates();
    void periodBoundsReadAsDates_data();
    void periodBoundsReadAsDates();
    void connStringUsesDatabaseLoginSettings_data();
    void connStringUsesDatabaseLoginSettings();

private:
    void addAccount(const QString &useri, const QString &password, const QString &name, const QString &pause);
    LoginInput input(const QString &account, const QString &password, const QDate &date, const QString &year,
                     const QString &period) const;

    // Owned for the length of one case: built in init, released in cleanup.
    std::unique_ptr<TestAccountSet> m_set;
};

void TstLogin::initTestCase()
{
    qInfo("backend: %s", qPrintable(TestAccountSet::backendName()));
}

void TstLogin::init()
{
    clearSettings();
    fillSentinels();
    m_set = std::make_unique<TestAccountSet>();
    // February and March 2024 are the only periods given here. Other tests rely on that: April is
    // added by periodBoundsReadAsDates, and May serves as the undefined period.
    for (const QVariantList &row : {QVariantList{2024, 2, QStringLiteral("2024-02-01"), QStringLiteral("2024-02-29")},
                                    QVariantList{2024, 3, QStringLiteral("2024-03-01"), QStringLiteral("2024-03-31")}})
        m_set->exec(QStringLiteral("INSERT INTO AccDateSet (iyear, iperiod, FromDate, ToDate) VALUES (?, ?, ?, ?)"),
                    row);
    // The two rates differ from each other and from the sentinels 5 and 6, so swapped or untouched
    // fields would be noticed.
    m_set->exec(QStringLiteral("INSERT INTO B_CstmInfor (CstmName, saletax, PurTax) VALUES (?, ?, ?)"),
                {QStringLiteral("本公司"), 17.0, 13.0});
    // Despite the column's name, "Y" in pause means the account may log in and "N" means it is
    // disabled.
    addAccount(QStringLiteral("clerk"), QStringLiteral("Secret1"), QStringLiteral("张三"), QStringLiteral("Y"));
    addAccount(QStringLiteral("paused"), QStringLiteral("pw"), QStringLiteral("李四"), QStringLiteral("N"));
}

void TstLogin::cleanup()
{
    m_set.reset();
}

// Stores the account with a hashed password. The useri column is the name typed at login, while
// username is the operator's name shown afterwards. The userid is the same for each account added
// here, so these tests must not tell accounts apart by it.
void TstLogin::addAccount(const QString &useri, const QString &password, const QString &name, const QString &pause)
{
    m_set->exec(
        QStringLiteral("INSERT INTO sysadmfile (userid, username, useri, pwdi, deptid, pause, UnlockPwd) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?)"),
        {QStringLiteral("010"), name, useri, PasswordHash::hash(password, kQuickRounds), QString(), pause, QString()});
}

// Builds the input of a login whose connection works. The server and database names are only text
// beside connString, which alone leads to the test set, so a case can change the names without
// losing the connection.
LoginInput TstLogin::input(const QString &account, const QString &password, const QDate &date, const QString &year,
                           const QString &period) const
{
    LoginInput in;
    in.server = QStringLiteral("dbhost");
    in.database = QStringLiteral("acct2024");
    in.connString = m_set->connString();
    in.account = account;
    in.password = password;
    in.date = date;
    in.year = year;
    in.period = period;
    return in;
}

// The boxes column lists the expected messages in order, and reached names the last stage whose
// fields must have changed. Together the rows show the order of the checks, since a later failure
// leaves more fields written.
void TstLogin::sequenceStopsAtFailedTest_data()
{
    QTest::addColumn<QString>("server");
    QTest::addColumn<QString>("database");
    QTest::addColumn<QString>("account");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("year");
    QTest::addColumn<QString>("period");
    QTest::addColumn<QStringList>("boxes");
    QTest::addColumn<int>("reached");

    const QString db = QStringLiteral("acct2024");
    const QString srv = QStringLiteral("dbhost");
    const QString clerk = QStringLiteral("clerk");
    const QString pw = QStringLiteral("Secret1");
    const QString y = QStringLiteral("2024");
    const QString p3 = QStringLiteral("3");
    const QDate mid(2024, 3, 15);
    const QStringList none;
    const QStringList outside{kCaptionBox + QStringLiteral("所选日期不在该会计期内请重新选择！")};

    QTest::newRow("all tests pass") << srv << db << clerk << pw << mid << y << p3 << none << int(Everything);
    QTest::newRow("server empty") << QString() << db << clerk << pw << mid << y << p3
                                  << QStringList{kCaptionBox + QStringLiteral("请先指明服务器、数据库")}
                                  << int(Nothing);
    QTest::newRow("database empty") << srv << QString() << clerk << pw << mid << y << p3
                                    << QStringList{kCaptionBox + QStringLiteral("请先指明服务器、数据库")}
                                    << int(Nothing);
    // The check is for empty text without trimming, so blanks pass. The login then succeeds
    // because the connection string does not depend on these two names.
    QTest::newRow("blank server and database pass the test")
        << QStringLiteral("  ") << QStringLiteral(" ") << clerk << pw << mid << y << p3 << none << int(Everything);
    // The account and the period are tested after the connection fields have been written, so
    // these refusals already count as Connection, unlike the empty server above.
    QTest::newRow("account empty") << srv << db << QString() << pw << mid << y << p3
                                   << QStringList{kCaptionBox + QStringLiteral("请指明帐号")} << int(Connection);
    QTest::newRow("no year") << srv << db << clerk << pw << mid << QString() << p3
                             << QStringList{kCaptionBox + QStringLiteral("没有选择会计期! ")} << int(Connection);
    QTest::newRow("no period") << srv << db << clerk << pw << mid << y << QString()
                               << QStringList{kCaptionBox + QStringLiteral("没有选择会计期! ")} << int(Connection);
    // Year, period and rates are written before the bounds are looked up. May has no row, so the
    // loading step shows its own box and the sequence adds a second one.
    QTest::newRow("period not defined")
        << srv << db << clerk << pw << QDate(2024, 5, 10) << y << QStringLiteral("5")
        << QStringList{QStringLiteral("提示 | information | 系统没有定义会计期！"),
                       kCaptionBox + QStringLiteral("系统没有初始会计期日期请初始化后登陆本系统！")}
        << int(YearAndRates);
    // Both ends of the period belong to it: March 1 and March 31 are accepted, while February 29
    // and April 1 in the rows below are refused.
    QTest::newRow("first day of the period")
        << srv << db << clerk << pw << QDate(2024, 3, 1) << y << p3 << none << int(Everything);
    QTest::newRow("last day of the period")
        << srv << db << clerk << pw << QDate(2024, 3, 31) << y << p3 << none << int(Everything);
    QTest::newRow("day before the period")
        << srv << db << clerk << pw << QDate(2024, 2, 29) << y << p3 << outside << int(PeriodBounds);
    QTest::newRow("day after the period")
        << srv << db << clerk << pw << QDate(2024, 4, 1) << y << p3 << outside << int(PeriodBounds);
    // The date lies in March but period 2 is chosen. The bounds of February are loaded first and
    // then refuse the date, so PeriodFromDate and PeriodToDate do change.
    QTest::newRow("period picked by hand")
        << srv << db << clerk << pw << mid << y << QStringLiteral("2") << outside << int(PeriodBounds);
    // Name and password are checked only after the date has been accepted, so the period bounds
    // are already new when the account is refused.
    QTest::newRow("unknown account") << srv << db << QStringLiteral("nobody") << pw << mid << y << p3
                                     << QStringList{kLoginBox + QStringLiteral("账户名称不正确！")}
                                     << int(PeriodBounds);
    // Three blanks are not empty, so they pass the earlier test for an account and are turned down
    // only as an unknown name.
    QTest::newRow("blank account") << srv << db << QStringLiteral("   ") << pw << mid << y << p3
                                   << QStringList{kLoginBox + QStringLiteral("账户名称不正确！")} << int(PeriodBounds);
    QTest::newRow("password in other case")
        << srv << db << clerk << QStringLiteral("secret1") << mid << y << p3
        << QStringList{kLoginBox + QStringLiteral("密码不正确！")} << int(PeriodBounds);
    QTest::newRow("disabled account") << srv << db << QStringLiteral("paused") << QStringLiteral("pw") << mid << y << p3
                                      << QStringList{kLoginBox + QStringLiteral("该账户已停用，不能登录！")}
                                      << int(PeriodBounds);
    // The login ends with LoginAccount "clerk", as stored, and not with the capitals that were
    // typed.
    QTest::newRow("account in other case")
        << srv << db << QStringLiteral("CLERK") << pw << mid << y << p3 << none << int(Everything);
}

void TstLogin::sequenceStopsAtFailedTest()
{
    QFETCH(QString, server);
    QFETCH(QString, database);
    QFETCH(QString, account);
    QFETCH(QString, password);
    QFETCH(QDate, date);
    QFETCH(QString, year);
    QFETCH(QString, period);
    QFETCH(QStringList, boxes);
    QFETCH(int, reached);

    LoginInput in = input(account, password, date, year, period);
    // Replaces only the typed names; the working connection string from input stays.
    in.server = server;
    in.database = database;
    // Must be taken before the login runs, as it supplies the expected value of each field that
    // the case does not reach.
    const QMap<QString, QString> before = loginFields();
    MsgBoxScript script;
    expectBoxes(script, boxes.size());
    QCOMPARE(runLoginSequence(in), reached == Everything);
    QCOMPARE(shownBoxes(script), boxes);

    // Each stage's fields hold the new values once reached, and their former values otherwise.
    const bool secondPeriod = period == QLatin1String("2");
    // Pairs each stage with the values it writes, in the order of the enum. With reached at
    // PeriodBounds, the first three entries must show their new values, while the account and
    // system name must still be the sentinels.
    const QList<std::pair<Reached, QMap<QString, QString>>> stages{
        {Connection,
         {{QStringLiteral("LoginServer"), server},
          {QStringLiteral("LoginDatabase"), database},
          {QStringLiteral("ConnString"), m_set->connString()}}},
        {YearAndRates,
         {{QStringLiteral("CurYear"), year},
          {QStringLiteral("CurPeriod"), period},
          {QStringLiteral("BusinessDate"), date.toString(QStringLiteral("yyyy-MM-dd"))},
          {QStringLiteral("SaleTaxRate"), QStringLiteral("17")},
          {QStringLiteral("PurTaxRate"), QStringLiteral("13")}}},
        {PeriodBounds,
         {{QStringLiteral("PeriodFromDate"),
           secondPeriod ? QStringLiteral("2024-02-01") : QStringLiteral("2024-03-01")},
          {QStringLiteral("PeriodToDate"),
           secondPeriod ? QStringLiteral("2024-02-29") : QStringLiteral("2024-03-31")}}},
        {Account,
         {{QStringLiteral("OperatorName"), QStringLiteral("张三")},
          {QStringLiteral("LoginAccount"), QStringLiteral("clerk")}}},
        {Everything, {{QStringLiteral("SystemName"), QStringLiteral("进销存管理")}}}};
    const QMap<QString, QString> after = loginFields();
    for (const auto &[stage, values] : stages) {
        for (auto it = values.begin(); it != values.end(); ++it) {
            // Enum order decides: a stage up to and including the reached one is held to its new
            // value, a later one to the snapshot.
            const QString expected = reached >= stage ? it.value() : before.value(it.key());
            QVERIFY2(after.value(it.key()) == expected,
                     qPrintable(it.key() + QStringLiteral(": ") + after.value(it.key())));
        }
    }
    // Settings are saved only after a complete login. The user is saved as typed apart from outer
    // blanks, so CLERK stays in capitals here although PubVar.LoginAccount holds the stored
    // spelling.
    QCOMPARE(savedLoginSetting(QStringLiteral("USER")), reached == Everything ? account.trimmed() : QString());
}

// Breaks the account set at a different point in each row. The breakage is either the word
// "missing", for a catalog that does not exist, or an SQL statement run on the set. The tables are
// read in the order company, period, account, which is why dropping a later one lets the login get
// further.
void TstLogin::databaseFailureLeavesLoginOpen_data()
{
    QTest::addColumn<QString>("breakage");
    QTest::addColumn<int>("reached");
    QTest::newRow("account set missing") << QStringLiteral("missing") << int(Connection);
    QTest::newRow("company table missing") << QStringLiteral("DROP TABLE B_CstmInfor") << int(Connection);
    QTest::newRow("period table missing") << QStringLiteral("DROP TABLE AccDateSet") << int(YearAndRates);
    QTest::newRow("account table missing") << QStringLiteral("DROP TABLE sysadmfile") << int(PeriodBounds);
}

void TstLogin::databaseFailureLeavesLoginOpen()
{
    QFETCH(QString, breakage);
    QFETCH(int, reached);
    LoginInput in = input(QStringLiteral("clerk"), QStringLiteral("Secret1"), QDate(2024, 3, 15),
                          QStringLiteral("2024"), QStringLiteral("3"));
    if (breakage == QLatin1String("missing")) {
        ConnInfo info = m_set->info();
        // The changed name leads to a set that was not created, so the connection itself fails at
        // the first query.
        info.catalog += QStringLiteral("_missing");
        in.connString = buildConnString(info);
    } else {
        m_set->exec(breakage);
    }
    MsgBoxScript script;
    expectBoxes(script, 1);
    QVERIFY(!runLoginSequence(in));
    // One box: the database's own text with the login's caption; none of the refusals follows it.
    QCOMPARE(script.boxes().size(), 1);
    QCOMPARE(script.boxes().first().title, QStringLiteral("进销存管理"));
    QCOMPARE(script.boxes().first().icon, MsgBoxIcon::Information);
    QVERIFY(!script.boxes().first().text.isEmpty());
    // The year is written before the company row is read, so it is new even in the rows marked
    // Connection, where the rates could not be loaded.
    QCOMPARE(PubVar.CurYear, qint16(2024));
    // The rates are cleared before the query, so a failure leaves 0 and not the sentinel 5. An
    // earlier login's rate can therefore not survive into this one.
    QCOMPARE(PubVar.SaleTaxRate, reached >= YearAndRates ? 17.0 : 0.0);
    QCOMPARE(PubVar.PeriodToDate, reached >= PeriodBounds ? QStringLiteral("2024-03-31") : QStringLiteral("old to"));
    QCOMPARE(PubVar.OperatorName, QStringLiteral("old operator"));
    QCOMPARE(PubVar.SystemName, QStringLiteral("old system"));
    // A failed login must leave the saved server alone, as the next login would otherwise be
    // offered one that did not work.
    QCOMPARE(savedLoginSetting(QStringLiteral("SERVER")), QString());
}

// The server's own error text names the database user, and the login shows that text to the
// operator. The test makes sure that the name is masked before it appears.
void TstLogin::refusedDatabaseLoginIsNotShown()
{
    // SQLite opens a file without asking for a user, so there is no refusal to provoke with that
    // backend.
    if (m_set->backend() != Backend::PostgreSQL)
        QSKIP("only a database server refuses a login");
    ConnInfo info = m_set->info();
    // User and password are the same text, so a single search of the message covers both.
    info.user = QStringLiteral("riravorez");
    info.password = QStringLiteral("riravorez");
    LoginInput in = input(QStringLiteral("clerk"), QStringLiteral("Secret1"), QDate(2024, 3, 15),
                          QStringLiteral("2024"), QStringLiteral("3"));
    in.connString = buildConnString(info);
    MsgBoxScript script;
    expectBoxes(script, 1);
    QVERIFY(!runLoginSequence(in));
    QCOMPARE(script.boxes().size(), 1);
    const QString text = script.boxes().first().text;
    QVERIFY2(!text.contains(QStringLiteral("riravorez")) && text.contains(QStringLiteral("\"****\"")),
             qPrintable(text));
}

// Covers what a complete login does beyond the fields: it brings the account set's schema up to
// date and saves the typed values for the next start.
void TstLogin::successfulLoginUpdatesSchemaAndSettings()
{
    const int last = schemaSteps().last().version;
    // Makes the set look one step behind. Only the record goes, the tables stay as that step left
    // them, so the last step has to bear being applied to a schema that already contains it.
    m_set->exec(QStringLiteral("DELETE FROM schema_version WHERE version = ?"), {last});
    // The blanks around account, server and database are deliberate: the checks below show where
    // they are kept and where they are cut off.
    LoginInput in = input(QStringLiteral(" clerk "), QStringLiteral("Secret1"), QDate(2024, 3, 15),
                          QStringLiteral("2024"), QStringLiteral("3"));
    in.server = QStringLiteral(" dbhost ");
    in.database = QStringLiteral("acct2024 ");
    MsgBoxScript script;
    QVERIFY(runLoginSequence(in));
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT count(*) FROM schema_version WHERE version = ?"), {last}).toInt(), 1);
    // An ordinary upgrade passes silently; a notice is left only for an account set newer than the
    // program.
    QCOMPARE(takeSchemaNotice(), QString());
    // The field in memory keeps the server as typed, while the saved setting has its outer blanks
    // removed.
    QCOMPARE(mdlLogin::LoginServer, QStringLiteral(" dbhost "));
    QCOMPARE(savedLoginSetting(QStringLiteral("SERVER")), QStringLiteral("dbhost"));
    QCOMPARE(savedLoginSetting(QStringLiteral("DATABASE")), QStringLiteral("acct2024"));
    QCOMPARE(savedLoginSetting(QStringLiteral("USER")), QStringLiteral("clerk"));
    // The version is saved as three groups of digits joined by hyphens, such as "1-0-12", and not
    // with dots.
    QVERIFY(QRegularExpression(QStringLiteral("^\\d+-\\d+-\\d+$"))
                .match(savedLoginSetting(QStringLiteral("ver")))
                .hasMatch());
    QCOMPARE(savedLoginSetting(QStringLiteral("path")), QCoreApplication::applicationDirPath());
}

void TstLogin::newerAccountSetIsUsedAsItIs()
{
    // A newer program has upgraded the account set: this one logs in, changes nothing, says so once.
    const int newer = schemaSteps().last().version + 1;
    // One above the highest version this program knows, which is all that marks the set as newer.
    m_set->exec(QStringLiteral("INSERT INTO schema_version (version, step, applied_at) VALUES (?, ?, ?)"),
                {newer, QStringLiteral("upgrade/next.sql"), QStringLiteral("2030-01-01 00:00:00")});
    // Counted after the extra row went in, so an equal count later means that the login neither
    // added nor removed a step.
    const int rows = m_set->scalar(QStringLiteral("SELECT count(*) FROM schema_version")).toInt();
    MsgBoxScript script;
    QVERIFY(runLoginSequence(input(QStringLiteral("clerk"), QStringLiteral("Secret1"), QDate(2024, 3, 15),
                                   QStringLiteral("2024"), QStringLiteral("3"))));
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT count(*) FROM schema_version")).toInt(), rows);
    // Taking the notice also clears it, so the second call has to return empty text.
    QCOMPARE(takeSchemaNotice(), newerAccountSetNotice());
    QCOMPARE(takeSchemaNotice(), QString());
}

void TstLogin::checkLogin_data()
{
    QTest::addColumn<QString>("account");
    QTest::addColumn<QString>("password");
    QTest::addColumn<LoginCheck>("check");
    QTest::newRow("right password") << QStringLiteral("clerk") << QStringLiteral("Secret1") << LoginCheck::Passed;
    QTest::newRow("account in capitals") << QStringLiteral("CLERK") << QStringLiteral("Secret1") << LoginCheck::Passed;
    // Blanks around the account are ignored, but a blank in the password counts, as the row with
    // the trailing blank shows.
    QTest::newRow("account with blanks around")
        << QStringLiteral(" clerk ") << QStringLiteral("Secret1") << LoginCheck::Passed;
    QTest::newRow("password in other case")
        << QStringLiteral("clerk") << QStringLiteral("SECRET1") << LoginCheck::WrongPassword;
    QTest::newRow("password with a trailing blank")
        << QStringLiteral("clerk") << QStringLiteral("Secret1 ") << LoginCheck::WrongPassword;
    QTest::newRow("empty password") << QStringLiteral("clerk") << QString() << LoginCheck::WrongPassword;
    QTest::newRow("unknown account") << QStringLiteral("clerk2") << QStringLiteral("Secret1")
                                     << LoginCheck::UnknownAccount;
    // Pasted into the SQL text, this name would match each row of the table. UnknownAccount shows
    // that it is compared as a plain value.
    QTest::newRow("quote in the account")
        << QStringLiteral("x' OR '1'='1") << QStringLiteral("Secret1") << LoginCheck::UnknownAccount;
    // The password is checked first. Only someone who knows it learns that the account is
    // disabled; with a wrong one the answer is WrongPassword, as in the next row.
    QTest::newRow("disabled, right password")
        << QStringLiteral("paused") << QStringLiteral("pw") << LoginCheck::Disabled;
    QTest::newRow("disabled, wrong password")
        << QStringLiteral("paused") << QStringLiteral("x") << LoginCheck::WrongPassword;
    // The column holds NULL here, and an empty input must not count as equal to it.
    QTest::newRow("no password stored") << QStringLiteral("nopwd") << QString() << LoginCheck::WrongPassword;
}

void TstLogin::checkLogin()
{
    QFETCH(QString, account);
    QFETCH(QString, password);
    QFETCH(LoginCheck, check);
    addAccount(QStringLiteral("nopwd"), QString(), QStringLiteral("王五"), QStringLiteral("Y"));
    // addAccount turns even an empty password into a hash, so the NULL has to be written
    // afterwards.
    m_set->exec(QStringLiteral("UPDATE sysadmfile SET pwdi = NULL WHERE useri = ?"), {QStringLiteral("nopwd")});

    // This overload takes the connection string and returns a LoginResult with the exact reason.
    // The one with two arguments, tested below, reads the connection from PubVar, shows the box
    // and returns only success or failure.
    const LoginResult result = CheckLogin(m_set->connString(), account, password);
    QCOMPARE(result.check, check);

    // The procedure over PubVar: the account's fields only on success, else one box.
    PubVar.ConnString = m_set->connString();
    MsgBoxScript script;
    expectBoxes(script, check == LoginCheck::Passed ? 0 : 1);
    QCOMPARE(CheckLogin(account, password), check == LoginCheck::Passed);
    if (check == LoginCheck::Passed) {
        // Holds for each passing row, whether the name was typed in capitals or with blanks,
        // because the stored spelling is what goes into PubVar.
        QCOMPARE(PubVar.LoginAccount, QStringLiteral("clerk"));
        QCOMPARE(PubVar.OperatorName, QStringLiteral("张三"));
    } else {
        QCOMPARE(script.boxes().first().title, QStringLiteral("登陆提示"));
        QCOMPARE(script.boxes().first().icon, MsgBoxIcon::Critical);
        QCOMPARE(PubVar.LoginAccount, QStringLiteral("old account"));
        QCOMPARE(PubVar.OperatorName, QStringLiteral("old operator"));
    }
}

// An account may still hold its password as plain text. The first successful login must replace it
// by a hash, and a failed one must leave it alone.
void TstLogin::plainPasswordIsReplacedByHash()
{
    // Written directly because addAccount would hash the password.
    m_set->exec(QStringLiteral("INSERT INTO sysadmfile (userid, username, useri, pwdi, pause) VALUES (?, ?, ?, ?, ?)"),
                {QStringLiteral("011"), QStringLiteral("赵六"), QStringLiteral("legacy"), QStringLiteral("Old pw"),
                 QStringLiteral("Y")});
    // Reads the column anew at each call, so the checks see what a login has just written.
    const auto stored = [this] {
        return m_set->scalar(QStringLiteral("SELECT pwdi FROM sysadmfile WHERE useri = ?"), {QStringLiteral("legacy")})
            .toString();
    };

    // Differs only in the case of one letter: plain text is compared exactly too, and the failed
    // attempt must not trigger the conversion.
    QCOMPARE(CheckLogin(m_set->connString(), QStringLiteral("legacy"), QStringLiteral("old pw")).check,
             LoginCheck::WrongPassword);
    QCOMPARE(stored(), QStringLiteral("Old pw"));

    QCOMPARE(CheckLogin(m_set->connString(), QStringLiteral("legacy"), QStringLiteral("Old pw")).check,
             LoginCheck::Passed);
    QVERIFY(PasswordHash::isHash(stored()));
    QVERIFY(PasswordHash::verify(QStringLiteral("Old pw"), stored()));

    // The hash now decides; its own text is no password.
    const QString hash = stored();
    // The second login goes through the hash and no longer through the plain text, and the same
    // password must still pass.
    QCOMPARE(CheckLogin(m_set->connString(), QStringLiteral("legacy"), QStringLiteral("Old pw")).check,
             LoginCheck::Passed);
    // If stored text were still compared directly, typing the hash itself would match.
    QCOMPARE(CheckLogin(m_set->connString(), QStringLiteral("legacy"), hash).check, LoginCheck::WrongPassword);
    // An existing hash is not written again at each login.
    QCOMPARE(stored(), hash);
}

// A new account set already contains the administrator, with the hash of an empty password. An
// empty input therefore passes, while the account's own name as password does not.
void TstLogin::seededAdministratorLogsIn()
{
    const QString stored =
        m_set->scalar(QStringLiteral("SELECT pwdi FROM sysadmfile WHERE useri = ?"), {QStringLiteral("admin")})
            .toString();
    QVERIFY(PasswordHash::isHash(stored));
    const LoginResult result = CheckLogin(m_set->connString(), QStringLiteral("admin"), QString());
    QCOMPARE(result.check, LoginCheck::Passed);
    QCOMPARE(result.operatorName, QStringLiteral("系统管理员"));
    QCOMPARE(result.account, QStringLiteral("admin"));
    QCOMPARE(CheckLogin(m_set->connString(), QStringLiteral("admin"), QStringLiteral("admin")).check,
             LoginCheck::WrongPassword);

    // Disabled from outside the user form, the administrator still logs in: nobody else could
    // enable it again. Only "admin" in these letters is the administrator.
    m_set->exec(QStringLiteral("UPDATE sysadmfile SET pause = 'N' WHERE useri = 'admin'"));
    // The exemption follows the stored name, so typing it in capitals still reaches the
    // administrator's row and passes.
    QCOMPARE(CheckLogin(m_set->connString(), QStringLiteral("ADMIN"), QString()).check, LoginCheck::Passed);
    // Shares the beginning of the name, which must not be enough for the exemption, so this
    // account is refused as disabled.
    addAccount(QStringLiteral("Admin2"), QStringLiteral("pw"), QStringLiteral("二"), QStringLiteral("N"));
    QCOMPARE(CheckLogin(m_set->connString(), QStringLiteral("Admin2"), QStringLiteral("pw")).check,
             LoginCheck::Disabled);
}

void TstLogin::companyRates_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<double>("saleTax");
    QTest::addColumn<double>("purTax");
    // An empty change leaves the set as init built it.
    QTest::newRow("own company") << QString() << 17.0 << 13.0;
    // A missing company row and rates that are NULL both give 0, and LoadCompanyInfo still returns
    // true, so neither stops a login.
    QTest::newRow("no company row") << QStringLiteral("DELETE FROM B_CstmInfor") << 0.0 << 0.0;
    QTest::newRow("rates not set") << QStringLiteral("UPDATE B_CstmInfor SET saletax = NULL, PurTax = NULL") << 0.0
                                   << 0.0;
    // Rates are not rounded to whole percents: 6.5 and 0.25 have to come back unchanged.
    QTest::newRow("fractional rates") << QStringLiteral("UPDATE B_CstmInfor SET saletax = 6.5, PurTax = 0.25") << 6.5
                                      << 0.25;
}

void TstLogin::companyRates()
{
    QFETCH(QString, change);
    QFETCH(double, saleTax);
    QFETCH(double, purTax);
    if (!change.isEmpty())
        m_set->exec(change);
    // The rates of an earlier login never carry over.
    PubVar.SaleTaxRate = 5;
    PubVar.PurTaxRate = 6;
    PubVar.ConnString = m_set->connString();
    MsgBoxScript script;
    QVERIFY(LoadCompanyInfo());
    QCOMPARE(PubVar.SaleTaxRate, saleTax);
    QCOMPARE(PubVar.PurTaxRate, purTax);
}

// Covers both forms of LoadPeriodDates: one is given a connection, year and period and returns the
// dates, the other takes them from PubVar, stores the dates there and shows a box if there are
// none.
void TstLogin::periodDates()
{
    const std::optional<PeriodDates> found = LoadPeriodDates(m_set->connString(), 2024, 2);
    QVERIFY(found);
    QCOMPARE(found->fromDate, QStringLiteral("2024-02-01"));
    QCOMPARE(found->toDate, QStringLiteral("2024-02-29"));
    // Period 2 exists only for 2024, so this fails if the year is left out of the lookup.
    QVERIFY(!LoadPeriodDates(m_set->connString(), 2023, 2));

    // A missing period keeps the former dates.
    PubVar.ConnString = m_set->connString();
    // The set has no period of 2025, so the lookup fails while the connection itself works.
    PubVar.CurYear = 2025;
    PubVar.CurPeriod = 2;
    MsgBoxScript script;
    expectBoxes(script, 1);
    QCOMPARE(LoadPeriodDates(), PeriodDatesLoad::Missing);
    QCOMPARE(shownBoxes(script), QStringList{QStringLiteral("提示 | information | 系统没有定义会计期！")});
    QCOMPARE(PubVar.PeriodFromDate, QStringLiteral("old from"));
    QCOMPARE(PubVar.PeriodToDate, QStringLiteral("old to"));
}

void TstLogin::periodBoundsReadAsDates_data()
{
    QTest::addColumn<QString>("storedFrom");
    QTest::addColumn<QString>("storedTo");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::newRow("as written by the system") << QStringLiteral("2024-04-01") << QStringLiteral("2024-04-30")
                                              << QStringLiteral("2024-04-01") << QStringLiteral("2024-04-30");
    // Month and day need two digits for the comparison as text. Unpadded, "2024-4-1" would sort
    // after "2024-04-15", because "4" is greater than "0", and a day in the middle of April would
    // seem to lie before the period.
    QTest::newRow("without leading zeros") << QStringLiteral("2024-4-1") << QStringLiteral("2024-4-30")
                                           << QStringLiteral("2024-04-01") << QStringLiteral("2024-04-30");
    // The time has to go: "2024-04-01" sorts before "2024-04-01 00:00:00", which would shut out
    // the first day.
    QTest::newRow("date-times") << QStringLiteral("2024-04-01 00:00:00") << QStringLiteral("2024-04-30 00:00:00")
                                << QStringLiteral("2024-04-01") << QStringLiteral("2024-04-30");
    QTest::newRow("slashes") << QStringLiteral("2024/04/01") << QStringLiteral("2024/4/30")
                             << QStringLiteral("2024-04-01") << QStringLiteral("2024-04-30");
    // Text that cannot be read as a date is returned without its outer blanks and is not treated
    // as an error.
    QTest::newRow("no date kept as stored") << QStringLiteral(" soon ") << QStringLiteral("2024-04-30")
                                            << QStringLiteral("soon") << QStringLiteral("2024-04-30");
}

// The business date is compared with the bounds as text, so the first day of a period stored as
// a date-time must still be inside it.
void TstLogin::periodBoundsReadAsDates()
{
    QFETCH(QString, storedFrom);
    QFETCH(QString, storedTo);
    QFETCH(QString, from);
    QFETCH(QString, to);
    // April is not among the periods from init, so this row is the only match for the lookup.
    m_set->exec(QStringLiteral("INSERT INTO AccDateSet (iyear, iperiod, FromDate, ToDate) VALUES (?, ?, ?, ?)"),
                {2024, 4, storedFrom, storedTo});
    const std::optional<PeriodDates> found = LoadPeriodDates(m_set->connString(), 2024, 4);
    QVERIFY(found);
    QCOMPARE(found->fromDate, from);
    QCOMPARE(found->toDate, to);
}

void TstLogin::connStringUsesDatabaseLoginSettings_data()
{
    QTest::addColumn<QString>("server");
    QTest::addColumn<QString>("login");
    QTest::addColumn<QString>("expected");
    // A port stays part of the data source. With no login saved in the settings, the built-in user
    // and password are used.
    QTest::newRow("server, fixed login") << QStringLiteral("dbhost:5433") << QString()
                                         << QStringLiteral("Provider=PostgreSQL;Data Source=dbhost:5433;Initial "
                                                           "Catalog=acct;User ID=riravorez;Password=riravorez");
    QTest::newRow("server, login from settings")
        << QStringLiteral("dbhost") << QStringLiteral("clerkdb")
        << QStringLiteral(
               "Provider=PostgreSQL;Data Source=dbhost;Initial Catalog=acct;User ID=clerkdb;Password=s3cret");
    // A path in place of a host name selects SQLite, and the saved database login is left out
    // because a file needs none.
    QTest::newRow("folder") << QStringLiteral("/srv/accountsets") << QStringLiteral("clerkdb")
                            << QStringLiteral("Provider=SQLite;Data Source=/srv/accountsets;Initial Catalog=acct");
}

void TstLogin::connStringUsesDatabaseLoginSettings()
{
    QFETCH(QString, server);
    QFETCH(QString, login);
    QFETCH(QString, expected);
    // An empty login column means that nothing is saved, and since init has emptied the store,
    // loginConnString then finds no login there.
    if (!login.isEmpty()) {
        SaveSetting(QStringLiteral("Tradivo"), QStringLiteral("Database"), QStringLiteral("DbLogin"), login);
        SaveSetting(QStringLiteral("Tradivo"), QStringLiteral("Database"), QStringLiteral("DbPassword"),
                    QStringLiteral("s3cret"));
    }
    QCOMPARE(loginConnString(server, QStringLiteral("acct")), expected);
}

// Creates the application object before the tests run; applicationDirPath, which the settings test
// compares with, depends on it.
QTEST_MAIN(TstLogin)
#include "tst_login.moc"
