/*
 * Drives the purchase invoice form through its controls, toolbar and message boxes, and checks
 * both what the form shows and what reaches the database. seedMasterData supplies the vendor and
 * the two products that the lookups find; enterInvoice builds one unsaved invoice F-001 from them,
 * and the tests of saving, posting, discount and goods awaiting invoice go on from there. Answers
 * to message boxes are given before the click that opens them, and takeBoxes afterwards compares
 * the texts that appeared. The tests share fixed figures: quantities 10 and 4, and a total of
 * 67.86.
 */
#include "client/document/floatingcelleditor.h"
#include "client/document/lookuppanel.h"
#include "client/purchaseinvoice/frmprdleavereport.h"
#include "client/purchaseinvoice/frmpurinvoice.h"
#include "client/purchaseinvoice/invoice_lines.h"
#include "client/shell/mainwindow/frmmain.h"
#include "client/shell/procedures/pubvar.h"
#include "client/app/testing/flowtest.h"
#include "platform/ui/flexgrid.h"
#include "schema/testing/testaccountset.h"

#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QtTest>

#include <memory>

using shell::PubVar;

using namespace purchaseinvoice;

namespace {

const QString kVendor = QStringLiteral("V01010001");

// The seeded purchase prices, 12 and 5, differ on purpose from the prices 5 and 2 that
// enterInvoice types, so an amount worked out from the master price would fail: 10 pieces give
// 50.00 from the typed price but 120.00 from the seeded one. Both product rows and the vendor need
// their FZCode, because the tests look them up by it.
void seedMasterData(const TestAccountSet &set)
{
    set.exec(QStringLiteral("INSERT INTO B_PrdFile (PrdCode, PrdName, FZCode, guige, unit, cgPrice) VALUES "
                            "('A0010001', '阿莫西林', 'AMXL', '0.25g*24', '盒', 12), "
                            "('A0010002', '布洛芬', 'BLF', '0.2g*20', '盒', 5)"));
    set.exec(QStringLiteral("INSERT INTO B_VercherDetail (VencherID, VencherName, SXName, FZCode, ProviceName, "
                            "CityName) VALUES (?, '北京医药有限公司', '北京医药', 'BJYY', '北京市', '东城区')"),
             {kVendor});
}

} // namespace

// The tests count on an account set without earlier invoices: enterInvoice expects number 1 each
// time it runs, although tests before it have saved an invoice of their own. Several queries below
// read PurInvoiceFile without a WHERE for the same reason, as exactly one invoice is there.
class TstPurchaseInvoiceFlow : public FlowTest {
    Q_OBJECT
protected:
    void seed(const TestAccountSet &set) override { seedMasterData(set); }

private slots:
    void everyFormOpensAtItsSize();
    void enterAndSaveAnInvoice();
    void findLoadAndPost();
    void smallerScreenReachesTheFormByScrolling();
    void discountWarningKeepsTheEditorOpen();
    void goodsAwaitingInvoiceAfterASortedList();

private:
    // Opens the invoice from the menu and enters invoice F-001 of two lines, unsaved.
    FrmPurInvoice *enterInvoice();
};

void TstPurchaseInvoiceFlow::everyFormOpensAtItsSize()
{
    m_driver->verifyMdiChildren();
}

