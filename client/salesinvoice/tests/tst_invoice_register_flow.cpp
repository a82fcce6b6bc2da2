/*
 * Plays a clerk's session with the invoice register form from start to finish: one group of
 * invoices is typed in, saved, queried, moved through several states and deleted. The single test
 * slot depends on its order, since each step works on the rows the step before left in the
 * database. Input goes through the client driver, and outcomes are checked both on the form's
 * grids and by SQL on the same account set. Answers to message boxes are queued before the action
 * that opens them, and takeBoxes() afterwards hands over the texts that were shown.
 */
#include "client/document/floatingcelleditor.h"
#include "client/document/lookuppanel.h"
#include "client/salesinvoice/frminvoiceregister.h"
#include "client/salesinvoice/tests/sales_invoice_fixture.h"
#include "client/app/testing/flowtest.h"
#include "platform/ui/flexgrid.h"
#include "platform/ui/formregistry.h"
#include "schema/testing/testaccountset.h"

#include <QAction>
#include <QMenu>
#include <QtTest>

#include <memory>

using namespace salesinvoice;

class TstInvoiceRegisterFlow : public FlowTest {
    Q_OBJECT
private slots:
    void groupRegisteredChangedAndDeleted();

private:
    // The entry of the "修改" button's drop-down menu, as the clerk picks it.
    void pickFromModify(FrmInvoiceRegister *form, const QString &entry);
    void selectNumber(FrmInvoiceRegister *form, const QString &number);
    // "number=state" of each number of the group, in number order.
    QString states() const
    {
        // Reads through a Db of its own, so the result shows what reached the table and not what
        // the form's grid displays.
        Db conn(m_set->connString());
        QSqlQuery q = conn.query();
        // The numbers all have four digits, so ordering them as text gives the same order as by
        // value.
        prepareOrThrow(q, QStringLiteral("SELECT 发票代码, 状态 FROM 发票领用 WHERE 发票组 = 'G8' ORDER BY 发票代码"));
        execOrThrow(q);
        QStringList rows;
        while (q.next())
            rows << q.value(0).toString() + QLatin1Char('=') + q.value(1).toString();
        return rows.join(QLatin1Char(','));
    }
};

void TstInvoiceRegisterFlow::pickFromModify(FrmInvoiceRegister *form, const QString &entry)
{
    QAction *modify = form->actionByKey(QStringLiteral("Modi"));
    QVERIFY(modify->isEnabled());
    for (QAction *a : modify->menu()->actions())
        if (a->text() == entry) {
            // The triggered action may open a message box before trigger() returns, so callers
            // queue the answer before they call this helper.
            a->trigger();
            return;
        }
    QFAIL(qPrintable(QStringLiteral("no menu entry ") + entry));
}

void TstInvoiceRegisterFlow::selectNumber(FrmInvoiceRegister *form, const QString &number)
{
    // Row 0 holds no number: the six numbers of the test group stand in rows 1 to 6, in column 2.
    for (int r = 1; r < form->MsgFind->Rows(); ++r)
        if (form->MsgFind->TextMatrix(r, 2) == number) {
            // The click makes this the current row, which is where the entries of the "修改" menu
            // take their number from.
            m_driver->clickCell(form->MsgFind, r, 2);
            return;
        }
    QFAIL(qPrintable(QStringLiteral("no listed number ") + number));
}

