/*
 * Drives the sales invoice form as a clerk would and checks both the widgets and the database
 * behind them. Each test works through m_driver, which opens the form from the menu, clicks, types
 * and collects the text of message boxes, while m_set gives direct SQL access to the same data.
 * Answers to message boxes are queued with answer() before the click that raises them, and
 * takeBoxes() afterwards returns what was shown. The tests cover entry and listing, posting and
 * the refused void, and printing.
 */
#include "client/document/floatingcelleditor.h"
#include "client/document/partytreepicker.h"
#include "client/salesinvoice/frmsalesinvoice.h"
#include "client/salesinvoice/tests/sales_invoice_fixture.h"
#include "client/app/testing/flowtest.h"
#include "navbutton/navorelbutton.h"
#include "platform/settings/settings.h"
#include "platform/ui/flexgrid.h"
#include "schema/testing/testaccountset.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

#include <memory>

using namespace salesinvoice;

using namespace SalesInvoiceFixture;

class TstSalesInvoiceFlow : public FlowTest {
    Q_OBJECT
protected:
    // The qualified name is required: inside the class, a plain seed(set) would find this member
    // and call itself without end.
    void seed(const TestAccountSet &set) override { SalesInvoiceFixture::seed(set); }

private slots:
    void everyFormOpensAtItsSize();
    void invoiceEnteredSavedAndListed();
    void storedInvoicePostedRevisedAndKeptFromVoid();
    void revisedInvoicesPrintedOnPreprintedForms();
};

void TstSalesInvoiceFlow::everyFormOpensAtItsSize()
{
    m_driver->verifyMdiChildren();
}

