#include "platform/db/sqliteconnection.h"

#include <QSqlDriver>
#include <QVariant>

#include <atomic>

namespace {

// The handle of the connection the linked library opened last on this thread while the check runs.
thread_local bool t_checking = false;
thread_local sqlite3 *t_openedByLinked = nullptr;

int noteOpened(sqlite3 *db, const char **, const sqlite3_api_routines *)
{
    if (t_checking)
        t_openedByLinked = db;
    return SQLITE_OK;
}

sqlite3 *driverHandle(const QSqlDatabase &db)
{
    const QVariant handle = db.driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(handle.constData());
}

// A Qt built with its own copy of SQLite has a driver whose handles belong to that copy. The
// library linked here runs its automatic extensions in every connection it opens, and only in
// those: the driver opens a connection while one is registered, and the driver's handle is ours
// exactly when the extension saw that very handle. Handles are only compared, never used, so a
// foreign one is not touched.
bool checkDriversLibrary()
{
    // A function of this signature is what the library calls; it takes it as void (*)().
    const auto entry = reinterpret_cast<void (*)()>(&noteOpened);
    if (sqlite3_auto_extension(entry) != SQLITE_OK)
        return false;
    t_checking = true;
    t_openedByLinked = nullptr;
    const QString name = QStringLiteral("tradivo-sqlite-check");
    bool linked = false;
    {
        QSqlDatabase probe = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        probe.setDatabaseName(QStringLiteral(":memory:"));
        if (probe.open()) {
            const sqlite3 *handle = driverHandle(probe);
            linked = handle && handle == t_openedByLinked;
        }
        probe.close();
    }
    QSqlDatabase::removeDatabase(name);
    t_checking = false;
    sqlite3_cancel_auto_extension(entry);
    return linked;
}

std::atomic<int> g_override{-1}; // -1: none; else the answer

} // namespace

bool sqliteDriverUsesLinkedLibrary()
{
    if (const int forced = g_override.load(); forced >= 0)
        return forced == 1;
    static const bool linked = checkDriversLibrary();
    return linked;
}

void overrideSqliteDriverCheck(std::optional<bool> linked)
{
    g_override = linked ? int(*linked) : -1;
}

sqlite3 *sqliteConnection(const QSqlDatabase &db)
{
    sqlite3 *handle = driverHandle(db);
    return handle && sqliteDriverUsesLinkedLibrary() ? handle : nullptr;
}
