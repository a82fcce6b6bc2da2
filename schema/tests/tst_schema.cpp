/*
 * Checks how account sets are brought up to the current schema, on the backend that TestAccountSet
 * picks. Most tests take a fresh set, run the real steps through applySteps or applySchema, often
 * with made-up steps appended, and then look at the recorded versions and at what the set holds.
 * The widest test upgrades a set from each older version and compares it with a new one:
 * catalogue() and rowCounts() turn both into sorted lines of text, and difference() names the
 * lines that do not match. The new set's lines stay in the test object, so that they are built
 * once.
 */
#include "platform/db/db.h"
#include "schema/accountset.h"
#include "schema/schema.h"
#include "schema/testing/testaccountset.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

namespace {

// Versions above every real step, so that they run on a fresh account set.
constexpr int kBase = 100000;
// A view's value when the view is gone.
constexpr int kGone = -1;

// How many schema changes the account set has seen: SQLite counts them itself; on PostgreSQL an
// event trigger logs every DDL command.
void countSchemaChanges(const TestAccountSet &set)
{
    if (set.backend() == Backend::SQLite)
        return;
    set.exec(QStringLiteral("CREATE TABLE ddl_log (tag TEXT)"));
    set.exec(QStringLiteral("CREATE FUNCTION log_ddl() RETURNS event_trigger LANGUAGE plpgsql AS "
                            "$$ BEGIN INSERT INTO ddl_log VALUES (tg_tag); END $$"));
    // Created last, as it needs the function and the table. The logged row belongs to the
    // command's own transaction, so a command that is rolled back leaves none.
    set.exec(QStringLiteral("CREATE EVENT TRIGGER log_ddl ON ddl_command_end EXECUTE FUNCTION log_ddl()"));
}

int schemaChanges(const TestAccountSet &set)
{
    // A counter in the database file that rises with each schema change. Its value means nothing
    // by itself; tests compare two readings.
    if (set.backend() == Backend::SQLite)
        return set.scalar(QStringLiteral("PRAGMA schema_version")).toInt();
    return set.scalar(QStringLiteral("SELECT count(*) FROM ddl_log")).toInt();
}

// Reads the whole result into memory before returning, so a caller can run further queries on the
// same Db while it walks the rows, as sqliteCatalogue() does three levels deep.
QList<QVariantList> rows(Db &db, const QString &sql, const QVariantList &values = {})
{
    QSqlQuery q = db.query();
    prepareOrThrow(q, sql);
    bindValues(q, values);
    execOrThrow(q);
    QList<QVariantList> result;
    while (q.next()) {
        QVariantList row;
        for (int i = 0; i < q.record().count(); ++i)
            row.append(q.value(i));
        result.append(row);
    }
    q.finish();
    return result;
}

// NULL is spelled out so that a column without a default differs from one whose default is empty:
// 0, "id" and null give "0 id NULL".
QString joined(const QVariantList &row)
{
    QStringList texts;
    for (const QVariant &v : row)
        texts.append(v.isNull() ? QStringLiteral("NULL") : v.toString());
    return texts.join(QLatin1Char(' '));
}

// What an account set is made of, one line per thing: tables and views with their columns (position,
// type, null, default), view definitions, indexes, keys and checks, and the recorded versions.
QStringList sqliteCatalogue(Db &db)
{
    QStringList lines;
    // The pattern leaves out tables that SQLite keeps for itself, such as sqlite_sequence and
    // sqlite_stat1.
    for (const QVariantList &rel : rows(db,
                                        QStringLiteral("SELECT type, name, sql FROM sqlite_master "
                                                       "WHERE type IN ('table', 'view') AND name NOT LIKE ?"),
                                        {QStringLiteral("sqlite_%")})) {
        const QString type = rel[0].toString();
        // SQLite ignores case in names, so a step that spells a table differently must not count
        // as a difference.
        const QString name = rel[1].toString().toLower();
        lines.append(type + QLatin1Char(' ') + name);
        // Only a view is compared by its statement. The stored text of a table changes with ALTER
        // TABLE, so a table that gained a column in an upgrade could read differently from one
        // created whole; tables are compared column by column instead.
        if (type == QLatin1String("view"))
            lines.append(QStringLiteral("view %1 as %2").arg(name, rel[2].toString().simplified()));
        // The position is part of the line, so a column that an upgrade appends must also stand
        // last in a new set.
        for (const QVariantList &col :
             rows(db,
                  QStringLiteral("SELECT cid, lower(name), lower(type), \"notnull\", dflt_value, pk "
                                 "FROM pragma_table_info(?)"),
                  {name}))
            lines.append(QStringLiteral("column %1 ").arg(name) + joined(col));
        for (const QVariantList &index :
             rows(db, QStringLiteral("SELECT name, \"unique\", partial FROM pragma_index_list(?)"), {name})) {
            QStringList keys;
            // Key order counts, as an index on (a, b) serves other queries than one on (b, a). An
            // expression has no column name and gets a placeholder; its text comes in with the
            // statement below.
            for (const QVariantList &key :
                 rows(db,
                      QStringLiteral("SELECT COALESCE(lower(name), '<expression>') FROM pragma_index_info(?) "
                                     "ORDER BY seqno"),
                      {index[0]}))
                keys.append(key[0].toString());
            const QString sql = db.scalar(QStringLiteral("SELECT sql FROM sqlite_master WHERE name = ?"), {index[0]})
                                    .toString()
                                    .simplified();
            lines.append(QStringLiteral("index %1 %2 (%3) %4").arg(name, joined(index), keys.join(u','), sql));
        }
        for (const QVariantList &key : rows(db,
                                            QStringLiteral("SELECT lower(\"from\"), lower(\"table\"), "
                                                           "lower(\"to\"), on_delete FROM "
                                                           "pragma_foreign_key_list(?)"),
                                            {name}))
            lines.append(QStringLiteral("foreign key %1 ").arg(name) + joined(key));
    }
    return lines;
}

QStringList postgresCatalogue(Db &db)
{
    QStringList lines;
    // Joined into the queries as SQL for the server to evaluate, not as a value, so it cannot be
    // passed through bindValues().
    const QString schema = QStringLiteral("current_schema()");
    // This list holds views as well as tables; the type comes first in the line, as in "relation
    // VIEW v90".
    for (const QVariantList &rel :
         rows(db, QStringLiteral("SELECT table_type, table_name FROM information_schema.tables "
                                 "WHERE table_schema = ") +
                      schema))
        lines.append(QStringLiteral("relation ") + joined(rel));
    // PostgreSQL does not reuse the position of a dropped column. A table that lost one in an
    // upgrade therefore differs here from a table created without it, even if the remaining
    // columns stand in the same order.
    for (const QVariantList &col :
         rows(db, QStringLiteral("SELECT table_name, ordinal_position, column_name, data_type, is_nullable, "
                                 "column_default, is_identity FROM information_schema.columns WHERE table_schema = ") +
                      schema))
        lines.append(QStringLiteral("column ") + joined(col));
    // The server writes the definition anew from the parsed query, so the layout of the script
    // does not matter here.
    for (const QVariantList &view :
         rows(db, QStringLiteral("SELECT viewname, definition FROM pg_views WHERE schemaname = ") + schema))
        lines.append(QStringLiteral("view %1 as %2").arg(view[0].toString(), view[1].toString().simplified()));
    for (const QVariantList &index :
         rows(db, QStringLiteral("SELECT tablename, indexname, indexdef FROM pg_indexes WHERE schemaname = ") + schema))
        lines.append(QStringLiteral("index ") + joined(index));
    // One query covers primary keys, unique and foreign keys and checks. The constraint's name is
    // compared too, so an upgrade has to give it the name it gets in a new set.
    for (const QVariantList &key :
         rows(db, QStringLiteral("SELECT t.relname, c.conname, pg_get_constraintdef(c.oid) FROM pg_constraint c "
                                 "JOIN pg_class t ON t.oid = c.conrelid "
                                 "WHERE t.relnamespace = to_regnamespace(current_schema())")))
        lines.append(QStringLiteral("constraint ") + joined(key));
    return lines;
}

QStringList catalogue(Db &db)
{
    QStringList lines = db.backend() == Backend::SQLite ? sqliteCatalogue(db) : postgresCatalogue(db);
    // Only the number and the name of a step are compared.
    for (const QVariantList &version : rows(db, QStringLiteral("SELECT version, step FROM schema_version")))
        lines.append(QStringLiteral("version ") + joined(version));
    // The queries promise no order, and an upgraded set may have made its tables in another
    // sequence; sorted lists can be compared with ==.
    lines.sort();
    return lines;
}

// One row each in a few tables an older account set may hold, to be found again after the upgrade.
struct OldRow {
    // Matched without regard to case. The row is left out when the older set does not have this
    // table yet.
    const char *table;
    const char *insert;
    QVariantList values;
    const char *check; // one row when it survived
    QVariantList checkValues;
};

// Each insert runs on every older version that has its table, so it may name only columns that
// were there from the table's first version on. The check runs after the upgrade and has to count
// exactly 1: a row lost in rebuilding a table gives 0, a row copied twice gives 2. The values must
// therefore not match any seed row.
QList<OldRow> oldRows()
{
    return {
        {"sysadmfile",
         "INSERT INTO sysadmfile (userid, username, useri, pwdi, pause) VALUES (?, ?, ?, ?, ?)",
         {QStringLiteral("002"), QStringLiteral("老职员"), QStringLiteral("clerk"), QString(), QStringLiteral("Y")},
         "SELECT count(*) FROM sysadmfile WHERE useri = ? AND username = ?",
         {QStringLiteral("clerk"), QStringLiteral("老职员")}},
        {"B_PrdFile",
         "INSERT INTO B_PrdFile (PrdCode, PrdName, unit) VALUES (?, ?, ?)",
         {QStringLiteral("P-OLD"), QStringLiteral("旧商品"), QStringLiteral("个")},
         "SELECT count(*) FROM B_PrdFile WHERE PrdCode = ? AND PrdName = ?",
         {QStringLiteral("P-OLD"), QStringLiteral("旧商品")}},
        {"Inv_Status_QTY",
         "INSERT INTO Inv_Status_QTY (Invid, PrdCode, Qty) VALUES (?, ?, ?)",
         {7, QStringLiteral("P-OLD"), 2.5},
         "SELECT count(*) FROM Inv_Status_QTY WHERE Invid = ? AND Qty = ?",
         {7, 2.5}},
        {"AccDateSet",
         "INSERT INTO AccDateSet (iyear, iperiod, FromDate, ToDate) VALUES (?, ?, ?, ?)",
         {2026, 1, QStringLiteral("2026-01-01"), QStringLiteral("2026-01-31")},
         "SELECT count(*) FROM AccDateSet WHERE iyear = ? AND ToDate = ?",
         {2026, QStringLiteral("2026-01-31")}},
        {"Sale_SaleOrderFile",
         "INSERT INTO Sale_SaleOrderFile (iyear, iperiod, NUMid, Orderid) VALUES (?, ?, ?, ?)",
         {2026, 1, 1, QStringLiteral("SO-OLD")},
         "SELECT count(*) FROM Sale_SaleOrderFile WHERE Orderid = ?",
         {QStringLiteral("SO-OLD")}},
        {"pur_vencher_remsub",
         "INSERT INTO pur_vencher_remsub (VencherID, sub) VALUES (?, ?)",
         {QStringLiteral("V-OLD"), 12.5},
         "SELECT count(*) FROM pur_vencher_remsub WHERE VencherID = ? AND sub = ?",
         {QStringLiteral("V-OLD"), 12.5}},
        {"Acc_Prd_Sub",
         "INSERT INTO Acc_Prd_Sub (iyear, iperiod, prdcode, CurQty) VALUES (?, ?, ?, ?)",
         {2025, 12, QStringLiteral("P-OLD"), 3.0},
         "SELECT count(*) FROM Acc_Prd_Sub WHERE prdcode = ? AND CurQty = ?",
         {QStringLiteral("P-OLD"), 3.0}},
    };
}

// "table rows" for every table (less the rows added), for comparing what two account sets hold.
QStringList rowCounts(Db &db, const QMap<QString, int> &added = {})
{
    QStringList lines;
    for (const QString &table : db.database().tables()) {
        // SQLite's own tables hold bookkeeping, such as statistics, whose row counts may differ
        // between two equal sets.
        if (table.startsWith(QLatin1String("sqlite_")))
            continue;
        int count = int(intValue(db.scalar(QStringLiteral("SELECT count(*) FROM ") + table)));
        // Keys of added are in lower case, and a table not in it counts as 0. With three seed rows
        // and one old row, 4 - 1 gives 3, the count of a new set.
        count -= added.value(table.toLower());
        lines.append(QStringLiteral("%1 %2").arg(table.toLower()).arg(count));
    }
    lines.sort();
    return lines;
}

// PostgreSQL folds unquoted names to lower case, so a table that a script calls B_PrdFile is
// listed there as b_prdfile.
bool hasTable(Db &db, const QString &table)
{
    return db.database().tables().contains(table, Qt::CaseInsensitive);
}

// The views an account set holds after these steps, from their own statements: every view a step
// creates, less those a later step drops by name.
QStringList viewsOfSteps(const QList<SchemaStep> &steps, Backend backend)
{
    // Matches only at the start of a statement: the first group is the verb, the second the name
    // up to a space or semicolon. CREATE OR REPLACE VIEW and CREATE TEMP VIEW are not matched.
    static const QRegularExpression view(QStringLiteral("^(CREATE|DROP)\\s+VIEW\\s+(?:IF\\s+EXISTS\\s+)?([^\\s;]+)"),
                                         QRegularExpression::CaseInsensitiveOption);
    QStringList names;
    for (const SchemaStep &step : steps) {
        for (const QString &statement : statementsFor(step.sql, backend)) {
            const QRegularExpressionMatch m = view.match(statement);
            if (!m.hasMatch())
                continue;
            const QString name = m.captured(2).toLower();
            // Removing the name first serves both verbs: a DROP ends here, and a view created
            // again is listed once. CREATE va, DROP va, CREATE va takes the list from va to empty
            // and back to va.
            names.removeAll(name);
            if (m.captured(1).compare(QLatin1String("CREATE"), Qt::CaseInsensitive) == 0)
                names.append(name);
        }
    }
    names.sort();
    return names;
}

// The names come back in lower case and sorted, the form viewsOfSteps() gives, so that the two
// lists can be compared directly.
QStringList viewsOf(Db &db)
{
    QStringList names;
    const QString sql = db.backend() == Backend::SQLite
                            ? QStringLiteral("SELECT lower(name) FROM sqlite_master WHERE type = 'view'")
                            : QStringLiteral("SELECT viewname FROM pg_views WHERE schemaname = current_schema()");
    for (const QVariantList &row : rows(db, sql))
        names.append(row[0].toString());
    names.sort();
    return names;
}

// Lines of one list missing from the other, for a readable failure.
QString difference(const QStringList &expected, const QStringList &actual)
{
    QStringList out;
    for (const QString &line : expected) {
        // Asks only whether a line occurs, not how often, so lists that differ just in a repeated
        // line give an empty text.
        if (!actual.contains(line))
            out.append(QStringLiteral("missing: ") + line);
    }
    for (const QString &line : actual) {
        if (!expected.contains(line))
            out.append(QStringLiteral("extra:   ") + line);
    }
    // Missing lines come first, so twenty or more of them push the extra ones out of the message.
    return out.mid(0, 20).join(QLatin1Char('\n'));
}

} // namespace

