#pragma once

#include <QString>

class TestAccountSet;

// The shared state of a login to the report tests' account set, for the tests that run the shell's
// procedures and forms.
namespace analysisfixture {

// PubVar as after a login to 2010/3 with the business date given.
void logIn(const TestAccountSet &set, const QString &businessDate = QStringLiteral("2010-03-31"));

} // namespace analysisfixture
