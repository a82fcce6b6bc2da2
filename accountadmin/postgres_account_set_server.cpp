#include "accountadmin/account_set_server_impl.h"

#include "accountadmin/files.h"
#include "platform/db/connstring.h"
#include "platform/db/dblogin.h"
#include "platform/db/pgpassword.h"
#include "platform/db/rows.h"
#include "platform/settings/settings.h"
#include "schema/accountset.h"
#include "schema/schema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>
#include <QUuid>

#include <optional>

namespace accountadmin {

namespace {

QString toolPath(const QString &tool)
{
    const QString folder =
        GetSetting(QStringLiteral("Tradivo"), QStringLiteral("Database"), QStringLiteral("PgBinFolder")).trimmed();
    const QString path = folder.isEmpty() ? QStandardPaths::findExecutable(tool) : QDir(folder).filePath(tool);
    if (path.isEmpty() || !QFileInfo(path).isExecutable())
        throw DbError(QStringLiteral("找不到程序：%1").arg(path.isEmpty() ? tool : path));
    return path;
}

// A name of this program's own for a database or role that lives only during one operation.
QString workName(const char *purpose)
{
    return QStringLiteral("tradivo_%1_%2")
        .arg(QLatin1String(purpose), QUuid::createUuid().toString(QUuid::Id128).left(16));
}

// A restore's login and its work database share one name of this form; its random part is the key
// of the restore's lock, and names the copy of the set a restore replaces as well.
QString restoreWorkPattern()
{
    return QStringLiteral("^tradivo_restore_[0-9a-f]{16}$");
}

QString leftoverDatabasePattern()
{
    return QStringLiteral("^tradivo_(restore|replaced)_[0-9a-f]{16}$");
}

QString replacedName(const QString &work)
{
    return QStringLiteral("tradivo_replaced_") + work.right(16);
}

qint64 workKey(const QString &work)
{
    return qint64(work.right(16).toULongLong(nullptr, 16));
}

// Held by every hand-over from before the client's login joins the restore's login until that login
// is gone: a check of the client's login under it sees no membership of a restore still running.
constexpr qint64 kHandOverKey = 0x74726164697630;

QString renameStatement(const QString &from, const QString &to)
{
    return QStringLiteral("ALTER DATABASE ") + quotedIdentifier(from) + QStringLiteral(" RENAME TO ") +
           quotedIdentifier(to);
}

// A database's mark: its comment, which only its owner and the server's superusers may set.
const QString kImportMarkJoin =
    QStringLiteral("JOIN pg_shdescription s ON s.objoid = d.oid AND s.classoid = CAST('pg_database' AS regclass)");

// An import's mark: its work name, the key of its lock, and the identity of the local store its set
// is registered in.
QString importMark(const QString &work, const QString &store)
{
    return work + QLatin1Char(' ') + store;
}

QString unmarkStatement(const QString &database)
{
    return QStringLiteral("COMMENT ON DATABASE ") + quotedIdentifier(database) + QStringLiteral(" IS NULL");
}

// After a failure, which says more than a failed drop would.
void dropAfterFailure(const ConnInfo &set)
{
    try {
        dropAccountSet(set);
    } catch (const DbError &) {
    }
}

// A session lock on the maintenance database. A restore holds the one of its work name from before
// its login exists until its login and databases are gone. Should the program be stopped, its
// session ends and frees the lock: a cleanup that cannot take it leaves that restore alone, also in
// the moment before the restore's login has a session of its own.
class WorkLock {
public:
    enum class Mode { Wait, Try };

    WorkLock(const ConnInfo &maintenance, qint64 key, Mode mode) : m_db(maintenance), m_key(key)
    {
        if (mode == Mode::Try) {
            m_held = m_db.scalar(QStringLiteral("SELECT pg_try_advisory_lock(CAST(? AS BIGINT))"), {m_key}).toBool();
            return;
        }
        m_db.scalar(QStringLiteral("SELECT pg_advisory_lock(CAST(? AS BIGINT))"), {m_key});
        m_held = true;
    }
    ~WorkLock()
    {
        if (!m_held)
            return;
        try {
            m_db.scalar(QStringLiteral("SELECT pg_advisory_unlock(CAST(? AS BIGINT))"), {m_key});
        } catch (const DbError &) {
            // A connection that broke took its lock with it.
        }
    }
    Q_DISABLE_COPY(WorkLock)

