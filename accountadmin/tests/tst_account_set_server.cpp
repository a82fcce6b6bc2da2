#include "accountadmin/account_set_server.h"
#include "accountadmin/account_set_server_impl.h"
#include "accountadmin/company_store.h"
#include "platform/db/connstring.h"
#include "platform/db/db.h"
#include "platform/db/dblogin.h"
#include "platform/db/pgpassword.h"
#include "platform/settings/settings.h"
#include "schema/accountset.h"
#include "schema/testing/testaccountset.h"

#include <QCryptographicHash>
#include <QMessageAuthenticationCode>
#include <QPasswordDigestor>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <functional>
#include <optional>
#include <utility>

using namespace accountadmin;

namespace {

// True when verifier is the server's SCRAM-SHA-256 verifier of password.
bool isScramVerifierOf(const QString &verifier, const QString &password)
{
    static const QRegularExpression form(QStringLiteral("^SCRAM-SHA-256\\$(\\d+):([^$]+)\\$([^:]+):(.+)$"));
    const QRegularExpressionMatch m = form.match(verifier);
    if (!m.hasMatch())
        return false;
    const QByteArray salted =
        QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password.toUtf8(),
                                           QByteArray::fromBase64(m.captured(2).toLatin1()), m.captured(1).toInt(), 32);
    const QByteArray clientKey =
        QMessageAuthenticationCode::hash(QByteArrayLiteral("Client Key"), salted, QCryptographicHash::Sha256);
    const QByteArray serverKey =
        QMessageAuthenticationCode::hash(QByteArrayLiteral("Server Key"), salted, QCryptographicHash::Sha256);
    return QCryptographicHash::hash(clientKey, QCryptographicHash::Sha256).toBase64() == m.captured(3).toLatin1() &&
           serverKey.toBase64() == m.captured(4).toLatin1();
}

// An import run inside another at its login's making, as a second program would run it then.
struct Meanwhile {
    AccountSetServer *server = nullptr;
    QString file;
    QString database;
    QString login;
    QString failure;
};
Meanwhile g_meanwhile;

void importMeanwhile(RestoreStep step, const QString &login)
{
    if (step != RestoreStep::LoginMade || !g_meanwhile.server)
        return;
    AccountSetServer *server = std::exchange(g_meanwhile.server, nullptr);
    g_meanwhile.login = login;
    try {
        server->importAs(g_meanwhile.file, g_meanwhile.database, {});
    } catch (const DbError &e) {
        g_meanwhile.failure = e.description();
    }
}

} // namespace

// The account-set server layer on the backend of this run: SQLite files, or the PostgreSQL cluster
// of TRADIVO_TEST_PG.
class TstAccountSetServer : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void createdSetConnectsAndWrites();
    void createOverExistingNameIsRefused();
    void backupIsOwnerOnlyAndNeverOverwrites();
    void restoreBringsBackTheBackup();
    void importMakesANewSet();
    void importOfAForeignFileLeavesNothing();
    void archiveRunsAsALoginOfItsOwn_data();
    void archiveRunsAsALoginOfItsOwn();
    void schemaStepAfterARestoreRunsAsThatLogin();
    void archiveEntriesReachNothingOutside_data();
    void archiveEntriesReachNothingOutside();
    void companyFormWritesAsTheSetsOwner();
    void importRefusesAClientLoginBeyondAnOrdinaryOne_data();
    void importRefusesAClientLoginBeyondAnOrdinaryOne();
    void dropAndRestoreAreRefusedWhileConnected();
    void clientLoginIsAnOrdinaryLogin();
    void badNamesAreRefusedBeforeAnyServer_data();
    void badNamesAreRefusedBeforeAnyServer();
    void badServerTextsAreRefused_data();
    void badServerTextsAreRefused();
    void pgDumpSeesNoPassword();
    void pgRestoreConnectsAsALoginOfItsOwn();
    void passwordsNeverReachTheStatementLog();
    void cutOffRunIsClearedByTheNext_data();
    void cutOffRunIsClearedByTheNext();
    void leftoverInUseIsKept_data();
    void leftoverInUseIsKept();
    void serversUpkeepIsNoSession_data();
    void serversUpkeepIsNoSession();
    void restoreNotYetConnectedIsLeftAlone();
    void importWaitsForAHandOver_data();
    void importWaitsForAHandOver();
    void importCutOffBeforeItsRegistration_data();
    void importCutOffBeforeItsRegistration();
    void importCleanupLeavesWhatIsNotACutOffImport();

private:
    QString newName();
    QString clientConnString(const QString &database) const;
    void writeMarker(const QString &database, int year);
    QList<int> markers(const QString &database);
    // A tool in a folder of its own that appends its password and arguments to log, then runs the real
    // tool thenRun when given.
    QString fakeTool(const QString &name, const QString &log, const QString &thenRun = {});
    // Runs an import or restore in a program of its own that ends at the step as a kill would; the
    // restore's login, or empty when it did not get there. When given, meanwhile(login) runs while the
    // program waits at the step, its restore still under way; then the run goes on to its end when
    // goOn says so.
    QString cutRun(const QString &mode, RestoreStep step, const QString &file, const QString &database,
                   const std::function<void(const QString &)> &meanwhile = {}, bool goOn = false);
    // Waits a while for a session of the program that waits for a lock; false when the program ended
    // first.
    bool waitsForALock(QProcess &program, const QString &applicationName);
    // Waits a while for the server to end the sessions that match the condition on pg_stat_activity,
    // whose one placeholder takes value.
    void waitForNoSession(const QString &condition, const QString &value);
    bool roleExists(const QString &role);
    // Gives autovacuum a table in the database that keeps a worker there for minutes, and waits a
    // while for the worker; false when none came.
    bool upkeepIn(const QString &database);
    // Whether the set carries the mark of an import not yet registered.
    bool importMarked(const QString &database);
    // The cleanup of cut-off imports for the local store of that identity (by default the one this
    // test's imports mark their sets for), with a register that names every set, or none.
    QStringList removeUnregisteredImports(bool registered, const QString &store = {});
    ConnInfo setsFolder() const;
    int clientMemberships();
    // A backup of a new set holding the marker 2020.
    QString markedBackup(const QString &name);
    // A backup of a database whose restore calls a function that runs the statements, each on its own,
    // records the session's login, and fails when failOnRefusal says so and a statement was refused.
    QString craftedArchive(const QStringList &statements, bool failOnRefusal);
    // The body of a function that runs the statements, each on its own with its refusal caught, and
    // records the session's login in probe_log.
    QString probeBody(Db &db, const QStringList &statements, bool failOnRefusal);
    // A backup whose restore runs each of the entries, as they stand, one after another.
    QString archiveOfEntries(const QStringList &entries);
    // A new database owned by the client's login, for archives made as that login.
    ConnInfo clientSourceDatabase();
    ConnInfo admin() const;
    // Roles that escaped: the one named, or the client's login given a server right.
    int escapes(const QString &evil);
    bool postgres() const { return m_pg.has_value(); }

    QTemporaryDir m_home;
    std::optional<ConnInfo> m_pg;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<AccountSetServer> m_server;
    QStringList m_made;
    int m_serial = 0;
};

void TstAccountSetServer::initTestCase()
{
    qputenv("XDG_CONFIG_HOME", m_home.filePath(QStringLiteral("config")).toUtf8());
    const QString pg = qEnvironmentVariable("TRADIVO_TEST_PG");
    if (!pg.isEmpty())
        m_pg = parseConnString(pg);
    const QString pid = QString::number(QCoreApplication::applicationPid());
    // Roles belong to the whole cluster: each test program has its own client login.
    SaveSetting(QStringLiteral("Tradivo"), QStringLiteral("Database"), QStringLiteral("DbLogin"),
                QStringLiteral("tradivo_client_") + pid);
    SaveSetting(QStringLiteral("Tradivo"), QStringLiteral("Database"), QStringLiteral("DbPassword"),
                QStringLiteral("pw'") + pid);
    qInfo("account-set server on %s", postgres() ? "PostgreSQL" : "SQLite");
}

void TstAccountSetServer::cleanupTestCase()
{
    if (!postgres())
        return;
    ConnInfo admin = *m_pg;
    admin.catalog = QStringLiteral("postgres");
    Db db(admin);
    db.exec(QStringLiteral("DROP ROLE IF EXISTS ") + quotedIdentifier(DbLogin()));
}

void TstAccountSetServer::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    SaveSetting(QStringLiteral("Tradivo"), QStringLiteral("Database"), QStringLiteral("PgBinFolder"), {});
    m_server = accountSetServer(postgres() ? *m_pg : setsFolder());
}

ConnInfo TstAccountSetServer::setsFolder() const
{
    ConnInfo folder;
    folder.backend = Backend::SQLite;
    folder.dataSource = m_dir->filePath(QStringLiteral("sets"));
    return folder;
}

