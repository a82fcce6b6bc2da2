#include "platform/db/db.h"

#include "platform/db/connstring.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlRecord>

#include <atomic>

namespace {

std::atomic<quint64> g_connectionSerial{0};

DbError errorOf(const QSqlError &e)
{
    QString text = e.databaseText().trimmed();
    if (text.isEmpty())
        text = e.text().trimmed();
    return DbError(text, e.nativeErrorCode());
}

} // namespace

DbError::DbError(const QString &description, const QString &nativeCode)
    : std::runtime_error(description.toStdString()), m_description(description), m_nativeCode(nativeCode)
{
}

bool DbError::isUniqueViolation() const
{
    // SQLite: SQLITE_CONSTRAINT_UNIQUE / _PRIMARYKEY; PostgreSQL: unique_violation.
    return m_nativeCode == QLatin1String("2067") || m_nativeCode == QLatin1String("1555") ||
           m_nativeCode == QLatin1String("23505");
}

QString ConnInfo::sqliteFile() const
{
    return QDir(dataSource).filePath(catalog + QStringLiteral(".db"));
}

QString ConnInfo::host() const
{
    const int colon = dataSource.lastIndexOf(QLatin1Char(':'));
    return colon < 0 ? dataSource : dataSource.left(colon);
}

int ConnInfo::port() const
{
    const int colon = dataSource.lastIndexOf(QLatin1Char(':'));
    bool ok = false;
    const int p = colon < 0 ? 0 : dataSource.mid(colon + 1).toInt(&ok);
    return ok && p > 0 ? p : 5432;
}

Db::Db(const QString &connString, Open mode)
{
    const std::optional<ConnInfo> info = parseConnString(connString);
    if (!info)
        throw DbError(QStringLiteral("连接字符串无效：%1").arg(maskedConnString(connString)));
    open(*info, mode);
}

Db::Db(const ConnInfo &info, Open mode)
{
    open(info, mode);
}

void Db::open(const ConnInfo &info, Open mode)
{
    m_backend = info.backend;
    m_name = QStringLiteral("tradivo-%1").arg(++g_connectionSerial);
    if (info.backend == Backend::SQLite) {
        const QString file = info.sqliteFile();
        if (mode == Open::Existing && !QFileInfo::exists(file))
            throw DbError(QStringLiteral("帐套数据库不存在：%1").arg(file));
        if (mode == Open::CreateIfMissing)
            QDir().mkpath(info.dataSource);
        m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        m_db.setDatabaseName(file);
        m_db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
    } else {
        m_db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), m_name);
        m_db.setHostName(info.host());
        m_db.setPort(info.port());
        m_db.setDatabaseName(info.catalog);
        m_db.setUserName(info.user);
        m_db.setPassword(info.password);
        m_db.setConnectOptions(QStringLiteral("options='-c client_min_messages=warning'"));
    }
    if (!m_db.open()) {
        const DbError error = errorOf(m_db.lastError());
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_name);
        throw error;
    }
    if (m_backend == Backend::SQLite) {
        exec(QStringLiteral("PRAGMA journal_mode=WAL"));
        exec(QStringLiteral("PRAGMA foreign_keys=ON"));
    }
}

Db::~Db()
{
    if (m_name.isEmpty())
        return;
    m_db.close();
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_name);
}

QSqlQuery Db::query() const
{
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    return q;
}

void Db::exec(const QString &sql, const QVariantList &values)
{
    QSqlQuery q = query();
    if (values.isEmpty()) {
        // Statements without values run unprepared: PostgreSQL cannot prepare DDL.
        if (!q.exec(sql)) {
            const DbError error = errorOf(q.lastError());
            q.finish();
            throw error;
        }
    } else {
        prepareOrThrow(q, sql);
        bindValues(q, values);
        execOrThrow(q);
    }
    q.finish();
}

QVariant Db::scalar(const QString &sql, const QVariantList &values)
{
    QSqlQuery q = query();
    prepareOrThrow(q, sql);
    bindValues(q, values);
    execOrThrow(q);
    QVariant v;
    if (q.next())
        v = q.value(0);
    q.finish();
    return v;
}

Transaction::Transaction(Db &db) : m_db(db)
{
    if (m_db.backend() == Backend::SQLite)
        m_db.exec(QStringLiteral("BEGIN IMMEDIATE"));
    else if (!m_db.database().transaction())
        throw errorOf(m_db.database().lastError());
    m_open = true;
}

Transaction::~Transaction()
{
    if (!m_open)
        return;
    if (m_db.backend() == Backend::SQLite) {
        QSqlQuery q = m_db.query();
        q.exec(QStringLiteral("ROLLBACK"));
    } else {
        m_db.database().rollback();
    }
}

void Transaction::commit()
{
    if (!m_open)
        return;
    // A failed commit leaves m_open set, so the destructor rolls back.
    if (m_db.backend() == Backend::SQLite)
        m_db.exec(QStringLiteral("COMMIT"));
    else if (!m_db.database().commit())
        throw errorOf(m_db.database().lastError());
    m_open = false;
}

void prepareOrThrow(QSqlQuery &q, const QString &sql)
{
    if (!q.prepare(sql))
        throw errorOf(q.lastError());
}

void bindValues(QSqlQuery &q, const QVariantList &values)
{
    for (const QVariant &v : values) {
        // An empty text is stored as an empty text, not as NULL.
        if (v.typeId() == QMetaType::QString && v.toString().isNull())
            q.addBindValue(QString::fromLatin1(""));
        else
            q.addBindValue(v);
    }
}

void execOrThrow(QSqlQuery &q)
{
    if (!q.exec()) {
        const DbError error = errorOf(q.lastError());
        q.finish();
        throw error;
    }
}

qint64 insertReturningId(QSqlQuery &q)
{
    execOrThrow(q);
    if (!q.next()) {
        q.finish();
        throw DbError(QStringLiteral("新记录没有返回编号"));
    }
    const qint64 id = q.value(0).toLongLong();
    q.finish();
    return id;
}

QString textValue(const QVariant &v)
{
    return v.isNull() ? QString() : v.toString();
}

double doubleValue(const QVariant &v)
{
    return v.isNull() ? 0.0 : v.toDouble();
}

qint64 intValue(const QVariant &v)
{
    return v.isNull() ? 0 : v.toLongLong();
}