// Qt Test runs the private slots in the order declared, after initTestCase(). A slot ending in
// _data fills the table for the slot of the same name, which then runs once for each row, on the
// same object.
class TstSchema : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void serverTimeViewGivesNow();
    void everyScriptHasItsVersion();
    void applyingAgainChangesNothing();
    void onlyNewerStepsRun();
    void olderProgramChangesNothing();
    void failedStepKeepsOldVersion();
    void setFromBeforeVersionsIsUpgradedOnce();
    void statementsAreSplitAndTokensReplaced();
    void newSetHoldsEveryViewOfItsSteps();
    void upgradeFromOlderVersionMatchesNewSet_data();
    void upgradeFromOlderVersionMatchesNewSet();
    void reRunScriptKeepsViewsReadingItsViews_data();
    void reRunScriptKeepsViewsReadingItsViews();
    void sqliteSetTakenInGetsStatistics_data();
    void sqliteSetTakenInGetsStatistics();

private:
    // A set made with the current schema: its catalogue and its rows.
    std::optional<QStringList> m_newSet;
    // Filled together with m_newSet and meaningful only once that has a value.
    QStringList m_newSetRows;
};

void TstSchema::initTestCase()
{
    qInfo("backend: %s", qPrintable(TestAccountSet::backendName()));
}

