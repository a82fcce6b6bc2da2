/*
 * Runs the local store's functions against a real store file, built afresh in a temporary
 * directory for each test. The set-up points the data directory there, puts the matching
 * connection string into the global LocalConnString and prepares the store; the tests then call
 * the functions and check the tables with SQL of their own. The clean-up closes idle connections
 * before it deletes the directory. Tests of the upgrade first swap the prepared store for one with
 * just the first schema step applied, then call prepareLocalStore again on the same path.
 */
#include "accountadmin/backup_store.h"
#include "accountadmin/local_store.h"
#include "platform/db/connstring.h"
#include "platform/db/db.h"
#include "platform/db/passwordhash.h"
#include "schema/schema.h"

#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace accountadmin;

// The local store: made at first start, the administrator's password, and the registrations.
class TstAdminStore : public QObject {
    Q_OBJECT
private slots:
    // Qt Test finds init and cleanup by name and runs them around each test function, and around
    // each data row of passwordCheck. The slot ending in _data supplies rows and is not a test
    // itself.
    void init();
    void cleanup();
    void firstStartMakesAnOwnerOnlyStore();
    void secondStartKeepsTheStore();
    void passwordCheck_data();
    void passwordCheck();
    void missingAdminRowRefusesAndTheChangeAddsIt();
    void hostileTextsAreStoredVerbatim();
    void listIsNewestFirst();
    void removalTakesOnlyItsOwnRow();
    void backupsBelongToTheirRegistration();
    void olderStoreTiesItsBackupsOnce();
    void storeKeepsTheIdentityItIsGivenOnce();

private:
    // In place of the store: one from before backups were tied to registrations.
    void makeFirstVersionStore();
    // Reads the tables directly instead of through the functions under test, so a wrong write
    // cannot be hidden by an equally wrong read.
    QVariant scalar(const QString &sql, const QVariantList &values = {})
    {
        Db db(LocalConnString);
        return db.scalar(sql, values);
    }
    // The server is the same for each call, so two calls with equal accname and database give
    // twins that differ in their id. An empty created leaves the date for registerAccountSet to
    // fill in.
    qint64 registerSet(const QString &accname, const QString &database, const QString &created)
    {
        AccountSetRecord r;
        r.accname = accname;
        r.serverIP = QStringLiteral("(local)");
        r.userID = QStringLiteral("sa");
        r.pwd = QStringLiteral("secret");
        r.databasename = database;
        r.creatdate = created;
        return registerAccountSet(LocalConnString, r);
    }

    // Held by pointer so that each init gets a new directory and cleanup decides when the old one
    // is deleted.
    std::unique_ptr<QTemporaryDir> m_home;
};

void TstAdminStore::init()
{
    m_home = std::make_unique<QTemporaryDir>();
    // Must come before localStoreConnString, because the store's path is derived from this
    // variable. Set later, the tests would work on the store in the user's own data directory.
    qputenv("XDG_DATA_HOME", m_home->path().toUtf8());
    LocalConnString = localStoreConnString();
    prepareLocalStore(LocalConnString);
}

void TstAdminStore::cleanup()
{
    // Connections outlive the Db objects that used them. They are closed first so that none still
    // holds the file when its directory goes.
    Db::closeIdleConnections(*parseConnString(LocalConnString));
    m_home.reset();
}

void TstAdminStore::firstStartMakesAnOwnerOnlyStore()
{
    const QFileInfo file(localStoreFile());
    QCOMPARE(file.absoluteFilePath(), QDir(m_home->path()).filePath(QStringLiteral("Tradivo/tempdata.db")));
    QVERIFY(file.exists());
    // Only the group and other bits are compared. Mode 0600 leaves nothing and passes; 0644 leaves
    // ReadGroup and ReadOther and fails.
    QCOMPARE(file.permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
             QFile::Permissions());
    const QString stored = scalar(QStringLiteral("SELECT pwd FROM login WHERE userid = 'admin'")).toString();
    QVERIFY(PasswordHash::isHash(stored));
    // The first password is empty, but what is stored is a hash of it, not an empty field.
    QVERIFY(PasswordHash::verify(QString(), stored));
    QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM DBFile")).toInt(), 1);
    QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM DataBaseinfor")).toInt(), 0);
    // Nothing of the build is left beside it.
    QCOMPARE(QDir(file.absolutePath()).entryList({QStringLiteral(".tempdata*")}, QDir::Files | QDir::Hidden),
             QStringList());
}

