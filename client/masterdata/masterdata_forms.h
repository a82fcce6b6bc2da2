#pragma once

#include <QString>

namespace masterdata {

// Registers the master-data forms with FormRegistry, each under its form name, as MDI children.
void registerMasterDataForms();

// Opens a master-data form from another form's shortcut, after the right the main window asks for
// it. False when the right is refused (already told) or the form is unknown.
bool showMasterDataForm(const QString &formName);
// The documents' card buttons: bring up the vendor or customer form with that code's card.
void showVendorCard(const QString &vencherId);
void showCustomerCard(const QString &cstmId);

} // namespace masterdata
