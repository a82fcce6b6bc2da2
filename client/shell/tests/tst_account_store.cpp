/*
 * Exercises the free functions that manage users, passwords, departments and module rights by
 * running them against a test database and then reading the tables back with plain SQL. A new
 * account set is built before each test and dropped after it, so no test sees rows left by
 * another. Small helpers write starting rows directly, bypassing the functions under test, which
 * reach the same database through the set's connection string. Catalogue rows name the modules
 * that can be granted, and grant rows tie an account to a module within a subsystem.
 */
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "client/shell/accounts/department_store.h"
#include "client/shell/accounts/password_store.h"
#include "client/shell/accounts/rights_store.h"
#include "client/shell/accounts/user_store.h"
#include "platform/db/passwordhash.h"
#include "platform/workbook/xls_reader.h"
#include "schema/testing/testaccountset.h"

#include <memory>

using namespace shell;

namespace {

// Subsystem name shared by the catalogue and grant rows. The rows read from the workbook fixture
// are compared with it too, so it cannot change without that workbook.
const QString kSystem = QStringLiteral("进销存管理");

// TST_DATA_DIR has to be defined as a string literal, because it is joined to the slash at compile
// time.
QString fixture(const QString &name)
{
    return QStringLiteral(TST_DATA_DIR "/") + name;
}

} // namespace

// Qt Test runs the private slots by itself. A slot whose name ends in _data fills the table for
// the slot without that ending, which then runs once per row, with init() and cleanup() around
// every row.
class TstAccountStore : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void passwordIsTrimmedAndHashed();
    void passwordOfAGoneAccount();

    void nextUserCode_data();
    void nextUserCode();
    void incompleteUserIsNotSaved_data();
    void incompleteUserIsNotSaved();
    void newUserIsInserted();
    void existingAccountIsUpdated_data();
    void existingAccountIsUpdated();
    void untypedPasswordsAreKept();
    void adminCannotBeDeleted();
    void adminCannotBeDisabled_data();
    void adminCannotBeDisabled();
    void deletedAccountKeepsItsRights();
    void departmentEntries();

    void departmentCode_data();
    void departmentCode();
    void departmentIsOverwritten();

    void grantTwiceGivesOneRow();
    void grantOfAMissingModuleStoresNothing();
    void withdrawTouchesOnlyItsSubsystem();
    void deletedModuleKeepsItsGrants();
    void catalogueRowsStopAtEmptyColumnA();
    void reimportReplacesByModule();
    void failingRowRollsTheImportBack();
    void importFileName_data();
    void importFileName();

private:
    void addUser(const QString &code, const QString &account, const QString &password = {});
    void grant(const QString &account, const QString &system, const QString &module);
    void catalogue(const QString &right, const QString &module, const QString &system);
    QString storedPassword(const QString &account) const;
    int count(const QString &sql, const QVariantList &values = {}) const;

    // Holds a set only between init() and cleanup(). The const helpers can still run SQL through
    // it, since a const unique_ptr does not make its target const.
    std::unique_ptr<TestAccountSet> m_set;
};

void TstAccountStore::initTestCase()
{
    // Puts the database backend in the log, so that a failure can be matched to the backend it
    // happened on.
    qInfo("backend: %s", qPrintable(TestAccountSet::backendName()));
}

void TstAccountStore::init()
{
    // Tests rely on the state of a new set: one account, admin with code 001, and no departments
    // or grants. Counts such as "still 1 user" are that admin row.
    m_set = std::make_unique<TestAccountSet>();
    // The catalogue starts empty here, without the rights the seeds bring.
    m_set->exec(QStringLiteral("DELETE FROM SysClassDetail"));
}

void TstAccountStore::cleanup()
{
    // Qt Test calls this even when a comparison has ended the test early, so the set goes away
    // before the next row builds its own.
    m_set.reset();
}