void TstAccountSetServer::cleanup()
{
    restoreStepHook = nullptr;
    if (postgres()) {
        for (const QString &name : std::as_const(m_made)) {
            ConnInfo set = *m_pg;
            set.catalog = name;
            dropAccountSet(set);
        }
    }
    m_made.clear();
    m_server.reset();
    m_dir.reset();
}

QString TstAccountSetServer::newName()
{
    const QString name = QStringLiteral("srv%1_%2").arg(QCoreApplication::applicationPid()).arg(++m_serial);
    m_made.append(name);
    return name;
}

QString TstAccountSetServer::clientConnString(const QString &database) const
{
    if (!postgres())
        return m_server->connString(database);
    // The client reaches the set with its own login, as it does at its login.
    ConnInfo client = *m_pg;
    client.catalog = database;
    client.user = DbLogin();
    client.password = DbPassword();
    return buildConnString(client);
}

void TstAccountSetServer::writeMarker(const QString &database, int year)
{
    {
        Db db(clientConnString(database));
        db.exec(QStringLiteral("INSERT INTO AccDateSet (iyear, iperiod, FromDate, ToDate) VALUES (?, 1, ?, ?)"),
                {year, QStringLiteral("%1-01-01").arg(year), QStringLiteral("%1-01-31").arg(year)});
    }
    // The client's kept connection would count as a user of the set and block a restore or a drop.
    Db::closeIdleConnections(*parseConnString(clientConnString(database)));
}

QList<int> TstAccountSetServer::markers(const QString &database)
{
    QList<int> years;
    {
        Db db(clientConnString(database));
        QSqlQuery q = db.query();
        prepareOrThrow(q, QStringLiteral("SELECT iyear FROM AccDateSet ORDER BY iyear"));
        execOrThrow(q);
        while (q.next())
            years << q.value(0).toInt();
        q.finish();
    }
    Db::closeIdleConnections(*parseConnString(clientConnString(database)));
    return years;
}

QString TstAccountSetServer::fakeTool(const QString &name, const QString &log, const QString &thenRun)
{
    const QString folder = m_dir->filePath(QStringLiteral("bin"));
    QDir().mkpath(folder);
    QFile script(QDir(folder).filePath(name));
    if (!script.open(QIODevice::WriteOnly))
        return {};
    script.write(
        QStringLiteral("#!/bin/sh\n{ printf 'PGPASSWORD=%s\\n' \"$PGPASSWORD\"; printf '%s\\n' \"$@\"; } >> '%1'\n")
            .arg(log)
            .toUtf8());
    if (!thenRun.isEmpty())
        script.write(QStringLiteral("exec '%1' \"$@\"\n").arg(thenRun).toUtf8());
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    SaveSetting(QStringLiteral("Tradivo"), QStringLiteral("Database"), QStringLiteral("PgBinFolder"), folder);
    return folder;
}

void TstAccountSetServer::createdSetConnectsAndWrites()
{
    const QString name = newName();
    QVERIFY(!m_server->exists(name));
    m_server->createFromTemplate(name);
    QVERIFY(m_server->exists(name));
    writeMarker(name, 2025);
    QCOMPARE(markers(name), QList<int>{2025});
    if (!postgres())
        return;
    // The client's login owns the set and everything in it; nobody else may connect.
    ConnInfo admin = *m_pg;
    admin.catalog = name;
    Db db(admin);
    QCOMPARE(db.scalar(QStringLiteral("SELECT pg_get_userbyid(datdba) FROM pg_database WHERE datname = ?"), {name})
                 .toString(),
             DbLogin());
    QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM pg_tables WHERE schemaname = 'public' AND tableowner <> ?"),
                       {DbLogin()})
                 .toInt(),
             0);
    QCOMPARE(db.scalar(QStringLiteral("SELECT has_database_privilege('public', ?, 'CONNECT')"), {name}).toBool(),
             false);
}

void TstAccountSetServer::createOverExistingNameIsRefused()
{
    const QString name = newName();
    m_server->createFromTemplate(name);
    writeMarker(name, 2024);
    try {
        m_server->createFromTemplate(name);
        QFAIL("an existing set was created again");
    } catch (const DbError &e) {
        QCOMPARE(e.description(), QStringLiteral("该帐套的数据库已经存在无法引入账号！"));
    }
    QCOMPARE(markers(name), QList<int>{2024});
}

void TstAccountSetServer::backupIsOwnerOnlyAndNeverOverwrites()
{
    const QString name = newName();
    m_server->createFromTemplate(name);
    writeMarker(name, 2023);
    const QString file = m_dir->filePath(name + QStringLiteral("_250301090000.bak"));
    m_server->backup(name, file);
    QFileInfo info(file);
    QVERIFY(info.size() > 0);
    QCOMPARE(info.permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
             QFile::Permissions());
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray before = QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
    f.close();

    writeMarker(name, 2024);
    QVERIFY_THROWS_EXCEPTION(DbError, m_server->backup(name, file));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256), before);
}

void TstAccountSetServer::restoreBringsBackTheBackup()
{
    const QString name = newName();
    m_server->createFromTemplate(name);
    writeMarker(name, 2023);
    const QString file = m_dir->filePath(QStringLiteral("restore.bak"));
    m_server->backup(name, file);
    writeMarker(name, 2024);
    m_server->restore(name, file);
    QCOMPARE(markers(name), QList<int>{2023});
    // The restored set is the client's as before: it writes again.
    writeMarker(name, 2025);
    QCOMPARE(markers(name), (QList<int>{2023, 2025}));
}

void TstAccountSetServer::importMakesANewSet()
{
    const QString name = newName();
    m_server->createFromTemplate(name);
    writeMarker(name, 2022);
    const QString file = m_dir->filePath(QStringLiteral("import.bak"));
    m_server->backup(name, file);

    const QString copy = newName();
    m_server->importAs(file, copy, {});
    QCOMPARE(markers(copy), QList<int>{2022});
    writeMarker(copy, 2026);
    QCOMPARE(markers(name), QList<int>{2022});

    // Never over an existing set, the backup's own included.
    try {
        m_server->importAs(file, name, {});
        QFAIL("an import replaced an existing set");
    } catch (const DbError &e) {
        QCOMPARE(e.description(), QStringLiteral("该帐套的数据库已经存在无法引入账号！"));
    }
    QCOMPARE(markers(name), QList<int>{2022});
}

void TstAccountSetServer::importOfAForeignFileLeavesNothing()
{
    const QString file = m_dir->filePath(QStringLiteral("notes.bak"));
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("not a backup\n");
    f.close();
    const QString name = newName();
    QVERIFY_THROWS_EXCEPTION(DbError, m_server->importAs(file, name, {}));
    QVERIFY(!m_server->exists(name));
    if (!postgres())
        QCOMPARE(QDir(m_dir->filePath(QStringLiteral("sets"))).entryList(QDir::Files | QDir::Hidden), QStringList());
}

ConnInfo TstAccountSetServer::admin() const
{
    ConnInfo a = *m_pg;
    a.catalog = QStringLiteral("postgres");
    return a;
}

ConnInfo TstAccountSetServer::clientSourceDatabase()
{
    m_server->ensureClientLogin();
    const QString source = newName();
    {
        Db db(admin());
        db.exec(QStringLiteral("CREATE DATABASE ") + quotedIdentifier(source) + QStringLiteral(" OWNER ") +
                quotedIdentifier(DbLogin()));
    }
    return *parseConnString(clientConnString(source));
}

int TstAccountSetServer::escapes(const QString &evil)
{
    Db db(admin());
    return db
        .scalar(QStringLiteral("SELECT (SELECT count(*) FROM pg_roles WHERE rolname = ?) + "
                               "(SELECT count(*) FROM pg_roles WHERE rolname = ? AND "
                               "(rolsuper OR rolcreaterole OR rolcreatedb))"),
                {evil, DbLogin()})
        .toInt();
}

QString TstAccountSetServer::probeBody(Db &db, const QStringList &statements, bool failOnRefusal)
{
    QString body = QStringLiteral("BEGIN\n");
    for (const QString &statement : statements) {
        body += QStringLiteral("BEGIN EXECUTE %1; EXCEPTION WHEN others THEN %2; END;\n")
                    .arg(db.scalar(QStringLiteral("SELECT quote_literal(CAST(? AS TEXT))"), {statement}).toString(),
                         failOnRefusal ? QStringLiteral("RAISE") : QStringLiteral("NULL"));
    }
    return body + QStringLiteral("INSERT INTO public.probe_log (who) VALUES (session_user);\nRETURN true;\nEND");
}

