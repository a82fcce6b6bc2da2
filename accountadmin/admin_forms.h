#pragma once

#include <functional>

namespace accountadmin {

// Registers the program's forms: one instance each, created on first use. quit ends the program
// ("取  消" of the login, "退出系统").
void registerAdminForms(std::function<void()> quit);

} // namespace accountadmin