// Writes the account without saveUser(), so tests of saveUser() start from a row it did not
// produce. The account is enabled (pause "Y"), and department and unlock password are left to the
// column defaults.
void TstAccountStore::addUser(const QString &code, const QString &account, const QString &password)
{
    m_set->exec(
        QStringLiteral("INSERT INTO sysadmfile (userid, username, useri, pwdi, pause) VALUES (?, ?, ?, ?, ?)"),
        {code, account + QStringLiteral("名"), account, PasswordHash::hash(password, 1000), QStringLiteral("Y")});
}

// Needs neither an account nor a catalogue row. The class name is made from the module, so 采购合同 is
// stored as Frm采购合同; reimportReplacesByModule() looks for exactly that text.
void TstAccountStore::grant(const QString &account, const QString &system, const QString &module)
{
    m_set->exec(QStringLiteral("INSERT INTO SysAdminDetail (UserID, SysName, Alias, Classname) VALUES (?, ?, ?, ?)"),
                {account, system, module, QStringLiteral("Frm") + module});
}

// The right goes into ClassName and the module into Alias. Values are stored as given, blanks
// included, which grantTwiceGivesOneRow() uses to pass a padded class name.
void TstAccountStore::catalogue(const QString &right, const QString &module, const QString &system)
{
    m_set->exec(QStringLiteral("INSERT INTO SysClassDetail (ClassName, Alias, SysName, REMARK) VALUES (?, ?, ?, ?)"),
                {right, module, system, QStringLiteral("备注")});
}

// Returns the stored text of the password column, not a password. Callers pass the account in its
// stored spelling.
QString TstAccountStore::storedPassword(const QString &account) const
{
    return m_set->scalar(QStringLiteral("SELECT pwdi FROM sysadmfile WHERE useri = ?"), {account}).toString();
}

int TstAccountStore::count(const QString &sql, const QVariantList &values) const
{
    return m_set->scalar(sql, values).toInt();
}

void TstAccountStore::passwordIsTrimmedAndHashed()
{
    addUser(QStringLiteral("002"), QStringLiteral("clerk"), QStringLiteral("old"));
    // The account is found despite the blanks and the capital letter. Of the password only the
    // outer blanks go: "  New Pw  " becomes "New Pw", with the inner blank kept.
    QCOMPARE(changePassword(m_set->connString(), QStringLiteral(" Clerk "), QStringLiteral("  New Pw  ")),
             PasswordChange::Changed);
    const QString stored = storedPassword(QStringLiteral("clerk"));
    // Checks the form first, so a password written as plain text fails here.
    QVERIFY(PasswordHash::isHash(stored));
    QVERIFY(PasswordHash::verify(QStringLiteral("New Pw"), stored));
    QVERIFY(!PasswordHash::verify(QStringLiteral("old"), stored));
}

void TstAccountStore::passwordOfAGoneAccount()
{
    QCOMPARE(changePassword(m_set->connString(), QStringLiteral("nobody"), QStringLiteral("x")),
             PasswordChange::NoAccount);
    // Only admin is left in the table, so the failed change did not create the account either.
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM sysadmfile")), 1);
}

void TstAccountStore::nextUserCode_data()
{
    QTest::addColumn<QStringList>("codes"); // besides admin's "001"
    QTest::addColumn<QString>("next");
    QTest::newRow("only admin") << QStringList{} << QStringLiteral("002");
    // The largest code counts, not the first free one: 001, 003 and 005 give 5 + 1 = 6, padded to
    // 006, although 002 and 004 are unused.
    QTest::newRow("gap keeps the largest")
        << QStringList{QStringLiteral("005"), QStringLiteral("003")} << QStringLiteral("006");
    // As text "999" sorts after "1000" and would lead to 1000, which is taken. As numbers the
    // largest is 1000, so the next is 1001; three digits are a minimum width, not a limit.
    QTest::newRow("numbers, not texts") << QStringList{QStringLiteral("999"), QStringLiteral("1000")}
                                        << QStringLiteral("1001");
    // A stored code without leading zeros still counts: 9 + 1 is 10, written as 010.
    QTest::newRow("short code") << QStringList{QStringLiteral("9")} << QStringLiteral("010");
    // Such a code is passed over, which leaves admin's 001 as the largest.
    QTest::newRow("a code that is no number") << QStringList{QStringLiteral("zz9")} << QStringLiteral("002");
}