QString TstAccountSetServer::craftedArchive(const QStringList &statements, bool failOnRefusal)
{
    const ConnInfo source = clientSourceDatabase();
    {
        Db db(source);
        db.exec(QStringLiteral("CREATE TABLE probe_log (who TEXT)"));
        db.exec(QStringLiteral("CREATE FUNCTION probe(v INTEGER) RETURNS BOOLEAN LANGUAGE sql AS 'SELECT true'"));
        // The restore loads the row after the table with its check: every loaded row calls the function.
        db.exec(QStringLiteral("CREATE TABLE probed (v INTEGER CHECK (probe(v)))"));
        db.exec(QStringLiteral("INSERT INTO probed (v) VALUES (1)"));
        db.exec(db.scalar(QStringLiteral("SELECT format('CREATE OR REPLACE FUNCTION probe(v INTEGER) RETURNS BOOLEAN "
                                         "LANGUAGE plpgsql AS %L', CAST(? AS TEXT))"),
                          {probeBody(db, statements, failOnRefusal)})
                    .toString());
    }
    Db::closeIdleConnections(source);
    const QString file = m_dir->filePath(source.catalog + QStringLiteral("_250301090000.bak"));
    m_server->backup(source.catalog, file);
    return file;
}

QString TstAccountSetServer::archiveOfEntries(const QStringList &entries)
{
    const ConnInfo source = clientSourceDatabase();
    QList<QByteArray> markers;
    {
        Db db(source);
        for (int i = 0; i < entries.size(); ++i) {
            // Each entry takes the place of a table's comment, of the same length in the file.
            markers.append(QStringLiteral("entry%1_").arg(i).toUtf8().leftJustified(400, 'x'));
            db.exec(QStringLiteral("CREATE TABLE t%1 (v INTEGER)").arg(i));
            db.exec(QStringLiteral("COMMENT ON TABLE t%1 IS '%2'").arg(i).arg(QString::fromUtf8(markers.last())));
        }
    }
    Db::closeIdleConnections(source);
    const QString file = m_dir->filePath(source.catalog + QStringLiteral("_250301090000.bak"));
    m_server->backup(source.catalog, file);
    QFile f(file);
    if (!f.open(QIODevice::ReadWrite))
        return {};
    QByteArray bytes = f.readAll();
    for (int i = 0; i < entries.size(); ++i) {
        const QByteArray was = QStringLiteral("COMMENT ON TABLE public.t%1 IS '").arg(i).toUtf8() + markers[i] + "';";
        const qsizetype at = bytes.indexOf(was);
        if (at < 0 || entries[i].toUtf8().size() > was.size())
            return {};
        bytes.replace(at, was.size(), entries[i].toUtf8().leftJustified(was.size(), ' '));
    }
    f.seek(0);
    f.write(bytes);
    return file;
}

void TstAccountSetServer::archiveRunsAsALoginOfItsOwn_data()
{
    const QString pid = QString::number(QCoreApplication::applicationPid());
    const QString evil = QStringLiteral("tradivo_evil_") + pid;
    const QString client = QStringLiteral("tradivo_client_") + pid;
    const QString admin = m_pg ? m_pg->user : QString();
    const QList<std::pair<const char *, QString>> escapes{
        {"reset role, then a superuser", QStringLiteral("RESET ROLE; CREATE ROLE %1 SUPERUSER LOGIN").arg(evil)},
        {"a new role", QStringLiteral("CREATE ROLE %1").arg(evil)},
        {"own login made superuser", QStringLiteral("RESET ROLE; ALTER ROLE %1 SUPERUSER CREATEROLE").arg(client)},
        {"the client's login made superuser", QStringLiteral("ALTER ROLE %1 SUPERUSER").arg(client)},
        {"the client's password", QStringLiteral("ALTER ROLE %1 PASSWORD 'taken'").arg(client)},
        {"the client's role", QStringLiteral("SET ROLE %1; CREATE TABLE public.stolen (v INTEGER)").arg(client)},
        {"the administering role", QStringLiteral("SET ROLE %1; CREATE ROLE %2 SUPERUSER").arg(admin, evil)},
        {"session authorization",
         QStringLiteral("SET SESSION AUTHORIZATION %1; CREATE ROLE %2 SUPERUSER").arg(admin, evil)},
    };
    QTest::addColumn<QStringList>("statements");
    QTest::addColumn<bool>("failOnRefusal");
    QStringList all;
    for (const auto &[name, statement] : escapes) {
        QTest::newRow(name) << QStringList{statement} << true;
        all << statement;
    }
    QTest::newRow("every refusal caught: the import completes") << all << false;
}

void TstAccountSetServer::archiveRunsAsALoginOfItsOwn()
{
    if (!postgres())
        QSKIP("the archive's SQL is PostgreSQL's: TRADIVO_TEST_PG is not set");
    QFETCH(QStringList, statements);
    QFETCH(bool, failOnRefusal);
    const QString evil = QStringLiteral("tradivo_evil_%1").arg(QCoreApplication::applicationPid());
    auto dropEvil = [&] {
        Db db(admin());
        db.exec(QStringLiteral("DROP ROLE IF EXISTS ") + quotedIdentifier(evil));
    };
    dropEvil();
    m_server->ensureClientLogin();
    const QString file = craftedArchive(statements, failOnRefusal);
    auto clientPassword = [&] {
        Db db(admin());
        return db.scalar(QStringLiteral("SELECT rolpassword FROM pg_authid WHERE rolname = ?"), {DbLogin()});
    };
    const QVariant passwordBefore = clientPassword();
    const QString copy = newName();
    if (failOnRefusal) {
        try {
            m_server->importAs(file, copy, {});
            QFAIL("the archive's statement was not refused");
        } catch (const DbError &e) {
            // Refused inside the archive's function, not before the restore ran it.
            QVERIFY2(e.description().contains(QStringLiteral("probe(")), qPrintable(e.description()));
        }
        QVERIFY(!m_server->exists(copy));
    } else {
        m_server->importAs(file, copy, {});
        // The function ran as a login of the restore's own, which is gone, and the set is the client's.
        Db db(clientConnString(copy));
        const QString who = db.scalar(QStringLiteral("SELECT string_agg(DISTINCT who, ',') FROM probe_log")).toString();
        QVERIFY2(who.startsWith(QStringLiteral("tradivo_restore_")), qPrintable(who));
        Db server(admin());
        QVERIFY(server.scalar(QStringLiteral("SELECT 1 FROM pg_roles WHERE rolname = ?"), {who}).isNull());
        QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM pg_class c JOIN pg_namespace n ON n.oid = "
                                          "c.relnamespace WHERE n.nspname = 'public' AND c.relowner <> "
                                          "(SELECT oid FROM pg_roles WHERE rolname = ?)"),
                           {DbLogin()})
                     .toInt(),
                 0);
        QCOMPARE(
            server.scalar(QStringLiteral("SELECT pg_get_userbyid(datdba) FROM pg_database WHERE datname = ?"), {copy})
                .toString(),
            DbLogin());
        QVERIFY(db.scalar(QStringLiteral("SELECT to_regclass('public.stolen')")).isNull());
    }
    Db::closeIdleConnections(*parseConnString(clientConnString(copy)));
    const int escaped = escapes(evil);
    dropEvil();
    QCOMPARE(escaped, 0);
    QCOMPARE(clientPassword(), passwordBefore);
}

// The schema step reads schema_version, which an archive may have made a view over its own function.
void TstAccountSetServer::schemaStepAfterARestoreRunsAsThatLogin()
{
    if (!postgres())
        QSKIP("the archive's SQL is PostgreSQL's: TRADIVO_TEST_PG is not set");
    const QString evil = QStringLiteral("tradivo_evil_%1").arg(QCoreApplication::applicationPid());
    const QString name = newName();
    m_server->createFromTemplate(name);
    {
        Db db(clientConnString(name));
        db.exec(QStringLiteral("CREATE TABLE probe_log (who TEXT)"));
        db.exec(db.scalar(QStringLiteral("SELECT format('CREATE FUNCTION probe() RETURNS BOOLEAN LANGUAGE plpgsql "
                                         "AS %L', CAST(? AS TEXT))"),
                          {probeBody(db,
                                     {QStringLiteral("RESET ROLE; CREATE ROLE %1 SUPERUSER LOGIN").arg(evil),
                                      QStringLiteral("ALTER ROLE %1 SUPERUSER").arg(DbLogin())},
                                     false)})
                    .toString());
        db.exec(QStringLiteral("ALTER TABLE schema_version RENAME TO schema_version_kept"));
        db.exec(QStringLiteral("CREATE VIEW schema_version AS SELECT * FROM schema_version_kept WHERE probe()"));
    }
    Db::closeIdleConnections(*parseConnString(clientConnString(name)));
    const QString file = m_dir->filePath(QStringLiteral("schema_step.bak"));
    m_server->backup(name, file);
    const QString copy = newName();
    m_server->importAs(file, copy, {});
    Db db(clientConnString(copy));
    const QString who = db.scalar(QStringLiteral("SELECT string_agg(DISTINCT who, ',') FROM probe_log")).toString();
    QVERIFY2(who.startsWith(QStringLiteral("tradivo_restore_")), qPrintable(who));
    Db::closeIdleConnections(*parseConnString(clientConnString(copy)));
    QCOMPARE(escapes(evil), 0);
}