void TstAdminStore::secondStartKeepsTheStore()
{
    // Both changes are made so that a rebuilt store would show: the password would be empty again
    // and the registration gone. The DBFile count would rise if the first start's row were added
    // twice.
    changeAdminPassword(LocalConnString, QStringLiteral("neu"));
    registerSet(QStringLiteral("a"), QStringLiteral("a1"), {});
    prepareLocalStore(LocalConnString);
    QVERIFY(checkAdminPassword(LocalConnString, QStringLiteral("neu")));
    QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM DataBaseinfor")).toInt(), 1);
    QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM DBFile")).toInt(), 1);
}

void TstAdminStore::passwordCheck_data()
{
    QTest::addColumn<QString>("stored"); // set by a change first; null keeps the first start's
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("passes");
    QTest::newRow("empty initial password, empty typed") << QString() << QString() << true;
    QTest::newRow("empty initial password, something typed") << QString() << QStringLiteral("x") << false;
    QTest::newRow("changed, exact") << QStringLiteral("Geheim9") << QStringLiteral("Geheim9") << true;
    QTest::newRow("changed, other letter case") << QStringLiteral("Geheim9") << QStringLiteral("geheim9") << false;
    QTest::newRow("changed, trailing blank") << QStringLiteral("Geheim9") << QStringLiteral("Geheim9 ") << false;
    // A change replaces the first password; the empty one no longer opens the store.
    QTest::newRow("changed, old empty password") << QStringLiteral("Geheim9") << QString() << false;
    QTest::newRow("chinese and quote") << QStringLiteral("密码'--") << QStringLiteral("密码'--") << true;
}

void TstAdminStore::passwordCheck()
{
    QFETCH(QString, stored);
    QFETCH(QString, typed);
    QFETCH(bool, passes);
    // Tests for null, not for empty: a row with an empty but non-null text would go through
    // changeAdminPassword.
    if (!stored.isNull())
        changeAdminPassword(LocalConnString, stored);
    QCOMPARE(checkAdminPassword(LocalConnString, typed), passes);
    if (!stored.isNull())
        QVERIFY(
            PasswordHash::isHash(scalar(QStringLiteral("SELECT pwd FROM login WHERE userid = 'admin'")).toString()));
}

void TstAdminStore::missingAdminRowRefusesAndTheChangeAddsIt()
{
    {
        Db db(LocalConnString);
        db.exec(QStringLiteral("DELETE FROM login"));
    }
    // An absent row is not read as an empty password, although the empty one was right until the
    // row was deleted.
    QVERIFY(!checkAdminPassword(LocalConnString, QString()));
    // A later start does not bring the empty password back.
    prepareLocalStore(LocalConnString);
    QVERIFY(!checkAdminPassword(LocalConnString, QString()));
    // With no row to update, the change has to insert one; the count below shows that it makes
    // exactly one.
    changeAdminPassword(LocalConnString, QStringLiteral("neu"));
    QVERIFY(checkAdminPassword(LocalConnString, QStringLiteral("neu")));
    QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM login")).toInt(), 1);
}

void TstAdminStore::hostileTextsAreStoredVerbatim()
{
    AccountSetRecord r;
    // Pasted into an INSERT, this text would close the value list and drop login. The login count
    // at the end shows that it stayed data.
    r.accname = QStringLiteral("O'Brien'); DROP TABLE login; --");
    r.serverIP = QStringLiteral("host' OR '1'='1");
    r.userID = QStringLiteral("sa\"x");
    // Semicolon and equals sign are the separators of a connection string, so they must survive in
    // a password too.
    r.pwd = QStringLiteral("p;w=d'");
    r.databasename = QStringLiteral("db1");
    r.path = QStringLiteral("C:\\data\\");
    // The blanks at both ends are part of the value and must not be trimmed.
    r.remark = QStringLiteral("  北京分公司  ");
    const qint64 id = registerAccountSet(LocalConnString, r);
    const std::optional<AccountSetRecord> back = accountSetById(LocalConnString, id);
    // QVERIFY returns from the test on failure, so the dereferences below run only with a record.
    QVERIFY(back);
    QCOMPARE(back->accname, r.accname);
    QCOMPARE(back->serverIP, r.serverIP);
    QCOMPARE(back->userID, r.userID);
    QCOMPARE(back->pwd, r.pwd);
    QCOMPARE(back->path, r.path);
    QCOMPARE(back->remark, r.remark);
    // creatdate was left unset above, so registerAccountSet supplied this one, in the format the
    // list is sorted by.
    QVERIFY(QDateTime::fromString(back->creatdate, QStringLiteral("yyyy-MM-dd HH:mm:ss")).isValid());
    QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM login")).toInt(), 1);
}

