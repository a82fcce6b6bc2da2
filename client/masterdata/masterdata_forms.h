#pragma once

// Registers the master-data forms with FormRegistry, each under its form name, as MDI children.
void registerMasterDataForms();
