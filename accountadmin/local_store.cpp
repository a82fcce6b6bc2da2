/*
 * Keeps the program's own SQLite store: the administrator's password, the registered account sets
 * and the store's identity. prepareLocalStore has to run first, since it creates the file and
 * applies the schema steps that the queries rely on. After that each function opens its own Db
 * from the connection string it is given, so nothing is cached between calls and a change is seen
 * by the next read.
 */
#include "accountadmin/local_store.h"

#include "accountadmin/files.h"
#include "platform/db/connstring.h"
#include "platform/db/db.h"
#include "platform/db/rows.h"
#include "platform/db/passwordhash.h"
#include "schema/schema.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUuid>

namespace accountadmin {

QString LocalConnString;
QString AccountConnString;

namespace {

const QString kAdmin = QStringLiteral("admin");
// Names both the file and the catalog of the connection string, so the two cannot drift apart.
const QString kStoreName = QStringLiteral("tempdata");

QList<SchemaStep> storeSteps()
{
    const QStringList scripts{QStringLiteral("01-tempdata.sql"), QStringLiteral("02-backup-registration.sql"),
                              QStringLiteral("03-store-identity.sql")};
    QList<SchemaStep> steps;
    for (const QString &script : scripts) {
        QFile f(QStringLiteral(":/accountadmin/sql/") + script);
        if (!f.open(QIODevice::ReadOnly))
            throw DbError(QStringLiteral("缺少数据库脚本：%1").arg(f.fileName()));
        SchemaStep step;
        // Numbered by position: 01-tempdata.sql is version 1 and 03-store-identity.sql version 3.
        // New scripts go at the end, as one put in between would renumber those after it.
        step.version = int(steps.size()) + 1;
        step.name = QStringLiteral("tempdata/") + script;
        step.sql = QString::fromUtf8(f.readAll());
        steps.append(step);
    }
    return steps;
}

// The first start builds the store under a name of its own and gives it its name when complete, so
// a failed first start leaves no store without its administrator.
void createStore(const ConnInfo &store)
{
    // A fresh UUID in the working name keeps two programs starting at the same time from building
    // in the same file.
    ConnInfo building = store;
    building.catalog = QStringLiteral(".tempdata.%1").arg(QUuid::createUuid().toString(QUuid::WithoutBraces));
    const QString workFile = building.sqliteFile();
    try {
        // The file exists with its restricted access before SQLite opens it, so the password hash
        // is never written to a more widely readable one.
        createOwnerOnlyFile(workFile);
        {
            Db db(building);
            applySteps(db, storeSteps());
            Transaction tx(db);
            db.exec(QStringLiteral("INSERT INTO login (userid, pwd) VALUES (?, ?)"), {kAdmin, PasswordHash::hash({})});
            db.exec(QStringLiteral("INSERT INTO DBFile (DBFile, LogFile) VALUES (?, ?)"),
                    {QStringLiteral("velmoro"), QStringLiteral("velmoro_log")});
            tx.commit();
            // Leaving WAL mode folds the log back into the main file, so that publishing this
            // single file carries everything. SQLite cannot leave WAL inside a transaction, hence
            // after the commit.
            db.exec(QStringLiteral("PRAGMA journal_mode=DELETE"));
        }
        // The block above has ended, so its Db is released and its connection can be closed before
        // the file gets its final name.
        Db::closeIdleConnections(building);
        // A second program that made the store meanwhile keeps its own.
        if (!publishWithoutReplacing(workFile, store.sqliteFile()))
            QFile::remove(workFile);
    } catch (...) {
        // Connections are closed before deleting, then the work file goes together with the side
        // files SQLite may have left next to it.
        Db::closeIdleConnections(building);
        for (const QString &suffix :
             {QString(), QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal")})
            QFile::remove(workFile + suffix);
        throw;
    }
}

// Reads by position, so the indexes must follow the column list in kRecordColumns: 0 is id, 4 is
// PWD, 8 is creatdate.
AccountSetRecord readRecord(const QSqlQuery &q)
{
    AccountSetRecord r;
    r.id = intValue(q.value(0));
    r.accname = textValue(q.value(1));
    r.serverIP = textValue(q.value(2));
    r.userID = textValue(q.value(3));
    r.pwd = textValue(q.value(4));
    r.databasename = textValue(q.value(5));
    r.path = textValue(q.value(6));
    r.remark = textValue(q.value(7));
    r.creatdate = textValue(q.value(8));
    return r;
}

// Ends without a WHERE or ORDER BY; callers append their own, starting with a blank.
const QString kRecordColumns = QStringLiteral(
    "SELECT id, accname, ServerIP, UserID, PWD, databasename, path, remark, creatdate FROM DataBaseinfor");

} // namespace

QString localStoreFile()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
        .filePath(QStringLiteral("Tradivo/") + kStoreName + QStringLiteral(".db"));
}

QString localStoreConnString()
{
    ConnInfo info;
    info.backend = Backend::SQLite;
    info.dataSource = QFileInfo(localStoreFile()).absolutePath();
    info.catalog = kStoreName;
    return buildConnString(info);
}

void prepareLocalStore(const QString &connString)
{
    const std::optional<ConnInfo> store = parseConnString(connString);
    if (!store || store->backend != Backend::SQLite)
        throw DbError(QStringLiteral("本地数据文件无效"));
    if (!QFileInfo::exists(store->sqliteFile())) {
        if (!QDir().mkpath(store->dataSource))
            throw DbError(QStringLiteral("无法创建文件夹：%1").arg(store->dataSource));
        createStore(*store);
    }
    Db db(connString);
    // Runs for a new store as well as an old one, which also covers a store that another program
    // published while this one was building its own.
    applySteps(db, storeSteps());
}

QString localStoreIdentity(const QString &connString)
{
    Db db(connString);
    const QString id = textValue(db.scalar(QStringLiteral("SELECT id FROM store_identity")));
    // Without an identity, imports on a shared server could not be told apart by store, so an
    // empty one is an error and not a default.
    if (id.isEmpty())
        throw DbError(QStringLiteral("本地数据文件无效"));
    return id;
}

bool checkAdminPassword(const QString &connString, const QString &password)
{
    Db db(connString);
    const QVariant stored = db.scalar(QStringLiteral("SELECT pwd FROM login WHERE userid = ?"), {kAdmin});
    if (stored.isNull() || !PasswordHash::verify(password, stored.toString()))
        return false;
    // The hash can be renewed only here, where the plain password is at hand and has just been
    // verified.
    if (PasswordHash::needsUpgrade(stored.toString()))
        db.exec(QStringLiteral("UPDATE login SET pwd = ? WHERE userid = ?"), {PasswordHash::hash(password), kAdmin});
    return true;
}

void changeAdminPassword(const QString &connString, const QString &password)
{
    // Hashing is slow by design, so it is done before the transaction opens and holds no lock.
    const QString hashed = PasswordHash::hash(password);
    Db db(connString);
    Transaction tx(db);
    db.exec(QStringLiteral("UPDATE login SET pwd = ? WHERE userid = ?"), {hashed, kAdmin});
    // An UPDATE that matches no row is no error, so the row is looked up afterwards and inserted
    // if missing, within the same transaction.
    if (db.scalar(QStringLiteral("SELECT 1 FROM login WHERE userid = ?"), {kAdmin}).isNull())
        db.exec(QStringLiteral("INSERT INTO login (userid, pwd) VALUES (?, ?)"), {kAdmin, hashed});
    tx.commit();
}

QList<AccountSetRecord> listAccountSets(const QString &connString)
{
    Db db(connString);
    // Dates are fixed-width text, so sorting them as text sorts them by time; of two sets made in
    // the same second, the higher id comes first.
    return db::rows(db, kRecordColumns + QStringLiteral(" ORDER BY creatdate DESC, id DESC"), {}, readRecord);
}

std::optional<AccountSetRecord> accountSetById(const QString &connString, qint64 id)
{
    Db db(connString);
    return db::firstRow(db, kRecordColumns + QStringLiteral(" WHERE id = ?"), {id}, readRecord);
}

qint64 registerAccountSet(const QString &connString, const AccountSetRecord &r)
{
    Db db(connString);
    QSqlQuery q = db.query();
    prepareOrThrow(q, QStringLiteral("INSERT INTO DataBaseinfor (ServerIP, UserID, PWD, path, databasename, remark, "
                                     "creatdate, accname) VALUES (?, ?, ?, ?, ?, ?, ?, ?) RETURNING id"));
    // The order follows the INSERT, which differs from kRecordColumns: the server comes first and
    // accname last. The id in the record is ignored, and an empty creatdate becomes the current
    // time.
    bindValues(q, {r.serverIP, r.userID, r.pwd, r.path, r.databasename, r.remark,
                   r.creatdate.isEmpty() ? storedDateTime() : r.creatdate, r.accname});
    return insertReturningId(q);
}

// Removes only the entry in the list; the set's database stays on its server. An unknown id
// deletes nothing and raises no error.
void removeRegistration(const QString &connString, qint64 id)
{
    Db db(connString);
    db.exec(QStringLiteral("DELETE FROM DataBaseinfor WHERE id = ?"), {id});
}

bool isDatabaseRegistered(const QString &connString, const QString &database)
{
    Db db(connString);
    // Stored " Sales " and a given "sales" both become "SALES" and match. LIMIT 1 suffices, as
    // only the existence of a row counts.
    return !db.scalar(QStringLiteral("SELECT 1 FROM DataBaseinfor WHERE upper(trim(databasename)) = upper(?) LIMIT 1"),
                      {database.trimmed()})
                .isNull();
}

bool hasTemplateFileNames(const QString &connString)
{
    Db db(connString);
    return !db.scalar(QStringLiteral("SELECT 1 FROM DBFile LIMIT 1")).isNull();
}

std::optional<ServerLogin> newestServerLogin(const QString &connString)
{
    const QList<AccountSetRecord> records = listAccountSets(connString);
    if (records.isEmpty())
        return std::nullopt;
    const AccountSetRecord &r = records.constFirst();
    return ServerLogin{r.serverIP.trimmed(), r.userID.trimmed(), r.pwd.trimmed()};
}

void saveServerLoginForAll(const QString &connString, const ServerLogin &login)
{
    Db db(connString);
    // With no set registered this changes no row, so the login is not kept anywhere and
    // newestServerLogin still returns nothing.
    db.exec(QStringLiteral("UPDATE DataBaseinfor SET UserID = ?, PWD = ?, ServerIP = ?"),
            {login.userID, login.pwd, login.serverIP});
}

QString storedDateTime()
{
    // Local time, zero-padded from year to second, for example "2024-03-05 09:07:02";
    // listAccountSets depends on this form for its order.
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

} // namespace accountadmin