void TstSchema::serverTimeViewGivesNow()
{
    TestAccountSet set;
    // The view has to give text in exactly this form on both backends; any other shape makes the
    // parsed time invalid.
    const QString text = set.scalar(QStringLiteral("SELECT * FROM 服务器时间")).toString();
    const QDateTime when = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    QVERIFY2(when.isValid(), qPrintable(text));
    // An hour either way leaves room for a slow machine, yet a view that gave UTC instead of local
    // time would fail in zones further off than that.
    QVERIFY(qAbs(when.secsTo(QDateTime::currentDateTime())) < 3600);
}

void TstSchema::everyScriptHasItsVersion()
{
    const QList<SchemaStep> steps = schemaSteps();
    QVERIFY(!steps.isEmpty());
    // Strictly rising, not just sorted: only versions above the highest recorded one run, so a
    // step with a repeated or lower number would be passed over in a set that already holds its
    // predecessor.
    for (qsizetype i = 1; i < steps.size(); ++i)
        QVERIFY2(steps[i].version > steps[i - 1].version, qPrintable(steps[i].name));
    QVERIFY(steps.first().name.startsWith(QLatin1String("sql/")));
}

void TstSchema::applyingAgainChangesNothing()
{
    TestAccountSet set;
    const int steps = set.scalar(QStringLiteral("SELECT count(*) FROM schema_version")).toInt();
    QCOMPARE(steps, schemaSteps().size());
    QCOMPARE(set.scalar(QStringLiteral("SELECT max(version) FROM schema_version")).toInt(),
             schemaSteps().last().version);
    // A row of the test's own, which would be gone if a second run made the table anew.
    set.exec(QStringLiteral("INSERT INTO AccDateSet (iyear, iperiod, FromDate, ToDate) VALUES (?, ?, ?, ?)"),
             {2026, 1, QStringLiteral("2026-01-01"), QStringLiteral("2026-01-31")});
    // Goes by the connection string, so the upgrade opens the set itself, as a program would.
    const SchemaUpgrade again = applySchema(set.connString());
    QCOMPARE(again.applied, 0);
    QVERIFY(!again.accountSetNewer);
    QCOMPARE(set.scalar(QStringLiteral("SELECT count(*) FROM schema_version")).toInt(), steps);
    QCOMPARE(set.scalar(QStringLiteral("SELECT count(*) FROM AccDateSet")).toInt(), 1);
}

