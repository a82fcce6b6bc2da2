#include "platform/db/db.h"
#include "schema/schema.h"
#include "schema/testing/testaccountset.h"

#include <QDateTime>
#include <QTest>

class TstSchema : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void serverTimeViewGivesNow();
    void applyingAgainChangesNothing();
    void changedStepRunsAgainWithLaterSteps();
    void failedStepKeepsOldVersion();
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

void TstSchema::applyingAgainChangesNothing()
{
    TestAccountSet set;
    const int steps = set.scalar(QStringLiteral("SELECT count(*) FROM schema_version")).toInt();
    QCOMPARE(steps, schemaSteps().size());
    set.exec(QStringLiteral("INSERT INTO AccDateSet (iyear, iperiod, FromDate, ToDate) VALUES (?, ?, ?, ?)"),
             {2026, 1, QStringLiteral("2026-01-01"), QStringLiteral("2026-01-31")});
    QCOMPARE(applySchema(set.connString()), 0);
    QCOMPARE(set.scalar(QStringLiteral("SELECT count(*) FROM schema_version")).toInt(), steps);
    QCOMPARE(set.scalar(QStringLiteral("SELECT count(*) FROM AccDateSet")).toInt(), 1);
}

void TstSchema::changedStepRunsAgainWithLaterSteps()
{
    TestAccountSet set;
    const QList<SchemaStep> steps = schemaSteps();
    set.exec(QStringLiteral("UPDATE schema_version SET checksum = 'old' WHERE step = ?"), {steps.first().name});
    QCOMPARE(applySchema(set.connString()), steps.size());
    QCOMPARE(applySchema(set.connString()), 0);
    QVERIFY(!set.scalar(QStringLiteral("SELECT * FROM 服务器时间")).isNull());
}

void TstSchema::failedStepKeepsOldVersion()
{
    TestAccountSet set;
    Db db(set.connString());
    QList<SchemaStep> steps{{QStringLiteral("sql/90-a.sql"), QStringLiteral("CREATE TABLE t90 (x INTEGER);")}};
    QCOMPARE(applySteps(db, steps), 1);
    // The step changes, and fails on its second statement: nothing of it stays, the old record stays.
    steps[0].sql = QStringLiteral("CREATE TABLE t91 (x INTEGER);\nINSERT INTO no_such_table VALUES (1);");
    QVERIFY_THROWS_EXCEPTION(DbError, applySteps(db, steps));
    QVERIFY(!set.scalar(QStringLiteral("SELECT checksum FROM schema_version WHERE step = ?"), {steps[0].name})
                 .toString()
                 .isEmpty());
    QVERIFY_THROWS_EXCEPTION(DbError, set.scalar(QStringLiteral("SELECT count(*) FROM t91")));
    // Mended, it runs once more and is then current.
    steps[0].sql = QStringLiteral("CREATE TABLE t91 (x INTEGER);");
    QCOMPARE(applySteps(db, steps), 1);
    QCOMPARE(applySteps(db, steps), 0);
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