void TstAccountStore::nextUserCode()
{
    QFETCH(QStringList, codes);
    QFETCH(QString, next);
    // The index gives every row its own account name (user0, user1), as only the codes matter
    // here.
    for (int i = 0; i < codes.size(); ++i)
        addUser(codes[i], QStringLiteral("user%1").arg(i));
    // The leading :: is needed because the test slot of the same name hides the free function
    // inside the class.
    QCOMPARE(::nextUserCode(m_set->connString()), next);
}

void TstAccountStore::incompleteUserIsNotSaved_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("account");
    // Each row leaves out just one field, so each of the three checks is proved alone. Text made
    // only of blanks counts as missing.
    QTest::newRow("no code") << QStringLiteral("  ") << QStringLiteral("张三") << QStringLiteral("zhang");
    QTest::newRow("no name") << QStringLiteral("002") << QString() << QStringLiteral("zhang");
    QTest::newRow("no account") << QStringLiteral("002") << QStringLiteral("张三") << QStringLiteral(" ");
}

void TstAccountStore::incompleteUserIsNotSaved()
{
    QFETCH(QString, code);
    QFETCH(QString, name);
    QFETCH(QString, account);
    // A password is given, so the refusal can only come from the code, name or account.
    UserInput user{code, name, account, QStringLiteral("pw"), {}, {}, true};
    QCOMPARE(saveUser(m_set->connString(), user), SaveUser::Incomplete);
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM sysadmfile")), 1);
}

void TstAccountStore::newUserIsInserted()
{
    // Every typed text carries blanks that must be gone in the stored row. The final false means
    // disabled and is stored as pause "N".
    UserInput user{QStringLiteral(" 002 "),
                   QStringLiteral(" 张三 "),
                   QStringLiteral(" zhang "),
                   QStringLiteral(" pw "),
                   std::nullopt,
                   QStringLiteral("D001 "),
                   false};
    QCOMPARE(saveUser(m_set->connString(), user), SaveUser::Inserted);
    const QList<UserRow> users = listUsers(m_set->connString());
    QCOMPARE(users.size(), 2);
    // The order of listUsers() is not relied on. The size check above ends the test unless there
    // are two rows, so both indexes exist here.
    const UserRow &row = users[0].useri == QLatin1String("zhang") ? users[0] : users[1];
    QCOMPARE(row.userid, QStringLiteral("002"));
    QCOMPARE(row.username, QStringLiteral("张三"));
    QCOMPARE(row.deptid, QStringLiteral("D001"));
    QCOMPARE(row.pause, QStringLiteral("N"));
    QVERIFY(PasswordHash::verify(QStringLiteral("pw"), storedPassword(QStringLiteral("zhang"))));
    // No unlock password typed: the new account gets the empty one.
    const QString unlock =
        m_set->scalar(QStringLiteral("SELECT UnlockPwd FROM sysadmfile WHERE useri = 'zhang'")).toString();
    QVERIFY(PasswordHash::verify(QString(), unlock));
}

void TstAccountStore::existingAccountIsUpdated_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("typed");
    QTest::newRow("same spelling") << QStringLiteral("clerk") << QStringLiteral("clerk");
    QTest::newRow("other letter case") << QStringLiteral("clerk") << QStringLiteral("CLERK");
    // Renamed to "ADMIN", the administrator would lose every right at the next login.
    QTest::newRow("administrator") << QStringLiteral("admin") << QStringLiteral(" ADMIN ");
}

