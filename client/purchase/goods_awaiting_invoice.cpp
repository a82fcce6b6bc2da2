#include "client/purchase/goods_awaiting_invoice.h"

#include "platform/db/balance.h"
#include "platform/db/db.h"

namespace purchase {

bool changeGoodsAwaitingInvoice(Db &db, const QString &vencherId, const QString &prdCode, double qty)
{
    const BalanceTable goods{QStringLiteral("Prd_For_PurInvioce_Detail"),
                             {QStringLiteral("VencherID"), QStringLiteral("prdcode")},
                             QStringLiteral("qty")};
    // A raised row awaits an invoice again, even when matching had closed it at 0.
    QList<std::pair<QString, QVariant>> alsoSet;
    if (qty > 0)
        alsoSet.append({QStringLiteral("invoicetoken"), QStringLiteral("N")});
    return changeBalance(db, goods, {vencherId.trimmed(), prdCode.trimmed()}, qty, alsoSet);
}

} // namespace purchase
