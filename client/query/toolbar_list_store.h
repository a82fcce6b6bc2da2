#pragma once

#include <QString>

namespace query {

// The SELECT of the list a form built on ToolbarForm shows, without WHERE, by the form's name; empty for
// a form that lists nothing of its own (the ledgers build theirs).
QString toolbarListSelect(const QString &form);

} // namespace query