void TstAccountStore::existingAccountIsUpdated()
{
    QFETCH(QString, stored);
    QFETCH(QString, typed);
    // Admin is already in the new set; adding it again would give two rows for one account.
    if (stored != QLatin1String("admin"))
        addUser(QStringLiteral("002"), stored, QStringLiteral("old"));
    // Read before the save, because the input below types a different code, 007, and the stored
    // one has to survive.
    const QString code =
        m_set->scalar(QStringLiteral("SELECT userid FROM sysadmfile WHERE useri = ?"), {stored}).toString();
    UserInput user{QStringLiteral("007"),    QStringLiteral("新名"), typed, QStringLiteral("new"),
                   QStringLiteral("unlock"), QStringLiteral("D002"), true};
    QCOMPARE(saveUser(m_set->connString(), user), SaveUser::Updated);
    // Both sides are put in capitals so that a second row in another spelling, such as CLERK
    // beside clerk, would be counted and give 2.
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM sysadmfile WHERE upper(useri) = upper(?)"), {stored}), 1);
    // An update ignores the typed code: clerk keeps 002 and admin 001. The lookups use the stored
    // spelling, since the typed one must not replace it.
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT userid FROM sysadmfile WHERE useri = ?"), {stored}).toString(), code);
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT username FROM sysadmfile WHERE useri = ?"), {stored}).toString(),
             QStringLiteral("新名"));
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT deptid FROM sysadmfile WHERE useri = ?"), {stored}).toString(),
             QStringLiteral("D002"));
    QVERIFY(PasswordHash::verify(QStringLiteral("new"), storedPassword(stored)));
}

void TstAccountStore::untypedPasswordsAreKept()
{
    addUser(QStringLiteral("002"), QStringLiteral("clerk"), QStringLiteral("secret"));
    // The marker is not a hash, so any hash written over it would show up in the comparison below.
    m_set->exec(QStringLiteral("UPDATE sysadmfile SET UnlockPwd = 'kept' WHERE useri = 'clerk'"));
    // Kept as stored text. Comparing it directly is stricter than verifying "secret", which a
    // newly written hash of the same password would pass as well.
    const QString before = storedPassword(QStringLiteral("clerk"));
    // For both passwords std::nullopt means "not typed, leave the column alone", while a string,
    // even a blank one, is stored as the new password.
    UserInput user{
        QStringLiteral("002"), QStringLiteral("改名"), QStringLiteral("clerk"), std::nullopt, std::nullopt, {}, true};
    QCOMPARE(saveUser(m_set->connString(), user), SaveUser::Updated);
    QCOMPARE(storedPassword(QStringLiteral("clerk")), before);
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT UnlockPwd FROM sysadmfile WHERE useri = 'clerk'")).toString(),
             QStringLiteral("kept"));

    // A password typed as nothing is a password too.
    user.password = QStringLiteral("  ");
    saveUser(m_set->connString(), user);
    QVERIFY(PasswordHash::verify(QString(), storedPassword(QStringLiteral("clerk"))));
}

void TstAccountStore::adminCannotBeDeleted()
{
    QCOMPARE(deleteUser(m_set->connString(), QStringLiteral("admin")), DeleteUser::Refused);
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM sysadmfile WHERE useri = 'admin'")), 1);
    // This check goes by exact spelling, so "Admin" is not covered. saveUser() differs: it ignores
    // letter case when it looks for the account.
    QVERIFY(!isUndeletableAccount(QStringLiteral("Admin")));
}

void TstAccountStore::adminCannotBeDisabled_data()
{
    QTest::addColumn<QString>("typed");
    QTest::newRow("as stored") << QStringLiteral("admin");
    QTest::newRow("in capitals") << QStringLiteral(" ADMIN ");
}