    bool held() const { return m_held; }

private:
    Db m_db;
    qint64 m_key;
    bool m_held = false;
};

// Waits until no session of the role is left, ending those there are.
void endSessionsOf(Db &admin, const QString &role)
{
    for (int tries = 0;; ++tries) {
        const qint64 left =
            admin
                .scalar(
                    QStringLiteral("SELECT count(pg_terminate_backend(pid)) FROM pg_stat_activity WHERE usename = ?"),
                    {role})
                .toLongLong();
        if (left == 0)
            return;
        if (tries == 50)
            throw DbError(QStringLiteral("无法结束登录的会话：%1").arg(role));
        QThread::msleep(100);
    }
}

// The sessions on pg_stat_activity that meet the condition, whose one placeholder takes value. The
// server's own upkeep in a database is no session: a drop or a rename of the database ends its
// autovacuum worker.
qint64 sessionsWhere(Db &admin, const QString &condition, const QString &value)
{
    return admin
        .scalar(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE backend_type <> 'autovacuum worker' AND ") +
                    condition,
                {value})
        .toLongLong();
}

} // namespace

ConnInfo PostgresAccountSetServer::info(const QString &database) const
{
    ConnInfo i = m_server;
    i.backend = Backend::PostgreSQL;
    i.catalog = database;
    return i;
}

ConnInfo PostgresAccountSetServer::ownerInfo(const QString &database) const
{
    ConnInfo i = info(database);
    i.user = DbLogin();
    i.password = DbPassword();
    return i;
}

QString PostgresAccountSetServer::connString(const QString &database) const
{
    return buildConnString(ownerInfo(database));
}

void PostgresAccountSetServer::closeOwnConnections(const QString &database) const
{
    Db::closeIdleConnections(info(database));
    Db::closeIdleConnections(ownerInfo(database));
}

bool PostgresAccountSetServer::exists(const QString &database)
{
    checkDatabaseName(database);
    return accountSetExists(info(database));
}

void PostgresAccountSetServer::ensureClientLogin()
{
    ensureClientRole(true);
}

void PostgresAccountSetServer::ensureClientRole(bool resetExisting)
{
    const QString role = DbLogin();
    if (role.isEmpty())
        throw DbError(QStringLiteral("没有设置客户端的数据库登录"));
    // The client's login loses every server right below; it must not be the login that administers.
    if (role == m_server.user)
        throw DbError(QStringLiteral("客户端的数据库登录不能同时是管理帐套的登录"));
    Db admin(info(QStringLiteral("postgres")));
    const bool exists = !admin.scalar(QStringLiteral("SELECT 1 FROM pg_roles WHERE rolname = ?"), {role}).isNull();
    if (exists && !resetExisting)
        return;
    // Role statements cannot bind their values: the server itself quotes them into the text.
    const QString statement =
        admin
            .scalar(exists ? QStringLiteral("SELECT format('ALTER ROLE %I LOGIN NOSUPERUSER NOCREATEDB NOCREATEROLE "
                                            "NOREPLICATION NOBYPASSRLS PASSWORD %L', CAST(? AS TEXT), CAST(? AS TEXT))")
                           : QStringLiteral("SELECT format('CREATE ROLE %I LOGIN NOSUPERUSER NOCREATEDB NOCREATEROLE "
                                            "NOREPLICATION NOBYPASSRLS PASSWORD %L', CAST(? AS TEXT), "
                                            "CAST(? AS TEXT))"),
                    {role, scramVerifier(admin, role, DbPassword())})
            .toString();
    admin.exec(statement);
}

void PostgresAccountSetServer::requireOrdinaryClientRole()
{
    const QString client = DbLogin();
    Db admin(info(QStringLiteral("postgres")));
    const bool plainLogin =
        !admin
             .scalar(QStringLiteral("SELECT 1 FROM pg_roles r WHERE r.rolname = ? AND r.rolcanlogin AND NOT "
                                    "(r.rolsuper OR r.rolcreaterole OR r.rolcreatedb OR r.rolreplication OR "
                                    "r.rolbypassrls)"),
                     {client})
             .isNull();
    // A role it belongs to could lend it rights through SET ROLE: only a login on its own is ordinary.
    const QStringList roles = db::column(admin,
                                         QStringLiteral("SELECT g.rolname FROM pg_auth_members m JOIN pg_roles g ON "
                                                        "g.oid = m.roleid JOIN pg_roles r ON r.oid = m.member WHERE "
                                                        "r.rolname = ? ORDER BY g.rolname"),
                                         {client}, textValue);
    if (plainLogin && roles.isEmpty())
        return;
    static const QRegularExpression restoreLogin(restoreWorkPattern());
    QStringList named;
    for (const QString &role : roles)
        if (!restoreLogin.match(role).hasMatch())
            named.append(role);
    // Still refused, but no foreign role: a restore's hand-over, cut off while its sessions are still
    // there, which the cleanup leaves alone.
    if (plainLogin && named.isEmpty())
        throw DbError(otherRestoreMessage());
    // Named: the roles it belongs to, or the login itself for a right of its own.
    if (named.isEmpty())
        named.append(client);
    throw DbError(QStringLiteral("客户端的数据库登录不是普通登录（有超级用户、建角色、建数据库或复制的权限，"
                                 "或属于其他角色），不能用它还原备份：%1")
                      .arg(named.join(QStringLiteral("、"))));
}

void PostgresAccountSetServer::createFromTemplate(const QString &database)
{
    checkDatabaseName(database);
    if (exists(database))
        throw DbError(existingSetMessage());
    ensureClientLogin();
    AccountSetCreation how;
    how.ownerLogin = DbLogin();
    how.ownerPassword = DbPassword();
    createAccountSet(info(database), how);
}

void PostgresAccountSetServer::drop(const QString &database)
{
    checkDatabaseName(database);
    // This program's own idle connections would count as someone using the set.
    closeOwnConnections(database);
    Db admin(info(QStringLiteral("postgres")));
    // Without FORCE: the server refuses while anyone is connected to the set.
    admin.exec(QStringLiteral("DROP DATABASE ") + quotedIdentifier(database));
}

QStringList PostgresAccountSetServer::serverArguments(const QString &login) const
{
    QStringList arguments{QStringLiteral("--host=") + m_server.host(), QStringLiteral("--port=%1").arg(m_server.port()),
                          QStringLiteral("--no-password")};
    if (!login.isEmpty())
        arguments.append(QStringLiteral("--username=") + login);
    return arguments;
}

void PostgresAccountSetServer::runTool(const QString &tool, const QStringList &arguments, const QString &password) const
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The password reaches the tool through its environment only, never its command line.
    environment.remove(QStringLiteral("PGPASSWORD"));
    if (!password.isEmpty())
        environment.insert(QStringLiteral("PGPASSWORD"), password);
    process.setProcessEnvironment(environment);
    process.setProgram(toolPath(tool));
    process.setArguments(arguments);
    process.start();
    if (!process.waitForStarted())
        throw DbError(QStringLiteral("无法启动程序：%1（%2）").arg(tool, process.errorString()));
    process.closeWriteChannel();
    process.waitForFinished(-1);
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        const QString text = QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
        throw DbError(text.isEmpty() ? QStringLiteral("程序运行失败：%1").arg(tool) : text);
    }
}

