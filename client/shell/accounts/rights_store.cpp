/*
 * Reads and changes two tables: SysClassDetail, the catalogue of modules per subsystem, and
 * SysAdminDetail, the modules granted to accounts. Granting copies the class name from the
 * catalogue into the account's row, and accountRights later reads that copy, so a catalogue change
 * reaches an account only when the module is granted again. Each database function opens its own
 * connection; those that change several rows work in a transaction that counts only once commit is
 * reached. A workbook passes through isImportFile, catalogueRows and importCatalogue, in that
 * order.
 */
#include "client/shell/accounts/rights_store.h"

#include <QFileInfo>

#include "platform/db/db.h"
#include "platform/db/rows.h"
#include "platform/workbook/workbook.h"

namespace shell {

namespace {

void report(const Progress &progress, int done)
{
    // Calling an empty std::function throws std::bad_function_call, and both callers have an empty
    // Progress as default.
    if (progress)
        progress(done);
}

} // namespace

QList<AccountEntry> listAccounts(const QString &connString)
{
    Db conn(connString);
    return db::rows(conn, QStringLiteral("SELECT username, useri FROM sysadmfile"), {}, [](const QSqlQuery &q) {
        return AccountEntry{textValue(q.value(0)), textValue(q.value(1))};
    });
}

QStringList accountRights(const QString &connString, const QString &systemName, const QString &account)
{
    Db conn(connString);
    return db::column(
        conn, QStringLiteral("SELECT Classname FROM SysAdminDetail WHERE SysName = ? AND upper(UserID) = upper(?)"),
        {systemName, account}, [](const QVariant &v) { return textValue(v).trimmed(); });
}

QList<GrantedRight> grantedRights(const QString &connString, const QString &account)
{
    Db conn(connString);
    return db::rows(conn,
                    QStringLiteral("SELECT Alias, SysName, Remark, Classname FROM SysAdminDetail "
                                   "WHERE upper(UserID) = upper(?) ORDER BY SysName"),
                    {account}, [](const QSqlQuery &q) {
                        return GrantedRight{textValue(q.value(0)).trimmed(), textValue(q.value(1)).trimmed(),
                                            textValue(q.value(2)).trimmed(), textValue(q.value(3)).trimmed()};
                    });
}

QStringList catalogueSystems(const QString &connString)
{
    Db conn(connString);
    return db::column(conn, QStringLiteral("SELECT DISTINCT SysName FROM SysClassDetail"), {},
                      [](const QVariant &v) { return textValue(v).trimmed(); });
}

QList<CatalogueModule> catalogueModules(const QString &connString, const QString &sysName)
{
    Db conn(connString);
    // DISTINCT covers the pair, so one alias stored with two different remarks gives two entries.
    return db::rows(conn, QStringLiteral("SELECT DISTINCT Alias, REMARK FROM SysClassDetail WHERE SysName = ?"),
                    {sysName.trimmed()}, [](const QSqlQuery &q) {
                        return CatalogueModule{textValue(q.value(0)).trimmed(), textValue(q.value(1)).trimmed()};
                    });
}

GrantResult grantRights(const QString &connString, const QString &account, const QString &sysName,
                        const QStringList &modules, const Progress &progress, QString *missing)
{
    Db conn(connString);
    Transaction tx(conn);
    int done = 0;
    for (const QString &typed : modules) {
        const QString module = typed.trimmed();
        // COALESCE turns a NULL class name into an empty text, so an invalid value stands for a
        // missing catalogue row alone. With duplicate rows the lowest id supplies the class name.
        const QVariant className = conn.scalar(
            QStringLiteral("SELECT COALESCE(ClassName, '') FROM SysClassDetail WHERE Alias = ? AND SysName = ? "
                           "ORDER BY id LIMIT 1"),
            {module, sysName});
        if (!className.isValid()) {
            if (missing)
                *missing = module;
            // Leaving before commit also drops the rows already replaced for earlier modules of
            // the list.
            return GrantResult::MissingModule;
        }
        // Deleting first keeps one row per account, subsystem and module: a module listed twice is
        // stored once, though progress counts it twice.
        conn.exec(QStringLiteral("DELETE FROM SysAdminDetail WHERE upper(UserID) = upper(?) AND SysName = ? "
                                 "AND Alias = ?"),
                  {account, sysName, module});
        conn.exec(QStringLiteral("INSERT INTO SysAdminDetail (UserID, SysName, Alias, Classname) VALUES (?, ?, ?, ?)"),
                  {account, sysName, module, textValue(className).trimmed()});
        report(progress, ++done);
    }
    tx.commit();
    return GrantResult::Granted;
}

void withdrawRights(const QString &connString, const QString &account, const QList<ModuleKey> &modules)
{
    Db conn(connString);
    Transaction tx(conn);
    for (const ModuleKey &module : modules) {
        conn.exec(QStringLiteral("DELETE FROM SysAdminDetail WHERE Alias = ? AND SysName = ? "
                                 "AND upper(UserID) = upper(?)"),
                  {module.alias, module.sysName, account});
    }
    tx.commit();
}

bool deleteModule(const QString &connString, const ModuleKey &module)
{
    Db conn(connString);
    // The inner SELECT picks the lowest id, so of several rows with the same subsystem and module
    // one call removes just one.
    return db::changed(conn,
                       QStringLiteral("DELETE FROM SysClassDetail WHERE id = (SELECT id FROM SysClassDetail "
                                      "WHERE SysName = ? AND Alias = ? ORDER BY id LIMIT 1)"),
                       {module.sysName, module.alias});
}

QList<CatalogueRow> catalogueRows(const Sheet &sheet)
{
    // Indexes start at 0, so row 1 is the sheet's second row and column 0 is column A, which only
    // marks where the data ends. With A filled in sheet rows 2 and 3 and empty in 4, two rows are
    // returned and row 5 is not looked at.
    QList<CatalogueRow> rows;
    // Row 1 holds the headings.
    for (int row = 1; !sheet.valueText(row, 0).trimmed().isEmpty(); ++row) {
        rows.append({sheet.valueText(row, 1).trimmed(), sheet.valueText(row, 2).trimmed(),
                     sheet.valueText(row, 3).trimmed(), sheet.valueText(row, 4).trimmed()});
    }
    return rows;
}

void importCatalogue(const QString &connString, const QList<CatalogueRow> &rows, const Progress &progress)
{
    Db conn(connString);
    Transaction tx(conn);
    int done = 0;
    for (const CatalogueRow &row : rows) {
        // If the workbook names a module twice, the later row wins. Catalogue modules absent from
        // the workbook stay as they are.
        conn.exec(QStringLiteral("DELETE FROM SysClassDetail WHERE SysName = ? AND Alias = ?"),
                  {row.sysName, row.alias});
        conn.exec(QStringLiteral("INSERT INTO SysClassDetail (ClassName, Alias, SysName, REMARK) VALUES (?, ?, ?, ?)"),
                  {row.className, row.alias, row.sysName, row.remark});
        report(progress, ++done);
    }
    tx.commit();
}

bool isImportFile(const QString &fileName)
{
    const QString name = fileName.trimmed();
    // "list.xls" passes if it exists; "list.XLS" and "list.xlsx" do not. The empty name is tested
    // first.
    return !name.isEmpty() && name.endsWith(QLatin1String("xls"), Qt::CaseSensitive) && QFileInfo::exists(name);
}

} // namespace shell
