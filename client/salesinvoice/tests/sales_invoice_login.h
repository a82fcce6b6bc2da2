#pragma once

class TestAccountSet;

// The shared state of a login to the sales invoice tests' account set, for the tests that drive forms.
namespace SalesInvoiceFixture {

// Fills PubVar as a login to the seeded set in March 2024 would.
void logIn(const TestAccountSet &set);

} // namespace SalesInvoiceFixture
