#pragma once

namespace settlement {

// Registers the settlement forms with FormRegistry, each under its form name, as MDI children.
void registerSettlementForms();

} // namespace settlement