void TstAccountStore::adminCannotBeDisabled()
{
    QFETCH(QString, typed);
    // Name and password are changed along with the flag, so that a save carried out in part would
    // be noticed.
    UserInput user{
        QStringLiteral("001"), QStringLiteral("新名"), typed, QStringLiteral("new"), std::nullopt, {}, false};
    QCOMPARE(saveUser(m_set->connString(), user), SaveUser::AdminStaysEnabled);
    // Refused as a whole: nothing of the save is written.
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT pause FROM sysadmfile WHERE useri = 'admin'")).toString(),
             QStringLiteral("Y"));
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT username FROM sysadmfile WHERE useri = 'admin'")).toString(),
             QStringLiteral("系统管理员"));
    // The account still has the password it started with, not "new".
    QVERIFY(PasswordHash::verify(QString(), storedPassword(QStringLiteral("admin"))));

    // Another account may be disabled.
    addUser(QStringLiteral("002"), QStringLiteral("clerk"));
    // The input still holds code 001, which belongs to admin. That does not matter, because
    // updating an existing account leaves its code as it is.
    user.useri = QStringLiteral("clerk");
    QCOMPARE(saveUser(m_set->connString(), user), SaveUser::Updated);
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT pause FROM sysadmfile WHERE useri = 'clerk'")).toString(),
             QStringLiteral("N"));
}

void TstAccountStore::deletedAccountKeepsItsRights()
{
    addUser(QStringLiteral("002"), QStringLiteral("clerk"));
    // Grants hold the account name in UserID, not the numeric code, hence "clerk" here and in the
    // count below rather than 002.
    grant(QStringLiteral("clerk"), kSystem, QStringLiteral("采购合同"));
    QCOMPARE(deleteUser(m_set->connString(), QStringLiteral("clerk")), DeleteUser::Deleted);
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM sysadmfile WHERE useri = 'clerk'")), 0);
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM SysAdminDetail WHERE UserID = 'clerk'")), 1);
}

void TstAccountStore::departmentEntries()
{
    // The second department has no name at all, to show how NULL is presented.
    m_set->exec(QStringLiteral("INSERT INTO DeptName (DeptID, DeptName) VALUES ('D001', '销售部'), ('D002', NULL)"));
    QStringList entries = ::departmentEntries(m_set->connString());
    // Sorted because the order of the returned entries is not part of what is tested.
    entries.sort();
    // A NULL name leaves the part after the separator empty; the code and separator are still
    // there.
    QCOMPARE(entries, (QStringList{QStringLiteral("D001  |  销售部"), QStringLiteral("D002  |  ")}));
    QCOMPARE(departmentEntry(m_set->connString(), QStringLiteral("D001")), QStringLiteral("D001  |  销售部"));
    // An unknown code gives an empty text, not the code followed by a bare separator.
    QCOMPARE(departmentEntry(m_set->connString(), QStringLiteral("D009")), QString());
}

void TstAccountStore::departmentCode_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("saved");
    // A code needs exactly four characters once outer blanks are removed.
    QTest::newRow("four letters") << QStringLiteral("D001") << true;
    QTest::newRow("four Chinese characters") << QStringLiteral("销售一部") << true;
    QTest::newRow("blanks around four") << QStringLiteral("  D001 ") << true;
    // Each of these characters takes two UTF-16 units, so QString::size() is 8 for four of them.
    // The length has to be counted in whole characters for this row to be saved.
    QTest::newRow("characters beyond the basic plane") << QStringLiteral("𠀀𠀁𠀂𠀃") << true;
    QTest::newRow("three") << QStringLiteral("D01") << false;
    QTest::newRow("five") << QStringLiteral("D0001") << false;
    QTest::newRow("empty") << QString() << false;
}