// Returns null only when the menu did not open the form, so callers check the pointer before they
// use it. The invoice is left unsaved, which lets each caller decide whether to save it, discount
// it or look at the vendor's goods first.
FrmPurInvoice *TstPurchaseInvoiceFlow::enterInvoice()
{
    ClientDriver &d = *m_driver;
    auto *invoice = qobject_cast<FrmPurInvoice *>(d.openFromMenu(QStringLiteral("发票录入")));
    if (!invoice) {
        // QFAIL contains a plain return and would not compile in a function that returns a
        // pointer, so the failure is recorded by hand and null is returned after it.
        QTest::qFail("the invoice did not open", __FILE__, __LINE__);
        return nullptr;
    }
    // QCOMPARE and QVERIFY leave the enclosing function with a plain return, which needs a void
    // function; the lambda is one. A failed check inside therefore ends only the entry of the
    // invoice: the test is marked as failed, but the form is still returned.
    [&] {
        // Clicking the number box starts a new invoice and takes its number as the voucher number.
        d.click(invoice->TxtID);
        QCOMPARE(invoice->TxtID->text(), QStringLiteral("1"));
        QCOMPARE(invoice->Text8->text(), QStringLiteral("1"));
        d.choose(invoice->Combo2, QStringLiteral("01-----增值税专用发票"));
        d.choose(invoice->Combo1, QStringLiteral("17%"));
        // The vendor by its mnemonic; Enter moves on to the remark.
        d.type(invoice->Text3, QStringLiteral("bjyy"));
        // The mnemonic is typed in lower case while the master data holds BJYY, so the lookup has
        // to ignore case. Enter replaces the typed text with the vendor's code and fills in the
        // name beside it.
        d.press(invoice->Text3, Qt::Key_Return);
        QCOMPARE(invoice->Text3->text(), kVendor);
        QCOMPARE(invoice->Label3->text(), QStringLiteral("北京医药有限公司"));
        QCOMPARE(d.focusWidget(), invoice->Text5);
        d.type(invoice->Text5, QStringLiteral("三月到货"));
        d.type(invoice->Text1, QStringLiteral("F-001"));
        d.press(invoice->Text1, Qt::Key_Return);
        QCOMPARE(d.focusWidget(), invoice->Combo2);

        // A product by its mnemonic: the lookup panel offers it and Enter takes it.
        FlexGrid *grid = invoice->Msg_Detail;
        d.clickCell(grid, 1, 0);
        // A letter key on the cell is what opens the editor; the text to look up is typed into the
        // editor after that.
        d.press(grid, Qt::Key_A);
        QVERIFY(invoice->Txt_Edit->isVisible());
        d.type(invoice->Txt_Edit, QStringLiteral("AMXL"));
        QVERIFY(invoice->P_Vendor->isVisible());
        d.press(invoice->Txt_Edit, Qt::Key_Return);
        QVERIFY(!invoice->P_Vendor->isVisible());
        QCOMPARE(grid->TextMatrix(1, 0), QStringLiteral("A0010001"));
        // Column 2 joins two fields of the product, guige and unit, with a slash.
        QCOMPARE(grid->TextMatrix(1, 2), QStringLiteral("0.25g*24/盒"));
        d.typeIntoCell(grid, invoice->Tqty_Edit, 1, 3, QStringLiteral("10"));
        d.typeIntoCell(grid, invoice->Tqty_Edit, 1, 4, QStringLiteral("5"));
        // Amount, tax and total at 17%: 10 * 5 = 50.00, 50.00 * 0.17 = 8.50, together 58.50.
        QCOMPARE((QStringList{grid->TextMatrix(1, 6), grid->TextMatrix(1, 7), grid->TextMatrix(1, 8)}),
                 (QStringList{"50.00", "8.50", "58.50"}));

        d.clickCell(grid, 2, 0);
        d.press(grid, Qt::Key_B);
        d.type(invoice->Txt_Edit, QStringLiteral("BLF"));
        d.press(invoice->Txt_Edit, Qt::Key_Return);
        QCOMPARE(grid->TextMatrix(2, 0), QStringLiteral("A0010002"));
        // The price goes in before the quantity here, the reverse of the first line, so the
        // amounts must be worked out after either entry. 4 * 2 = 8.00 and 1.36 tax give 9.36.
        d.typeIntoCell(grid, invoice->Tqty_Edit, 2, 4, QStringLiteral("2"));
        d.typeIntoCell(grid, invoice->Tqty_Edit, 2, 3, QStringLiteral("4"));
        QCOMPARE(grid->TextMatrix(2, 8), QStringLiteral("9.36"));
        // The invoice total adds up the lines with their tax: 58.50 + 9.36 = 67.86.
        QCOMPARE(invoice->Text4->text(), QStringLiteral("67.86"));
        // The heading, two lines, and the empty row that waits for a third.
        QCOMPARE(grid->Rows(), 4);
        // No message may have appeared while entering. takeBoxes also empties the list, so the
        // next comparison sees only the boxes of its own step.
        QCOMPARE(d.takeBoxes(), QStringList());
    }();
    return invoice;
}

