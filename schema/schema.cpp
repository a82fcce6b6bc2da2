#include "schema/schema.h"

#include "platform/db/dialect.h"
#include "platform/db/rows.h"
#include "schema/accountset.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QSqlRecord>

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

// The schema's steps, oldest first. To add to the schema, write the script, list its file in
// schema/CMakeLists.txt and append it here with the next version:
//   sql/NN-name.sql        a new subsystem's tables, views and indexes (NN: the subsystem's number);
//   upgrade/VVVV-what.sql  a change to what account sets already hold: ALTER TABLE, CREATE INDEX,
//                          a view dropped and created again;
//   seed/NN-name.sql       rows every new account set starts with.
// A version that has left the building is never edited or renumbered: account sets that recorded
// it never run it again, so a later change to it needs an upgrade step of its own.
struct StepFile {
    int version;
    const char *name;
};
constexpr StepFile kSteps[] = {
    {1, "sql/01-shell.sql"},
    {2, "sql/03-masterdata.sql"},
    {3, "sql/04-purchase.sql"},
    {4, "sql/06-stock.sql"},
    {5, "sql/10-periodclose.sql"},
    {6, "sql/14-accountadmin.sql"},
    {7, "seed/01-shell.sql"},
    {8, "seed/03-masterdata.sql"},
    {9, "seed/04-purchase.sql"},
    // The stocktaking's tables and views joined the stock script after account sets had run it; the
    // script is idempotent and runs once more for them.
    {10, "sql/06-stock.sql"},
    {11, "sql/05-sales.sql"},
    {12, "upgrade/0012-stock-transfer.sql"},
    {13, "seed/06-stock.sql"},
    {14, "sql/07-purchaseinvoice.sql"},
    {15, "seed/07-purchaseinvoice.sql"},
    {16, "sql/08-salesinvoice.sql"},
    // The stock-out note's tables and views joined the sales script after account sets had run it;
    // the script is idempotent and runs once more for them.
    {17, "sql/05-sales.sql"},
    {18, "seed/05-sales.sql"},
    {19, "sql/09-settlement.sql"},
    // The printing's product and customer views and the invoice register's editions and list joined the
    // sales invoice script after account sets had run it; the script is idempotent and runs once more.
    {20, "sql/08-salesinvoice.sql"},
    // The receipt matching's tables and views joined the purchase invoice script after account sets
    // had run it; the script is idempotent and runs once more for them.
    {21, "sql/07-purchaseinvoice.sql"},
    {22, "upgrade/0022-matching-right.sql"},
    // The month-end's further snapshots and its costing tables joined the period-close script after
    // account sets had run it; the script is idempotent. Its views read the other subsystems' tables.
    {23, "sql/10-periodclose.sql"},
    {24, "sql/10-periodclose-views.sql"},
    {25, "seed/08-salesinvoice.sql"},
    // The invoice reversal's and the provisional valuation's views joined the period-close views after
    // account sets had run them; the script is idempotent and runs once more.
    {26, "sql/10-periodclose-views.sql"},
    // The provisional entry's list view and its one entry per period joined the period-close script
    // after account sets had run it; the script is idempotent and runs once more for them.
    {27, "sql/10-periodclose.sql"},
    {28, "sql/11-reports.sql"},
    {29, "upgrade/0029-case-blind-indexes.sql"},
    // The payables view gives each column one type in both branches (so SQLite merges it into the
    // ledger's query); the script is idempotent and runs once more for account sets that had run it.
    {30, "sql/11-reports.sql"},
    // The sales invoice view finds the salespersons' names by one grouped join instead of a lookup per
    // line; the script is idempotent and runs once more for account sets that had run it.
    {31, "sql/08-salesinvoice.sql"},
    {32, "upgrade/0032-voucher-party-indexes.sql"},
    // The sales order list's view finds the salespersons' names by one grouped join instead of a search
    // per line; the script is idempotent and runs once more for account sets that had run it.
    {33, "sql/05-sales.sql"},
    {34, "upgrade/0034-purchase-invoice-line-order.sql"},
};

bool hasColumn(Db &db, const QString &table, const QString &column)
{
    return db.database().record(table).contains(column);
}

