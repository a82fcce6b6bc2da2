#include "client/reports/reportforms.h"

#include "client/reports/balancereportform.h"
#include "platform/ui/formregistry.h"

void registerReportForms()
{
    FormRegistry &registry = FormRegistry::instance();
    for (const QString &name : {QStringLiteral("Frm_应付货物余额"), QStringLiteral("Frm_应付账款余额"),
                                QStringLiteral("Frm_预付余额报表"), QStringLiteral("Frm_应收账款余额")})
        registry.registerSizableForm(name, [name] {
            auto *form = new BalanceReportForm(name);
            form->GetVendLeaveGoods();
            return form;
        });
    registry.registerSizableForm(QStringLiteral("Frm_销售货物余额"), [] {
        auto *form = new FrmSalesGoodsBalance;
        form->loaddata();
        return form;
    });
}
