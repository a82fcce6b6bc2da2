/*
 * Checks HasRight against a real account set: rows go into SysAdminDetail, the global PubVar is
 * pointed at that set, and both the answer and the message boxes shown are compared. HasRight
 * receives only the module name, so the login account, system name and connection string have to
 * be in PubVar before the call. A MsgBoxScript is created before the call and read after it. Each
 * test, and each data row, starts with a new set and a reset PubVar, so no grant or login carries
 * over.
 */
#include <QTest>

#include "client/shell/accounts/limitmodule.h"
#include "client/shell/procedures/pubvar.h"
#include "client/shell/tests/shownboxes.h"
#include "platform/db/connstring.h"
#include "schema/testing/testaccountset.h"

#include <memory>

using namespace shell;

namespace {

const QString kSystem = QStringLiteral("进销存管理");
// Title, icon and text joined in the form that shownBoxes returns, so a whole box is compared as
// one string.
const QString kRefusal = QStringLiteral("提示 | warning | 您没有该模块的使用权限！");

// A granted right as "account/system/right"; "-" as the right stores NULL.
using Grants = QStringList;

} // namespace

class TstHasRight : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void rights_data();
    void rights();
    void administratorNeedsNoDatabase();
    void changedRightsCountAtOnce();
    void databaseFailureRefuses();

private:
    void grant(const QString &account, const QString &system, const QString &right, int serial = 0);
    std::unique_ptr<TestAccountSet> m_set;
};

void TstHasRight::initTestCase()
{
    qInfo("backend: %s", qPrintable(TestAccountSet::backendName()));
}

void TstHasRight::init()
{
    // The set has to exist before its connection string can be copied into PubVar. Resetting
    // PubVar first also drops the account left by the previous test.
    m_set = std::make_unique<TestAccountSet>();
    PubVar = PubVarState{};
    PubVar.ConnString = m_set->connString();
    PubVar.SystemName = kSystem;
}

void TstHasRight::cleanup()
{
    m_set.reset();
}

// The serial only makes the alias differ between rows: the first two grants of a case are stored
// as 模块0 and 模块1.
void TstHasRight::grant(const QString &account, const QString &system, const QString &right, int serial)
{
    m_set->exec(QStringLiteral("INSERT INTO SysAdminDetail (UserID, SysName, Alias, Classname) VALUES (?, ?, ?, ?)"),
                {account, system, QStringLiteral("模块%1").arg(serial),
                 right == QLatin1String("-") ? QVariant(QMetaType::fromType<QString>()) : QVariant(right)});
}

void TstHasRight::rights_data()
{
    QTest::addColumn<Grants>("grants");
    QTest::addColumn<QString>("account");
    QTest::addColumn<QString>("module");
    QTest::addColumn<bool>("granted");

    const QString clerk = QStringLiteral("clerk");
    // Ends with a slash so that a case only appends the right, as in "clerk/进销存管理/FrmPurOrder".
    const QString mine = clerk + QLatin1Char('/') + kSystem + QLatin1Char('/');
    QTest::newRow("admin holds every right")
        << Grants{} << QStringLiteral("admin") << QStringLiteral("NoSuchForm") << true;
    // The administrator is recognised by exact letters, whereas an ordinary account matches its
    // grants in any case, as the last row shows.
    QTest::newRow("admin in other letters is not admin")
        << Grants{} << QStringLiteral("Admin") << QStringLiteral("FrmPurOrder") << false;
    QTest::newRow("no rights at all") << Grants{} << clerk << QStringLiteral("FrmPurOrder") << false;
    QTest::newRow("granted") << Grants{mine + QStringLiteral("FrmPurOrder")} << clerk << QStringLiteral("FrmPurOrder")
                             << true;
    QTest::newRow("blanks around the right")
        << Grants{mine + QStringLiteral("  FrmPrd  ")} << clerk << QStringLiteral("FrmPrd") << true;
    QTest::newRow("right in small letters")
        << Grants{mine + QStringLiteral("frmprd")} << clerk << QStringLiteral("FrmPrd") << true;
    QTest::newRow("chinese form name") << Grants{mine + QStringLiteral("frm_销售发票")} << clerk
                                       << QStringLiteral("frm_销售发票") << true;
    QTest::newRow("export server right") << Grants{mine + QStringLiteral("Lumerac.clsServer")} << clerk
                                         << QStringLiteral("Lumerac.clsServer") << true;
    // This row and the next pin down a comparison of whole names: FrmPrd and FrmPrdClass share a
    // beginning, yet neither grants the other.
    QTest::newRow("shorter right grants no longer name")
        << Grants{mine + QStringLiteral("FrmPrd")} << clerk << QStringLiteral("FrmPrdClass") << false;
    QTest::newRow("longer right grants no shorter name")
        << Grants{mine + QStringLiteral("FrmPrdClass")} << clerk << QStringLiteral("FrmPrd") << false;
    // The middle row holds a NULL right, which must neither match nor keep the other rows from
    // being found.
    QTest::newRow("among several rights")
        << Grants{mine + QStringLiteral("FrmPurOrder"), mine + QStringLiteral("-"), mine + QStringLiteral("FrmPrd")}
        << clerk << QStringLiteral("FrmPrd") << true;
    QTest::newRow("right of another system")
        << Grants{clerk + QStringLiteral("/财务管理/FrmPurOrder")} << clerk << QStringLiteral("FrmPurOrder") << false;
    QTest::newRow("right of another account")
        << Grants{QStringLiteral("other/") + kSystem + QStringLiteral("/FrmPurOrder")} << clerk
        << QStringLiteral("FrmPurOrder") << false;
    QTest::newRow("account stored in other letters")
        << Grants{QStringLiteral("Clerk/") + kSystem + QStringLiteral("/FrmPurOrder")} << clerk
        << QStringLiteral("FrmPurOrder") << true;
}