void PostgresAccountSetServer::backup(const QString &database, const QString &file)
{
    checkDatabaseName(database);
    createOwnerOnlyFile(file);
    try {
        // The dump reads inside the set: as its owner, never as the login that administers the server.
        runTool(QStringLiteral("pg_dump"),
                serverArguments(DbLogin()) + QStringList{QStringLiteral("--format=custom"),
                                                         QStringLiteral("--file=") + file,
                                                         QStringLiteral("--dbname=") + database},
                DbPassword());
    } catch (...) {
        QFile::remove(file);
        throw;
    }
}

PostgresAccountSetServer::Login PostgresAccountSetServer::createRestoreLogin(const QString &name)
{
    Login login{name, QUuid::createUuid().toString(QUuid::Id128) + QUuid::createUuid().toString(QUuid::Id128)};
    Db admin(info(QStringLiteral("postgres")));
    // Role statements cannot bind their values: the server itself quotes them into the text. The
    // login expires on its own should this program be stopped before it drops it.
    admin.exec(admin
                   .scalar(QStringLiteral("SELECT format('CREATE ROLE %I LOGIN NOSUPERUSER NOCREATEDB NOCREATEROLE "
                                          "NOREPLICATION NOBYPASSRLS PASSWORD %L VALID UNTIL %L', "
                                          "CAST(? AS TEXT), CAST(? AS TEXT), CAST(now() + interval '1 day' AS TEXT))"),
                           {login.name, scramVerifier(admin, login.name, login.password)})
                   .toString());
    return login;
}