// Account sets from before ordered versions recorded each script by name and checksum; their
// scripts are all idempotent, so they run once more and are recorded by version.
void ensureVersionTable(Db &db)
{
    if (hasColumn(db, QStringLiteral("schema_version"), QStringLiteral("version")))
        return;
    Transaction tx(db);
    db.exec(QStringLiteral("DROP TABLE IF EXISTS schema_version"));
    db.exec(QStringLiteral("CREATE TABLE schema_version ("
                           "version INTEGER PRIMARY KEY, step TEXT NOT NULL, applied_at TEXT NOT NULL)"));
    tx.commit();
}

// SQLite plans by the statistics ANALYZE leaves, which nothing gathers by itself: without them a
// condition on a party takes the period's index over every line of the period.
void gatherStatistics(Db &db)
{
    if (db.backend() == Backend::SQLite)
        db.exec(QStringLiteral("ANALYZE"));
}

int recordedVersion(Db &db)
{
    return int(intValue(db.scalar(QStringLiteral("SELECT max(version) FROM schema_version"))));
}

// A view that reads other views, as PostgreSQL keeps it: the views it reads drop it with CASCADE.
struct ViewReader {
    QString definition;
    QStringList reads;
};

QMap<QString, ViewReader> postgresViewReaders(Db &db)
{
    QMap<QString, ViewReader> readers;
    db::forEachRow(db,
                   QStringLiteral("SELECT DISTINCT v.relname, pg_get_viewdef(v.oid), r.relname FROM pg_rewrite w "
                                  "JOIN pg_class v ON v.oid = w.ev_class "
                                  "JOIN pg_depend d ON d.classid = 'pg_rewrite'::regclass AND d.objid = w.oid "
                                  "AND d.refclassid = 'pg_class'::regclass "
                                  "JOIN pg_class r ON r.oid = d.refobjid "
                                  "WHERE v.relkind = 'v' AND r.relkind = 'v' AND r.oid <> v.oid "
                                  "AND v.relnamespace = to_regnamespace(current_schema())"),
                   {}, [&](const QSqlQuery &q) {
                       ViewReader &reader = readers[q.value(0).toString()];
                       reader.definition = q.value(1).toString();
                       reader.reads.append(q.value(2).toString());
                   });
    return readers;
}

QStringList postgresViewNames(Db &db)
{
    return db::column(db,
                      QStringLiteral("SELECT relname FROM pg_class "
                                     "WHERE relkind = 'v' AND relnamespace = to_regnamespace(current_schema())"),
                      {}, [](const QVariant &v) { return v.toString(); });
}

// The views a step's statements drop by name, as PostgreSQL stores unquoted names: in lower case.
QStringList viewsDroppedBy(const QStringList &statements)
{
    static const QRegularExpression dropView(QStringLiteral("^DROP\\s+VIEW\\s+(?:IF\\s+EXISTS\\s+)?([^\\s;]+)"),
                                             QRegularExpression::CaseInsensitiveOption);
    QStringList names;
    for (const QString &statement : statements) {
        const QRegularExpressionMatch m = dropView.match(statement.trimmed());
        if (m.hasMatch())
            names.append(m.captured(1).toLower());
    }
    return names;
}

// A script that replaces a view drops it with CASCADE on PostgreSQL, which also drops every view that
// reads it. When a later step runs the script again, a reader that belongs to another script, which
// does not run again, would be gone for good, from new and upgraded account sets alike. So the step
// puts back, as they were, the views it dropped without naming them, readers after what they read. A
// view the step drops by name stays dropped; if a reader then no longer fits, the step fails and the
// account set keeps its version.
void restoreCascadedViews(Db &db, const QMap<QString, ViewReader> &before, const QStringList &droppedByName)
{
    if (before.isEmpty())
        return;
    const QStringList after = postgresViewNames(db);
    QStringList lost;
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        if (!after.contains(it.key()) && !droppedByName.contains(it.key()))
            lost.append(it.key());
    }
    while (!lost.isEmpty()) {
        qsizetype next = 0;
        const auto readsLost = [&](const QString &name) {
            for (const QString &read : before.value(name).reads) {
                if (lost.contains(read))
                    return true;
            }
            return false;
        };
        while (next < lost.size() && readsLost(lost[next]))
            ++next;
        if (next == lost.size())
            throw DbError(QStringLiteral("无法重建视图：%1").arg(lost.join(QStringLiteral("、"))));
        QString definition = before.value(lost[next]).definition.trimmed();
        if (definition.endsWith(QLatin1Char(';')))
            definition.chop(1);
        db.exec(QStringLiteral("CREATE VIEW ") + quotedIdentifier(lost[next]) + QStringLiteral(" AS ") + definition);
        lost.removeAt(next);
    }
}

} // namespace

