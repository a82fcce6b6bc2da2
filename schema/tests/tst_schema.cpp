#include "platform/db/db.h"
#include "schema/schema.h"
#include "schema/testing/testaccountset.h"

#include <QDateTime>
#include <QTest>

namespace {

// Versions above every real step, so that they run on a fresh account set.
constexpr int kBase = 100000;

// How many schema changes the account set has seen: SQLite counts them itself; on PostgreSQL an
// event trigger logs every DDL command.
void countSchemaChanges(const TestAccountSet &set)
{
    if (set.backend() == Backend::SQLite)
        return;
    set.exec(QStringLiteral("CREATE TABLE ddl_log (tag TEXT)"));
    set.exec(QStringLiteral("CREATE FUNCTION log_ddl() RETURNS event_trigger LANGUAGE plpgsql AS "
                            "$$ BEGIN INSERT INTO ddl_log VALUES (tg_tag); END $$"));
    set.exec(QStringLiteral("CREATE EVENT TRIGGER log_ddl ON ddl_command_end EXECUTE FUNCTION log_ddl()"));
}

int schemaChanges(const TestAccountSet &set)
{
    if (set.backend() == Backend::SQLite)
        return set.scalar(QStringLiteral("PRAGMA schema_version")).toInt();
    return set.scalar(QStringLiteral("SELECT count(*) FROM ddl_log")).toInt();
}

} // namespace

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
};

void TstSchema::initTestCase()
{
    qInfo("backend: %s", qPrintable(TestAccountSet::backendName()));
}

void TstSchema::serverTimeViewGivesNow()
{
    TestAccountSet set;
    const QString text = set.scalar(QStringLiteral("SELECT * FROM 服务器时间")).toString();
    const QDateTime when = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    QVERIFY2(when.isValid(), qPrintable(text));
    QVERIFY(qAbs(when.secsTo(QDateTime::currentDateTime())) < 3600);
}

void TstSchema::everyScriptHasItsVersion()
{
    const QList<SchemaStep> steps = schemaSteps();
    QVERIFY(!steps.isEmpty());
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
    set.exec(QStringLiteral("INSERT INTO AccDateSet (iyear, iperiod, FromDate, ToDate) VALUES (?, ?, ?, ?)"),
             {2026, 1, QStringLiteral("2026-01-01"), QStringLiteral("2026-01-31")});
    const SchemaUpgrade again = applySchema(set.connString());
    QCOMPARE(again.applied, 0);
    QVERIFY(!again.accountSetNewer);
    QCOMPARE(set.scalar(QStringLiteral("SELECT count(*) FROM schema_version")).toInt(), steps);
    QCOMPARE(set.scalar(QStringLiteral("SELECT count(*) FROM AccDateSet")).toInt(), 1);
}

void TstSchema::onlyNewerStepsRun()
{
    TestAccountSet set;
    Db db(set.connString());
    QList<SchemaStep> steps = schemaSteps();
    steps.append({kBase + 1, QStringLiteral("upgrade/a.sql"), QStringLiteral("CREATE TABLE t1 (x INTEGER);")});
    QCOMPARE(applySteps(db, steps).applied, 1);
    // A step edited after it ran does not run again; a new one does.
    steps.last().sql = QStringLiteral("CREATE TABLE t1 (x INTEGER, y INTEGER);");
    steps.append({kBase + 2, QStringLiteral("upgrade/b.sql"), QStringLiteral("INSERT INTO t1 (x) VALUES (2);")});
    QCOMPARE(applySteps(db, steps).applied, 1);
    QCOMPARE(applySteps(db, steps).applied, 0);
    QCOMPARE(set.scalar(QStringLiteral("SELECT count(*) FROM t1")).toInt(), 1);
    QCOMPARE(set.scalar(QStringLiteral("SELECT step FROM schema_version WHERE version = ?"), {kBase + 2}).toString(),
             QStringLiteral("upgrade/b.sql"));
}