void PostgresAccountSetServer::handOver(const QString &database, const QString &restorer)
{
    const QString client = DbLogin();
    {
        Db admin(info(QStringLiteral("postgres")));
        endSessionsOf(admin, restorer);
        // As the database's owner the archive could open it to others or change how it is reached:
        // such a backup is no account set this program made.
        const bool untouched =
            !admin
                 .scalar(QStringLiteral("SELECT 1 FROM pg_database d WHERE d.datname = ? AND d.datallowconn AND "
                                        "NOT d.datistemplate AND d.datconnlimit = -1 AND NOT EXISTS "
                                        "(SELECT 1 FROM aclexplode(d.datacl) a WHERE a.grantee <> d.datdba) AND "
                                        "NOT EXISTS (SELECT 1 FROM pg_db_role_setting s WHERE s.setdatabase = d.oid)"),
                         {database})
                 .isNull();
        if (!untouched)
            throw DbError(QStringLiteral("备份文件改动了数据库本身的设置或权限，不能还原"));
        admin.exec(QStringLiteral("ALTER DATABASE ") + quotedIdentifier(database) + QStringLiteral(" OWNER TO ") +
                   quotedIdentifier(client));
        reached(RestoreStep::OwnerChanged, restorer);
        // Lets the set's owner take over what the restore made, inside the set, below.
        admin.exec(QStringLiteral("GRANT ") + quotedIdentifier(restorer) + QStringLiteral(" TO ") +
                   quotedIdentifier(client));
        reached(RestoreStep::MemberGranted, restorer);
    }
    {
        Db owner(ownerInfo(database));
        owner.exec(QStringLiteral("REASSIGN OWNED BY ") + quotedIdentifier(restorer) + QStringLiteral(" TO ") +
                   quotedIdentifier(client));
        reached(RestoreStep::Reassigned, restorer);
        owner.exec(QStringLiteral("DROP OWNED BY ") + quotedIdentifier(restorer));
        reached(RestoreStep::OwnedDropped, restorer);
    }
    Db::closeIdleConnections(ownerInfo(database));
}

void PostgresAccountSetServer::dropRestoreLogin(const QString &restorer)
{
    Db admin(info(QStringLiteral("postgres")));
    endSessionsOf(admin, restorer);
    // Refused while the role owns or may use anything left, in any database: an archive that
    // reached outside its own.
    admin.exec(QStringLiteral("DROP ROLE IF EXISTS ") + quotedIdentifier(restorer));
}

void PostgresAccountSetServer::removeLeftovers()
{
    const ConnInfo maintenance = info(QStringLiteral("postgres"));
    QStringList works;
    {
        Db admin(maintenance);
        works = db::column(admin,
                           QStringLiteral("SELECT rolname FROM pg_roles WHERE rolname ~ ? UNION "
                                          "SELECT datname FROM pg_database WHERE datname ~ ?"),
                           {restoreWorkPattern(), leftoverDatabasePattern()}, textValue);
    }
    for (const QString &work : std::as_const(works)) {
        const WorkLock lock(maintenance, workKey(work), WorkLock::Mode::Try);
        if (!lock.held())
            continue;
        try {
            removeLeftover(work);
        } catch (const DbError &) {
            // Reached meanwhile, or holding what no restore leaves: it stays for a later cleanup, and a
            // membership of the client's login in it is refused by name.
        }
    }
}

void PostgresAccountSetServer::removeLeftover(const QString &work)
{
    Db admin(info(QStringLiteral("postgres")));
    // What the restore made: the databases its login owns, and those the client's login took over
    // before the hand-over ended, its work database or one where its login still owns or may use
    // something; or the copy of a set it replaced, the client's too.
    const QStringList databases =
        db::column(admin,
                   QStringLiteral("SELECT d.datname FROM pg_database d LEFT JOIN pg_roles w ON w.rolname = ? "
                                  "WHERE d.datdba = w.oid OR (d.datdba = (SELECT oid FROM pg_roles WHERE rolname = ?) "
                                  "AND (d.datname = ? OR EXISTS (SELECT 1 FROM pg_shdepend s WHERE s.dbid = d.oid "
                                  "AND s.refclassid = CAST('pg_authid' AS regclass) AND s.refobjid = w.oid)))"),
                   {work, DbLogin(), work}, textValue);
    // A session of its login or in its databases: its pg_restore outlives a stopped program, and an
    // older program restores without the lock.
    qint64 sessions = sessionsWhere(admin, QStringLiteral("usename = ?"), work);
    for (const QString &database : databases)
        sessions += sessionsWhere(admin, QStringLiteral("datname = ?"), database);
    if (sessions > 0)
        return;
    // Without FORCE: refused should anyone connect meanwhile.
    for (const QString &database : databases)
        admin.exec(QStringLiteral("DROP DATABASE ") + quotedIdentifier(database));
    // Takes the client login's membership with it.
    admin.exec(QStringLiteral("DROP ROLE IF EXISTS ") + quotedIdentifier(work));
}