void TstPurchaseInvoiceFlow::enterAndSaveAnInvoice()
{
    ClientDriver &d = *m_driver;
    FrmPurInvoice *invoice = enterInvoice();
    QVERIFY(invoice);
    d.screenshotIfAsked(QStringLiteral("purchase-invoice.png"));

    // One answer for each box, in order: the question whether to save, then the notice that the
    // data is saved.
    d.answer({MsgBoxResult::Ok, MsgBoxResult::Ok});
    d.clickTool(invoice, QStringLiteral("存盘"));
    QCOMPARE(d.takeBoxes(), (QStringList{QStringLiteral("是否确信保存？"), QStringLiteral("数据保存完毕！")}));
    // The columns are joined into one string so that a single comparison covers them. In SQL a
    // NULL in any of them makes the whole result NULL, so an unset column fails the test too. The
    // type 01 is the part of the chosen entry before its dashes, and N marks the invoice as not
    // yet posted.
    QCOMPARE(
        m_set
            ->scalar(QStringLiteral("SELECT iyear || '|' || iperiod || '|' || numid || '|' || PurInvoiceIDTrue || "
                                    "'|' || VendorID || '|' || FPType || '|' || FPClass || '|' || Vouchid || "
                                    "'|' || EMP || '|' || remark || '|' || Acctoken FROM PurInvoiceFile"))
            .toString(),
        QStringLiteral("%1|%2|1|F-001|%3|01|2|1|系统管理员|三月到货|N").arg(d.year()).arg(d.period()).arg(kVendor));
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT fptotal FROM PurInvoiceFile")).toDouble(), 67.86);
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT PurInvoiceDate FROM PurInvoiceFile")).toString(),
             PubVar.BusinessDate);
    // The lowest ID belongs to the first grid row, so the lines have to be stored in the order
    // they were entered.
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT M_code FROM PurInvoiceDetail ORDER BY ID LIMIT 1")).toString(),
             QStringLiteral("A0010001"));
    // 10 of the first product and 4 of the second.
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT sum(fpQty) FROM PurInvoiceDetail")).toDouble(), 14.0);
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT sum(TotalSub) FROM PurInvoiceDetail")).toDouble(), 67.86);
    // The form is empty again and shows the next number.
    QCOMPARE(invoice->Msg_Detail->Rows(), 2);
    QVERIFY(invoice->Text3->text().isEmpty());
    QCOMPARE(invoice->TxtID->text(), QStringLiteral("2"));
}

