#include "client/shell/accounts/department_store.h"

#include "platform/db/db.h"

QList<Department> listDepartments(const QString &connString)
{
    Db conn(connString);
    QSqlQuery q = conn.query();
    prepareOrThrow(q, QStringLiteral("SELECT DeptID, DeptName, Remark FROM DeptName"));
    execOrThrow(q);
    QList<Department> rows;
    while (q.next())
        rows.append({textValue(q.value(0)), textValue(q.value(1)), textValue(q.value(2))});
    q.finish();
    return rows;
}

SaveDepartment saveDepartment(const QString &connString, const Department &department)
{
    const QString code = department.id.trimmed();
    // Counted in characters, so a character outside the basic plane counts once too.
    if (code.toUcs4().size() != 4)
        return SaveDepartment::BadCode;
    Db conn(connString);
    conn.exec(QStringLiteral("INSERT INTO DeptName (DeptID, DeptName, Remark) VALUES (?, ?, ?) "
                             "ON CONFLICT (DeptID) DO UPDATE SET DeptName = excluded.DeptName, "
                             "Remark = excluded.Remark"),
              {code, department.name.trimmed(), department.remark.trimmed()});
    return SaveDepartment::Saved;
}
