#pragma once

namespace reports {

// Registers the report forms (ledger query dialogs, ledgers, balance reports, analyses) with the
// form registry, as the program's main() does.
void registerReportForms();

} // namespace reports