void TstPurchaseInvoiceFlow::findLoadAndPost()
{
    // The goods are put in before the form is used: 12 of the first product against 10 invoiced,
    // and exactly 4 of the second against 4. Posting must thus leave a remainder on one row and
    // bring the other to zero.
    ClientDriver &d = *m_driver;
    // Goods received from the vendor and not yet invoiced.
    m_set->exec(QStringLiteral("INSERT INTO Prd_For_PurInvioce_Detail (VencherID, prdcode, qty) VALUES "
                               "(?, 'A0010001', 12), (?, 'A0010002', 4)"),
                {kVendor, kVendor});
    FrmPurInvoice *invoice = enterInvoice();
    QVERIFY(invoice);
    // The vendor's goods awaiting invoice, from the invoice.
    d.click(invoice->Command1);
    // The report opens as a window of its own in the same area and becomes the active one, which
    // is how it is found here.
    auto *report = qobject_cast<FrmPrdLeaveReport *>(d.mainWindow()->mdiArea()->activeSubWindow()->widget());
    QVERIFY(report);
    // The heading, the two goods and an empty last row.
    QCOMPARE(report->MsgFind->Rows(), 4);
    QCOMPARE(report->MsgFind->TextMatrix(1, 0), QStringLiteral("北京医药有限公司"));
    d.screenshotIfAsked(QStringLiteral("goods-awaiting-invoice.png"));
    d.clickTool(report, QStringLiteral("退出"));
    // The invoice is made the active window again before its toolbar is used.
    d.mainWindow()->mdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(invoice->parentWidget()));

    d.answer({MsgBoxResult::Ok, MsgBoxResult::Ok});
    d.clickTool(invoice, QStringLiteral("存盘"));
    QCOMPARE(d.takeBoxes(), (QStringList{QStringLiteral("是否确信保存？"), QStringLiteral("数据保存完毕！")}));

    // Found by its invoice number in the query dialog and opened from the list.
    d.queryWithOneCondition(invoice, QStringLiteral("发票号"), QStringLiteral("="), QStringLiteral("F-001"));
    QVERIFY(invoice->MsgFind->isVisible());
    // The list has a row for each invoice line, not for each invoice: F-001 fills two, between the
    // heading and an empty last row.
    QCOMPARE(invoice->MsgFind->Rows(), 4);
    QCOMPARE(invoice->MsgFind->TextMatrix(1, 6), QStringLiteral("A0010001"));
    d.screenshotIfAsked(QStringLiteral("purchase-invoice-list.png"));
    // Row 2 is the second line of F-001. Opening it must still load the whole invoice, hence the 4
    // grid rows below.
    d.doubleClickCell(invoice->MsgFind, 2, 0);
    QVERIFY(!invoice->MsgFind->isVisible());
    QCOMPARE(invoice->Msg_Detail->Rows(), 4);
    QCOMPARE(invoice->Text1->text(), QStringLiteral("F-001"));
    QCOMPARE(invoice->Combo1->currentText(), QStringLiteral("17%"));

    d.answer({MsgBoxResult::Ok, MsgBoxResult::Ok});
    d.clickTool(invoice, QStringLiteral("记账"));
    QCOMPARE(d.takeBoxes(),
             (QStringList{QStringLiteral("您确信要记账该过程不可逆转？"), QStringLiteral("成功记账！")}));
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT Acctoken || '|' || ADUEMP FROM PurInvoiceFile")).toString(),
             QStringLiteral("Y|系统管理员"));
    // No freight was entered, so the payable equals the invoice total.
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT FpSUB FROM PurInvoiceID_For_Fukuan")).toDouble(), 67.86);
    const QString goods = QStringLiteral("SELECT qty FROM Prd_For_PurInvioce_Detail WHERE prdcode = ?");
    // 12 awaiting less 10 invoiced leaves 2; for the other product 4 less 4 leaves 0. QCOMPARE has
    // no tolerance around zero, so that quantity must be exactly 0.
    QCOMPARE(m_set->scalar(goods, {QStringLiteral("A0010001")}).toDouble(), 2.0);
    QCOMPARE(m_set->scalar(goods, {QStringLiteral("A0010002")}).toDouble(), 0.0);

    // Opened again by its number: posted, so neither saved, deleted nor posted again.
    d.clickTool(invoice, QStringLiteral("返回"));
    // This is the form's own number, not the invoice number F-001 used in the query, so loading is
    // covered by both ways in.
    d.type(invoice->TxtID, QStringLiteral("1"));
    d.press(invoice->TxtID, Qt::Key_Return);
    QCOMPARE(invoice->Label16->text(), QStringLiteral("系统管理员"));
    for (const char *key : {"add", "aduit", "kill"})
        QVERIFY(!invoice->actionByKey(QString::fromLatin1(key))->isEnabled());
    QCOMPARE(d.takeBoxes(), QStringList());
}

