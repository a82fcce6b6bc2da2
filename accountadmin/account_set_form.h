#pragma once

#include <QString>

namespace accountadmin {

// The registered account set of the list's current row, as the list hands it to the forms it opens.
struct AccountSetRow {
    qint64 id = 0;
    QString accname;
    QString databasename;
};

// A form that works on one registered account set. The list calls openFor() before showing it
// modally; the form reads the server, login and password from the local store by id.
class AccountSetForm {
public:
    virtual ~AccountSetForm() = default;
    virtual void openFor(const AccountSetRow &row) = 0;
};

} // namespace accountadmin
