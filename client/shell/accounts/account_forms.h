#pragma once

namespace shell {

// Registers the password, user, department and rights forms in the FormRegistry, under their
// form names, as MDI children.
void registerAccountForms();

} // namespace shell