void PostgresAccountSetServer::restoreInto(const QString &file, const QString &database, const QString &restorer,
                                           bool resetClientLogin)
{
    if (!QFileInfo(file).isFile())
        throw DbError(QStringLiteral("备份文件不存在：%1").arg(file));
    const ConnInfo maintenance = info(QStringLiteral("postgres"));
    {
        // Between hand-overs, after the cleanup: what the client's login belongs to now is no restore's
        // passing membership.
        const WorkLock noHandOver(maintenance, kHandOverKey, WorkLock::Mode::Wait);
        removeLeftovers();
        ensureClientRole(resetClientLogin);
        requireOrdinaryClientRole();
    }
    // A backup file is SQL that runs on the server, and so may be the schema step after it. Both run
    // as a login made for this restore alone, which owns nothing but the new database: what the file
    // holds can do no more than that. The set's owner takes the database over when it is complete.
    const Login login = createRestoreLogin(restorer);
    reached(RestoreStep::LoginMade, restorer);
    AccountSetCreation how;
    how.ownerLogin = login.name;
    how.ownerPassword = login.password;
    how.fillBeforeSchema = [&](const ConnInfo &owner) {
        reached(RestoreStep::DatabaseMade, restorer);
        runTool(QStringLiteral("pg_restore"),
                serverArguments(owner.user) +
                    QStringList{QStringLiteral("--no-owner"), QStringLiteral("--no-privileges"),
                                QStringLiteral("--single-transaction"), QStringLiteral("--exit-on-error"),
                                QStringLiteral("--dbname=") + database, QFileInfo(file).absoluteFilePath()},
                owner.password);
    };
    // Released only once the login is gone, after a failure too.
    std::optional<WorkLock> handingOver;
    try {
        createAccountSet(info(database), how);
        reached(RestoreStep::Filled, restorer);
        handingOver.emplace(maintenance, kHandOverKey, WorkLock::Mode::Wait);
        try {
            handOver(database, restorer);
            dropRestoreLogin(restorer);
            reached(RestoreStep::LoginDropped, restorer);
        } catch (...) {
            closeOwnConnections(database);
            dropAfterFailure(info(database));
            throw;
        }
    } catch (...) {
        try {
            dropRestoreLogin(restorer);
        } catch (const DbError &) {
            // The first failure says more; the login expires on its own.
        }
        throw;
    }
}

void PostgresAccountSetServer::importAs(const QString &file, const QString &database,
                                        const ImportRegistration &registration)
{
    checkDatabaseName(database);
    if (exists(database))
        throw DbError(existingSetMessage());
    // Built under the restore's name, which the cleanup knows, and named last: an import cut off
    // leaves nothing under the set's name until it is complete.
    const QString work = workName("restore");
    const ConnInfo maintenance = info(QStringLiteral("postgres"));
    // Held until the set is registered and its mark gone: a cleanup leaves the set of a running import.
    const WorkLock lock(maintenance, workKey(work), WorkLock::Mode::Wait);
    // The new set needs its owner; a client login that exists is left as it is.
    restoreInto(file, work, work, false);
    try {
        Db admin(maintenance);
        Transaction tx(admin);
        // Named and marked at once: never under the set's name without the mark of its import.
        admin.exec(admin
                       .scalar(QStringLiteral("SELECT format('COMMENT ON DATABASE %I IS %L', CAST(? AS TEXT), "
                                              "CAST(? AS TEXT))"),
                               {work, importMark(work, registration.store)})
                       .toString());
        admin.exec(renameStatement(work, database));
        tx.commit();
    } catch (const DbError &) {
        dropAfterFailure(info(work));
        if (exists(database))
            throw DbError(existingSetMessage());
        throw;
    }
    reached(RestoreStep::Renamed, work);
    if (registration.registered)
        registration.registered();
    reached(RestoreStep::Registered, work);
    try {
        Db admin(maintenance);
        admin.exec(unmarkStatement(database));
    } catch (const DbError &) {
        // The set is registered: the next cleanup takes the mark off.
    }
}

