#pragma once

#include "platform/db/db.h"

#include <QString>

#include <functional>
#include <memory>

namespace accountadmin {

// The local store an import registers its new set in: its identity, and the registration.
struct ImportRegistration {
    QString store;
    std::function<void()> registered;
};

// The server that holds account sets, as one registration names it: a folder of SQLite files, or a
// PostgreSQL server reached with the registered login. Every operation checks the database name
// first and reports a failure as DbError with the server's or the tool's own text.
class AccountSetServer {
public:
    virtual ~AccountSetServer() = default;

    virtual Backend backend() const = 0;
    virtual bool exists(const QString &database) = 0;
    // A new set from the template; refuses a name that exists.
    virtual void createFromTemplate(const QString &database) = 0;
    // The client's database login (DbLogin, DbPassword), made or brought back to an ordinary login;
    // never dropped, since other sets on the server use it.
    virtual void ensureClientLogin() = 0;
    // Refused while the set is in use.
    virtual void drop(const QString &database) = 0;
    // A full backup into a new file, readable by its owner only; an existing file is never written.
    virtual void backup(const QString &database, const QString &file) = 0;
    // Puts the set back to the backup in the file, all or nothing.
    virtual void restore(const QString &database, const QString &file) = 0;
    // A new set from a backup file; refuses a name that exists. From the moment the set has its name
    // until registration.registered (when given) has returned, the set is marked as this import's own,
    // with the identity of the local store it is registered in: should the import be cut off
    // meanwhile, removeUnregisteredImports() of a later run with that store finds it. When the
    // registration fails, the set is its caller's to remove.
    virtual void importAs(const QString &file, const QString &database, const ImportRegistration &registration) = 0;
    // Drops the sets that imports cut off before their registration in the local store of the identity
    // store left marked, and takes the mark off those isRegistered names. Sets not marked, those marked
    // for another store (which this one's register does not know), and the set of an import still
    // running are never touched; a marked set in use stays for a later run.
    virtual void removeUnregisteredImports(const QString &store,
                                           const std::function<bool(const QString &database)> &isRegistered) = 0;
    // The set's ConnString for the program's own work in it: on PostgreSQL the client's login, which
    // owns the set, never the login that administers the server.
    virtual QString connString(const QString &database) const = 0;
};

// The server of a registration: an empty server text, "(local)" or "." is the SQLite account-set
// folder, an absolute path another folder, "host[:port]" a PostgreSQL server. Anything else is
// refused (DbError) before a server or a program is reached.
std::unique_ptr<AccountSetServer> accountSetServer(const QString &server, const QString &login,
                                                   const QString &password);
// A server already parsed: the data source and login of info; its catalog is ignored.
std::unique_ptr<AccountSetServer> accountSetServer(const ConnInfo &info);

// Letters, digits and "_", starting with a letter, at most 63 characters: a name both servers and
// every file system keep as it is.
bool isValidDatabaseName(const QString &name);
// The existing-set refusal shared by create and import.
QString existingSetMessage();
// An import's refusal of a name the server has a database of, though no registration names it.
QString unregisteredDatabaseMessage();

// The template beside the programs, "velmoro.bak".
QString templateFile();

} // namespace accountadmin