void TstAccountStore::departmentCode()
{
    QFETCH(QString, typed);
    QFETCH(bool, saved);
    QCOMPARE(saveDepartment(m_set->connString(), {typed, QStringLiteral("部门"), QString()}),
             saved ? SaveDepartment::Saved : SaveDepartment::BadCode);
    // The row must be stored under the trimmed code, so "  D001 " is looked up as D001.
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM DeptName WHERE DeptID = ?"), {typed.trimmed()}), saved ? 1 : 0);
    // The total also catches a refused code that was stored in some changed form, which the lookup
    // by code would miss.
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM DeptName")), saved ? 1 : 0);
}

void TstAccountStore::departmentIsOverwritten()
{
    QCOMPARE(
        saveDepartment(m_set->connString(), {QStringLiteral("D001"), QStringLiteral("销售部"), QStringLiteral("旧")}),
        SaveDepartment::Saved);
    // The blank is trimmed before the lookup, so this meets the existing D001. The whole row is
    // replaced: an empty name clears 销售部 instead of keeping it.
    QCOMPARE(saveDepartment(m_set->connString(), {QStringLiteral(" D001"), QString(), QStringLiteral(" 新 ")}),
             SaveDepartment::Saved);
    const QList<Department> departments = listDepartments(m_set->connString());
    QCOMPARE(departments.size(), 1);
    QCOMPARE(departments[0].name, QString());
    QCOMPARE(departments[0].remark, QStringLiteral("新"));
}

void TstAccountStore::grantTwiceGivesOneRow()
{
    // The padded class name has to reach the grant as FrmPurOrder, which the last comparison
    // checks.
    catalogue(QStringLiteral("  FrmPurOrder "), QStringLiteral("采购合同"), kSystem);
    catalogue(QStringLiteral("FrmFixPwd"), QStringLiteral("修改密码"), kSystem);
    const QStringList modules{QStringLiteral("采购合同"), QStringLiteral("修改密码")};
    QList<int> progress;
    // The second round grants what is already there and must replace those rows, not add to them.
    // No user row for clerk exists, so granting does not depend on one.
    for (int i = 0; i < 2; ++i) {
        QCOMPARE(grantRights(m_set->connString(), QStringLiteral("clerk"), kSystem, modules,
                             [&progress](int done) { progress.append(done); }),
                 GrantResult::Granted);
    }
    // The callback gets the number of modules finished so far, starting at 1, and the count begins
    // again with every call.
    QCOMPARE(progress, (QList<int>{1, 2, 1, 2}));
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM SysAdminDetail WHERE UserID = 'clerk'")), 2);
    // Rights stored for clerk are found under CLERK, so letter case does not matter in this
    // lookup.
    const QList<GrantedRight> rights = grantedRights(m_set->connString(), QStringLiteral("CLERK"));
    QCOMPARE(rights.size(), 2);
    QStringList classNames{rights[0].className, rights[1].className};
    classNames.sort();
    QCOMPARE(classNames, (QStringList{QStringLiteral("FrmFixPwd"), QStringLiteral("FrmPurOrder")}));
}

void TstAccountStore::grantOfAMissingModuleStoresNothing()
{
    catalogue(QStringLiteral("FrmPurOrder"), QStringLiteral("采购合同"), kSystem);
    grant(QStringLiteral("clerk"), kSystem, QStringLiteral("采购合同"));
    // Marks the existing grant, so that a replaced row can be told from the original; the row
    // count would be 1 in both cases.
    m_set->exec(QStringLiteral("UPDATE SysAdminDetail SET Remark = 'before'"));
    QString missing;
    // The order matters: the valid module comes first, so its grant has been replaced by the time
    // the missing one is met and there is something to undo.
    QCOMPARE(grantRights(m_set->connString(), QStringLiteral("clerk"), kSystem,
                         {QStringLiteral("采购合同"), QStringLiteral("已删除")}, {}, &missing),
             GrantResult::MissingModule);
    QCOMPARE(missing, QStringLiteral("已删除"));
    // The first module's replacement went back with the rest.
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT Remark FROM SysAdminDetail WHERE UserID = 'clerk'")).toString(),
             QStringLiteral("before"));
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM SysAdminDetail")), 1);
}

