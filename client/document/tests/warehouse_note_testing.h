#pragma once

// The clerk's steps the tests of both warehouse notes (the receipt, the stock-out note) take alike.

#include "client/document/tests/document_testing.h"
#include "client/document/warehousenoteform.h"
#include "navbutton/navorelbutton.h"
#include "platform/ui/flexgrid.h"

#include <QLineEdit>
#include <QtTest>

namespace warehousenotetesting {

// Enter in the number box holding that number.
inline void loadNumber(document::WarehouseNoteForm *form, const QString &number)
{
    form->ID->setText(number);
    QTest::keyClick(form->ID, Qt::Key_Return);
}

// Opens the source picker and clicks the contract or order of that code.
inline void pickSource(document::WarehouseNoteForm *form, const QString &code)
{
    emit form->NavorelButton1->Click();
    QVERIFY(form->Picture2->isVisible());
    FlexGrid *list = form->MSFlexGrid1;
    for (int r = 1; r < list->Rows(); ++r) {
        if (list->TextMatrix(r, 1) == code) {
            list->setRow(r);
            emit list->Click();
            return;
        }
    }
    QFAIL("the source document is not listed");
}

} // namespace warehousenotetesting
