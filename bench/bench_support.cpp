#include "bench/bench_support.h"

#include <QCoreApplication>
#include <QSqlRecord>

#include "schema/accountset.h"

BenchAccountSet::BenchAccountSet(const ConnInfo &info) : m_info(info)
{
    dropAccountSet(m_info);
    createAccountSet(m_info);
    m_connString = buildConnString(m_info);
}

BenchAccountSet::~BenchAccountSet()
{
    try {
        dropAccountSet(m_info);
    } catch (const DbError &e) {
        std::fprintf(stderr, "could not drop the benchmark's account set: %s\n", qPrintable(e.description()));
    }
}

QString BenchAccountSet::backendName() const
{
    return m_info.backend == Backend::SQLite ? QStringLiteral("SQLite") : QStringLiteral("PostgreSQL");
}

QList<BenchBackend> benchBackends(const QString &folder, const QString &catalog)
{
    ConnInfo sqlite;
    sqlite.backend = Backend::SQLite;
    sqlite.dataSource = folder;
    sqlite.catalog = catalog;
    QList<BenchBackend> backends{{QStringLiteral("SQLite"), sqlite}};
    const QString pg = qEnvironmentVariable("TRADIVO_BENCH_PG");
    if (!pg.isEmpty()) {
        std::optional<ConnInfo> info = parseConnString(pg);
        if (!info || info->backend != Backend::PostgreSQL)
            throw std::invalid_argument("TRADIVO_BENCH_PG is not a PostgreSQL ConnString");
        info->catalog = QStringLiteral("%1_%2").arg(catalog).arg(QCoreApplication::applicationPid());
        backends.append({QStringLiteral("PostgreSQL"), *info});
    }
    return backends;
}

void createBenchCounters(Db &db, int numbers, int products)
{
    db.exec(QStringLiteral("CREATE TABLE bench_n (i INTEGER PRIMARY KEY)"));
    db.exec(QStringLiteral("WITH RECURSIVE c(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM c WHERE i < ?) "
                           "INSERT INTO bench_n (i) SELECT i FROM c"),
            {numbers - 1});
    db.exec(QStringLiteral("CREATE TABLE bench_prd (n INTEGER PRIMARY KEY, code TEXT NOT NULL)"));
    QSqlQuery q = preparedStatement(db, QStringLiteral("INSERT INTO bench_prd (n, code) VALUES (?, ?)"));
    for (int i = 0; i < products; ++i)
        changedRows(q, {i, productCode(i)});
}

qint64 readEveryRow(Db &db, const QString &sql, const QVariantList &values)
{
    QSqlQuery q = db.query();
    q.setForwardOnly(true);
    prepareOrThrow(q, sql);
    bindValues(q, values);
    execOrThrow(q);
    qint64 rows = 0;
    const int columns = q.record().count();
    while (q.next()) {
        for (int c = 0; c < columns; ++c)
            benchmark::DoNotOptimize(q.value(c));
        ++rows;
    }
    q.finish();
    return rows;
}