void TstAccountStore::withdrawTouchesOnlyItsSubsystem()
{
    // The three grants share a module name and differ by subsystem or account, so a removal that
    // ignored either would take too many rows.
    grant(QStringLiteral("clerk"), kSystem, QStringLiteral("报表"));
    grant(QStringLiteral("clerk"), QStringLiteral("财务系统"), QStringLiteral("报表"));
    grant(QStringLiteral("other"), kSystem, QStringLiteral("报表"));
    withdrawRights(m_set->connString(), QStringLiteral("clerk"), {{kSystem, QStringLiteral("报表")}});
    const QList<GrantedRight> rights = grantedRights(m_set->connString(), QStringLiteral("clerk"));
    // Only the grant for the named pair of subsystem and module is gone; the same module in 财务系统
    // stays.
    QCOMPARE(rights.size(), 1);
    QCOMPARE(rights[0].sysName, QStringLiteral("财务系统"));
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM SysAdminDetail WHERE UserID = 'other'")), 1);
}

void TstAccountStore::deletedModuleKeepsItsGrants()
{
    catalogue(QStringLiteral("FrmPurOrder"), QStringLiteral("采购合同"), kSystem);
    QVERIFY(grantRights(m_set->connString(), QStringLiteral("clerk"), kSystem, {QStringLiteral("采购合同")}) ==
            GrantResult::Granted);
    // The result tells whether a catalogue row was removed: true the first time, false when the
    // same module is deleted again.
    QVERIFY(deleteModule(m_set->connString(), {kSystem, QStringLiteral("采购合同")}));
    QVERIFY(!deleteModule(m_set->connString(), {kSystem, QStringLiteral("采购合同")}));
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM SysClassDetail")), 0);
    // The grant outlives its catalogue entry; deleteModule() removes rows from the catalogue only.
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM SysAdminDetail")), 1);
}

void TstAccountStore::catalogueRowsStopAtEmptyColumnA()
{
    QString error;
    const std::optional<Sheet> sheet = XlsReader::readFirstSheet(fixture(QStringLiteral("rights.xls")), &error);
    // On failure the reader's own message is shown, as an empty optional alone would not say why.
    QVERIFY2(sheet, qPrintable(error));
    const QList<CatalogueRow> rows = catalogueRows(*sheet);
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows[0].className, QStringLiteral("FrmPurOrder"));
    QCOMPARE(rows[0].alias, QStringLiteral("采购合同"));
    QCOMPARE(rows[0].sysName, kSystem);
    QCOMPARE(rows[0].remark, QStringLiteral("采购"));
    QCOMPARE(rows[1].className, QStringLiteral("FrmFixPwd"));
    QCOMPARE(rows[1].alias, QStringLiteral("修改密码"));
    // A row without a remark is still taken, with an empty text in its place.
    QCOMPARE(rows[1].remark, QString());

    // Cell (0, 0) is a heading and gives no row. The row below has text only in its second column;
    // since column A is empty there, reading ends before FrmX.
    Sheet headingsOnly;
    headingsOnly.setText(0, 0, QStringLiteral("序号"));
    headingsOnly.setText(1, 1, QStringLiteral("FrmX"));
    QVERIFY(catalogueRows(headingsOnly).isEmpty());
}