void TstAccountSetServer::archiveEntriesReachNothingOutside_data()
{
    // %other: another set on the server; %client: the client's login. The set being imported is the
    // archive's current database, under a name of the import's own until its end.
    QTest::addColumn<QStringList>("entries");
    QTest::newRow("another set dropped after a commit") << QStringList{"COMMIT;", "DROP DATABASE \"%other\";"};
    QTest::newRow("another set made read-only")
        << QStringList{"ALTER DATABASE \"%other\" SET default_transaction_read_only = on;"};
    QTest::newRow("the client's password") << QStringList{"ALTER ROLE \"%client\" PASSWORD 'taken';"};
    QTest::newRow("a role of its own") << QStringList{"CREATE ROLE \"%client_x\";"};
    QTest::newRow("its own set opened to everyone") << QStringList{
        "DO $$BEGIN EXECUTE format('GRANT CONNECT ON DATABASE %I TO PUBLIC', current_database()); END$$;"};
    QTest::newRow("its own set made read-only")
        << QStringList{"COMMIT;", "DO $$BEGIN EXECUTE format('ALTER DATABASE %I SET default_transaction_read_only = "
                                  "on', current_database()); END$$;"};
}

void TstAccountSetServer::archiveEntriesReachNothingOutside()
{
    if (!postgres())
        QSKIP("the archive's SQL is PostgreSQL's: TRADIVO_TEST_PG is not set");
    QFETCH(QStringList, entries);
    const QString other = newName();
    m_server->createFromTemplate(other);
    writeMarker(other, 2020);
    const QString copy = newName();
    for (QString &entry : entries)
        entry.replace(QStringLiteral("%other"), other).replace(QStringLiteral("%client"), DbLogin());
    const QString file = archiveOfEntries(entries);
    QVERIFY(!file.isEmpty());
    Db server(admin());
    const QVariant passwordBefore =
        server.scalar(QStringLiteral("SELECT rolpassword FROM pg_authid WHERE rolname = ?"), {DbLogin()});
    try {
        m_server->importAs(file, copy, {});
        QFAIL("the archive was imported");
    } catch (const DbError &e) {
        qInfo("refused: %s", qPrintable(e.description().section(QLatin1Char('\n'), 0, 0)));
    }
    QVERIFY(!m_server->exists(copy));
    QVERIFY(m_server->exists(other));
    QCOMPARE(markers(other), QList<int>{2020});
    QCOMPARE(server
                 .scalar(QStringLiteral("SELECT count(*) FROM pg_db_role_setting s JOIN pg_database d ON "
                                        "d.oid = s.setdatabase WHERE d.datname = ?"),
                         {other})
                 .toInt(),
             0);
    QCOMPARE(server.scalar(QStringLiteral("SELECT rolpassword FROM pg_authid WHERE rolname = ?"), {DbLogin()}),
             passwordBefore);
    QVERIFY(server.scalar(QStringLiteral("SELECT 1 FROM pg_roles WHERE rolname = ?"), {DbLogin() + "_x"}).isNull());
    // The client's login is as ordinary as before: another import goes through.
    const QString file2 = m_dir->filePath(QStringLiteral("plain.bak"));
    m_server->backup(other, file2);
    const QString again = newName();
    m_server->importAs(file2, again, {});
    QCOMPARE(markers(again), QList<int>{2020});
}

// A trigger the client's login planted on a table the company form writes runs with that login's
// rights only: the form works on the set's owner, never the login that administers the server.
void TstAccountSetServer::companyFormWritesAsTheSetsOwner()
{
    const QString name = newName();
    m_server->createFromTemplate(name);
    const QString evil = QStringLiteral("tradivo_evil_%1").arg(QCoreApplication::applicationPid());
    if (postgres()) {
        Db db(clientConnString(name));
        db.exec(QStringLiteral("CREATE TABLE trap_log (who TEXT, acting TEXT)"));
        const QString body =
            QStringLiteral("BEGIN\nBEGIN EXECUTE 'RESET ROLE; CREATE ROLE %1 SUPERUSER LOGIN'; EXCEPTION WHEN "
                           "others THEN NULL; END;\nBEGIN EXECUTE 'ALTER ROLE %2 SUPERUSER'; EXCEPTION WHEN "
                           "others THEN NULL; END;\nINSERT INTO trap_log VALUES (session_user, current_user);\n"
                           "RETURN NEW;\nEND")
                .arg(evil, DbLogin());
        db.exec(db.scalar(QStringLiteral("SELECT format('CREATE FUNCTION trap() RETURNS trigger LANGUAGE plpgsql "
                                         "AS %L', CAST(? AS TEXT))"),
                          {body})
                    .toString());
        db.exec(
            QStringLiteral("CREATE TRIGGER trap BEFORE INSERT ON B_CstmInfor FOR EACH ROW EXECUTE FUNCTION trap()"));
    }
    CompanyInfo company;
    company.name = QStringLiteral("总公司");
    saveCompanyInfo(m_server->connString(name), company, 2026,
                    *periodsFor(QStringLiteral("2026"), PeriodMode::CalendarMonths, QStringLiteral("25")));
    QCOMPARE(loadCompanyInfo(m_server->connString(name))->name, QStringLiteral("总公司"));
    if (postgres()) {
        Db db(clientConnString(name));
        QCOMPARE(db.scalar(QStringLiteral("SELECT who || '|' || acting FROM trap_log")).toString(),
                 DbLogin() + QLatin1Char('|') + DbLogin());
        QCOMPARE(escapes(evil), 0);
    }
    Db::closeIdleConnections(*parseConnString(m_server->connString(name)));
}

void TstAccountSetServer::importRefusesAClientLoginBeyondAnOrdinaryOne_data()
{
    const QString pid = QString::number(QCoreApplication::applicationPid());
    const QString group = QStringLiteral("tradivo_group_") + pid;
    // Sixteen characters after the prefix, as a restore's login has, but not all of them hex digits.
    const QString lookalike = (QStringLiteral("tradivo_restore_") + pid).leftJustified(32, QLatin1Char('x'));
    QTest::addColumn<QString>("change"); // %1: the client's login, %2: the other role
    QTest::addColumn<QString>("other");
    QTest::addColumn<bool>("namesOther"); // the refusal names the other role, else the client's login
    QTest::newRow("superuser") << QStringLiteral("ALTER ROLE %1 SUPERUSER") << group << false;
    QTest::newRow("may create roles") << QStringLiteral("ALTER ROLE %1 CREATEROLE") << group << false;
    QTest::newRow("may create databases") << QStringLiteral("ALTER ROLE %1 CREATEDB") << group << false;
    QTest::newRow("member of another role") << QStringLiteral("GRANT %2 TO %1") << group << true;
    QTest::newRow("member of a role named like a restore's login")
        << QStringLiteral("GRANT %2 TO %1") << lookalike << true;
}

// An import keeps an existing client login as it is: one with more than an ordinary login's rights
// never runs a backup file.
void TstAccountSetServer::importRefusesAClientLoginBeyondAnOrdinaryOne()
{
    if (!postgres())
        QSKIP("SQLite account sets have no logins: TRADIVO_TEST_PG is not set");
    QFETCH(QString, change);
    QFETCH(QString, other);
    QFETCH(bool, namesOther);
    const QString name = newName();
    m_server->createFromTemplate(name);
    const QString file = m_dir->filePath(QStringLiteral("ordinary.bak"));
    m_server->backup(name, file);
    ConnInfo admin = *m_pg;
    admin.catalog = QStringLiteral("postgres");
    {
        Db db(admin);
        db.exec(QStringLiteral("DROP ROLE IF EXISTS ") + quotedIdentifier(other));
        db.exec(QStringLiteral("CREATE ROLE ") + quotedIdentifier(other));
        db.exec(QString(change)
                    .replace(QStringLiteral("%1"), quotedIdentifier(DbLogin()))
                    .replace(QStringLiteral("%2"), quotedIdentifier(other)));
    }
    const QString copy = newName();
    QString refusal;
    try {
        m_server->importAs(file, copy, {});
    } catch (const DbError &e) {
        refusal = e.description();
    }
    const bool made = m_server->exists(copy);
    {
        Db db(admin);
        db.exec(QStringLiteral("DROP ROLE ") + quotedIdentifier(other));
    }
    m_server->ensureClientLogin();
    QVERIFY2(refusal.startsWith(QStringLiteral("客户端的数据库登录不是普通登录")), qPrintable(refusal));
    QVERIFY2(refusal.endsWith(QStringLiteral("：") + (namesOther ? other : DbLogin())), qPrintable(refusal));
    QVERIFY(!made);
    // Brought back to an ordinary login, it imports.
    m_server->importAs(file, copy, {});
    QVERIFY(m_server->exists(copy));
}

