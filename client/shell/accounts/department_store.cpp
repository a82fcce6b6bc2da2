/*
 * Reads and writes the DeptName table, opening a connection for each call and keeping no state
 * between calls.
 */
#include "client/shell/accounts/department_store.h"

#include "platform/db/db.h"
#include "platform/db/rows.h"

namespace shell {

QList<Department> listDepartments(const QString &connString)
{
    Db conn(connString);
    // There is no ORDER BY, so callers must not rely on the row order.
    return db::rows(conn, QStringLiteral("SELECT DeptID, DeptName, Remark FROM DeptName"), {}, [](const QSqlQuery &q) {
        return Department{textValue(q.value(0)), textValue(q.value(1)), textValue(q.value(2))};
    });
}

SaveDepartment saveDepartment(const QString &connString, const Department &department)
{
    // Trimmed before the check and the write: " A001 " passes as four characters and hits the same
    // row as "A001".
    const QString code = department.id.trimmed();
    // Counted in characters, so a character outside the basic plane counts once too.
    if (code.toUcs4().size() != 4)
        return SaveDepartment::BadCode;
    Db conn(connString);
    // One statement both adds and overwrites, which needs a unique constraint on DeptID.
    conn.exec(QStringLiteral("INSERT INTO DeptName (DeptID, DeptName, Remark) VALUES (?, ?, ?) "
                             "ON CONFLICT (DeptID) DO UPDATE SET DeptName = excluded.DeptName, "
                             "Remark = excluded.Remark"),
              {code, department.name.trimmed(), department.remark.trimmed()});
    return SaveDepartment::Saved;
}

} // namespace shell