void TstAdminStore::listIsNewestFirst()
{
    QVERIFY(listAccountSets(LocalConnString).isEmpty());
    // Registered as old, new, mid, so neither the order of insertion nor its reverse (mid, new,
    // old) gives the expected new, mid, old.
    registerSet(QStringLiteral("old"), QStringLiteral("d1"), QStringLiteral("2024-01-05 10:00:00"));
    registerSet(QStringLiteral("new"), QStringLiteral("d2"), QStringLiteral("2025-03-01 09:00:00"));
    registerSet(QStringLiteral("mid"), QStringLiteral("d3"), QStringLiteral("2024-11-30 23:59:59"));
    QStringList names;
    for (const AccountSetRecord &r : listAccountSets(LocalConnString))
        names << r.accname;
    QCOMPARE(names, (QStringList{"new", "mid", "old"}));
}

void TstAdminStore::removalTakesOnlyItsOwnRow()
{
    // Two registrations under one account-set name are two rows; removal goes by id.
    const qint64 first = registerSet(QStringLiteral("same"), QStringLiteral("d1"), {});
    const qint64 second = registerSet(QStringLiteral("same"), QStringLiteral("d2"), {});
    removeRegistration(LocalConnString, first);
    QVERIFY(!accountSetById(LocalConnString, first));
    QVERIFY(accountSetById(LocalConnString, second));
}

void TstAdminStore::backupsBelongToTheirRegistration()
{
    // One name and one database name on two servers: two sets, each with its own backups.
    const qint64 here = registerSet(QStringLiteral("acc"), QStringLiteral("d1"), {});
    // Filled in by hand because registerSet fixes the server at (local), and here the server is
    // what differs.
    AccountSetRecord r;
    r.accname = QStringLiteral("acc");
    r.serverIP = QStringLiteral("db.example:5433");
    r.userID = QStringLiteral("admin");
    r.databasename = QStringLiteral("d1");
    const qint64 there = registerAccountSet(LocalConnString, r);
    {
        Db db(LocalConnString);
        // Both rows carry the same accdata and databasename; setid alone tells them apart.
        const QString insert = QStringLiteral("INSERT INTO databasebackup (accdata, databasename, datebasebak, cdate, "
                                              "path, setid) VALUES (?, ?, ?, ?, ?, ?)");
        db.exec(insert, {QStringLiteral("acc"), QStringLiteral("d1"), QStringLiteral("here.bak"),
                         QStringLiteral("2025-03-01 09:00:00"), QStringLiteral("/tmp/bak"), here});
        db.exec(insert, {QStringLiteral("acc"), QStringLiteral("d1"), QStringLiteral("there.bak"),
                         QStringLiteral("2025-03-02 09:00:00"), QStringLiteral("/tmp/bak"), there});
    }
    QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM ACCDATA_DATABASE")).toInt(), 2);
    const QList<LoggedBackup> ofHere = backupsOf(LocalConnString, here);
    QCOMPARE(ofHere.size(), 1);
    QCOMPARE(ofHere[0].datebasebak, QStringLiteral("here.bak"));
    QCOMPARE(ofHere[0].serverIP, QStringLiteral("(local)"));
    const QList<LoggedBackup> ofThere = backupsOf(LocalConnString, there);
    QCOMPARE(ofThere.size(), 1);
    QCOMPARE(ofThere[0].datebasebak, QStringLiteral("there.bak"));
    // The insert above names no server, so this value can only come from the registration that
    // setid points to.
    QCOMPARE(ofThere[0].serverIP, QStringLiteral("db.example:5433"));
    // The import finds a file with the server it was made on.
    QCOMPARE(backupByFileName(LocalConnString, QStringLiteral("there.bak"))->serverIP,
             QStringLiteral("db.example:5433"));
    QCOMPARE(backupByFileName(LocalConnString, QStringLiteral("here.bak"))->bpath, QStringLiteral("/tmp/bak"));
}

