#pragma once

#include <QString>

// The database login with which the client reaches every account set on a server, from the
// settings DbLogin and DbPassword; the administration program creates it. Never log or show them.
QString DbLogin();
QString DbPassword();