void TstSchema::onlyNewerStepsRun()
{
    TestAccountSet set;
    // A second connection beside the set's own. What set.scalar() reads below is therefore what
    // applySteps() has committed.
    Db db(set.connString());
    QList<SchemaStep> steps = schemaSteps();
    steps.append({kBase + 1, QStringLiteral("upgrade/a.sql"), QStringLiteral("CREATE TABLE t1 (x INTEGER);")});
    // The fresh set already holds the real steps, so only the appended one is counted.
    QCOMPARE(applySteps(db, steps).applied, 1);
    // A step edited after it ran does not run again; a new one does.
    steps.last().sql = QStringLiteral("CREATE TABLE t1 (x INTEGER, y INTEGER);");
    steps.append({kBase + 2, QStringLiteral("upgrade/b.sql"), QStringLiteral("INSERT INTO t1 (x) VALUES (2);")});
    // Counts b alone. If a ran again, its CREATE TABLE would fail, because t1 exists.
    QCOMPARE(applySteps(db, steps).applied, 1);
    QCOMPARE(applySteps(db, steps).applied, 0);
    QCOMPARE(set.scalar(QStringLiteral("SELECT count(*) FROM t1")).toInt(), 1);
    QCOMPARE(set.scalar(QStringLiteral("SELECT step FROM schema_version WHERE version = ?"), {kBase + 2}).toString(),
             QStringLiteral("upgrade/b.sql"));
}

