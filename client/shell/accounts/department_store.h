#pragma once

#include <QList>
#include <QString>

namespace shell {

struct Department {
    QString id;
    QString name;
    QString remark;
};

enum class SaveDepartment { Saved, BadCode };

// Plain operations on DeptName; they throw DbError when the database fails.
QList<Department> listDepartments(const QString &connString);
// Adds the department, or overwrites name and remark of the one with that code. The trimmed code
// must be exactly four characters (four Chinese characters count as four), else BadCode.
SaveDepartment saveDepartment(const QString &connString, const Department &department);

} // namespace shell
