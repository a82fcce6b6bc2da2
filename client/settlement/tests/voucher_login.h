#pragma once

class TestAccountSet;

// The shared state of a login to the voucher tests' account set, for the tests that drive forms.
namespace voucherfixture {

// PubVar as after a login to the account set: 2024/3, business date 2024-03-15, operator "张三".
void logIn(const TestAccountSet &set);

} // namespace voucherfixture
