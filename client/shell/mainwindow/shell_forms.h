#pragma once

namespace shell {

// Registers the forms of the shell (login, splash, main window, about box) in the FormRegistry.
void registerShellForms();

} // namespace shell