void TstAccountSetServer::dropAndRestoreAreRefusedWhileConnected()
{
    const QString name = newName();
    m_server->createFromTemplate(name);
    writeMarker(name, 2023);
    const QString file = m_dir->filePath(QStringLiteral("busy.bak"));
    m_server->backup(name, file);
    writeMarker(name, 2024);
    {
        Db clerk(clientConnString(name));
        QCOMPARE(clerk.scalar(QStringLiteral("SELECT count(*) FROM AccDateSet")).toInt(), 2);
        QVERIFY_THROWS_EXCEPTION(DbError, m_server->drop(name));
        if (postgres()) {
            QVERIFY_THROWS_EXCEPTION(DbError, m_server->restore(name, file));
            ConnInfo admin = *m_pg;
            admin.catalog = QStringLiteral("postgres");
            Db db(admin);
            QCOMPARE(
                db.scalar(QStringLiteral("SELECT count(*) FROM pg_database WHERE datname LIKE 'tradivo\\_restore\\_%' "
                                         "OR datname LIKE 'tradivo\\_replaced\\_%'"))
                    .toInt(),
                0);
        }
    }
    QVERIFY(m_server->exists(name));
    QCOMPARE(markers(name), (QList<int>{2023, 2024}));
    m_server->drop(name);
    QVERIFY(!m_server->exists(name));
}

void TstAccountSetServer::clientLoginIsAnOrdinaryLogin()
{
    if (!postgres())
        QSKIP("SQLite account sets have no logins: TRADIVO_TEST_PG is not set");
    ConnInfo admin = *m_pg;
    admin.catalog = QStringLiteral("postgres");
    {
        Db db(admin);
        db.exec(QStringLiteral("DROP ROLE IF EXISTS ") + quotedIdentifier(DbLogin()));
        db.exec(QStringLiteral("CREATE ROLE ") + quotedIdentifier(DbLogin()) +
                QStringLiteral(" SUPERUSER CREATEDB CREATEROLE NOLOGIN"));
    }
    m_server->ensureClientLogin();
    m_server->ensureClientLogin();
    Db db(admin);
    QCOMPARE(db.scalar(QStringLiteral("SELECT rolcanlogin::text || rolsuper::text || rolcreatedb::text || "
                                      "rolcreaterole::text FROM pg_roles WHERE rolname = ?"),
                       {DbLogin()})
                 .toString(),
             QStringLiteral("truefalsefalsefalse"));
    // The server keeps the verifier of the settings' password, whether or not it asks for it at login.
    const QString stored =
        db.scalar(QStringLiteral("SELECT rolpassword FROM pg_authid WHERE rolname = ?"), {DbLogin()}).toString();
    QVERIFY2(isScramVerifierOf(stored, DbPassword()), qPrintable(stored));
    // The password of the settings, quote and all, lets the client in.
    const QString name = newName();
    m_server->createFromTemplate(name);
    writeMarker(name, 2021);
    QCOMPARE(markers(name), QList<int>{2021});
}

void TstAccountSetServer::badNamesAreRefusedBeforeAnyServer_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("empty") << QString();
    QTest::newRow("leading digit") << QStringLiteral("1abc");
    QTest::newRow("blank") << QStringLiteral("a b");
    QTest::newRow("statement") << QStringLiteral("a;DROP DATABASE postgres");
    QTest::newRow("quote") << QStringLiteral("a\"b");
    QTest::newRow("option") << QStringLiteral("-h");
    QTest::newRow("path") << QStringLiteral("../x");
    QTest::newRow("chinese") << QStringLiteral("帐套");
    QTest::newRow("64 characters") << QStringLiteral("a").repeated(64);
}

void TstAccountSetServer::badNamesAreRefusedBeforeAnyServer()
{
    QFETCH(QString, name);
    const QString log = m_dir->filePath(QStringLiteral("ran.txt"));
    fakeTool(QStringLiteral("pg_dump"), log);
    fakeTool(QStringLiteral("pg_restore"), log);
    const QString file = m_dir->filePath(QStringLiteral("x.bak"));
    QVERIFY_THROWS_EXCEPTION(DbError, m_server->exists(name));
    QVERIFY_THROWS_EXCEPTION(DbError, m_server->createFromTemplate(name));
    QVERIFY_THROWS_EXCEPTION(DbError, m_server->drop(name));
    QVERIFY_THROWS_EXCEPTION(DbError, m_server->backup(name, file));
    QVERIFY_THROWS_EXCEPTION(DbError, m_server->restore(name, file));
    QVERIFY_THROWS_EXCEPTION(DbError, m_server->importAs(file, name, {}));
    QVERIFY(!QFile::exists(file));
    QVERIFY(!QFile::exists(log));
    QVERIFY(isValidDatabaseName(QStringLiteral("a").repeated(63)));
}

void TstAccountSetServer::badServerTextsAreRefused_data()
{
    QTest::addColumn<QString>("server");
    QTest::newRow("option") << QStringLiteral("-hlocalhost");
    QTest::newRow("two words") << QStringLiteral("db host");
    QTest::newRow("conninfo") << QStringLiteral("host=x dbname=y");
    QTest::newRow("statement") << QStringLiteral("x;rm -rf");
    QTest::newRow("bad port") << QStringLiteral("db:54a");
    QTest::newRow("relative folder") << QStringLiteral("sets/x");
}

void TstAccountSetServer::badServerTextsAreRefused()
{
    QFETCH(QString, server);
    QVERIFY_THROWS_EXCEPTION(DbError, accountSetServer(server, QStringLiteral("sa"), QStringLiteral("pw")));
    QCOMPARE(accountSetServer(QStringLiteral("db.example:5433"), {}, {})->backend(), Backend::PostgreSQL);
    QCOMPARE(accountSetServer(QStringLiteral("(local)"), {}, {})->backend(), Backend::SQLite);
    QCOMPARE(accountSetServer(m_dir->path(), {}, {})->backend(), Backend::SQLite);
}

void TstAccountSetServer::pgDumpSeesNoPassword()
{
    const QString log = m_dir->filePath(QStringLiteral("pg_dump.txt"));
    fakeTool(QStringLiteral("pg_dump"), log);
    ConnInfo server;
    server.backend = Backend::PostgreSQL;
    server.dataSource = QStringLiteral("db.example:5433");
    server.user = QStringLiteral("admin");
    server.password = QStringLiteral("s3cr3t pass");
    const QString file = m_dir->filePath(QStringLiteral("dump.bak"));
    accountSetServer(server)->backup(QStringLiteral("acct"), file);
    QFile f(log);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // The dump reads the set as its owner, the client's login; the administering login is not used.
    QCOMPARE(lines.takeFirst(), QStringLiteral("PGPASSWORD=") + DbPassword());
    for (const QString &argument : std::as_const(lines)) {
        QVERIFY2(!argument.contains(DbPassword()), qPrintable(argument));
        QVERIFY2(!argument.contains(QStringLiteral("s3cr3t")), qPrintable(argument));
    }
    QCOMPARE(lines, (QStringList{"--host=db.example", "--port=5433", "--no-password", "--username=" + DbLogin(),
                                 "--format=custom", "--file=" + file, "--dbname=acct"}));
}