void TstSchema::olderProgramChangesNothing()
{
    TestAccountSet set;
    // Must come before the steps, as PostgreSQL logs only commands that follow the trigger's
    // creation.
    countSchemaChanges(set);
    Db db(set.connString());
    QList<SchemaStep> older = schemaSteps();
    older.append({kBase + 1, QStringLiteral("sql/90-a.sql"),
                  QStringLiteral("CREATE TABLE t90 (x INTEGER);\nDROP VIEW IF EXISTS v90{{CASCADE}};\n"
                                 "CREATE VIEW v90 AS SELECT 1 AS x;")});
    // Both lists are equal up to kBase + 1; only the newer one has kBase + 2, which turns v90 from
    // 1 into 2.
    QList<SchemaStep> newer = older;
    newer.append({kBase + 2, QStringLiteral("upgrade/v90.sql"),
                  QStringLiteral("DROP VIEW IF EXISTS v90{{CASCADE}};\nCREATE VIEW v90 AS SELECT 2 AS x;")});
    // The older program's own version of its last step, as it would have shipped it.
    older.last().sql = QStringLiteral("CREATE TABLE older_only (x INTEGER);\nDROP VIEW IF EXISTS v90{{CASCADE}};\n"
                                      "CREATE VIEW v90 AS SELECT 1 AS x;");

    QCOMPARE(applySteps(db, newer).applied, 2);
    // Read after the newer steps, so that anything above this count was done by the runs below.
    const int changes = schemaChanges(set);
    const int versions = set.scalar(QStringLiteral("SELECT count(*) FROM schema_version")).toInt();

    // The last step here is kBase + 1, while the set records kBase + 2: that alone marks the set
    // as newer.
    const SchemaUpgrade byOlder = applySteps(db, older);
    QVERIFY(byOlder.accountSetNewer);
    QCOMPARE(byOlder.applied, 0);
    // Stronger than looking at the view: dropping v90 and creating it again with the same text
    // would still raise the count.
    QCOMPARE(schemaChanges(set), changes);
    QCOMPARE(set.scalar(QStringLiteral("SELECT x FROM v90")).toInt(), 2);
    QVERIFY_THROWS_EXCEPTION(DbError, set.scalar(QStringLiteral("SELECT count(*) FROM older_only")));

    const SchemaUpgrade byNewer = applySteps(db, newer);
    // The highest recorded version equals the program's own last one, which is current and not
    // newer.
    QVERIFY(!byNewer.accountSetNewer);
    QCOMPARE(byNewer.applied, 0);
    QCOMPARE(schemaChanges(set), changes);
    QCOMPARE(set.scalar(QStringLiteral("SELECT count(*) FROM schema_version")).toInt(), versions);
    QCOMPARE(set.scalar(QStringLiteral("SELECT x FROM v90")).toInt(), 2);
}

void TstSchema::failedStepKeepsOldVersion()
{
    TestAccountSet set;
    Db db(set.connString());
    QList<SchemaStep> steps = schemaSteps();
    steps.append({kBase + 1, QStringLiteral("upgrade/a.sql"), QStringLiteral("CREATE TABLE t90 (x INTEGER);")});
    QCOMPARE(applySteps(db, steps).applied, 1);
    // The next step fails on its second statement: nothing of it stays, the version stays.
    steps.append({kBase + 2, QStringLiteral("upgrade/b.sql"),
                  QStringLiteral("CREATE TABLE t91 (x INTEGER);\nINSERT INTO no_such_table VALUES (1);")});
    // Both backends can roll back a CREATE TABLE, so t91, made by the first statement, goes with
    // the failed second one.
    QVERIFY_THROWS_EXCEPTION(DbError, applySteps(db, steps));
    QCOMPARE(set.scalar(QStringLiteral("SELECT max(version) FROM schema_version")).toInt(), kBase + 1);
    QVERIFY_THROWS_EXCEPTION(DbError, set.scalar(QStringLiteral("SELECT count(*) FROM t91")));
    // Mended, it runs once and is then current.
    steps.last().sql = QStringLiteral("CREATE TABLE t91 (x INTEGER);");
    // Version kBase + 2 was never recorded, so the mended step can run under the same number.
    QCOMPARE(applySteps(db, steps).applied, 1);
    QCOMPARE(applySteps(db, steps).applied, 0);
}