void TstPurchaseInvoiceFlow::smallerScreenReachesTheFormByScrolling()
{
    ClientDriver &d = *m_driver;
    shell::FrmMain *main = d.mainWindow();
    // The window leaves a maximized state before it is resized, and settle then lets the new
    // layout take effect before the form is opened into the smaller area.
    main->showNormal();
    main->resize(800, 600);
    FormDriver::settle();
    auto *invoice = qobject_cast<FrmPurInvoice *>(d.openFromMenu(QStringLiteral("发票录入")));
    QVERIFY(invoice);
    QMdiArea *area = main->mdiArea();
    auto *sub = qobject_cast<QMdiSubWindow *>(invoice->parentWidget());
    // Not shrunk: the form opens at its size with its corner in the area, which scrolls to the rest.
    QVERIFY(area->viewport()->rect().contains(sub->geometry().topLeft()));
    QVERIFY(!area->viewport()->rect().contains(sub->geometry()));
    QVERIFY(area->horizontalScrollBar()->isVisible());

    d.click(invoice->TxtID);
    QCOMPARE(invoice->TxtID->text(), QStringLiteral("1"));
    // The invoice number lies beyond the area's right edge: out of the clerk's sight until he scrolls.
    QVERIFY(!FormDriver::visiblePart(invoice->Text1).contains(invoice->Text1->rect().center()));
    // The driver refuses to type or click there (the expected failure) and sends nothing. Had it not
    // refused, the expected failure would fall to the next check, which then passes unexpectedly.
    QEXPECT_FAIL("", "the invoice number is out of sight", Continue);
    d.type(invoice->Text1, QStringLiteral("F-001"));
    // For Qt a widget scrolled out of view still counts as visible, which is why the test measures
    // visiblePart as well. The empty text and the focus left elsewhere show that nothing reached
    // the box.
    QVERIFY(invoice->Text1->isVisible());
    QCOMPARE(invoice->Text1->text(), QString());
    QVERIFY(d.focusWidget() != invoice->Text1);
    QEXPECT_FAIL("", "the invoice number is out of sight", Continue);
    d.click(invoice->Text1);
    QVERIFY(invoice->Text1->isVisible());
    QVERIFY(d.focusWidget() != invoice->Text1);
    // After scrolling, the whole box must show, not just its centre, and the same typing that was
    // refused above now arrives.
    d.scrollIntoView(invoice->Text1);
    QCOMPARE(FormDriver::visiblePart(invoice->Text1), invoice->Text1->rect());
    d.type(invoice->Text1, QStringLiteral("F-009"));
    QCOMPARE(invoice->Text1->text(), QStringLiteral("F-009"));
    // And back to the toolbar at the form's left.
    d.scrollIntoView(invoice->TxtID);
    QCOMPARE(FormDriver::visiblePart(invoice->TxtID), invoice->TxtID->rect());
    QCOMPARE(invoice->Text1->text(), QStringLiteral("F-009"));
    QCOMPARE(d.takeBoxes(), QStringList());
}

// The warning's box takes the focus from the discount editor for a while: the editor stays open over
// its cell with what the clerk typed, and takes the corrected value.
void TstPurchaseInvoiceFlow::discountWarningKeepsTheEditorOpen()
{
    ClientDriver &d = *m_driver;
    FrmPurInvoice *invoice = enterInvoice();
    QVERIFY(invoice);
    FlexGrid *grid = invoice->Msg_Detail;
    // The discount column has no width: the clerk reaches it with the arrow keys.
    d.clickCell(grid, 1, InvoiceColumn::Total);
    d.press(grid, Qt::Key_Right);
    d.press(grid, Qt::Key_Right);
    QCOMPARE(grid->Col(), InvoiceColumn::Discount);
    // This key only opens the editor. The text checked further down is 10.5 and not 110.5, so the
    // 1 must not remain in front of what is typed next.
    d.press(grid, Qt::Key_1);
    QVERIFY(invoice->Text7->isVisible());
    QCOMPARE(d.focusWidget(), invoice->Text7);
    // The first line has a quantity of 10, so a discount of 10.5 is just over the limit and brings
    // up the warning, while the 4 typed later lies within it.
    d.type(invoice->Text7, QStringLiteral("10.5"));
    d.answer({MsgBoxResult::Ok});
    d.press(invoice->Text7, Qt::Key_Return);
    QCOMPARE(d.takeBoxes(), QStringList{QStringLiteral("折扣值不能大于发票数！")});
    QVERIFY(invoice->Text7->isVisible());
    QCOMPARE(d.focusWidget(), invoice->Text7);
    QCOMPARE(invoice->Text7->text(), QStringLiteral("10.5"));
    // The refused value must stay in the editor and not reach the cell.
    QCOMPARE(grid->TextMatrix(1, InvoiceColumn::Discount), QString());

    d.type(invoice->Text7, QStringLiteral("4"));
    d.press(invoice->Text7, Qt::Key_Return);
    QVERIFY(!invoice->Text7->isVisible());
    QCOMPARE(grid->TextMatrix(1, InvoiceColumn::Discount), QStringLiteral("4"));
    QCOMPARE(d.takeBoxes(), QStringList());
}

