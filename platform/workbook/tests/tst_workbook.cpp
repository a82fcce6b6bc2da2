#include <QtTest>

#include "platform/workbook/workbook.h"

class TstWorkbook : public QObject {
    Q_OBJECT
private slots:
    void placeholder() {}
};

QTEST_MAIN(TstWorkbook)
#include "tst_workbook.moc"
