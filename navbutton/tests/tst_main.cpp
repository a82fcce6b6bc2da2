/*
 * Runs the tests from the registered factories in turn under one QApplication and turns their
 * summed failures into an exit code of 0 or 1.
 */
#include <QApplication>
#include <QTest>

#include <memory>

#include "navtest.h"

std::vector<std::function<QObject *()>> &navTestFactories()
{
    // Being local, the list is constructed on the first call, even if that comes from another
    // file's static initialiser.
    static std::vector<std::function<QObject *()>> factories;
    return factories;
}

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    int failed = 0;
    for (const auto &make : navTestFactories()) {
        const std::unique_ptr<QObject> test(make());
        failed += QTest::qExec(test.get(), argc, argv);
    }
    return failed == 0 ? 0 : 1;
}
