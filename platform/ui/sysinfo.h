#pragma once

#include <QString>

// Starts the system-information program named by the setting SystemInfoCommand (program and
// arguments, run without a shell and not waited for). When it is not set or does not start, shows
// unavailableText with only an OK button, no icon and the program's title.
void StartSysInfo(const QString &unavailableText);
