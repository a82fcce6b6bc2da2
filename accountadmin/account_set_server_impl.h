#pragma once

#include "accountadmin/account_set_server.h"

namespace accountadmin {

// Refuses (DbError) a name that isValidDatabaseName() refuses.
void checkDatabaseName(const QString &name);

// Where a PostgreSQL restore or import stands, from its login made to its set under its name.
enum class RestoreStep {
    LoginMade,
    DatabaseMade,
    Filled,
    OwnerChanged,
    MemberGranted,
    Reassigned,
    OwnedDropped,
    LoginDropped,
    // A restore's replaced copy is still there; an import's set is complete and marked as its own.
    Renamed,
    // An import's set is registered and still marked.
    Registered,
};
// For tests only: called at each step with the restore's login (a SQLite import: its database) when
// set, to stop it there as a kill would.
extern void (*restoreStepHook)(RestoreStep step, const QString &login);
void reached(RestoreStep step, const QString &login);

// The refusal while another restore or import holds what this one needs.
QString otherRestoreMessage();

// Account sets as files <folder>/<name>.db.
class SqliteAccountSetServer : public AccountSetServer {
public:
    explicit SqliteAccountSetServer(const QString &folder) : m_folder(folder) {}

    Backend backend() const override { return Backend::SQLite; }
    bool exists(const QString &database) override;
    void createFromTemplate(const QString &database) override;
    void ensureClientLogin() override {}
    void drop(const QString &database) override;
    void backup(const QString &database, const QString &file) override;
    void restore(const QString &database, const QString &file) override;
    void importAs(const QString &file, const QString &database, const ImportRegistration &registration) override;
    void removeUnregisteredImports(const QString &store,
                                   const std::function<bool(const QString &database)> &isRegistered) override;
    QString connString(const QString &database) const override;

private:
    ConnInfo info(const QString &database) const;
    QString importMarkFile(const QString &database) const;

    QString m_folder;
};

// Account sets as databases of one server, reached through its maintenance database "postgres".
class PostgresAccountSetServer : public AccountSetServer {
public:
    explicit PostgresAccountSetServer(const ConnInfo &server) : m_server(server) {}

    Backend backend() const override { return Backend::PostgreSQL; }
    bool exists(const QString &database) override;
    void createFromTemplate(const QString &database) override;
    void ensureClientLogin() override;
    void drop(const QString &database) override;
    void backup(const QString &database, const QString &file) override;
    void restore(const QString &database, const QString &file) override;
    void importAs(const QString &file, const QString &database, const ImportRegistration &registration) override;
    void removeUnregisteredImports(const QString &store,
                                   const std::function<bool(const QString &database)> &isRegistered) override;
    QString connString(const QString &database) const override;

private:
    struct Login {
        QString name;
        QString password;
    };

    ConnInfo info(const QString &database) const;
    // The set on the client's login, which owns every set on the server.
    ConnInfo ownerInfo(const QString &database) const;
    void closeOwnConnections(const QString &database) const;
    // A login for one restore: no right on the server, a password only this program knows.
    Login createRestoreLogin(const QString &name);
    // Gives the restored database and everything in it to the client's login; refuses (DbError) a
    // database whose own settings or rights the restore changed.
    void handOver(const QString &database, const QString &restorer);
    void dropRestoreLogin(const QString &restorer);
    void restoreInto(const QString &file, const QString &database, const QString &restorer, bool resetClientLogin);
    // Removes what restores and imports cut off on this server left: their logins, the client
    // login's memberships in them, their work databases and the copies a restore replaced; never
    // those of one still running.
    void removeLeftovers();
    void removeLeftover(const QString &work);
    // Under the lock of the import that marked it: drops an unregistered set that still carries the
    // mark, or takes the mark off a registered one.
    void settleImport(const QString &database, const QString &mark,
                      const std::function<bool(const QString &database)> &isRegistered);
    // The client's login: made when missing; an existing one is brought back to an ordinary login
    // with its set password only when resetExisting says so.
    void ensureClientRole(bool resetExisting);
    // Refuses (DbError) a client login that could do more than an ordinary login; one that belongs
    // to a restore's login only is taken for another restore under way.
    void requireOrdinaryClientRole();
    QStringList serverArguments(const QString &login) const;
    void runTool(const QString &tool, const QStringList &arguments, const QString &password) const;

    ConnInfo m_server;
};

} // namespace accountadmin
