#include "platform/db/dblogin.h"

#include "platform/settings/settings.h"

namespace {

// The system's fixed database login, used when the settings name none.
const QString kFixedDbWord = QStringLiteral("riravorez");

} // namespace

QString DbLogin()
{
    return GetSetting(QStringLiteral("Tradivo"), QStringLiteral("Database"), QStringLiteral("DbLogin"), kFixedDbWord);
}

QString DbPassword()
{
    return GetSetting(QStringLiteral("Tradivo"), QStringLiteral("Database"), QStringLiteral("DbPassword"),
                      kFixedDbWord);
}