QList<SchemaStep> schemaSteps()
{
    QList<SchemaStep> steps;
    QStringList listed;
    for (const StepFile &f : kSteps) {
        const QString name = QString::fromLatin1(f.name);
        steps.append({f.version, name, readResource(QStringLiteral(":/schema/") + name)});
        listed.append(name);
    }
    // A script without a version would never run: refuse to work rather than leave it out.
    for (const QString &folder : {QStringLiteral("sql"), QStringLiteral("upgrade"), QStringLiteral("seed")}) {
        const QString root = QStringLiteral(":/schema/") + folder;
        for (const QString &path : resourceFiles(root)) {
            const QString name = folder + QLatin1Char('/') + QDir(root).relativeFilePath(path);
            if (!listed.contains(name))
                throw DbError(QStringLiteral("数据库脚本没有版本号：%1").arg(name));
        }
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
    // SQLite gives a view column computed by an expression its collation when it merges the view into a
    // query; an index meant to serve that column must hold the expression with it.
    text.replace(QStringLiteral("{{VIEW_COLLATE}}"),
                 backend == Backend::SQLite ? QStringLiteral(" COLLATE BINARY") : QString());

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

SchemaUpgrade applySchema(Db &db)
{
    return applySteps(db, schemaSteps());
}

SchemaUpgrade applySteps(Db &db, const QList<SchemaStep> &steps)
{
    SchemaUpgrade result;
    const int last = steps.isEmpty() ? 0 : steps.last().version;
    // An older program only reads: it creates no table, not even its own records.
    if (hasColumn(db, QStringLiteral("schema_version"), QStringLiteral("version")) && recordedVersion(db) > last) {
        result.accountSetNewer = true;
        return result;
    }
    ensureVersionTable(db);
    const int from = recordedVersion(db);
    for (const SchemaStep &step : steps) {
        if (step.version <= from)
            continue;
        Transaction tx(db);
        // Two desks logging in at once: the second waits here and then finds the step done.
        if (db.backend() == Backend::PostgreSQL)
            db.exec(QStringLiteral("LOCK TABLE schema_version IN SHARE ROW EXCLUSIVE MODE"));
        if (recordedVersion(db) >= step.version)
            continue;
        const QStringList statements = statementsFor(step.sql, db.backend());
        const QMap<QString, ViewReader> readers =
            db.backend() == Backend::PostgreSQL ? postgresViewReaders(db) : QMap<QString, ViewReader>();
        for (const QString &statement : statements)
            db.exec(statement);
        restoreCascadedViews(db, readers, viewsDroppedBy(statements));
        db.exec(QStringLiteral("INSERT INTO schema_version (version, step, applied_at) VALUES (?, ?, ") +
                    Dialect::currentDateTime(db.backend()) + QLatin1Char(')'),
                {step.version, step.name});
        tx.commit();
        ++result.applied;
    }
    if (result.applied > 0)
        gatherStatistics(db);
    return result;
}

SchemaUpgrade applySchemaToCopiedSet(Db &db)
{
    const SchemaUpgrade upgrade = applySchema(db);
    if (upgrade.applied == 0 && !upgrade.accountSetNewer)
        gatherStatistics(db);
    return upgrade;
}

SchemaUpgrade applySchema(const QString &connString)
{
    Db db(connString);
    return applySchema(db);
}

QString newerAccountSetNotice()
{
    return QStringLiteral("帐套已由较新版本的程序升级，本程序不修改帐套结构，请升级本程序");
}
