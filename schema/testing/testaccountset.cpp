#include "schema/testing/testaccountset.h"

#include "platform/db/connstring.h"
#include "schema/accountset.h"
#include "schema/schema.h"

#include <QCoreApplication>
#include <QFile>
#include <QtGlobal>

#include <atomic>

namespace {

std::atomic<int> g_serial{0};

std::optional<ConnInfo> postgresServer()
{
    const QString conn = qEnvironmentVariable("TRADIVO_TEST_PG");
    if (conn.isEmpty())
        return std::nullopt;
    std::optional<ConnInfo> info = parseConnString(conn);
    if (!info || info->backend != Backend::PostgreSQL)
        qFatal("TRADIVO_TEST_PG is not a PostgreSQL ConnString");
    return info;
}

QString runTag()
{
    return QStringLiteral("%1").arg(QCoreApplication::applicationPid());
}

void dropPostgresTemplate();

// Built on first use; the PostgreSQL template is dropped while the application still runs.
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
        if (!pgTemplate) {
            ConnInfo t = server;
            t.catalog = QStringLiteral("tradivo_tpl_") + runTag();
            try {
                dropAccountSet(t);
            } catch (const DbError &) {
            }
            createAccountSet(t);
            pgTemplate = t;
            qAddPostRoutine(dropPostgresTemplate);
        }
        return *pgTemplate;
    }
};

Templates &templates()
{
    static Templates t;
    return t;
}

void dropPostgresTemplate()
{
    if (!templates().pgTemplate)
        return;
    try {
        dropAccountSet(*templates().pgTemplate);
    } catch (const DbError &) {
    }
    templates().pgTemplate.reset();
}

} // namespace

QString TestAccountSet::backendName()
{
    return postgresServer() ? QStringLiteral("PostgreSQL") : QStringLiteral("SQLite");
}

TestAccountSet::TestAccountSet()
{
    const int serial = ++g_serial;
    if (const std::optional<ConnInfo> server = postgresServer()) {
        const ConnInfo &tpl = templates().postgres(*server);
        m_info = *server;
        m_info.catalog = QStringLiteral("tradivo_t%1_%2").arg(runTag()).arg(serial);
        Db admin([&] {
            ConnInfo m = *server;
            m.catalog = QStringLiteral("postgres");
            return m;
        }());
        admin.exec(QStringLiteral("DROP DATABASE IF EXISTS ") + quotedIdentifier(m_info.catalog));
        admin.exec(QStringLiteral("CREATE DATABASE ") + quotedIdentifier(m_info.catalog) +
                   QStringLiteral(" TEMPLATE ") + quotedIdentifier(tpl.catalog) +
                   QStringLiteral(" STRATEGY FILE_COPY"));
    } else {
        const QString tpl = templates().sqlite();
        m_dir = std::make_unique<QTemporaryDir>();
        m_info.backend = Backend::SQLite;
        m_info.dataSource = m_dir->path();
        m_info.catalog = QStringLiteral("test%1").arg(serial);
        if (!QFile::copy(tpl, m_info.sqliteFile()))
            qFatal("cannot copy the template account set");
    }
    m_connString = buildConnString(m_info);
}

TestAccountSet::~TestAccountSet()
{
    if (m_info.backend == Backend::PostgreSQL) {
        try {
            dropAccountSet(m_info);
        } catch (const DbError &e) {
            qWarning("cannot drop test database: %s", qPrintable(e.description()));
        }
    }
}

QVariant TestAccountSet::scalar(const QString &sql, const QVariantList &values) const
{
    Db db(m_connString);
    return db.scalar(sql, values);
}

void TestAccountSet::exec(const QString &sql, const QVariantList &values) const
{
    Db db(m_connString);
    db.exec(sql, values);
}
