/*
 * Gives the tests a temporary home, a server to work on and a logged-in main window.
 * initTestCase() picks the server once, init() rebuilds the local store before each case, and
 * cleanup() unloads the forms before it drops the databases newName() recorded. On PostgreSQL
 * cleanupTestCase() removes the client's role last, since a role that still owns a database cannot
 * be dropped.
 */
#include "adminbench.h"

#include "accountadmin/account_set_server.h"
#include "accountadmin/admin_forms.h"
#include "accountadmin/frmlogin.h"
#include "accountadmin/local_store.h"
#include "accountadmin/mdiform1.h"
#include "platform/db/connstring.h"
#include "platform/db/dblogin.h"
#include "platform/settings/settings.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/testing/formdriver.h"
#include "schema/accountset.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTest>
#include <QToolBar>

using namespace accountadmin;

void AdminBench::initTestCase(const QString &clientLogin)
{
    // Set before the first SaveSetting, so that the settings go to the temporary home, not the
    // user's own.
    qputenv("XDG_CONFIG_HOME", m_home.filePath(QStringLiteral("config")).toUtf8());
    qputenv("XDG_DATA_HOME", m_home.filePath(QStringLiteral("data")).toUtf8());
    m_sets = m_home.filePath(QStringLiteral("sets"));
    SaveSetting(QStringLiteral("Tradivo"), QStringLiteral("Database"), QStringLiteral("AccountSetFolder"), m_sets);
    const QString pg = qEnvironmentVariable("TRADIVO_TEST_PG");
    if (!pg.isEmpty()) {
        m_pg = parseConnString(pg);
        // A server box names a host; a cluster on a socket folder is reached through a loopback port.
        if (QDir::isAbsolutePath(m_pg->host()))
            m_bridge = std::make_unique<PgTcpBridge>(*m_pg);
    }
    // Roles belong to the whole cluster: each test program has a client login of its own.
    const QString pid = QString::number(QCoreApplication::applicationPid());
    SaveSetting(QStringLiteral("Tradivo"), QStringLiteral("Database"), QStringLiteral("DbLogin"), clientLogin + pid);
    SaveSetting(QStringLiteral("Tradivo"), QStringLiteral("Database"), QStringLiteral("DbPassword"),
                QStringLiteral("pw'") + pid);
    setProgramTitle(QStringLiteral("帐套管理"));
    registerAdminForms([] {});
    qInfo("administration on %s", postgres() ? "PostgreSQL" : "SQLite");
}

void AdminBench::cleanupTestCase()
{
    if (!postgres())
        return;
    ConnInfo admin = *m_pg;
    admin.catalog = QStringLiteral("postgres");
    Db db(admin);
    db.exec(QStringLiteral("DROP ROLE IF EXISTS ") + quotedIdentifier(DbLogin()));
}

void AdminBench::init()
{
    // Kept connections would hold the old file open. Its -wal and -shm files go too, or SQLite
    // could match an old log to the new store.
    Db::closeIdleConnections(*parseConnString(localStoreConnString()));
    for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
        QFile::remove(localStoreFile() + suffix);
    // On SQLite the sets are files in this folder; cleanup() drops databases on PostgreSQL only.
    QDir(m_sets).removeRecursively();
    LocalConnString = localStoreConnString();
    prepareLocalStore(LocalConnString);
    AccountConnString.clear();
    m_dialogs = 0;
    m_asked = {};
}

void AdminBench::cleanup()
{
    installFileDialogHook({});
    FormRegistry::instance().unloadAll();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (postgres()) {
        for (const QString &name : std::as_const(m_made)) {
            ConnInfo set = *m_pg;
            set.catalog = name;
            // The program connects through serverText(), which may be the bridge, so its kept
            // connections are closed under that address; one left open would block the drop.
            Db::closeIdleConnections(connInfoForServer(serverText(), name, login(), password()));
            dropAccountSet(set);
        }
    }
    m_made.clear();
}

// Process 4711 gets adm4711_1, then adm4711_2, and the serial runs on across cases. The name is
// recorded before its database exists, so a case that fails halfway is still cleared up.
QString AdminBench::newName()
{
    const QString name = QStringLiteral("adm%1_%2").arg(QCoreApplication::applicationPid()).arg(++m_serial);
    m_made.append(name);
    return name;
}

bool AdminBench::setExists(const QString &database)
{
    return accountSetServer(serverText(), login(), password())->exists(database);
}

int AdminBench::registrations()
{
    Db db(LocalConnString);
    return db.scalar(QStringLiteral("SELECT count(*) FROM DataBaseinfor")).toInt();
}

void AdminBench::answerFileDialog(const QString &path)
{
    // After two dialogs asked() holds the second request and dialogs() gives 2.
    installFileDialogHook([this, path](const FileDialogRequest &request) {
        m_asked = request;
        ++m_dialogs;
        return path;
    });
}

// Returns null when the login opens no main window or a window is not exposed in time.
MDIForm1 *AdminBench::logIn(FormDriver &d)
{
    FormRegistry &forms = FormRegistry::instance();
    forms.show(QStringLiteral("FrmLogin"));
    auto *login = forms.form<FrmLogin>(QStringLiteral("FrmLogin"));
    if (!QTest::qWaitForWindowExposed(login))
        return nullptr;
    d.click(login->command1);
    auto *main = qobject_cast<MDIForm1 *>(forms.existing(QStringLiteral("MDIForm1")));
    if (main && !QTest::qWaitForWindowExposed(main))
        return nullptr;
    return main;
}

// Takes the first action with exactly this caption; null when none has it.
QWidget *AdminBench::tool(MDIForm1 *main, const QString &caption)
{
    for (QAction *a : main->shortcutBand->actions())
        if (a->text() == caption)
            return main->shortcutBand->widgetForAction(a);
    return nullptr;
}