// Takes one invoice from an empty form to the stored rows and the list. The older invoice is
// placed in the period before the current one: from period 5 that is period 4 of the same year,
// from period 1 it is period 12 of the year before.
void TstSalesInvoiceFlow::invoiceEnteredSavedAndListed()
{
    ClientDriver &d = *m_driver;
    // Last period's invoice 1 stays out of this period's numbering and list.
    m_set->exec(QStringLiteral("INSERT INTO InvoiceFile (iyear, iperiod, numid, InvoiceCode, cstmid) "
                               "VALUES (?, ?, 1, 'OLD', ?)"),
                {d.period() == 1 ? d.year() - 1 : d.year(), d.period() == 1 ? 12 : d.period() - 1, kCustomer});
    auto *form = qobject_cast<FrmSalesInvoice *>(d.openFromMenu(QStringLiteral("销售开票")));
    QVERIFY(form);
    // Clicking the number box proposes the next free number. It is 1, although the period before
    // already has an invoice 1.
    d.click(form->TxtID);
    QCOMPARE(form->TxtID->text(), QStringLiteral("1"));
    d.choose(form->Combo1, QStringLiteral("G1"));
    // Invoice number 00000002 goes with document number 1, so the later checks cannot mistake one
    // for the other.
    d.choose(form->Text1, QStringLiteral("00000002"));
    d.press(form->Text1, Qt::Key_Return);
    QCOMPARE(d.focusWidget(), form->Text2);

    d.click(form->NavorelButton1);
    d.clickText(form->TreeView2, QStringLiteral("S001-赵六"));
    QCOMPARE(form->Label17->text(), kSellerCode);
    QCOMPARE(form->Text2->text(), QStringLiteral("赵六"));
    d.click(form->NavorelButton2);
    // The customer tree is opened level by level, down to the entry that carries code, name and
    // address in one text. Choosing it fills the name and address boxes.
    d.clickText(form->part5->TreeView1, QStringLiteral("浙江"));
    d.clickText(form->part5->TreeView1, QStringLiteral("杭州"));
    d.clickText(form->part5->TreeView1, kCustomer + QStringLiteral("|杭百|杭州市解放路1号"));
    QCOMPARE(form->Text4->text(), QStringLiteral("杭百"));
    QCOMPARE(form->Text3->text(), QStringLiteral("杭州市解放路1号"));
    d.type(form->TxtYZFee, QStringLiteral("30"));
    // A fresh account set keeps no tax rate: the clerk types it before the lines take it.
    d.type(form->TxtTaxRate, QStringLiteral("17"));

    // Typed letters stand for a product here: the DZT entered in row 2 is stored as A0002, as the
    // price check after saving shows.
    d.typeIntoCell(form->fg2, form->txtedit, 1, 0, QStringLiteral("ZTLS"));
    d.typeIntoCell(form->fg2, form->txtedit, 1, 3, QStringLiteral("10"));
    // The price editor opens by itself after the quantity.
    QTRY_VERIFY(form->txtedit->isVisible());
    d.type(form->txtedit, QStringLiteral("11.7"));
    d.press(form->txtedit, Qt::Key_Return);
    d.typeIntoCell(form->fg2, form->txtedit, 2, 0, QStringLiteral("DZT"));
    // Only the quantity is given for this line. The price follows later from the amount.
    d.typeIntoCell(form->fg2, form->txtedit, 2, 3, QStringLiteral("2"));
    // The editor opens on its own, so the check has to wait for it; typing at once could miss it.
    QTRY_VERIFY(form->txtedit->isVisible());
    d.press(form->txtedit, Qt::Key_Return); // the price derived from the empty amount, 0
    d.typeIntoCell(form->fg2, form->txtedit, 2, 5, QStringLiteral("150"));
    // An amount of 150 for a quantity of 2 gives a price of 75, shown with six decimals.
    QCOMPARE(form->fg2->TextMatrix(2, 4), QStringLiteral("75.000000"));
    // The lines come to 117 and 150, together 267; the freight of 30 is not part of it. At 17
    // percent they split into 100.00 + 17.00 and 128.21 + 21.79, which gives the tax of 38.79 and
    // the net of 228.21.
    QCOMPARE(form->daxie->text(), QStringLiteral("267.00"));
    QCOMPARE(form->Text5->text(), QStringLiteral("38.79"));
    QCOMPARE(form->text6->text(), QStringLiteral("228.21"));
    d.screenshotIfAsked(QStringLiteral("salesinvoice.png"));

    // One answer for the question before saving and one for the success message.
    d.answer({MsgBoxResult::Ok, MsgBoxResult::Ok});
    d.clickTool(form, QStringLiteral("存盘"));
    QCOMPARE(d.takeBoxes(),
             (QStringList{QStringLiteral("请检查数据,确认无误点击确认,否则点击取消"), QStringLiteral("保存成功！")}));
    // Looked up by invoice number, since document number 1 also belongs to the older invoice.
    const QVariant id = m_set->scalar(QStringLiteral("SELECT id FROM InvoiceFile WHERE InvoiceCode = '00000002'"));
    QVERIFY(!id.isNull());
    QCOMPARE(m_set
                 ->scalar(QStringLiteral("SELECT numid || '|' || sellercode || '|' || cstmid || '|' || LRman || '|' "
                                         "|| Flag || CHECKflag FROM InvoiceFile WHERE id = ?"),
                          {id})
                 .toString(),
             QStringLiteral("1|S001|C33010001|系统管理员|YN"));
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT TotalSub FROM InvoiceFile WHERE id = ?"), {id}).toDouble(), 267.0);
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT fee FROM InvoiceFile WHERE id = ?"), {id}).toDouble(), 30.0);
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT count(*) FROM invoicedetail WHERE id = ?"), {id}).toInt(), 2);
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT price FROM invoicedetail WHERE PrdCode = 'A0002'")).toDouble(), 75.0);
    QCOMPARE(registerState(*m_set, QStringLiteral("00000002")), QStringLiteral("已开"));
    // After saving, the grid is back to its heading and one blank entry row, ready for the next
    // invoice.
    QCOMPARE(form->fg2->Rows(), 2);

    // The list shows this period's lines only.
    d.queryWithOneCondition(form, QStringLiteral("发票ID"), QStringLiteral(">"), QStringLiteral("0"));
    QVERIFY(form->MsgFind->isVisible());
    // The list has one row per invoice line, not per invoice: rows 1 and 2 both belong to
    // 00000002.
    QCOMPARE(form->MsgFind->Rows(), 4);
    QCOMPARE(form->MsgFind->TextMatrix(1, 2), QStringLiteral("00000002"));
    QCOMPARE(form->MsgFind->TextMatrix(2, 2), QStringLiteral("00000002"));
    QCOMPARE(form->MsgFind->TextMatrix(1, 3), QStringLiteral("赵六"));
    QCOMPARE(form->MsgFind->TextMatrix(1, 1), QStringLiteral("杭百"));
    d.screenshotIfAsked(QStringLiteral("salesinvoice-list.png"));
    d.clickTool(form, QStringLiteral("返回"));
    QVERIFY(!form->MsgFind->isVisible());
    // Nothing since the save may have raised a message box.
    QCOMPARE(d.takeBoxes(), QStringList());
}