void TstSchema::setFromBeforeVersionsIsUpgradedOnce()
{
    TestAccountSet set;
    // Puts a table of another layout in place of schema_version: keyed by step name, with a
    // checksum and no version column. The rest of the set stays as the current schema made it.
    set.exec(QStringLiteral("DROP TABLE schema_version"));
    set.exec(QStringLiteral("CREATE TABLE schema_version (step TEXT PRIMARY KEY, checksum TEXT NOT NULL, "
                            "applied_at TEXT NOT NULL)"));
    set.exec(QStringLiteral("INSERT INTO schema_version VALUES (?, ?, ?)"),
             {QStringLiteral("sql/01-shell.sql"), QStringLiteral("abc"), QStringLiteral("2026-01-01 00:00:00")});
    set.exec(QStringLiteral("INSERT INTO AccDateSet (iyear, iperiod, FromDate, ToDate) VALUES (?, ?, ?, ?)"),
             {2026, 1, QStringLiteral("2026-01-01"), QStringLiteral("2026-01-31")});
    // The old record of sql/01-shell.sql does not count as a version, so every step runs, and does
    // so over tables, views and seed rows that are already there. Each step must therefore bear
    // being run on a set that has its contents.
    QCOMPARE(applySchema(set.connString()).applied, schemaSteps().size());
    QCOMPARE(applySchema(set.connString()).applied, 0);
    QCOMPARE(set.scalar(QStringLiteral("SELECT count(*) FROM schema_version")).toInt(), schemaSteps().size());
    QCOMPARE(set.scalar(QStringLiteral("SELECT count(*) FROM AccDateSet")).toInt(), 1);
    // The seed ran over a set that already had this user; a second row would mean that it adds
    // without looking.
    QCOMPARE(set.scalar(QStringLiteral("SELECT count(*) FROM sysadmfile WHERE useri = ?"), {QStringLiteral("admin")})
                 .toInt(),
             1);
}

void TstSchema::statementsAreSplitAndTokensReplaced()
{
    const QString sql = QStringLiteral("-- note\nCREATE TABLE t (\n id {{IDENTITY}},\n d TEXT\n);\n"
                                       "DROP VIEW IF EXISTS v{{CASCADE}};\nCREATE VIEW v AS SELECT {{NOW}} AS x;\n");
    const QStringList lite = statementsFor(sql, Backend::SQLite);
    // Neither the note line, the line breaks inside CREATE TABLE nor the newline at the end makes
    // a statement of its own.
    QCOMPARE(lite.size(), 3);
    QVERIFY(lite[0].contains(QLatin1String("INTEGER PRIMARY KEY AUTOINCREMENT")));
    // SQLite has no CASCADE for views, so the token leaves nothing behind. For PostgreSQL it
    // brings its own leading space, which is why scripts write it directly after the name.
    QCOMPARE(lite[1], QStringLiteral("DROP VIEW IF EXISTS v"));
    const QStringList pg = statementsFor(sql, Backend::PostgreSQL);
    QCOMPARE(pg[1], QStringLiteral("DROP VIEW IF EXISTS v CASCADE"));
    QVERIFY(pg[2].contains(QLatin1String("localtimestamp")));
}

// The reference for the upgrades below: a view that a later step's CASCADE took would be missing
// from a new set as well.
void TstSchema::newSetHoldsEveryViewOfItsSteps()
{
    TestAccountSet set;
    Db db(set.connString());
    // Worked out from the scripts alone, so a view lost while the steps ran shows up as missing
    // from the database.
    const QStringList expected = viewsOfSteps(schemaSteps(), set.backend());
    const QStringList actual = viewsOf(db);
    // Guards the comparison itself: if the pattern stopped matching CREATE VIEW, the expected list
    // would shrink and prove little.
    QVERIFY(expected.size() > 50);
    QVERIFY2(actual == expected, qPrintable(difference(expected, actual)));
}

void TstSchema::upgradeFromOlderVersionMatchesNewSet_data()
{
    QTest::addColumn<int>("stepsApplied");
    const QList<SchemaStep> steps = schemaSteps();
    // Each row is a count of steps already applied, named after the last of them. With four steps
    // the rows are 1, 2 and 3; none applied is an empty set, and all four a current one.
    for (qsizetype i = 1; i < steps.size(); ++i) {
        const QByteArray name = QStringLiteral("%1 %2").arg(steps[i - 1].version).arg(steps[i - 1].name).toUtf8();
        QTest::newRow(name.constData()) << int(i);
    }
}

