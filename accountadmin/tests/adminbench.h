#pragma once

#include "accountadmin/admin_dialogs.h"
#include "pgbridge.h"
#include "platform/db/db.h"

#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <optional>

// What the administration program's tests of create, backup, restore and import share: a home of
// their own, a fresh local store for each case, and the server of this run, SQLite files or the
// PostgreSQL cluster of TRADIVO_TEST_PG named through a server box: by its host[:port], or through a
// loopback port when it listens on a socket folder.
class FormDriver;
namespace accountadmin {
class MDIForm1;
}

class AdminBench {
public:
    // From initTestCase(), init() and cleanup(), cleanupTestCase() of the test.
    void initTestCase(const QString &clientLogin);
    void init();
    void cleanup();
    void cleanupTestCase();

    bool postgres() const { return m_pg.has_value(); }
    QString serverText() const
    {
        if (m_bridge)
            return m_bridge->server();
        return postgres() ? m_pg->dataSource : QStringLiteral("(local)");
    }
    QString login() const { return postgres() ? m_pg->user : QStringLiteral("sa"); }
    QString password() const { return postgres() ? m_pg->password : QString(); }
    QString home(const QString &name) const { return m_home.filePath(name); }
    QString setsFolder() const { return m_sets; }

    // A database name of this program's own, dropped after the case.
    QString newName();
    bool setExists(const QString &database);
    int registrations();
    // The file dialogs answer path; the request is kept.
    void answerFileDialog(const QString &path);
    const accountadmin::FileDialogRequest &asked() const { return m_asked; }

    // Logs in with the empty first password and returns the main window.
    accountadmin::MDIForm1 *logIn(FormDriver &d);
    // The button of the main window's tool band with that caption.
    static QWidget *tool(accountadmin::MDIForm1 *main, const QString &caption);
    int dialogs() const { return m_dialogs; }

private:
    QTemporaryDir m_home;
    QString m_sets;
    std::optional<ConnInfo> m_pg;
    std::unique_ptr<PgTcpBridge> m_bridge;
    QStringList m_made;
    int m_serial = 0;
    accountadmin::FileDialogRequest m_asked;
    int m_dialogs = 0;
};
