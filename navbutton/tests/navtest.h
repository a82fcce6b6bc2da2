#pragma once

#include <QObject>

#include <functional>
#include <vector>

// The test classes of this folder share one executable; each registers itself here.
std::vector<std::function<QObject *()>> &navTestFactories();

#define NAVOREL_TEST(Class)                                                                                            \
    namespace {                                                                                                        \
    const bool registered##Class = (navTestFactories().push_back([]() -> QObject * { return new Class; }), true);      \
    }