// Follows a stored invoice through posting and shows what remains possible afterwards: it can
// still be revised for printing, but no longer voided.
void TstSalesInvoiceFlow::storedInvoicePostedRevisedAndKeptFromVoid()
{
    ClientDriver &d = *m_driver;
    // The goods the stock-out left with the customer.
    setGoods(*m_set, QStringLiteral("A0001"), 10);
    setGoods(*m_set, QStringLiteral("A0002"), 5);
    const qint64 id =
        storeInvoice(*m_set, 1, {{QStringLiteral("A0001"), 10}, {QStringLiteral("A0002"), 2}}, 120, 30, d.period());
    // The form works in the driver's year, so the stored invoice is moved there to be found.
    m_set->exec(QStringLiteral("UPDATE InvoiceFile SET iyear = ? WHERE id = ?"), {d.year(), id});
    auto *form = qobject_cast<FrmSalesInvoice *>(d.openFromMenu(QStringLiteral("销售开票")));
    QVERIFY(form);

    // Found through the list and opened by a double click.
    d.queryWithOneCondition(form, QStringLiteral("发票代码"), QStringLiteral("="), QStringLiteral("F1"));
    QCOMPARE(form->MsgFind->Rows(), 4);
    // Row 2 is the second line of the invoice; a double click on it opens the invoice as a whole,
    // with its grid locked.
    d.doubleClickCell(form->MsgFind, 2, 0);
    QVERIFY(!form->MsgFind->isVisible());
    QCOMPARE(form->LabID->text(), QString::number(id));
    QCOMPARE(form->fg2->Rows(), 4);
    QVERIFY(!form->fg2->isEnabled());
    d.screenshotIfAsked(QStringLiteral("salesinvoice-loaded.png"));

    d.answer({MsgBoxResult::Ok, MsgBoxResult::Ok});
    d.clickTool(form, QStringLiteral("记账"));
    QCOMPARE(d.takeBoxes(), (QStringList{QStringLiteral("该操作不可恢复您确信要记帐!"), QStringLiteral("成功记账！")}));
    QCOMPARE(
        m_set->scalar(QStringLiteral("SELECT CHECKflag || CheckMan FROM InvoiceFile WHERE id = ?"), {id}).toString(),
        QStringLiteral("Y系统管理员"));
    // The amount open for payment is 150, the 120 and 30 given to storeInvoice() together.
    QCOMPARE(
        m_set->scalar(QStringLiteral("SELECT RemSUB FROM InvoiceID_For_Fukuan WHERE Invoiceid = ?"), {id}).toDouble(),
        150.0);
    // Posting takes the invoiced quantities off the goods held by the customer: 10 - 10 leaves 0
    // and 5 - 2 leaves 3.
    QCOMPARE(goods(*m_set, QStringLiteral("A0001")).toDouble(), 0.0);
    QCOMPARE(goods(*m_set, QStringLiteral("A0002")).toDouble(), 3.0);

    // The posted invoice still goes into its print copy, and is voided no more.
    d.answer({MsgBoxResult::Ok});
    d.clickTool(form, QStringLiteral("修改"));
    QCOMPARE(d.takeBoxes(), QStringList{QStringLiteral("数据修改成功！")});
    // Revising fills the print copy, invoicedetailTemp, with both lines.
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT count(*) FROM invoicedetailTemp WHERE InvoiceID = ?"), {id}).toInt(),
             2);
    // Return in the number box loads the stored invoice again by its document number.
    d.type(form->TxtID, QStringLiteral("1"));
    d.press(form->TxtID, Qt::Key_Return);
    QCOMPARE(form->Label38->text(), QStringLiteral("系统管理员"));
    // The question comes first and is confirmed; the refusal follows as a second box, and Flag
    // must still be Y.
    d.answer({MsgBoxResult::Ok, MsgBoxResult::Ok});
    d.clickTool(form, QStringLiteral("删除"));
    QCOMPARE(d.takeBoxes(),
             (QStringList{QStringLiteral("您确信作废该单据！"), QStringLiteral("该单据被作废或者已经记帐！")}));
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT Flag FROM InvoiceFile WHERE id = ?"), {id}).toString(),
             QStringLiteral("Y"));
}