// A store from before backups were tied to registrations: each logged backup goes to the one
// registration its names find; one that two registrations share is listed for neither.
void TstAdminStore::olderStoreTiesItsBackupsOnce()
{
    // Comes before the registrations, since it deletes the store file and everything in it.
    makeFirstVersionStore();
    const qint64 only = registerSet(QStringLiteral("one"), QStringLiteral("d1"), {});
    const qint64 twinA = registerSet(QStringLiteral("twin"), QStringLiteral("d2"), {});
    const qint64 twinB = registerSet(QStringLiteral("twin"), QStringLiteral("d2"), {});
    {
        Db db(LocalConnString);
        // No setid here: the rows look as they did before the tie existed, and the upgrade has to
        // find the registration from the names.
        const QString insert = QStringLiteral(
            "INSERT INTO databasebackup (accdata, databasename, datebasebak, cdate, path) VALUES (?, ?, ?, ?, ?)");
        db.exec(insert, {QStringLiteral("one"), QStringLiteral("d1"), QStringLiteral("one.bak"),
                         QStringLiteral("2025-03-01 09:00:00"), QStringLiteral("/tmp/bak")});
        db.exec(insert, {QStringLiteral("twin"), QStringLiteral("d2"), QStringLiteral("twin.bak"),
                         QStringLiteral("2025-03-02 09:00:00"), QStringLiteral("/tmp/bak")});
    }
    prepareLocalStore(LocalConnString);
    // The second run must change nothing: ties already made stay, and the undecided backup stays
    // undecided.
    prepareLocalStore(LocalConnString);
    QCOMPARE(backupsOf(LocalConnString, only).size(), 1);
    QCOMPARE(backupsOf(LocalConnString, twinA).size(), 0);
    QCOMPARE(backupsOf(LocalConnString, twinB).size(), 0);
    QVERIFY(!backupByFileName(LocalConnString, QStringLiteral("twin.bak")));
    // The twin's backup is listed for nobody, but its row is kept.
    QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM databasebackup")).toInt(), 2);
}

void TstAdminStore::makeFirstVersionStore()
{
    // Idle connections would otherwise stay on the removed file while the new one is made at the
    // same path.
    Db::closeIdleConnections(*parseConnString(LocalConnString));
    QFile::remove(localStoreFile());
    QFile script(QStringLiteral(":/accountadmin/sql/01-tempdata.sql"));
    QVERIFY(script.open(QIODevice::ReadOnly));
    SchemaStep first;
    // Applied alone as version 1, so that a later prepareLocalStore still has the following steps
    // to do.
    first.version = 1;
    first.name = QStringLiteral("tempdata/01-tempdata.sql");
    first.sql = QString::fromUtf8(script.readAll());
    // The file was just removed, so this open has to be allowed to create it.
    Db db(*parseConnString(LocalConnString), Db::Open::CreateIfMissing);
    applySteps(db, {first});
}

// The identity an import marks its set with: made with a new store or at an older one's upgrade, kept
// from then on, and each store's own.
void TstAdminStore::storeKeepsTheIdentityItIsGivenOnce()
{
    const QString made = localStoreIdentity(LocalConnString);
    QVERIFY(!made.isEmpty());
    prepareLocalStore(LocalConnString);
    QCOMPARE(localStoreIdentity(LocalConnString), made);

    makeFirstVersionStore();
    // Registered before the upgrade, to show at the end that the upgrade keeps existing rows.
    const qint64 kept = registerSet(QStringLiteral("one"), QStringLiteral("d1"), {});
    prepareLocalStore(LocalConnString);
    const QString upgraded = localStoreIdentity(LocalConnString);
    QVERIFY(!upgraded.isEmpty());
    // Both stores had the same path, so an identity derived from the path would be equal here.
    QVERIFY(upgraded != made);
    prepareLocalStore(LocalConnString);
    QCOMPARE(localStoreIdentity(LocalConnString), upgraded);
    QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM store_identity")).toInt(), 1);
    QVERIFY(accountSetById(LocalConnString, kept));
}

// Supplies main. The .moc include after it is needed because the Q_OBJECT class is declared in a
// source file, not in a header.
QTEST_MAIN(TstAdminStore)
#include "tst_admin_store.moc"