void TstHasRight::rights()
{
    QFETCH(Grants, grants);
    QFETCH(QString, account);
    QFETCH(QString, module);
    QFETCH(bool, granted);
    for (int i = 0; i < grants.size(); ++i) {
        // A grant needs exactly two slashes, since the three parts are read without a check and a
        // slash inside a name would shift them.
        const QStringList parts = grants[i].split(QLatin1Char('/'));
        grant(parts[0], parts[1], parts[2], i);
    }
    PubVar.LoginAccount = account;
    MsgBoxScript script;
    expectBoxes(script, granted ? 0 : 1);
    QCOMPARE(HasRight(module), granted);
    QCOMPARE(shownBoxes(script), granted ? QStringList() : QStringList{kRefusal});
}

void TstHasRight::administratorNeedsNoDatabase()
{
    PubVar.LoginAccount = QStringLiteral("admin");
    // No account set can be opened here, so a true answer without a box shows that the
    // administrator is decided before the database is asked.
    PubVar.ConnString = QStringLiteral("Provider=SQLite;Data Source=/nonexistent;Initial Catalog=none");
    MsgBoxScript script;
    QVERIFY(HasRight(QStringLiteral("FrmPurOrder")));
    QVERIFY(script.boxes().isEmpty());
}

void TstHasRight::changedRightsCountAtOnce()
{
    PubVar.LoginAccount = QStringLiteral("clerk");
    MsgBoxScript script;
    expectBoxes(script, 2);
    // Asked twice because the refusal has to appear at each attempt, not just at the first.
    QVERIFY(!HasRight(QStringLiteral("FrmPurOrder")));
    QVERIFY(!HasRight(QStringLiteral("FrmPurOrder")));
    QCOMPARE(shownBoxes(script), (QStringList{kRefusal, kRefusal}));

    // The right is added and later deleted without a new login in between, so an answer remembered
    // from an earlier call would fail here.
    grant(QStringLiteral("clerk"), kSystem, QStringLiteral("FrmPurOrder"));
    QVERIFY(HasRight(QStringLiteral("FrmPurOrder")));
    m_set->exec(QStringLiteral("DELETE FROM SysAdminDetail"));
    expectBoxes(script, 1);
    QVERIFY(!HasRight(QStringLiteral("FrmPurOrder")));
    // The script keeps the boxes of the whole test: two refusals before the grant and one after
    // the deletion.
    QCOMPARE(script.boxes().size(), 3);
}

void TstHasRight::databaseFailureRefuses()
{
    ConnInfo missing = m_set->info();
    missing.catalog += QStringLiteral("_missing");
    PubVar.ConnString = buildConnString(missing);
    PubVar.LoginAccount = QStringLiteral("clerk");
    MsgBoxScript script;
    expectBoxes(script, 1);
    QVERIFY(!HasRight(QStringLiteral("FrmPurOrder")));
    QCOMPARE(script.boxes().size(), 1);
    QCOMPARE(script.boxes().first().title, QStringLiteral("提示"));
    // The title is the same as for a plain refusal, but the text must differ, so a failed query is
    // not reported as a missing right.
    QVERIFY(script.boxes().first().text != QStringLiteral("您没有该模块的使用权限！"));
}

QTEST_GUILESS_MAIN(TstHasRight)
#include "tst_hasright.moc"
