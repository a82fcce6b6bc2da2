#include "schema/schema.h"

#include "platform/db/dialect.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QHash>

namespace {

QString readResource(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw DbError(QStringLiteral("缺少数据库脚本：%1").arg(path));
    return QString::fromUtf8(f.readAll());
}

QStringList resourceFiles(const QString &folder)
{
    QStringList names = QDir(folder).entryList(QStringList{QStringLiteral("*.sql")}, QDir::Files, QDir::Name);
    for (QString &n : names)
        n = QDir(folder).filePath(n);
    return names;
}

QString checksum(const QString &sql)
{
    return QString::fromLatin1(QCryptographicHash::hash(sql.toUtf8(), QCryptographicHash::Sha256).toHex());
}

void ensureVersionTable(Db &db)
{
    db.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS schema_version ("
                           "step TEXT PRIMARY KEY, checksum TEXT NOT NULL, applied_at TEXT NOT NULL)"));
}

QHash<QString, QString> recordedSteps(Db &db)
{
    QHash<QString, QString> recorded;
    QSqlQuery q = db.query();
    prepareOrThrow(q, QStringLiteral("SELECT step, checksum FROM schema_version"));
    execOrThrow(q);
    while (q.next())
        recorded.insert(q.value(0).toString(), q.value(1).toString());
    q.finish();
    return recorded;
}

} // namespace

QList<SchemaStep> schemaSteps()
{
    QList<SchemaStep> steps;
    for (const QString &folder : {QStringLiteral("sql"), QStringLiteral("seed")}) {
        const QString root = QStringLiteral(":/schema/") + folder;
        for (const QString &path : resourceFiles(root))
            steps.append({folder + QLatin1Char('/') + QDir(root).relativeFilePath(path), readResource(path)});
    }
    return steps;
}

QStringList statementsFor(const QString &sql, Backend backend)
{
    QString text = sql;
    text.replace(QStringLiteral("{{IDENTITY}}"), Dialect::identityColumn(backend));
    text.replace(QStringLiteral("{{NOW}}"), Dialect::currentDateTime(backend));
    text.replace(QStringLiteral("{{TODAY}}"), Dialect::currentDate(backend));
    text.replace(QStringLiteral("{{CASCADE}}"),
                 backend == Backend::PostgreSQL ? QStringLiteral(" CASCADE") : QString());

    // A statement ends with the line that ends in ';'; comment lines are dropped.
    QStringList statements;
    QString current;
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(QLatin1String("--")))
            continue;
        current += line + QLatin1Char('\n');
        if (trimmed.endsWith(QLatin1Char(';'))) {
            current = current.trimmed();
            current.chop(1);
            statements.append(current);
            current.clear();
        }
    }
    if (!current.trimmed().isEmpty())
        statements.append(current.trimmed());
    return statements;
}

int applySchema(Db &db)
{
    return applySteps(db, schemaSteps());
}

int applySteps(Db &db, const QList<SchemaStep> &steps)
{
    ensureVersionTable(db);
    const QHash<QString, QString> recorded = recordedSteps(db);
    int applied = 0;
    bool rerun = false;
    for (const SchemaStep &step : steps) {
        const QString sum = checksum(step.sql);
        rerun = rerun || recorded.value(step.name) != sum;
        if (!rerun)
            continue;
        Transaction tx(db);
        for (const QString &statement : statementsFor(step.sql, db.backend()))
            db.exec(statement);
        db.exec(QStringLiteral("DELETE FROM schema_version WHERE step = ?"), {step.name});
        db.exec(QStringLiteral("INSERT INTO schema_version (step, checksum, applied_at) VALUES (?, ?, ") +
                    Dialect::currentDateTime(db.backend()) + QLatin1Char(')'),
                {step.name, sum});
        tx.commit();
        ++applied;
    }
    return applied;
}

int applySchema(const QString &connString)
{
    Db db(connString);
    return applySchema(db);
}
