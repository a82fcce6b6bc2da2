#pragma once

namespace periodclose {

// Registers the period-close forms with the form registry, as the program's main() does.
void registerPeriodCloseForms();

} // namespace periodclose
