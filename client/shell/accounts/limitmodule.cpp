#include "client/shell/accounts/limitmodule.h"

#include "client/shell/accounts/rights_store.h"
#include "client/shell/procedures/pubvar.h"
#include "platform/db/db.h"
#include "platform/ui/msgbox.h"

namespace shell {

namespace {

// The rights found by the latest check, each after a bar, with a closing bar: "|A|B|".
QString RightsList;

bool refuse()
{
    MsgBox(QStringLiteral("您没有该模块的使用权限！"), MsgBoxButtons::Ok, MsgBoxIcon::Exclamation,
           QStringLiteral("提示"));
    return false;
}

} // namespace

bool HasRight(const QString &moduleName)
{
    if (PubVar.LoginAccount == QLatin1String("admin"))
        return true;
    const QString barred = QLatin1Char('|') + moduleName + QLatin1Char('|');
    RightsList.clear();
    QStringList rights;
    try {
        rights = accountRights(PubVar.ConnString, PubVar.SystemName, PubVar.LoginAccount);
    } catch (const DbError &e) {
        MsgBox(e.description(), MsgBoxButtons::Ok, MsgBoxIcon::Information, QStringLiteral("提示"));
        return false;
    }
    if (rights.isEmpty())
        return refuse();
    // The bars make only whole names match: FrmPrd does not grant FrmPrdClass.
    for (const QString &right : rights)
        RightsList += QLatin1Char('|') + right;
    RightsList += QLatin1Char('|');
    if (RightsList.contains(barred, Qt::CaseInsensitive))
        return true;
    return refuse();
}

} // namespace shell