void TstInvoiceRegisterFlow::groupRegisteredChangedAndDeleted()
{
    ClientDriver &d = *m_driver;
    auto *form = qobject_cast<FrmInvoiceRegister *>(d.openFromMenu(QStringLiteral("发票登记")));
    QVERIFY(form);
    QVERIFY(d.takeBoxes().isEmpty());

    // The edition from the picker, the type from the list, the rest through the cell editor.
    d.clickCell(form->fg2, 1, 0);
    // Return on the edition cell opens the panel Picture2, and picking an entry in FpDetai closes
    // it again.
    d.press(form->fg2, Qt::Key_Return);
    QVERIFY(form->Picture2->isVisible());
    d.screenshotIfAsked(QStringLiteral("invoiceregister-editions.png"));
    d.clickText(form->FpDetai, QStringLiteral("默认版别"));
    QVERIFY(!form->Picture2->isVisible());
    d.typeIntoCell(form->fg2, form->Text3, 1, 2, QStringLiteral("G8"));
    d.clickCell(form->fg2, 1, 3);
    d.press(form->fg2, Qt::Key_Return);
    d.choose(form->Combo1, QStringLiteral("专用发票"));
    d.typeIntoCell(form->fg2, form->Text3, 1, 4, QStringLiteral("6"));
    d.typeIntoCell(form->fg2, form->Text3, 1, 5, QStringLiteral("0007"));
    d.typeIntoCell(form->fg2, form->Text3, 1, 6, QStringLiteral("0012"));
    d.typeIntoCell(form->fg2, form->Text3, 1, 7, QStringLiteral("首批"));
    // Filling row 1 has added another row: three rows now, and two again once the save has reset
    // the grid.
    QCOMPARE(form->fg2->Rows(), 3);
    QVERIFY(d.takeBoxes().isEmpty());
    d.screenshotIfAsked(QStringLiteral("invoiceregister.png"));

    d.answer({MsgBoxResult::Ok});
    d.clickTool(form, QStringLiteral("存盘"));
    QCOMPARE(d.takeBoxes(), QStringList{QStringLiteral("保存成功！")});
    QCOMPARE(form->fg2->Rows(), 2);
    QCOMPARE(form->fg2->TextMatrix(1, 2), QString());
    // 0009 was never typed, so finding it shows that 0007 to 0012 was expanded into single rows.
    // Each row still carries the start and end of the whole group.
    QCOMPARE(m_set
                 ->scalar(QStringLiteral("SELECT 版别代码 || '|' || 版别名称 || '|' || 发票类别 || '|' || "
                                         "CAST(份数 AS INTEGER) || '|' || 起始号 || '|' || 终止号 || '|' || 登记人 "
                                         "|| '|' || 登记时间 || '|' || 备注 FROM 发票领用 WHERE 发票代码 = '0009'"))
                 .toString(),
             QStringLiteral("01|默认版别|专用发票|6|0007|0012|%1|%2|首批")
                 .arg(QStringLiteral("系统管理员"), QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"))));

    // "查询" for the group, then its states through the "修改" menu.
    d.queryWithOneCondition(form, QStringLiteral("发票组"), QStringLiteral("="), QStringLiteral("G8"));
    QVERIFY(form->listShown());
    // Eight rows are row 0, the six numbers and one further row; after the delete below, only the
    // two without numbers remain.
    QCOMPARE(form->MsgFind->Rows(), 8);
    QCOMPARE(form->MsgFind->TextMatrix(1, 2), QStringLiteral("0007"));
    QCOMPARE(form->MsgFind->TextMatrix(6, 2), QStringLiteral("0012"));
    d.screenshotIfAsked(QStringLiteral("invoiceregister-list.png"));

    selectNumber(form, QStringLiteral("0009"));
    d.answer({MsgBoxResult::Ok});
    // Issuing works on the whole group: only 0009 is selected, yet all six numbers change.
    pickFromModify(form, QStringLiteral("领用"));
    QCOMPARE(d.takeBoxes(), QStringList{QStringLiteral("你是否确认领用该组发票？")});
    QCOMPARE(states(), QStringLiteral("0007=领用,0008=领用,0009=领用,0010=领用,0011=领用,0012=领用"));

    selectNumber(form, QStringLiteral("0008"));
    d.answer({MsgBoxResult::Ok});
    pickFromModify(form, QStringLiteral("挂失"));
    selectNumber(form, QStringLiteral("0010"));
    d.answer({MsgBoxResult::Ok});
    pickFromModify(form, QStringLiteral("作废"));
    selectNumber(form, QStringLiteral("0010"));
    d.answer({MsgBoxResult::Ok});
    pickFromModify(form, QStringLiteral("重开"));
    // 0008 is reported lost by now, so voiding it is refused. The box is then a refusal instead of
    // a question, and the state stays "挂失".
    selectNumber(form, QStringLiteral("0008"));
    d.answer({MsgBoxResult::Ok});
    pickFromModify(form, QStringLiteral("作废"));
    QCOMPARE(d.takeBoxes(),
             (QStringList{QStringLiteral("你是否确认挂失该发票？"), QStringLiteral("你是否确认作废该发票？"),
                          QStringLiteral("你是否确认重开该发票？"), QStringLiteral("你不能作废该张发票！")}));
    QCOMPARE(states(), QStringLiteral("0007=领用,0008=挂失,0009=领用,0010=领用,0011=领用,0012=领用"));
    // A state change replaces the remark typed at registration: "首批" is gone, and the text left by
    // "重开" has two blanks before the word and one after.
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT 备注 FROM 发票领用 WHERE 发票代码 = '0010'")).toString(),
             QStringLiteral("  领用 "));

    // A sales invoice may now take the issued numbers.
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT count(*) FROM 可用发票查询 WHERE 发票组 = 'G8'")).toInt(), 5);

    // The delete covers the whole group whatever the state of its numbers, the lost 0008 included.
    d.answer({MsgBoxResult::Ok});
    d.clickTool(form, QStringLiteral("删除"));
    QCOMPARE(d.takeBoxes(), QStringList{QStringLiteral("你是否确认删除改组发票？")});
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT count(*) FROM 发票领用")).toInt(), 0);
    QCOMPARE(form->MsgFind->Rows(), 2);

    d.clickTool(form, QStringLiteral("返回"));
    QVERIFY(!form->listShown());
    d.clickTool(form, QStringLiteral("退出"));
    // The form may leave the registry only after further events have run, so this check keeps
    // processing events until it holds or times out.
    QTRY_VERIFY(!FormRegistry::instance().existing(QStringLiteral("Frm_发票登记")));
}

QTEST_MAIN(TstInvoiceRegisterFlow)
#include "tst_invoice_register_flow.moc"