// "查看应付货物" shows the vendor's goods whatever order the clerk last chose for the invoice list.
void TstPurchaseInvoiceFlow::goodsAwaitingInvoiceAfterASortedList()
{
    ClientDriver &d = *m_driver;
    m_set->exec(QStringLiteral("INSERT INTO Prd_For_PurInvioce_Detail (VencherID, prdcode, qty) VALUES "
                               "(?, 'A0010001', 12), (?, 'A0010002', 4)"),
                {kVendor, kVendor});
    FrmPurInvoice *invoice = enterInvoice();
    QVERIFY(invoice);
    d.answer({MsgBoxResult::Ok, MsgBoxResult::Ok});
    d.clickTool(invoice, QStringLiteral("存盘"));
    QCOMPARE(d.takeBoxes(), (QStringList{QStringLiteral("是否确信保存？"), QStringLiteral("数据保存完毕！")}));

    // The list found by invoice number, sorted by it.
    d.whenModal([&d](QWidget *dialog) {
        d.choose(d.control<QComboBox>(dialog, QStringLiteral("Combo1")), QStringLiteral("发票号"));
        d.choose(d.control<QComboBox>(dialog, QStringLiteral("Combo2")), QStringLiteral("="));
        d.type(d.control<QLineEdit>(dialog, QStringLiteral("DjId")), QStringLiteral("F-001"));
        d.click(d.control<QPushButton>(dialog, QStringLiteral("Command1")));
        d.choose(d.control<QComboBox>(dialog, QStringLiteral("Combo3")), QStringLiteral("发票号"));
        d.click(d.control<QRadioButton>(dialog, QStringLiteral("Option1")));
        d.click(d.control<QPushButton>(dialog, QStringLiteral("Command3")));
    });
    d.clickTool(invoice, QStringLiteral("查询"));
    QVERIFY(invoice->MsgFind->isVisible());
    QCOMPARE(invoice->MsgFind->Rows(), 4);
    d.doubleClickCell(invoice->MsgFind, 1, 0);
    QCOMPARE(invoice->Text3->text(), kVendor);

    d.click(invoice->Command1);
    auto *report = qobject_cast<FrmPrdLeaveReport *>(d.mainWindow()->mdiArea()->activeSubWindow()->widget());
    QVERIFY(report);
    QCOMPARE(d.takeBoxes(), QStringList());
    // The rows are read from row 1, past the heading. The quantities are still 12 and 4 because
    // the invoice has been saved but not posted, and only posting takes goods away. The last entry
    // is the empty row, six blank cells.
    QCOMPARE(FormDriver::gridRows(report->MsgFind, 1),
             (QStringList{QStringLiteral("北京医药有限公司|A0010001|阿莫西林|0.25g*24|盒|12"),
                          QStringLiteral("北京医药有限公司|A0010002|布洛芬|0.2g*20|盒|4"), QStringLiteral("|||||")}));
}

// The class is declared in a .cpp file, so the output of moc for its Q_OBJECT has to be included
// at the end, after the declaration.
QTEST_MAIN(TstPurchaseInvoiceFlow)
#include "tst_purchase_invoice_flow.moc"
