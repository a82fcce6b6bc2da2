#include "client/reports/reportforms.h"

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
}