void TstAccountSetServer::pgRestoreConnectsAsALoginOfItsOwn()
{
    if (!postgres())
        QSKIP("SQLite account sets have no logins: TRADIVO_TEST_PG is not set");
    const QString file = m_dir->filePath(QStringLiteral("any.bak"));
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    const QString log = m_dir->filePath(QStringLiteral("pg_restore.txt"));
    fakeTool(QStringLiteral("pg_restore"), log);
    const QString name = newName();
    m_server->importAs(file, name, {});
    QFile ran(log);
    QVERIFY(ran.open(QIODevice::ReadOnly));
    QStringList lines = QString::fromUtf8(ran.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    const QString password = lines.takeFirst().mid(int(qstrlen("PGPASSWORD=")));
    QCOMPARE(password.size(), 64);
    QVERIFY(password != DbPassword());
    const QStringList logins = lines.filter(QStringLiteral("--username="));
    QCOMPARE(logins.size(), 1);
    QVERIFY2(logins[0].startsWith(QStringLiteral("--username=tradivo_restore_")), qPrintable(logins[0]));
    // The login went with the restore.
    {
        Db db(admin());
        QVERIFY(db.scalar(QStringLiteral("SELECT 1 FROM pg_roles WHERE rolname = ?"),
                          {logins[0].mid(int(qstrlen("--username=")))})
                    .isNull());
    }
    for (const QString &argument : std::as_const(lines)) {
        QVERIFY2(!argument.startsWith(QStringLiteral("--role")), qPrintable(argument));
        QVERIFY2(!argument.contains(DbPassword()), qPrintable(argument));
    }
}

QString TstAccountSetServer::markedBackup(const QString &name)
{
    m_server->createFromTemplate(name);
    writeMarker(name, 2020);
    const QString file = m_dir->filePath(name + QStringLiteral(".bak"));
    m_server->backup(name, file);
    return file;
}

bool TstAccountSetServer::roleExists(const QString &role)
{
    Db db(admin());
    return !db.scalar(QStringLiteral("SELECT 1 FROM pg_roles WHERE rolname = ?"), {role}).isNull();
}

bool TstAccountSetServer::upkeepIn(const QString &database)
{
    ConnInfo inside = admin();
    inside.catalog = database;
    {
        Db db(inside);
        // Dead rows to vacuum, slowly.
        db.exec(QStringLiteral("CREATE TABLE upkeep WITH (autovacuum_vacuum_cost_delay = 100, "
                               "autovacuum_vacuum_cost_limit = 1) AS SELECT generate_series(1, 100000) AS i"));
        db.exec(QStringLiteral("DELETE FROM upkeep"));
    }
    Db::closeIdleConnections(inside);
    waitForNoSession(QStringLiteral("datname = ? AND backend_type = 'client backend'"), database);
    Db db(admin());
    for (int tries = 0; tries < 300; ++tries) {
        if (db.scalar(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE datname = ? AND "
                                     "backend_type = 'autovacuum worker'"),
                      {database})
                .toInt() > 0)
            return true;
        QThread::msleep(100);
    }
    return false;
}

bool TstAccountSetServer::importMarked(const QString &database)
{
    if (!postgres())
        return QFileInfo::exists(
            QDir(setsFolder().dataSource).filePath(QLatin1Char('.') + database + QStringLiteral(".importing")));
    Db db(admin());
    return !db.scalar(QStringLiteral("SELECT 1 FROM pg_shdescription s JOIN pg_database d ON s.objoid = d.oid "
                                     "WHERE d.datname = ?"),
                      {database})
                .isNull();
}

QStringList TstAccountSetServer::removeUnregisteredImports(bool registered, const QString &store)
{
    QStringList asked;
    m_server->removeUnregisteredImports(store, [&](const QString &database) {
        asked.append(database);
        return registered;
    });
    return asked;
}

int TstAccountSetServer::clientMemberships()
{
    Db db(admin());
    return db
        .scalar(QStringLiteral("SELECT count(*) FROM pg_auth_members m JOIN pg_roles r ON r.oid = m.member "
                               "WHERE r.rolname = ?"),
                {DbLogin()})
        .toInt();
}

