#pragma once

// The set-up every flow test shares: a fresh account set for each test function, seeded with what
// the road needs, and the client logged in on it. A flow test derives from FlowTest instead of
// QObject and overrides seed(); the driver registers every form, as the program does. init() and
// cleanup() come from here (a test that needs more calls them from its own).

#include "client/app/testing/clientdriver.h"
#include "schema/testing/testaccountset.h"

#include <QObject>

#include <memory>

class FlowTest : public QObject {
    Q_OBJECT
protected:
    // What the account set holds before the clerk logs in; nothing by default.
    virtual void seed(const TestAccountSet &set) { Q_UNUSED(set); }

    std::unique_ptr<TestAccountSet> m_set;
    std::unique_ptr<ClientDriver> m_driver;

protected slots:
    void init();
    void cleanup();
};
