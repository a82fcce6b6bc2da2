/*
 * Runs both test objects in one QApplication and returns 0 only when neither reports a failure.
 */
#include <QApplication>
#include <QTest>

#include <memory>

#include "chart_test_grid.h"

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    int failed = 0;
    for (QObject *(*make)() : {makeChartWorkbookTest, makeFrmChartTypeTest}) {
        const std::unique_ptr<QObject> test(make());
        failed += QTest::qExec(test.get(), argc, argv);
    }
    return failed == 0 ? 0 : 1;
}
