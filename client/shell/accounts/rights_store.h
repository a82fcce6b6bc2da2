#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class Sheet;

namespace shell {

struct AccountEntry {
    QString username;
    QString useri;
};

// One granted right, trimmed, as the rights list shows it.
struct GrantedRight {
    QString alias;
    QString sysName;
    QString remark;
    QString className;
};

struct CatalogueModule {
    QString alias;
    QString remark;
};

// One catalogue row of the import workbook: columns B to E, trimmed.
struct CatalogueRow {
    QString className;
    QString alias;
    QString sysName;
    QString remark;
};

struct ModuleKey {
    QString sysName;
    QString alias;
};

// Called with the number of entries done so far.
using Progress = std::function<void(int)>;

enum class GrantResult { Granted, MissingModule };

// Plain operations on the account and rights tables; they throw DbError when the database fails.
// Accounts are compared without letter case, as the right check does.
QList<AccountEntry> listAccounts(const QString &connString);
QList<GrantedRight> grantedRights(const QString &connString, const QString &account);
// The trimmed rights of an account under a system, in the order the database returns them.
QStringList accountRights(const QString &connString, const QString &systemName, const QString &account);
QStringList catalogueSystems(const QString &connString);
QList<CatalogueModule> catalogueModules(const QString &connString, const QString &sysName);

// Grants the modules of one subsystem, each replacing the account's row of the same subsystem and
// module, in one transaction. A module missing from the catalogue stores nothing at all and is
// named in *missing.
GrantResult grantRights(const QString &connString, const QString &account, const QString &sysName,
                        const QStringList &modules, const Progress &progress = {}, QString *missing = nullptr);
// Removes the account's rows of the given modules, in one transaction.
void withdrawRights(const QString &connString, const QString &account, const QList<ModuleKey> &modules);
// Removes one module from the catalogue; false when there is no such module. Granted rights stay.
bool deleteModule(const QString &connString, const ModuleKey &module);

// The catalogue rows of a sheet: from row 2 down to the first row whose column A is empty.
QList<CatalogueRow> catalogueRows(const Sheet &sheet);
// Each row replaces the catalogue rows of its subsystem and module, all in one transaction.
void importCatalogue(const QString &connString, const QList<CatalogueRow> &rows, const Progress &progress = {});
// What the import's open dialog accepts: a name ending in lower-case "xls" of a file that exists.
bool isImportFile(const QString &fileName);

} // namespace shell