// An account set that stopped at an older version, with a few rows in it, brought up to date the way a
// login does: the same tables, columns, views, indexes, keys and versions as a new set, and its rows.
void TstSchema::upgradeFromOlderVersionMatchesNewSet()
{
    QFETCH(int, stepsApplied);
    // Built by whichever row runs first, so a single row picked on the command line works too. The
    // set itself goes at the end of the block; only its lines are kept.
    if (!m_newSet) {
        TestAccountSet fresh;
        Db db(fresh.connString());
        m_newSet = catalogue(db);
        m_newSetRows = rowCounts(db);
    }
    const QList<SchemaStep> steps = schemaSteps();
    TestAccountSet set(TestAccountSet::Contents::Nothing);
    QList<OldRow> kept;
    QMap<QString, int> added;
    {
        // This Db ends with the block, before the upgrade opens the set by its connection string.
        Db db(set.connString());
        QCOMPARE(applySteps(db, steps.mid(0, stepsApplied)).applied, stepsApplied);
        for (const OldRow &row : oldRows()) {
            // A table that a later step creates is not there yet, so its row is neither inserted
            // nor looked for afterwards.
            if (!hasTable(db, QString::fromLatin1(row.table)))
                continue;
            db.exec(QString::fromLatin1(row.insert), row.values);
            kept.append(row);
            // In lower case because rowCounts() looks the name up that way.
            ++added[QString::fromLatin1(row.table).toLower()];
        }
    }
    const SchemaUpgrade upgrade = applySchema(set.connString());
    // Shows that the upgrade took up where the set had stopped: with 2 of 5 steps applied, 3 run
    // now.
    QCOMPARE(upgrade.applied, steps.size() - stepsApplied);
    QVERIFY(!upgrade.accountSetNewer);

    Db db(set.connString());
    const QStringList upgraded = catalogue(db);
    QVERIFY2(upgraded == *m_newSet, qPrintable(difference(*m_newSet, upgraded)));
    // The row counts below would not notice a row whose values were changed, so each old row is
    // looked up by its contents.
    for (const OldRow &row : kept)
        QVERIFY2(db.scalar(QString::fromLatin1(row.check), row.checkValues).toInt() == 1, row.table);
    // Every seed row once, besides the old rows.
    const QStringList upgradedRows = rowCounts(db, added);
    QVERIFY2(upgradedRows == m_newSetRows, qPrintable(difference(m_newSetRows, upgradedRows)));
    // The upgrade has recorded its last version, so the next login finds nothing to do.
    QCOMPARE(applySchema(set.connString()).applied, 0);
}

void TstSchema::reRunScriptKeepsViewsReadingItsViews_data()
{
    QTest::addColumn<QString>("step");
    QTest::addColumn<bool>("fails");
    QTest::addColumn<int>("reader");       // x of vb, which reads va, after the step; kGone when vb is gone
    QTest::addColumn<int>("secondReader"); // x1 of vc, which reads vb

    // Replaces va with the given columns. The three views form a chain: vb takes x from va, and vc
    // adds 1 to the x of vb.
    const QString base = QStringLiteral("DROP VIEW IF EXISTS va{{CASCADE}};\nCREATE VIEW va AS SELECT %1;");
    // va gives 5, so vb gives 5 and vc 5 + 1 = 6. The step names neither reader, so on PostgreSQL
    // both have to be put back.
    QTest::newRow("earlier script runs again") << base.arg(QStringLiteral("5 AS x, 2 AS y")) << false << 5 << 6;
    // va and vb stay at 1. The step names vc itself, so its absence is wanted and it must not come
    // back.
    QTest::newRow("a reader dropped by name")
        << QStringLiteral("DROP VIEW IF EXISTS vc{{CASCADE}};") << false << 1 << kGone;
    // vb becomes 7 * 2 = 14 by the step's own statement, which must win over the former
    // definition. vc is not named, is put back, and gives 14 + 1 = 15.
    QTest::newRow("base view and its reader both replaced")
        << base.arg(QStringLiteral("7 AS x")) +
               QStringLiteral("\nDROP VIEW IF EXISTS vb{{CASCADE}};\nCREATE VIEW vb AS SELECT x * 2 AS x FROM va;")
        << false << 14 << 15;
    // The new va has no x, so vb cannot be put back. The whole step has to fail, which leaves the
    // values from before it: 1 and 1 + 1 = 2.
    QTest::newRow("a reader no longer fits") << base.arg(QStringLiteral("2 AS y")) << true << 1 << 2;
}

