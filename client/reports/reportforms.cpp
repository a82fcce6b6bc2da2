/*
 * Fills the program's one FormRegistry with a factory for each report form, so that no form or
 * query exists until its name is asked for. The query dialogs and ledgers come from two descriptor
 * lists, the balance reports and analyses are named here one by one. The sizable factories run the
 * form's load method before handing it back, so a caller gets a form that has already been through
 * its load.
 */
#include "client/reports/reportforms.h"

#include "client/reports/balancereportform.h"
#include "client/reports/frmadvancereceiptbalance.h"
#include "client/reports/frmsalesageing.h"
#include "client/reports/frmsalesbyprovince.h"
#include "client/reports/frmsalesprofit.h"
#include "client/reports/frmstockitembalance.h"
#include "client/reports/ledger_descriptor.h"
#include "client/reports/ledger_query_dialog.h"
#include "client/reports/ledgerform.h"
#include "client/reports/storedrowsledger.h"
#include "platform/ui/formregistry.h"

namespace reports {

namespace {

// A balance report member: created and listed by its load method on first use.
template <class Form> void sizableReport(FormRegistry &forms, const QString &name, void (Form::*load)())
{
    // The member pointer is captured by value, so the factory still works after this function has
    // returned. Each call makes a new form and hands over the bare pointer; nothing here keeps or
    // deletes it.
    forms.registerSizableForm(name, [load] {
        auto *form = new Form;
        (form->*load)();
        return form;
    });
}

} // namespace

void registerReportForms()
{
    FormRegistry &forms = FormRegistry::instance();
    for (const LedgerQueryFamily &family : ledgerQueryFamilies())
        forms.registerForm(family.form, FormRegistry::Kind::Modal, [family] { return new LedgerQueryDialog(family); });
    // The descriptor is copied into the factory, because the loop's reference is gone when a form
    // is opened later. Two ledgers need classes of their own, as they override Form_Load to list
    // stored rows; their names must be tested before the general LedgerForm is returned.
    for (const LedgerDescriptor &ledger : ledgerDescriptors())
        forms.registerForm(ledger.form, FormRegistry::Kind::MdiChild, [ledger]() -> QWidget * {
            if (ledger.form == QStringLiteral("Frm_本期冲回发票明细"))
                return new FrmReversedInvoices;
            if (ledger.form == QStringLiteral("Frm_月产品总账报表"))
                return new FrmMonthlyProductLedger;
            return new LedgerForm(ledger);
        });

    // One class serves these four reports; the name passed to its constructor is the only thing
    // here that tells them apart.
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
    sizableReport<Frm_预收账款余额>(forms, QStringLiteral("Frm_预收账款余额"), &Frm_预收账款余额::GetVendLeaveGoods);
    sizableReport<Frm_库存物品余额表>(forms, QStringLiteral("Frm_库存物品余额表"),
                                      &Frm_库存物品余额表::GetVendLeaveGoods);
    sizableReport<Frm_销售帐龄分析>(forms, QStringLiteral("Frm_销售帐龄分析"), &Frm_销售帐龄分析::Getload);
    sizableReport<Frm_本期销售利润分析>(forms, QStringLiteral("Frm_本期销售利润分析"), &Frm_本期销售利润分析::loaddata);
    sizableReport<Frm_销售区域分析>(forms, QStringLiteral("Frm_销售区域分析"), &Frm_销售区域分析::GetVendLeaveGoods);
}

} // namespace reports