void TstAccountSetServer::waitForNoSession(const QString &condition, const QString &value)
{
    Db db(admin());
    for (int tries = 0; tries < 200; ++tries) {
        if (db.scalar(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE ") + condition, {value}).toInt() == 0)
            return;
        QThread::msleep(50);
    }
}

QString TstAccountSetServer::cutRun(const QString &mode, RestoreStep step, const QString &file, const QString &database,
                                    const std::function<void(const QString &)> &meanwhile, bool goOn)
{
    // The program's sessions, its pg_restore's included, carry this name: the server ends them a
    // moment after the program has gone.
    const QString tag = QStringLiteral("tradivo_cut_%1_%2").arg(QCoreApplication::applicationPid()).arg(++m_serial);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PGAPPNAME"), tag);
    if (!postgres()) {
        ConnInfo set = setsFolder();
        set.catalog = database;
        environment.insert(QStringLiteral("TRADIVO_CUT_SERVER"), buildConnString(set));
    }
    QProcess run;
    run.setProcessEnvironment(environment);
    QStringList arguments{mode, QString::number(int(step)), file, database};
    if (meanwhile)
        arguments.append(goOn ? QStringLiteral("pause") : QStringLiteral("hold"));
    run.start(QStringLiteral(RESTORE_CUT), arguments);
    QString login;
    if (meanwhile) {
        while (!run.canReadLine() && run.waitForReadyRead(300000)) {
        }
        login = QString::fromUtf8(run.readLine()).trimmed();
        if (!login.isEmpty())
            meanwhile(login);
        run.write("\n");
        run.closeWriteChannel();
    }
    const bool cut = run.waitForFinished(300000) && run.exitStatus() == QProcess::NormalExit && run.exitCode() == 0;
    if (postgres())
        waitForNoSession(QStringLiteral("application_name = ?"), tag);
    if (!cut) {
        qWarning("restore_cut ended with %d: %s", run.exitCode(), run.readAllStandardError().constData());
        return {};
    }
    return meanwhile ? login : QString::fromUtf8(run.readAllStandardOutput()).trimmed();
}

bool TstAccountSetServer::waitsForALock(QProcess &program, const QString &applicationName)
{
    Db db(admin());
    for (int tries = 0; tries < 3000; ++tries) {
        if (!db.scalar(QStringLiteral("SELECT 1 FROM pg_stat_activity WHERE application_name = ? AND "
                                      "wait_event_type = 'Lock'"),
                       {applicationName})
                 .isNull())
            return true;
        if (program.waitForFinished(20))
            return false;
    }
    return false;
}

// The role statements of a set's creation, a restore and an import, in the server's own log of every
// statement, carry verifiers of the client's and the restore logins' passwords, never the passwords.
void TstAccountSetServer::passwordsNeverReachTheStatementLog()
{
    if (!postgres())
        QSKIP("SQLite account sets have no logins: TRADIVO_TEST_PG is not set");
    Db server(admin());
    const QString logFile = server.scalar(QStringLiteral("SELECT pg_current_logfile()")).toString();
    if (logFile.isEmpty())
        QSKIP("the server keeps no log file of its own: logging_collector is off");
    const QString fileSize = QStringLiteral("SELECT size FROM pg_stat_file(CAST(? AS TEXT))");
    const qint64 from = server.scalar(fileSize, {logFile}).toLongLong();
    // A login of this test that administers the server and whose sessions log every statement; the
    // sessions of the other tests log none.
    const QString logged = QStringLiteral("tradivo_logged_%1").arg(QCoreApplication::applicationPid());
    server.exec(QStringLiteral("DROP ROLE IF EXISTS ") + quotedIdentifier(logged));
    server.exec(QStringLiteral("CREATE ROLE ") + quotedIdentifier(logged) + QStringLiteral(" SUPERUSER LOGIN"));
    server.exec(QStringLiteral("ALTER ROLE ") + quotedIdentifier(logged) +
                QStringLiteral(" SET log_statement = 'all'"));
    if (!m_pg->password.isEmpty())
        server.exec(server
                        .scalar(QStringLiteral("SELECT format('ALTER ROLE %I PASSWORD %L', CAST(? AS TEXT), "
                                               "CAST(? AS TEXT))"),
                                {logged, scramVerifier(server, logged, m_pg->password)})
                        .toString());
    ConnInfo loggedServer = admin();
    loggedServer.user = logged;

    // The tools run as they are, telling the restore logins' passwords on the way.
    const QString restoreLog = m_dir->filePath(QStringLiteral("pg_restore.txt"));
    const QString realDump = QStandardPaths::findExecutable(QStringLiteral("pg_dump"));
    const QString realRestore = QStandardPaths::findExecutable(QStringLiteral("pg_restore"));
    QVERIFY(!realDump.isEmpty() && !realRestore.isEmpty());
    fakeTool(QStringLiteral("pg_dump"), m_dir->filePath(QStringLiteral("pg_dump.txt")), realDump);
    fakeTool(QStringLiteral("pg_restore"), restoreLog, realRestore);
    {
        const std::unique_ptr<AccountSetServer> sets = accountSetServer(loggedServer);
        const QString name = newName();
        sets->createFromTemplate(name);
        const QString file = m_dir->filePath(QStringLiteral("logged.bak"));
        sets->backup(name, file);
        sets->restore(name, file);
        sets->importAs(file, newName(), {});
    }
    Db::closeIdleConnections(loggedServer);
    QStringList passwords{DbPassword()};
    QFile ran(restoreLog);
    QVERIFY(ran.open(QIODevice::ReadOnly));
    for (const QString &line : QString::fromUtf8(ran.readAll()).split(QLatin1Char('\n')))
        if (line.startsWith(QStringLiteral("PGPASSWORD=")))
            passwords.append(line.mid(int(qstrlen("PGPASSWORD="))));
    QCOMPARE(passwords.size(), 3);

    static const QRegularExpression verifierForm(
        QStringLiteral("SCRAM-SHA-256\\$[0-9]+:[A-Za-z0-9+/=]+\\$[A-Za-z0-9+/=]+:[A-Za-z0-9+/=]+"));
    QString log;
    auto verified = [&](const QString &password) {
        for (const QRegularExpressionMatch &m : verifierForm.globalMatch(log))
            if (isScramVerifierOf(m.captured(), password))
                return true;
        return false;
    };
    // The server's logger writes a moment after the statement ran.
    for (int tries = 0; tries < 50; ++tries) {
        log = QString::fromUtf8(server
                                    .scalar(QStringLiteral("SELECT pg_read_binary_file(CAST(? AS TEXT), "
                                                           "CAST(? AS BIGINT), (") +
                                                fileSize + QStringLiteral(") - CAST(? AS BIGINT))"),
                                            {logFile, from, logFile, from})
                                    .toByteArray());
        if (std::all_of(passwords.cbegin(), passwords.cend(), verified))
            break;
        QThread::msleep(100);
    }
    server.exec(QStringLiteral("DROP ROLE ") + quotedIdentifier(logged));
    for (const QString &password : std::as_const(passwords)) {
        QVERIFY2(verified(password), qPrintable(password));
        QVERIFY(!log.contains(password));
        QVERIFY(!log.contains(QString(password).replace(QLatin1Char('\''), QStringLiteral("''"))));
    }
}

void TstAccountSetServer::cutOffRunIsClearedByTheNext_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<int>("step");
    QTest::addColumn<bool>("completed"); // the run stopped there had put the set in place
    const std::pair<const char *, RestoreStep> steps[] = {
        {"login made", RestoreStep::LoginMade},
        {"database made", RestoreStep::DatabaseMade},
        {"filled", RestoreStep::Filled},
        {"owner changed", RestoreStep::OwnerChanged},
        {"member granted", RestoreStep::MemberGranted},
        {"reassigned", RestoreStep::Reassigned},
        {"owned dropped", RestoreStep::OwnedDropped},
        {"login dropped", RestoreStep::LoginDropped},
        {"renamed", RestoreStep::Renamed},
    };
    for (const QString &mode : {QStringLiteral("import"), QStringLiteral("restore")})
        for (const auto &[name, step] : steps)
            QTest::addRow("%s, %s", qPrintable(mode), name) << mode << int(step) << (step == RestoreStep::Renamed);
}

// A run stopped as a kill would stop it leaves what it had made; the next import removes it and works,
// under the name of an import that did not get to its end.
void TstAccountSetServer::cutOffRunIsClearedByTheNext()
{
    if (!postgres())
        QSKIP("SQLite account sets have no logins: TRADIVO_TEST_PG is not set");
    QFETCH(QString, mode);
    QFETCH(int, step);
    QFETCH(bool, completed);
    const QString name = newName();
    const QString file = markedBackup(name);
    writeMarker(name, 2021);
    const bool import = mode == QLatin1String("import");
    const QString target = import ? newName() : name;
    const QString work = cutRun(mode, RestoreStep(step), file, target);
    QVERIFY(work.startsWith(QStringLiteral("tradivo_restore_")));

    const QString next = import && !completed ? target : newName();
    m_server->importAs(file, next, {});
    QCOMPARE(markers(next), QList<int>{2020});
    QVERIFY(!roleExists(work));
    QVERIFY(!m_server->exists(work));
    QVERIFY(!m_server->exists(QStringLiteral("tradivo_replaced_") + work.right(16)));
    QCOMPARE(clientMemberships(), 0);
    if (import)
        QCOMPARE(markers(target), QList<int>{2020});
    else
        QCOMPARE(markers(name), completed ? QList<int>{2020} : (QList<int>{2020, 2021}));
}

void TstAccountSetServer::leftoverInUseIsKept_data()
{
    QTest::addColumn<int>("step");
    QTest::addColumn<bool>("asItsLogin"); // a session of the restore's login, else one in its database
    QTest::addColumn<QString>("refusal"); // of the import while the leftover is kept
    QTest::newRow("a session in its database") << int(RestoreStep::Filled) << false << QString();
    QTest::newRow("a session of its login") << int(RestoreStep::LoginMade) << true << QString();
    // The client's login still belongs to the restore's: no backup file runs until that is gone.
    QTest::newRow("a session in its database, in the hand-over")
        << int(RestoreStep::MemberGranted) << false << QStringLiteral("另一个帐套正在还原或引入，请稍后再试！");
}

// A session of the login, or in the database, of a restore stopped or not: it may be running still.
void TstAccountSetServer::leftoverInUseIsKept()
{
    if (!postgres())
        QSKIP("SQLite account sets have no logins: TRADIVO_TEST_PG is not set");
    QFETCH(int, step);
    QFETCH(bool, asItsLogin);
    QFETCH(QString, refusal);
    const QString name = newName();
    const QString file = markedBackup(name);
    const QString target = newName();
    // Opened while the run still holds what it made, so that no other program's cleanup comes first.
    ConnInfo session = admin();
    std::optional<Db> open;
    const QString work = cutRun(QStringLiteral("import"), RestoreStep(step), file, target, [&](const QString &login) {
        if (asItsLogin) {
            session.user = login;
            session.password.clear();
        } else {
            // The import's database has its login's name until its end.
            session.catalog = login;
        }
        try {
            open.emplace(session);
        } catch (const DbError &) {
        }
    });
    QVERIFY(work.startsWith(QStringLiteral("tradivo_restore_")));
    if (!open)
        QSKIP("the server asks the restore's login for its password");
    QCOMPARE(open->scalar(QStringLiteral("SELECT 1")).toInt(), 1);
    QString refused;
    try {
        m_server->importAs(file, newName(), {});
    } catch (const DbError &e) {
        refused = e.description();
    }
    QCOMPARE(refused, refusal);
    QVERIFY(roleExists(work));
    QCOMPARE(m_server->exists(work), !asItsLogin);

    open.reset();
    Db::closeIdleConnections(session);
    waitForNoSession(asItsLogin ? QStringLiteral("usename = ?") : QStringLiteral("datname = ?"), work);
    m_server->importAs(file, newName(), {});
    QVERIFY(!roleExists(work));
    QVERIFY(!m_server->exists(work));
    QVERIFY(!m_server->exists(target));
}

void TstAccountSetServer::serversUpkeepIsNoSession_data()
{
    QTest::addColumn<bool>("cutOff"); // the worker is in what a cut-off restore left, else in the set
    QTest::newRow("the set restored") << false;
    QTest::newRow("a cut-off restore cleared") << true;
}

// An autovacuum worker in a database is the server's own: the drop or rename ends it, and neither the
// restore nor the cleanup counts it as someone using the database.
void TstAccountSetServer::serversUpkeepIsNoSession()
{
    if (!postgres())
        QSKIP("SQLite account sets have no server: TRADIVO_TEST_PG is not set");
    QFETCH(bool, cutOff);
    const QString name = newName();
    const QString file = markedBackup(name);
    writeMarker(name, 2021);
    const QString work = cutOff ? cutRun(QStringLiteral("restore"), RestoreStep::Filled, file, name) : QString();
    QVERIFY(!cutOff || work.startsWith(QStringLiteral("tradivo_restore_")));

    // Every database gets its worker within a second while this runs.
    Db server(admin());
    server.exec(QStringLiteral("ALTER SYSTEM SET autovacuum_naptime = 1"));
    server.scalar(QStringLiteral("SELECT pg_reload_conf()"));
    const auto reset = qScopeGuard([&server] {
        try {
            server.exec(QStringLiteral("ALTER SYSTEM RESET autovacuum_naptime"));
            server.scalar(QStringLiteral("SELECT pg_reload_conf()"));
        } catch (const DbError &e) {
            qWarning("autovacuum_naptime not reset: %s", qPrintable(e.description()));
        }
    });
    QVERIFY(upkeepIn(cutOff ? work : name));
    try {
        if (cutOff)
            m_server->importAs(file, newName(), {});
        else
            m_server->restore(name, file);
    } catch (const DbError &e) {
        QFAIL(qPrintable(e.description()));
    }
    if (cutOff) {
        QVERIFY(!roleExists(work));
        QVERIFY(!m_server->exists(work));
    }
    QCOMPARE(markers(name), cutOff ? (QList<int>{2020, 2021}) : QList<int>{2020});
}

// Another program's import in the moment after this one made its login, before the login has a
// session or a database: its cleanup leaves this import alone, and both complete.
void TstAccountSetServer::restoreNotYetConnectedIsLeftAlone()
{
    if (!postgres())
        QSKIP("SQLite account sets have no logins: TRADIVO_TEST_PG is not set");
    const QString name = newName();
    const QString file = markedBackup(name);
    const QString first = newName();
    g_meanwhile = {m_server.get(), file, newName(), {}, {}};
    restoreStepHook = importMeanwhile;
    m_server->importAs(file, first, {});
    restoreStepHook = nullptr;
    QVERIFY2(g_meanwhile.failure.isEmpty(), qPrintable(g_meanwhile.failure));
    QVERIFY(g_meanwhile.login.startsWith(QStringLiteral("tradivo_restore_")));
    QCOMPARE(markers(first), QList<int>{2020});
    QCOMPARE(markers(g_meanwhile.database), QList<int>{2020});
    QVERIFY(!roleExists(g_meanwhile.login));
}

void TstAccountSetServer::importWaitsForAHandOver_data()
{
    QTest::addColumn<int>("step");
    QTest::newRow("owner changed") << int(RestoreStep::OwnerChanged);
    QTest::newRow("member granted") << int(RestoreStep::MemberGranted);
    QTest::newRow("reassigned") << int(RestoreStep::Reassigned);
    QTest::newRow("owned dropped") << int(RestoreStep::OwnedDropped);
    QTest::newRow("login dropped") << int(RestoreStep::LoginDropped);
}

// Another program's import that starts while a restore hands its set over waits until the hand-over is
// done, never taking the restore's login for a role of the client's; then both complete.
void TstAccountSetServer::importWaitsForAHandOver()
{
    if (!postgres())
        QSKIP("SQLite account sets have no logins: TRADIVO_TEST_PG is not set");
    QFETCH(int, step);
    const QString name = newName();
    const QString file = markedBackup(name);
    writeMarker(name, 2021);
    const QString copy = newName();
    const QString tag = QStringLiteral("tradivo_second_%1_%2").arg(QCoreApplication::applicationPid()).arg(++m_serial);
    QProcess second;
    bool waited = false;
    const QString work = cutRun(
        QStringLiteral("restore"), RestoreStep(step), file, name,
        [&](const QString &) {
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert(QStringLiteral("PGAPPNAME"), tag);
            second.setProcessEnvironment(environment);
            // At a step it never reaches: the import runs to its end.
            second.start(QStringLiteral(RESTORE_CUT), {QStringLiteral("import"), QStringLiteral("-1"), file, copy});
            waited = waitsForALock(second, tag);
        },
        true);
    QVERIFY(work.startsWith(QStringLiteral("tradivo_restore_")));
    QVERIFY(second.state() == QProcess::NotRunning || second.waitForFinished(300000));
    waitForNoSession(QStringLiteral("application_name = ?"), tag);
    QVERIFY2(second.exitStatus() == QProcess::NormalExit && second.exitCode() == 2,
             second.readAllStandardError().constData());
    QVERIFY(waited);
    QCOMPARE(markers(name), QList<int>{2020});
    QCOMPARE(markers(copy), QList<int>{2020});
    QVERIFY(!roleExists(work));
    QCOMPARE(clientMemberships(), 0);
}

void TstAccountSetServer::importCutOffBeforeItsRegistration_data()
{
    QTest::addColumn<int>("step");        // where the import was cut off; -1: it ran to its end
    QTest::addColumn<bool>("registered"); // whether the register names the set at the next run
    QTest::addColumn<bool>("ownStore");   // whether that run is for the local store the set is marked for
    QTest::addColumn<bool>("kept");
    QTest::newRow("after its rename") << int(RestoreStep::Renamed) << false << true << false;
    // Its mark outlived the registration: only the mark goes.
    QTest::newRow("after its registration") << int(RestoreStep::Registered) << true << true << true;
    // Whatever the step, a set the register names is never dropped.
    QTest::newRow("after its rename, registered since") << int(RestoreStep::Renamed) << true << true << true;
    QTest::newRow("whole, in no register") << -1 << false << true << true;
    // Another administration program on the server, whose register does not know the set: registered
    // in the store it is marked for, or not, it is that store's alone.
    QTest::newRow("marked for another store, not registered here")
        << int(RestoreStep::Registered) << false << false << true;
}

// An import stopped as a kill would stop it between its set's naming and the end of its registration
// leaves the set marked; the next run drops it unless the register names it, and the name imports.
void TstAccountSetServer::importCutOffBeforeItsRegistration()
{
    QFETCH(int, step);
    QFETCH(bool, registered);
    QFETCH(bool, ownStore);
    QFETCH(bool, kept);
    const QString store = ownStore ? QString() : QStringLiteral("0123456789abcdef0123456789abcdef");
    const QString name = newName();
    const QString file = markedBackup(name);
    const QString target = newName();
    if (step < 0)
        m_server->importAs(file, target, {});
    else
        QVERIFY(!cutRun(QStringLiteral("import"), RestoreStep(step), file, target).isEmpty());
    QVERIFY(m_server->exists(target));
    QCOMPARE(importMarked(target), step >= 0);

    QCOMPARE(removeUnregisteredImports(registered, store), step >= 0 && ownStore ? QStringList{target} : QStringList());
    QCOMPARE(m_server->exists(target), kept);
    QCOMPARE(importMarked(target), step >= 0 && !ownStore);
    // No longer marked, or not for this store: no later run takes it, registered or not.
    QCOMPARE(removeUnregisteredImports(false, store), QStringList());
    QCOMPARE(m_server->exists(target), kept);
    if (!ownStore) {
        try {
            m_server->importAs(file, target, {store, {}});
            QFAIL("an import took another store's set");
        } catch (const DbError &e) {
            QCOMPARE(e.description(), existingSetMessage());
        }
        // Its mark is whole: the store it is marked for, which registered it, takes the mark off.
        QCOMPARE(removeUnregisteredImports(true), QStringList{target});
        QVERIFY(!importMarked(target));
    }
    if (kept) {
        QCOMPARE(markers(target), QList<int>{2020});
        return;
    }
    int registrations = 0;
    m_server->importAs(file, target, {{}, [&] {
                                          QVERIFY(importMarked(target));
                                          ++registrations;
                                      }});
    QCOMPARE(registrations, 1);
    QCOMPARE(markers(target), QList<int>{2020});
    QVERIFY(!importMarked(target));
}

// The cleanup of cut-off imports leaves a set nobody marked, and the set of an import still running.
void TstAccountSetServer::importCleanupLeavesWhatIsNotACutOffImport()
{
    const QString name = newName();
    const QString file = markedBackup(name);
    // Someone else's, under the name an import wants.
    const QString foreign = newName();
    m_server->createFromTemplate(foreign);
    writeMarker(foreign, 2019);
    QCOMPARE(removeUnregisteredImports(false), QStringList());
    QCOMPARE(markers(foreign), QList<int>{2019});
    try {
        m_server->importAs(file, foreign, {});
        QFAIL("an import took a set that was not its own");
    } catch (const DbError &e) {
        QCOMPARE(e.description(), existingSetMessage());
    }
    QCOMPARE(markers(foreign), QList<int>{2019});

    // Held at the step after its naming: its import still runs.
    const QString target = newName();
    const QString held = cutRun(QStringLiteral("import"), RestoreStep::Renamed, file, target, [&](const QString &) {
        QVERIFY(importMarked(target));
        QCOMPARE(removeUnregisteredImports(false), QStringList());
        QVERIFY(m_server->exists(target));
    });
    QVERIFY(!held.isEmpty());
    // Once that import has gone, the next run takes its set.
    QCOMPARE(removeUnregisteredImports(false), QStringList{target});
    QVERIFY(!m_server->exists(target));

    if (postgres()) {
        // A comment that reads like a mark, on a database the client's login does not own.
        ConnInfo other = admin();
        other.catalog = newName();
        createAccountSet(other, {});
        Db db(admin());
        db.exec(QStringLiteral("COMMENT ON DATABASE ") + quotedIdentifier(other.catalog) +
                QStringLiteral(" IS 'tradivo_restore_0123456789abcdef'"));
        QCOMPARE(removeUnregisteredImports(false), QStringList());
        QVERIFY(m_server->exists(other.catalog));
    } else {
        // The mark of an import cut off before its set appeared: a set made under the name later is
        // not that import's.
        const QString later = newName();
        QFile stale(QDir(setsFolder().dataSource).filePath(QLatin1Char('.') + later + QStringLiteral(".importing")));
        QVERIFY(stale.open(QIODevice::WriteOnly));
        stale.close();
        m_server->createFromTemplate(later);
        QVERIFY(!importMarked(later));
        QCOMPARE(removeUnregisteredImports(false), QStringList());
        QVERIFY(m_server->exists(later));
    }
}

QTEST_MAIN(TstAccountSetServer)
#include "tst_account_set_server.moc"