void TstAccountStore::reimportReplacesByModule()
{
    catalogue(QStringLiteral("FrmOld"), QStringLiteral("采购合同"), kSystem);
    // The same module name in another subsystem. Rows are replaced by subsystem and module
    // together, so this one has to stay.
    catalogue(QStringLiteral("FrmOther"), QStringLiteral("采购合同"), QStringLiteral("财务系统"));
    grant(QStringLiteral("clerk"), kSystem, QStringLiteral("采购合同"));
    const QList<CatalogueRow> rows{
        {QStringLiteral("FrmPurOrder"), QStringLiteral("采购合同"), kSystem, QStringLiteral("采购")},
        {QStringLiteral("FrmFixPwd"), QStringLiteral("修改密码"), kSystem, QString()}};
    importCatalogue(m_set->connString(), rows);
    // The second run must find and replace what the first one wrote.
    importCatalogue(m_set->connString(), rows);
    // Two imported rows plus the one in 财务系统. FrmOld is replaced in the first run, and the second
    // adds nothing.
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM SysClassDetail")), 3);
    QCOMPARE(m_set
                 ->scalar(QStringLiteral("SELECT ClassName FROM SysClassDetail WHERE SysName = ? AND Alias = ?"),
                          {kSystem, QStringLiteral("采购合同")})
                 .toString(),
             QStringLiteral("FrmPurOrder"));
    QCOMPARE(
        m_set->scalar(QStringLiteral("SELECT ClassName FROM SysClassDetail WHERE SysName = '财务系统'")).toString(),
        QStringLiteral("FrmOther"));
    // Grants keep the right's name they were given.
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT Classname FROM SysAdminDetail")).toString(),
             QStringLiteral("Frm采购合同"));
}

void TstAccountStore::failingRowRollsTheImportBack()
{
    catalogue(QStringLiteral("FrmOld"), QStringLiteral("采购合同"), kSystem);
    // Stands in for any database refusal in the middle of an import.
    m_set->exec(QStringLiteral("CREATE UNIQUE INDEX tst_one_class ON SysClassDetail (ClassName)"));
    // The first row replaces FrmOld, the second is new, and the third repeats the class name
    // FrmNew, which the unique index refuses. The failure thus comes after a replacement and an
    // insertion.
    const QList<CatalogueRow> rows{{QStringLiteral("FrmPurOrder"), QStringLiteral("采购合同"), kSystem, QString()},
                                   {QStringLiteral("FrmNew"), QStringLiteral("新模块"), kSystem, QString()},
                                   {QStringLiteral("FrmNew"), QStringLiteral("重复"), kSystem, QString()}};
    QList<int> progress;
    QVERIFY_THROWS_EXCEPTION(
        DbError, importCatalogue(m_set->connString(), rows, [&progress](int done) { progress.append(done); }));
    // Progress was reported for the two rows written before the failure, so a reported count does
    // not mean that the rows are kept.
    QCOMPARE(progress, (QList<int>{1, 2}));
    // The import is one transaction: FrmNew is gone and the replaced FrmOld is back.
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM SysClassDetail")), 1);
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT ClassName FROM SysClassDetail")).toString(),
             QStringLiteral("FrmOld"));
}

void TstAccountStore::importFileName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("exists");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("lower-case xls") << QStringLiteral("rights.xls") << true << true;
    // The ending is compared with its letter case, so this name is refused although the file
    // exists.
    QTest::newRow("upper-case XLS") << QStringLiteral("RIGHTS.XLS") << true << false;
    QTest::newRow("no such file") << QStringLiteral("gone.xls") << false << false;
    QTest::newRow("xlsx") << QStringLiteral("rights.xlsx") << true << false;
}

void TstAccountStore::importFileName()
{
    QFETCH(QString, name);
    QFETCH(bool, exists);
    QFETCH(bool, accepted);
    QTemporaryDir dir;
    const QString path = dir.filePath(name);
    // Every existing file is a copy of the same workbook, so only the name can make the difference
    // between accepted and refused.
    if (exists)
        QVERIFY(QFile::copy(fixture(QStringLiteral("rights.xls")), path));
    QCOMPARE(isImportFile(path), accepted);
    // A blank path is refused without needing a file, as when nothing has been typed.
    QCOMPARE(isImportFile(QStringLiteral("  ")), false);
}

// Runs the tests under QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TstAccountStore)
#include "tst_account_store.moc"