void PostgresAccountSetServer::removeUnregisteredImports(
    const QString &store, const std::function<bool(const QString &database)> &isRegistered)
{
    const ConnInfo maintenance = info(QStringLiteral("postgres"));
    QList<std::pair<QString, QString>> marked;
    {
        Db admin(maintenance);
        // Only sets the client's login owns, as every import's set does once handed over, and marked
        // for this store: another store's set may be registered there.
        marked = db::rows(admin,
                          QStringLiteral("SELECT d.datname, split_part(s.description, ' ', 1) FROM pg_database d ") +
                              kImportMarkJoin +
                              QStringLiteral(" WHERE split_part(s.description, ' ', 1) ~ ? AND s.description = "
                                             "split_part(s.description, ' ', 1) || ' ' || CAST(? AS TEXT) AND "
                                             "d.datdba = (SELECT oid FROM pg_roles WHERE rolname = ?) ORDER BY "
                                             "d.datname"),
                          {restoreWorkPattern(), store, DbLogin()}, [](const QSqlQuery &q) {
                              return std::pair{textValue(q.value(0)), textValue(q.value(1))};
                          });
    }
    for (const auto &[database, work] : std::as_const(marked)) {
        const WorkLock lock(maintenance, workKey(work), WorkLock::Mode::Try);
        if (!lock.held())
            continue;
        try {
            settleImport(database, importMark(work, store), isRegistered);
        } catch (const DbError &) {
            // In use, or the register could not be read: the set keeps its mark for a later run.
        }
    }
}

void PostgresAccountSetServer::settleImport(const QString &database, const QString &mark,
                                            const std::function<bool(const QString &database)> &isRegistered)
{
    Db admin(info(QStringLiteral("postgres")));
    // The import may have ended between the listing and the lock.
    const QVariant now = admin.scalar(QStringLiteral("SELECT s.description FROM pg_database d ") + kImportMarkJoin +
                                          QStringLiteral(" WHERE d.datname = ?"),
                                      {database});
    if (now.toString() != mark)
        return;
    if (isRegistered(database)) {
        admin.exec(unmarkStatement(database));
        return;
    }
    closeOwnConnections(database);
    // Without FORCE: refused while anyone is connected.
    admin.exec(QStringLiteral("DROP DATABASE ") + quotedIdentifier(database));
}

void PostgresAccountSetServer::restore(const QString &database, const QString &file)
{
    checkDatabaseName(database);
    if (!exists(database))
        throw DbError(QStringLiteral("帐套数据库不存在：%1").arg(database));
    closeOwnConnections(database);
    auto inUse = [&] {
        Db admin(info(QStringLiteral("postgres")));
        return sessionsWhere(admin, QStringLiteral("datname = ?"), database) > 0;
    };
    const QString inUseText = QStringLiteral("帐套数据库正在使用中，不能还原：%1").arg(database);
    // A server ends the sessions of closed connections a moment after they close: this program's own
    // that were just closed get that moment before the set counts as in use.
    for (int tries = 0; inUse(); ++tries) {
        if (tries == 20)
            throw DbError(inUseText);
        QThread::msleep(100);
    }

    // The backup goes into a fresh database first; the set changes only when that is complete. The
    // database and the replaced copy take their names from the login's, so that the lock of the one
    // covers all three.
    const QString fresh = workName("restore");
    const WorkLock lock(info(QStringLiteral("postgres")), workKey(fresh), WorkLock::Mode::Wait);
    restoreInto(file, fresh, fresh, true);
    const QString old = replacedName(fresh);
    try {
        Db admin(info(QStringLiteral("postgres")));
        Transaction tx(admin);
        // Renaming a database fails while anyone is connected to it.
        admin.exec(renameStatement(database, old));
        admin.exec(renameStatement(fresh, database));
        tx.commit();
    } catch (const DbError &) {
        dropAfterFailure(info(fresh));
        throw;
    }
    reached(RestoreStep::Renamed, fresh);
    try {
        Db admin(info(QStringLiteral("postgres")));
        admin.exec(QStringLiteral("DROP DATABASE ") + quotedIdentifier(old));
    } catch (const DbError &) {
        // The set is restored; the next cleanup removes the replaced copy.
    }
}

} // namespace accountadmin
