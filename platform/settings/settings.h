#pragma once

#include <QString>

// The per-user settings store: one file per application name, a group per section.
QString GetSetting(const QString &application, const QString &section, const QString &key,
                   const QString &defaultValue = {});
void SaveSetting(const QString &application, const QString &section, const QString &key, const QString &value);
