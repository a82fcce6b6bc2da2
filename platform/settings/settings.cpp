/*
 * Keeps settings as text in INI files; reading and writing build the same section/key path, so a
 * saved value is found again.
 */
#include "platform/settings/settings.h"

#include <QSettings>

namespace {

QString settingPath(const QString &section, const QString &key)
{
    return section + QLatin1Char('/') + key;
}

} // namespace

QString GetSetting(const QString &application, const QString &section, const QString &key, const QString &defaultValue)
{
    // The name goes in as the organization, without an application, so the file sits directly in
    // the user's configuration folder.
    const QSettings store(QSettings::IniFormat, QSettings::UserScope, application);
    return store.value(settingPath(section, key), defaultValue).toString();
}

void SaveSetting(const QString &application, const QString &section, const QString &key, const QString &value)
{
    QSettings store(QSettings::IniFormat, QSettings::UserScope, application);
    store.setValue(settingPath(section, key), value);
    store.sync();
}
