#pragma once

// The clerk's steps the tests of every document form (contract, sales order, receipt, stock-out note)
// take alike.

#include "client/document/documentform.h"
#include "client/document/floatingcelleditor.h"
#include "client/shell/procedures/pubvar.h"
#include "platform/ui/flexgrid.h"
#include "platform/ui/testing/msgboxscript.h"

#include <QAction>
#include <QApplication>
#include <QFocusEvent>
#include <QToolBar>
#include <QtTest>

namespace documenttesting {

// The operator "张三" of account "admin" at work in the given period of the account set.
inline void startSession(const QString &connString, int year, int period, const QString &businessDate)
{
    shell::PubVar.ConnString = connString;
    shell::PubVar.CurYear = year;
    shell::PubVar.CurPeriod = period;
    shell::PubVar.BusinessDate = businessDate;
    shell::PubVar.OperatorName = QStringLiteral("张三");
    shell::PubVar.LoginAccount = QStringLiteral("admin");
}

// Focus arriving at w as the clerk moves it.
inline void focusIn(QWidget *w, Qt::FocusReason reason = Qt::MouseFocusReason)
{
    QFocusEvent e(QEvent::FocusIn, reason);
    QApplication::sendEvent(w, &e);
}

// The toolbar button of that caption; nullptr when there is none.
inline QAction *toolButton(const query::ToolbarForm *form, const QString &caption)
{
    for (QAction *a : form->Toolbar1->actions())
        if (a->text() == caption)
            return a;
    return nullptr;
}

// Space on the grid's cell opens its editor (the code editor in column 0, the figure editor elsewhere);
// the text is typed and Enter writes it.
inline void typeInto(document::DocumentForm *form, int row, int column, const QString &text)
{
    FlexGrid *grid = form->Msg_Detail;
    grid->setRow(row);
    grid->setCol(column);
    QTest::keyClick(grid, Qt::Key_Space);
    document::FloatingCellEditor *editor = column == 0 ? form->Txt_Edit : form->Tqty_Edit;
    QVERIFY(editor->isVisible());
    editor->clear();
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
}

// "存盘", answered with OK: the one box is the success message.
inline void saveOk(query::ToolbarForm *form)
{
    MsgBoxScript script;
    script.answer(MsgBoxResult::Ok);
    toolButton(form, QStringLiteral("存盘"))->trigger();
    QCOMPARE(script.texts(), QStringList{"信息成功保存！"});
}

} // namespace documenttesting
