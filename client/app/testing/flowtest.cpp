/*
 * Seeding comes before login, so the client starts on the finished data; cleanup() drops the
 * driver first, because it holds a reference to the account set.
 */
#include "client/app/testing/flowtest.h"

void FlowTest::init()
{
    m_set = std::make_unique<TestAccountSet>();
    seed(*m_set);
    m_driver = std::make_unique<ClientDriver>(*m_set);
    m_driver->login();
}

void FlowTest::cleanup()
{
    m_driver.reset();
    m_set.reset();
}