// Prints two invoices into one PDF. Printing draws on the print copy, so each invoice is revised
// first, and it needs a bank and an account chosen in the panel.
void TstSalesInvoiceFlow::revisedInvoicesPrintedOnPreprintedForms()
{
    ClientDriver &d = *m_driver;
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    m_set->exec(QStringLiteral("INSERT INTO ComBanksSet (BankName, BankNo) VALUES ('工商银行', '6222-01')"));
    // Leaves the company's own entry as the only row of this table.
    m_set->exec(QStringLiteral("DELETE FROM B_CstmInfor"));
    m_set->exec(QStringLiteral("INSERT INTO B_CstmInfor (CstmName) VALUES ('本公司')"));
    for (qint64 numid : {1, 2}) {
        const qint64 id = storeInvoice(*m_set, numid, {{QStringLiteral("A0001"), 10}}, 117, 0, d.period());
        // Year and date are set to the current ones, so that the form finds the invoices and the
        // panel's date, which starts at today, covers them.
        m_set->exec(QStringLiteral("UPDATE InvoiceFile SET iyear = ?, pctime = ? WHERE id = ?"), {d.year(), today, id});
    }
    // The machine prints to a file instead of its printer.
    QTemporaryDir out;
    const QString pdf = out.filePath(QStringLiteral("invoices.pdf"));
    // The setting outlives the form, which is why the test clears it again at its end.
    SaveSetting(QStringLiteral("Quorvel软件发票打印设置"), QStringLiteral("printset"), QStringLiteral("PrintToFile"),
                pdf);
    auto *form = qobject_cast<FrmSalesInvoice *>(d.openFromMenu(QStringLiteral("销售开票")));
    QVERIFY(form);

    // Each invoice goes into its print copy first.
    for (const QString &number : {QStringLiteral("1"), QStringLiteral("2")}) {
        d.type(form->TxtID, number);
        d.press(form->TxtID, Qt::Key_Return);
        d.answer({MsgBoxResult::Ok});
        d.clickTool(form, QStringLiteral("修改"));
        // Taking the boxes in each round ties the message to its own invoice.
        QCOMPARE(d.takeBoxes(), QStringList{QStringLiteral("数据修改成功！")});
    }

    // Viewing an invoice locks the panel's margins; a new invoice opens them again.
    QVERIFY(!form->Text7->isEnabled());
    // Clicking the number box starts a new invoice, which unlocks the margin box typed into below.
    d.click(form->TxtID);
    d.clickTool(form, QStringLiteral("套打"));
    QVERIFY(form->Picture3->isVisible());
    QCOMPARE(form->DTPicker1->date(), QDate::currentDate());
    // Looks up the invoices of the chosen date and fills in the first and last number, F1 and F2.
    d.click(form->Command3);
    QCOMPARE(form->txtFrom->text(), QStringLiteral("F1"));
    QCOMPARE(form->txtTo->text(), QStringLiteral("F2"));
    // The leading blank is deliberate input: the margin must be saved as "1.8", as checked after
    // printing.
    d.type(form->Text7, QStringLiteral(" 1.8"));
    // The bank lists open with no choice: nothing is printed until the clerk chooses one.
    QCOMPARE(form->Combo2->currentText(), QString());
    QCOMPARE(form->Combo3->currentText(), QString());
    d.answer({MsgBoxResult::Ok});
    d.click(form->cmdPrint);
    QCOMPARE(d.takeBoxes(), QStringList{QStringLiteral("打印参数不全！")});
    // The status reads as finished even when nothing was printed, so the missing file is the real
    // proof here.
    QCOMPARE(form->LabStatus->text(), QStringLiteral("打印结束"));
    QVERIFY(!QFile::exists(pdf));
    // Choosing the bank also selects its account number in Combo3.
    d.choose(form->Combo2, QStringLiteral("工商银行"));
    QCOMPARE(form->Combo3->currentText(), QStringLiteral("6222-01"));
    d.click(form->cmdPrint);
    QCOMPARE(d.takeBoxes(), QStringList());
    QCOMPARE(form->LabStatus->text(), QStringLiteral("打印结束"));
    // One page for each invoice from F1 to F2.
    QCOMPARE(pdfPages(pdf), 2);
    QCOMPARE(GetSetting(QStringLiteral("Quorvel软件发票打印设置"), QStringLiteral("printset"), QStringLiteral("left")),
             QStringLiteral("1.8"));
    d.screenshotIfAsked(QStringLiteral("salesinvoice-print.png"));
    d.click(form->c);
    QVERIFY(form->Picture3->isHidden());
    // Clears the print target, because the directory it points into is deleted together with out
    // when the test returns.
    SaveSetting(QStringLiteral("Quorvel软件发票打印设置"), QStringLiteral("printset"), QStringLiteral("PrintToFile"),
                QString());
}

// The forms are widgets, so this test needs the full application object, unlike the store tests.
QTEST_MAIN(TstSalesInvoiceFlow)
#include "tst_salesinvoice_flow.moc"
