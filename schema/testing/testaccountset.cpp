/*
 * Makes throwaway databases for tests and removes them again. Without TRADIVO_TEST_PG each set is
 * a copy of a SQLite template file; with it, a PostgreSQL database cloned from a template named
 * after the schema's text. The templates are built at first use and shared through templates(),
 * while runTag() and g_serial keep the copies apart. A set opens its own connection only when a
 * test first asks it something, and the destructor ends that connection before the database goes.
 */
#include "schema/testing/testaccountset.h"

#include "platform/db/connstring.h"
#include "schema/accountset.h"
#include "schema/schema.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QSqlQuery>
#include <QStringList>
#include <QtGlobal>

#include <atomic>

namespace {

std::atomic<int> g_serial{0};

std::optional<ConnInfo> postgresServer()
{
    const QString conn = qEnvironmentVariable("TRADIVO_TEST_PG");
    if (conn.isEmpty())
        return std::nullopt;
    // A value that is set but unusable stops the program; falling back to SQLite would let a run
    // pass without touching PostgreSQL.
    std::optional<ConnInfo> info = parseConnString(conn);
    if (!info || info->backend != Backend::PostgreSQL)
        qFatal("TRADIVO_TEST_PG is not a PostgreSQL ConnString");
    return info;
}

// The process id keeps test programs that share a server apart: the third set of process 4711 is
// tradivo_t4711_3.
QString runTag()
{
    return QStringLiteral("%1").arg(QCoreApplication::applicationPid());
}

// PostgreSQL cannot drop or rename the database a session is connected to, so such commands go
// through another one.
ConnInfo maintenance(const ConnInfo &server)
{
    ConnInfo m = server;
    m.catalog = QStringLiteral("postgres");
    return m;
}

// The PostgreSQL template of this schema: named after the schema's text, so every test program of
// a run shares it and a changed schema gets a template of its own. The first program builds it
// under a lock, under a temporary name, and renames it when complete.
ConnInfo postgresTemplate(const ConnInfo &server)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const SchemaStep &step : schemaSteps()) {
        hash.addData(QByteArray::number(step.version));
        hash.addData(step.name.toUtf8());
        hash.addData(step.sql.toUtf8());
    }
    ConnInfo t = server;
    t.catalog = QStringLiteral("tradivo_tpl_") + QString::fromLatin1(hash.result().toHex().left(16));
    Db admin(maintenance(server));
    const QString exists = QStringLiteral("SELECT 1 FROM pg_database WHERE datname = ?");
    // The rename comes last, so a database found under the final name is complete and needs no
    // lock.
    if (!admin.scalar(exists, {t.catalog}).isNull())
        return t;
    // The lock belongs to admin's session, not to a transaction, so both ways out below must
    // release it.
    admin.scalar(QStringLiteral("SELECT pg_advisory_lock(7011)"));
    try {
        // Looks again, as another program may have finished the template while this one waited for
        // the lock.
        if (admin.scalar(exists, {t.catalog}).isNull()) {
            ConnInfo building = t;
            building.catalog = t.catalog + QStringLiteral("_") + runTag();
            // Clears what an interrupted process with the same id may have left half built.
            dropAccountSet(building);
            createAccountSet(building);
            // PostgreSQL refuses to rename a database that still has sessions.
            Db::closeIdleConnections(building);
            admin.exec(QStringLiteral("ALTER DATABASE ") + quotedIdentifier(building.catalog) +
                       QStringLiteral(" RENAME TO ") + quotedIdentifier(t.catalog));
        }
    } catch (...) {
        admin.scalar(QStringLiteral("SELECT pg_advisory_unlock(7011)"));
        throw;
    }
    admin.scalar(QStringLiteral("SELECT pg_advisory_unlock(7011)"));
    return t;
}

struct Templates {
    QTemporaryDir dir;
    QString sqliteFile;
    std::optional<ConnInfo> pgTemplate;

    const QString &sqlite()
    {
        if (sqliteFile.isEmpty()) {
            sqliteFile = dir.filePath(QStringLiteral("template.db"));
            buildTemplate(sqliteFile);
        }
        return sqliteFile;
    }

