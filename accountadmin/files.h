#pragma once

#include <QString>

namespace accountadmin {

// Creates an empty file readable and writable by its owner only; refuses (DbError) an existing one.
void createOwnerOnlyFile(const QString &file);
// Gives a finished file the name "to" unless that name is taken (false then); "from" goes away.
// Throws DbError when the file system refuses otherwise.
bool publishWithoutReplacing(const QString &from, const QString &to);

} // namespace accountadmin
