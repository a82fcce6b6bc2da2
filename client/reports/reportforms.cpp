#include "client/reports/reportforms.h"

#include "client/reports/balancereportform.h"
#include "client/reports/ledger_descriptor.h"
#include "client/reports/ledger_query_dialog.h"
#include "client/reports/ledgerform.h"
#include "platform/ui/formregistry.h"

void registerReportForms()
{
    FormRegistry &forms = FormRegistry::instance();
    for (const LedgerQueryFamily &family : ledgerQueryFamilies())
        forms.registerForm(family.form, FormRegistry::Kind::Modal, [family] { return new LedgerQueryDialog(family); });
    for (const LedgerDescriptor &ledger : ledgerDescriptors())
        forms.registerForm(ledger.form, FormRegistry::Kind::MdiChild, [ledger] { return new LedgerForm(ledger); });

    for (const QString &name : {QStringLiteral("Frm_应付货物余额"), QStringLiteral("Frm_应付账款余额"),
                                QStringLiteral("Frm_预付余额报表"), QStringLiteral("Frm_应收账款余额")})
        forms.registerSizableForm(name, [name] {
            auto *form = new BalanceReportForm(name);
            form->GetVendLeaveGoods();
            return form;
        });
    forms.registerSizableForm(QStringLiteral("Frm_销售货物余额"), [] {
        auto *form = new FrmSalesGoodsBalance;
        form->loaddata();
        return form;
    });
}