    const ConnInfo &postgres(const ConnInfo &server)
    {
        if (!pgTemplate)
            pgTemplate = postgresTemplate(server);
        return *pgTemplate;
    }
};

Templates &templates()
{
    static Templates t;
    return t;
}

} // namespace

QString TestAccountSet::backendName()
{
    return postgresServer() ? QStringLiteral("PostgreSQL") : QStringLiteral("SQLite");
}

TestAccountSet::TestAccountSet() : TestAccountSet(Contents::CurrentSchema) {}

TestAccountSet::TestAccountSet(Contents contents)
{
    const int serial = ++g_serial;
    const bool empty = contents == Contents::Nothing;
    if (const std::optional<ConnInfo> server = postgresServer()) {
        // template0 accepts an encoding of its own, which is why ENCODING is given only for an
        // empty set.
        const QString tpl = empty ? QStringLiteral("template0") : templates().postgres(*server).catalog;
        m_info = *server;
        m_info.catalog = QStringLiteral("tradivo_t%1_%2").arg(runTag()).arg(serial);
        Db admin(maintenance(*server));
        admin.exec(QStringLiteral("DROP DATABASE IF EXISTS ") + quotedIdentifier(m_info.catalog));
        admin.exec(QStringLiteral("CREATE DATABASE ") + quotedIdentifier(m_info.catalog) +
                   (empty ? QStringLiteral(" ENCODING 'UTF8'") : QString()) + QStringLiteral(" TEMPLATE ") +
                   quotedIdentifier(tpl) + QStringLiteral(" STRATEGY FILE_COPY"));
    } else {
        m_dir = std::make_unique<QTemporaryDir>();
        m_info.backend = Backend::SQLite;
        m_info.dataSource = m_dir->path();
        m_info.catalog = QStringLiteral("test%1").arg(serial);
        // An empty file is an empty SQLite database.
        const bool made = empty ? QFile(m_info.sqliteFile()).open(QIODevice::WriteOnly)
                                : QFile::copy(templates().sqlite(), m_info.sqliteFile());
        if (!made)
            qFatal("cannot make the test account set");
    }
    m_connString = buildConnString(m_info);
}

TestAccountSet::~TestAccountSet()
{
    // The set's own connection has to end first, since PostgreSQL will not drop a database in use.
    m_db.reset();
    if (m_info.backend == Backend::PostgreSQL) {
        try {
            dropAccountSet(m_info);
        } catch (const DbError &e) {
            qWarning("cannot drop test database: %s", qPrintable(e.description()));
        }
    } else {
        // m_dir deletes the files after this body, so connections to them are closed before that.
        Db::closeIdleConnections(m_info);
    }
}

QString TestAccountSet::connStringOverTcp() const
{
    if (m_info.backend != Backend::PostgreSQL)
        return {};
    // Takes the first of several addresses: "localhost, other" gives "localhost", and with port
    // 5432 the data source becomes "localhost:5432".
    const QString address =
        scalar(QStringLiteral("SELECT current_setting('listen_addresses')")).toString().section(u',', 0, 0).trimmed();
    if (address.isEmpty() || address == QLatin1String("*"))
        return {};
    ConnInfo tcp = m_info;
    tcp.dataSource = address + QLatin1Char(':') + scalar(QStringLiteral("SELECT current_setting('port')")).toString();
    return buildConnString(tcp);
}

Db &TestAccountSet::db() const
{
    if (!m_db)
        m_db = std::make_unique<Db>(m_connString);
    return *m_db;
}

QVariant TestAccountSet::scalar(const QString &sql, const QVariantList &values) const
{
    return db().scalar(sql, values);
}

void TestAccountSet::exec(const QString &sql, const QVariantList &values) const
{
    db().exec(sql, values);
}

QString TestAccountSet::queryPlan(const QString &sql, const QVariantList &values) const
{
    QSqlQuery q = db().query();
    prepareOrThrow(q, QStringLiteral("EXPLAIN QUERY PLAN ") + sql);
    bindValues(q, values);
    execOrThrow(q);
    QStringList steps;
    // Column 3 of each plan row is the readable detail; the ones before it are numbers.
    while (q.next())
        steps << q.value(3).toString();
    q.finish();
    return steps.join(QLatin1Char('\n'));
}