void TstSchema::olderProgramChangesNothing()
{
    TestAccountSet set;
    countSchemaChanges(set);
    Db db(set.connString());
    QList<SchemaStep> older = schemaSteps();
    older.append({kBase + 1, QStringLiteral("sql/90-a.sql"),
                  QStringLiteral("CREATE TABLE t90 (x INTEGER);\nDROP VIEW IF EXISTS v90{{CASCADE}};\n"
                                 "CREATE VIEW v90 AS SELECT 1 AS x;")});
    QList<SchemaStep> newer = older;
    newer.append({kBase + 2, QStringLiteral("upgrade/v90.sql"),
                  QStringLiteral("DROP VIEW IF EXISTS v90{{CASCADE}};\nCREATE VIEW v90 AS SELECT 2 AS x;")});
    // The older program's own version of its last step, as it would have shipped it.
    older.last().sql = QStringLiteral("CREATE TABLE older_only (x INTEGER);\nDROP VIEW IF EXISTS v90{{CASCADE}};\n"
                                      "CREATE VIEW v90 AS SELECT 1 AS x;");

    QCOMPARE(applySteps(db, newer).applied, 2);
    const int changes = schemaChanges(set);
    const int versions = set.scalar(QStringLiteral("SELECT count(*) FROM schema_version")).toInt();

    const SchemaUpgrade byOlder = applySteps(db, older);
    QVERIFY(byOlder.accountSetNewer);
    QCOMPARE(byOlder.applied, 0);
    QCOMPARE(schemaChanges(set), changes);
    QCOMPARE(set.scalar(QStringLiteral("SELECT x FROM v90")).toInt(), 2);
    QVERIFY_THROWS_EXCEPTION(DbError, set.scalar(QStringLiteral("SELECT count(*) FROM older_only")));

    const SchemaUpgrade byNewer = applySteps(db, newer);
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
    QVERIFY_THROWS_EXCEPTION(DbError, applySteps(db, steps));
    QCOMPARE(set.scalar(QStringLiteral("SELECT max(version) FROM schema_version")).toInt(), kBase + 1);
    QVERIFY_THROWS_EXCEPTION(DbError, set.scalar(QStringLiteral("SELECT count(*) FROM t91")));
    // Mended, it runs once and is then current.
    steps.last().sql = QStringLiteral("CREATE TABLE t91 (x INTEGER);");
    QCOMPARE(applySteps(db, steps).applied, 1);
    QCOMPARE(applySteps(db, steps).applied, 0);
}

void TstSchema::setFromBeforeVersionsIsUpgradedOnce()
{
    TestAccountSet set;
    set.exec(QStringLiteral("DROP TABLE schema_version"));
    set.exec(QStringLiteral("CREATE TABLE schema_version (step TEXT PRIMARY KEY, checksum TEXT NOT NULL, "
                            "applied_at TEXT NOT NULL)"));
    set.exec(QStringLiteral("INSERT INTO schema_version VALUES (?, ?, ?)"),
             {QStringLiteral("sql/01-shell.sql"), QStringLiteral("abc"), QStringLiteral("2026-01-01 00:00:00")});
    set.exec(QStringLiteral("INSERT INTO AccDateSet (iyear, iperiod, FromDate, ToDate) VALUES (?, ?, ?, ?)"),
             {2026, 1, QStringLiteral("2026-01-01"), QStringLiteral("2026-01-31")});
    QCOMPARE(applySchema(set.connString()).applied, schemaSteps().size());
    QCOMPARE(applySchema(set.connString()).applied, 0);
    QCOMPARE(set.scalar(QStringLiteral("SELECT count(*) FROM schema_version")).toInt(), schemaSteps().size());
    QCOMPARE(set.scalar(QStringLiteral("SELECT count(*) FROM AccDateSet")).toInt(), 1);
    QCOMPARE(set.scalar(QStringLiteral("SELECT count(*) FROM sysadmfile WHERE useri = ?"), {QStringLiteral("admin")})
                 .toInt(),
             1);
}

void TstSchema::statementsAreSplitAndTokensReplaced()
{
    const QString sql = QStringLiteral("-- note\nCREATE TABLE t (\n id {{IDENTITY}},\n d TEXT\n);\n"
                                       "DROP VIEW IF EXISTS v{{CASCADE}};\nCREATE VIEW v AS SELECT {{NOW}} AS x;\n");
    const QStringList lite = statementsFor(sql, Backend::SQLite);
    QCOMPARE(lite.size(), 3);
    QVERIFY(lite[0].contains(QLatin1String("INTEGER PRIMARY KEY AUTOINCREMENT")));
    QCOMPARE(lite[1], QStringLiteral("DROP VIEW IF EXISTS v"));
    const QStringList pg = statementsFor(sql, Backend::PostgreSQL);
    QCOMPARE(pg[1], QStringLiteral("DROP VIEW IF EXISTS v CASCADE"));
    QVERIFY(pg[2].contains(QLatin1String("localtimestamp")));
}

QTEST_GUILESS_MAIN(TstSchema)
#include "tst_schema.moc"