// On PostgreSQL a script that replaces a view drops it with CASCADE, and with it the views of later
// scripts that read it; when only the earlier script runs again, the readers must come back.
void TstSchema::reRunScriptKeepsViewsReadingItsViews()
{
    QFETCH(QString, step);
    QFETCH(bool, fails);
    QFETCH(int, reader);
    QFETCH(int, secondReader);
    TestAccountSet set;
    if (fails && set.backend() == Backend::SQLite)
        QSKIP("SQLite drops no reader with the view it reads, and resolves a view only when it is read");
    Db db(set.connString());
    QList<SchemaStep> steps = schemaSteps();
    steps.append({kBase + 1, QStringLiteral("sql/90-a.sql"),
                  QStringLiteral("DROP VIEW IF EXISTS va{{CASCADE}};\nCREATE VIEW va AS SELECT 1 AS x, 2 AS y;")});
    // vb and vc come from a later script than va, so running the first script again does not
    // create them anew.
    steps.append({kBase + 2, QStringLiteral("sql/91-b.sql"),
                  QStringLiteral("DROP VIEW IF EXISTS vb{{CASCADE}};\nCREATE VIEW vb AS SELECT x FROM va;\n"
                                 "DROP VIEW IF EXISTS vc{{CASCADE}};\nCREATE VIEW vc AS SELECT x + 1 AS x1 FROM vb;")});
    QCOMPARE(applySteps(db, steps).applied, 2);

    // Carries the name of the step at kBase + 1 with a new number: the version decides whether a
    // step runs, not its name.
    steps.append({kBase + 3, QStringLiteral("sql/90-a.sql"), step});
    if (fails)
        QVERIFY_THROWS_EXCEPTION(DbError, applySteps(db, steps));
    else
        QCOMPARE(applySteps(db, steps).applied, 1);
    // A failed step records nothing, so the highest version is still that of the second script.
    QCOMPARE(set.scalar(QStringLiteral("SELECT max(version) FROM schema_version")).toInt(),
             fails ? kBase + 2 : kBase + 3);

    // Reading a view that is not there throws DbError, which becomes kGone, so that the data rows
    // can expect a missing view like any other value.
    const auto valueOf = [&](const QString &sql) {
        try {
            return set.scalar(sql).toInt();
        } catch (const DbError &) {
            return kGone;
        }
    };
    QCOMPARE(valueOf(QStringLiteral("SELECT x FROM vb")), reader);
    QCOMPARE(valueOf(QStringLiteral("SELECT x1 FROM vc")), secondReader);
}

void TstSchema::sqliteSetTakenInGetsStatistics_data()
{
    QTest::addColumn<bool>("upgraded"); // else created from a backup of a set at this version
    QTest::newRow("created from a backup") << false;
    QTest::newRow("upgraded") << true;
}

// SQLite plans a set's lists by statistics that only ANALYZE gathers: a set holding rows, taken in
// from a backup or brought up from an older version, has them at once.
void TstSchema::sqliteSetTakenInGetsStatistics()
{
    QFETCH(bool, upgraded);
    if (TestAccountSet::backendName() != QLatin1String("SQLite"))
        QSKIP("the server keeps PostgreSQL's statistics");
    const QList<SchemaStep> steps = schemaSteps();
    // The upgraded case starts empty so that it can be stopped one step short; the other needs the
    // full schema at once.
    TestAccountSet set(upgraded ? TestAccountSet::Contents::Nothing : TestAccountSet::Contents::CurrentSchema);
    if (upgraded) {
        Db db(set.connString());
        // Leaves out the last step only. The table filled below has to exist by then, so a last
        // step that creates it would break this case.
        applySteps(db, steps.mid(0, steps.size() - 1));
    }
    // ANALYZE records nothing for an empty table, so rows are needed. The remainder of numid by 4
    // spreads the 20 rows evenly over V0 to V3, five each.
    for (int numid = 1; numid <= 20; ++numid)
        set.exec(
            QStringLiteral("INSERT INTO Pur_Fukuan_detail (iyear, iperiod, numid, VencherID) VALUES (2026, 3, ?, ?)"),
            {numid, QStringLiteral("V%1").arg(numid % 4)});
    // In the upgraded case this goes on naming the set itself; the backup case points it at the
    // set created below.
    ConnInfo taken = set.info();
    QTemporaryDir folder;
    if (upgraded) {
        // Exactly one step runs, and it is the running of a step that has the statistics gathered.
        QCOMPARE(applySchema(set.connString()).applied, 1);
    } else {
        const QString backup = folder.filePath(QStringLiteral("backup.db"));
        // Writes a consistent copy of the open database into a new file, including what a plain
        // file copy could miss because it is still in the write-ahead log.
        set.exec(QStringLiteral("VACUUM INTO ?"), {backup});
        taken.dataSource = folder.path();
        taken.catalog = QStringLiteral("taken");
        AccountSetCreation how;
        how.sourceFile = backup;
        // The backup is already at the current version, so no step runs on the copy. This covers
        // the path where statistics have to be gathered all the same.
        createAccountSet(taken, how);
    }
    Db db(taken);
    int statistics = 0;
    // sqlite_stat1 comes into being with the first ANALYZE, so without one the query throws
    // instead of giving 0.
    try {
        statistics = db.scalar(QStringLiteral("SELECT count(*) FROM sqlite_stat1 WHERE lower(tbl) = ?"),
                               {QStringLiteral("pur_fukuan_detail")})
                         .toInt();
    } catch (const DbError &e) {
        QFAIL(qPrintable(e.description())); // no statistics at all
    }
    // ANALYZE writes a row for each index of a filled table, or one for the table if it has none.
    // The number depends on the schema, so only its being above 0 is checked.
    QVERIFY(statistics > 0);
}

// Runs the tests under a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TstSchema)
#include "tst_schema.moc"
