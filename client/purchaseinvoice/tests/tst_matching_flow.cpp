/*
 * Drives the matching window through the main window as a user would: open it from the menu,
 * choose an invoice and one of its lines, pick receipts, save, list and print. The tests read the
 * outcome from the grids, labels and message boxes and then from the database tables. The init
 * method posts the receipts and the invoice they share, and chooseLine() brings the window to the
 * point where receipts can be picked. Answers to message boxes and handlers for modal dialogs have
 * to be set before the click that opens them. The search condition and the print server factory
 * are global, so cleanup() resets both.
 */
#include "client/document/lookuppanel.h"
#include "client/purchaseinvoice/frmgj.h"
#include "client/purchaseinvoice/frmpurinvoice.h"
#include "client/query/printserver.h"
#include "client/query/searchexchange.h"
#include "client/shell/mainwindow/frmmain.h"
#include "client/shell/procedures/pubvar.h"
#include "client/app/testing/flowtest.h"
#include "matching_fixture.h"
#include "navbutton/navorelbutton.h"
#include "platform/plugin/clsserver.h"
#include "platform/ui/flexgrid.h"
#include "schema/testing/testaccountset.h"

#include <QAction>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QtTest>

#include <memory>

using shell::PubVar;

using namespace purchaseinvoice;

using namespace matchingfixture;

namespace {

// Records what "打印" hands the print server: the title and the grid's rows.
class RecordingPrintServer : public _clsServer {
public:
    // The list belongs to the test and must outlive the server, which only keeps the pointer.
    explicit RecordingPrintServer(QStringList *printed) : m_printed(printed) {}
    GridHandle m_fgReport() const override { return m_grid; }
    // The grid can arrive through this setter or through fgReport(); both keep it for Export().
    // Titles and totals are ignored, as the tests compare rows only.
    void setM_fgReport(GridHandle grid) override { m_grid = std::move(grid); }
    qint16 m_TitleNum() const override { return 1; }
    void setM_TitleNum(qint16) override {}
    QString m_ChtTitle() const override { return {}; }
    void setM_ChtTitle(const QString &) override {}
    bool m_IsTotal() const override { return false; }
    void setM_IsTotal(bool) override {}
    void fgReport(GridHandle grid) override { m_grid = std::move(grid); }
    void TitleNum(qint16) override {}
    void ChtTitle(const QString &) override {}
    void IsTotal(bool) override {}
    void Export() override
    {
        // Starts at row 0, so the heading is recorded too. Column 3 holds the receipt number in
        // both grids that the tests print.
        for (int r = 0; r < m_grid->Rows(); ++r)
            m_printed->append(m_grid->TextMatrix(r, 3));
    }
    void Main() override {}

private:
    QStringList *m_printed;
    GridHandle m_grid;
};

// A column's texts below its heading.
QStringList column(const FlexGrid *grid, int c)
{
    QStringList texts;
    // The grids end with a blank row, which comes back as an empty text. That is why the expected
    // lists close with "".
    for (int r = 1; r < grid->Rows(); ++r)
        texts << grid->TextMatrix(r, c);
    return texts;
}

} // namespace

class TstMatchingFlow : public FlowTest {
    Q_OBJECT
protected:
    void seed(const TestAccountSet &set) override { seedMasters(set); }

private slots:
    void init();
    void cleanup();

    void matchTwoReceiptsFromTheMenu();
    void listTheMatchings();
    void gateAndRepeatedPick();

private:
    // Opens "发票配货", picks invoice F1 and its first line: the receipts are listed.
    Frmgj *chooseLine();
    // A settlement voucher's condition: the invoice number and the vendor.
    void settlementCondition(const QString &number);

    // The numbers of the two receipts from the invoice's vendor, set by init() and used as
    // expected grid texts.
    QString m_march;
    QString m_current;
    qint64 m_invoice = 0;
};

void TstMatchingFlow::init()
{
    // Runs first, because the receipts and the invoice below are written through the inherited
    // m_set.
    FlowTest::init();
    // A receipt of an earlier period and one of the login's period, then the invoice that pays both.
    m_march = postedReceipt(*m_set, 1, {{QStringLiteral("P1"), 30}}, QStringLiteral("2026-03-05"));
    m_current = postedReceipt(*m_set, 2, {{QStringLiteral("P1"), 50}, {QStringLiteral("P2"), 5}}, PubVar.BusinessDate);
    // A receipt of another vendor. Its number is not kept, since it must stay out of the lists
    // until the vendor filter is cleared.
    postedReceipt(*m_set, 3, {{QStringLiteral("P1"), 40}}, PubVar.BusinessDate, kVendor2);
    // The invoice needs 60 of P1 while the vendor's receipts hold 30 + 50 = 80, so the second
    // receipt can only be used in part.
    m_invoice = postedInvoice(*m_set, QStringLiteral("F1"),
                              {invoiceLine(QStringLiteral("P1"), 60), invoiceLine(QStringLiteral("P2"), 5)});
}

void TstMatchingFlow::cleanup()
{
    // The factories set by the tests capture a local list by reference, so none may stay installed
    // once its test has ended.
    query::setPrintServerFactory(nullptr);
    query::SearchWhere.clear();
    FlowTest::cleanup();
}

Frmgj *TstMatchingFlow::chooseLine()
{
    ClientDriver &d = *m_driver;
    auto *form = qobject_cast<Frmgj *>(d.openFromMenu(QStringLiteral("发票配货")));
    // The check macros return without a value and cannot stand in a function that returns a
    // pointer. The failure is therefore recorded by hand, and the caller sees the null.
    if (!form) {
        QTest::qFail("the matching did not open", __FILE__, __LINE__);
        return nullptr;
    }
    // Inside the lambda the check macros can return. A failed check leaves only the lambda: the
    // form is still returned, and the test is already marked as failed.
    [&] {
        QCOMPARE(form->windowTitle(), QStringLiteral("钩稽入库"));
        QCOMPARE(form->T_Name->text(), PubVar.OperatorName);
        d.click(form->NavorelButton1);
        QVERIFY(form->P_Vendor->isVisible());
        QCOMPARE(column(form->Msg_Vendor, 0), (QStringList{"F1", ""}));
        QCOMPARE(form->Msg_Vendor->TextMatrix(1, 1), QStringLiteral("华东机电"));
        // Choosing the invoice closes the picker and fills the form, including the labels that
        // carry the keys of the invoice and of its vendor.
        d.doubleClickCell(form->Msg_Vendor, 1, 0);
        QVERIFY(!form->P_Vendor->isVisible());
        QCOMPARE(form->T_PurID->text(), QStringLiteral("F1"));
        QCOMPARE(form->T_Vendor->text(), QStringLiteral("华东机电"));
        QCOMPARE(form->Label7->text(), QString::number(m_invoice));
        QCOMPARE(form->Label13->text(), kVendor);
        QCOMPARE(column(form->Msg_PurDetail, 0), (QStringList{"P1", "P2", ""}));
        QCOMPARE(form->Msg_PurDetail->TextMatrix(1, 2), QStringLiteral("M6/盒"));
        QCOMPARE(form->Msg_PurDetail->TextMatrix(1, 3), QStringLiteral("60"));

        // Clicking a line is what lists the receipts holding its product; until then there is
        // nothing to pick from.
        d.clickCell(form->Msg_PurDetail, 1, 0);
        QCOMPARE(form->Label6->text(), QStringLiteral("商品: P1 ："));
        // "按供应商": the invoice's vendor's receipts only.
        QCOMPARE(column(form->Msg_Invoice, 0), (QStringList{m_march, m_current, ""}));
        QCOMPARE(form->Msg_Invoice->TextMatrix(2, 4), QStringLiteral("50"));
        QCOMPARE(form->Msg_Invoice->TextMatrix(2, 6), QStringLiteral("华东机电"));
    }();
    return form;
}

void TstMatchingFlow::matchTwoReceiptsFromTheMenu()
{
    ClientDriver &d = *m_driver;
    Frmgj *form = chooseLine();
    QVERIFY(form);
    // One receipt is picked by double click and the next with Return on the current cell, so both
    // ways of picking are covered.
    d.doubleClickCell(form->Msg_Invoice, 1, 0);
    d.clickCell(form->Msg_Invoice, 2, 0);
    d.press(form->Msg_Invoice, Qt::Key_Return);
    FlexGrid *grid = form->Msg_Detail;
    // Heading, two matches and the closing row with the invoice's remaining quantity.
    QCOMPARE(grid->Rows(), 4);
    QCOMPARE(column(grid, 3), (QStringList{m_march, m_current, ""}));
    // The second receipt holds 50, but only 60 - 30 = 30 were still open.
    QCOMPARE(column(grid, 6), (QStringList{"30", "30", ""}));
    QCOMPARE(grid->TextMatrix(1, 2), QStringLiteral("M6/盒/60"));
    QCOMPARE(grid->TextMatrix(3, 4), QStringLiteral("发票剩余数量："));
    QCOMPARE(grid->TextMatrix(3, 5), QStringLiteral("0"));
    d.screenshotIfAsked(QStringLiteral("receipt-matching.png"));

    // Two answers, one for the question before saving and one for the message after it.
    d.answer({MsgBoxResult::Ok, MsgBoxResult::Ok});
    d.clickTool(form, QStringLiteral("存盘"));
    QCOMPARE(d.takeBoxes(),
             (QStringList{QStringLiteral("请检查数据,确认无误点击确认,否则点击取消"), QStringLiteral("正确保存!")}));
    QVERIFY(form->T_PurID->text().isEmpty());
    QVERIFY(form->T_Vendor->text().isEmpty());
    QVERIFY(form->Label7->text().isEmpty());
    // Back to the heading and one blank row, ready for the next invoice.
    QCOMPARE(grid->Rows(), 2);
    QCOMPARE(form->Msg_PurDetail->Rows(), 2);

    QCOMPARE(m_set->scalar(QStringLiteral("SELECT Gj_date || '|' || PurInvoiceID FROM GJ_FILE")).toString(),
             PubVar.BusinessDate + QStringLiteral("|") + QString::number(m_invoice));
    // The last part is the period flag: 1 for the March receipt, which lies before the login's
    // period, and 0 for the one received within it.
    for (int i = 0; i < 2; ++i)
        QCOMPARE(m_set
                     ->scalar(QStringLiteral("SELECT CheckInID || ':' || CAST(GjQty AS INTEGER) || ':' || Chgj_token "
                                             "FROM GJ_Detail ORDER BY LineID LIMIT 1 OFFSET ?"),
                              {i})
                     .toString(),
                 i == 0 ? m_march + QStringLiteral(":30:1") : m_current + QStringLiteral(":30:0"));
    // 30 + 30 use up the 60, so the P1 line is closed. The invoice itself stays open because of
    // the 5 of P2.
    QCOMPARE(openQty(*m_set, m_invoice, QStringLiteral("P1")), 0.0);
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT Fin_Gj_Token FROM PurInvoiceDetail WHERE M_code = 'P1'")).toString(),
             QStringLiteral("Y"));
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT GJ_TOKEN FROM PurInvoiceFile")).toString(), QStringLiteral("N"));

    // The invoice again: only its second line is left.
    d.click(form->NavorelButton1);
    d.doubleClickCell(form->Msg_Vendor, 1, 0);
    QCOMPARE(column(form->Msg_PurDetail, 0), (QStringList{"P2", ""}));
    d.clickCell(form->Msg_PurDetail, 1, 0);
    // Only the second receipt contains P2, so the March one is no longer offered.
    QCOMPARE(column(form->Msg_Invoice, 0), (QStringList{m_current, ""}));
    d.doubleClickCell(form->Msg_Invoice, 1, 0);
    d.answer({MsgBoxResult::Ok, MsgBoxResult::Ok});
    d.clickTool(form, QStringLiteral("存盘"));
    QCOMPARE(d.takeBoxes().last(), QStringLiteral("正确保存!"));
    // With both lines closed the invoice is closed as well. Each save wrote a document of its own,
    // hence two.
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT GJ_TOKEN FROM PurInvoiceFile")).toString(), QStringLiteral("Y"));
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT count(*) FROM GJ_FILE")).toInt(), 2);
    // Nothing is left to match: the picker stays closed.
    d.click(form->NavorelButton1);
    QVERIFY(!form->P_Vendor->isVisible());
}

void TstMatchingFlow::settlementCondition(const QString &number)
{
    // The condition is a global list that the clauses are appended to, so leftovers of an earlier
    // query would narrow this one.
    query::SearchWhere.clear();
    query::SearchClause invoice;
    invoice.expression = QStringLiteral("PurInvoiceIDTrue");
    invoice.value = number;
    query::SearchClause vendor;
    vendor.expression = QStringLiteral("VencherID");
    vendor.value = kVendor;
    query::SearchWhere.append(invoice);
    query::SearchWhere.append(vendor);
}

void TstMatchingFlow::listTheMatchings()
{
    ClientDriver &d = *m_driver;
    Frmgj *form = chooseLine();
    QVERIFY(form);
    d.doubleClickCell(form->Msg_Invoice, 1, 0);
    d.answer({MsgBoxResult::Ok, MsgBoxResult::Ok});
    d.clickTool(form, QStringLiteral("存盘"));
    // Empties the recorded boxes, so that the comparison further down sees only the box of its own
    // step.
    d.takeBoxes();

    // As a settlement voucher asks for an invoice's matchings.
    settlementCondition(QStringLiteral("F1"));
    form->query_by_con();
    QVERIFY(form->MsgFind->isVisible());
    // Heading, the one matching saved above and a blank row.
    QCOMPARE(form->MsgFind->Rows(), 3);
    QCOMPARE(form->MsgFind->TextMatrix(1, 2), QStringLiteral("F1"));
    QCOMPARE(form->MsgFind->TextMatrix(1, 3), m_march);
    QCOMPARE(form->MsgFind->TextMatrix(1, 5), QStringLiteral("华东机电"));
    QCOMPARE(form->MsgFind->TextMatrix(1, 10), QStringLiteral("30"));
    // While the list shows, the close button leads back to the matching instead of leaving the
    // window, and adding is disabled.
    QCOMPARE(form->closeAction()->text(), QStringLiteral("返回"));
    QVERIFY(!form->actionByKey(QStringLiteral("add"))->isEnabled());
    d.screenshotIfAsked(QStringLiteral("receipt-matching-list.png"));

    // Print takes the list while it shows.
    QStringList printed;
    query::setPrintServerFactory([&printed] { return std::make_unique<RecordingPrintServer>(&printed); });
    d.clickTool(form, QStringLiteral("打印"));
    QCOMPARE(printed, (QStringList{"入库单 ", m_march, ""}));

    d.clickTool(form, QStringLiteral("返回"));
    QVERIFY(!form->MsgFind->isVisible());
    QVERIFY(form->actionByKey(QStringLiteral("add"))->isEnabled());
    // Print takes the matching grid now, which holds nothing to print.
    printed.clear();
    d.clickTool(form, QStringLiteral("打印"));
    // The recorder would at least note the heading of a grid it exports, so an empty list means
    // that nothing was handed out for printing.
    QCOMPARE(printed, QStringList());

    // Cancel in the query dialog repeats the last list; an invoice without matchings lists nothing.
    settlementCondition(QStringLiteral("F9"));
    // The dialog blocks the click that opens it, so the handler that cancels it has to be in place
    // beforehand.
    d.whenModal([](QWidget *dialog) { qobject_cast<QDialog *>(dialog)->reject(); });
    d.clickTool(form, QStringLiteral("查询"));
    QVERIFY(form->MsgFind->isVisible());
    // Heading and blank row only: the condition was used although the dialog was cancelled, and F9
    // has no matchings.
    QCOMPARE(form->MsgFind->Rows(), 2);
    d.clickTool(form, QStringLiteral("返回"));

    // Without a condition the list says so and stays hidden.
    query::SearchWhere.clear();
    // This click brings up both the dialog, which is cancelled, and a message box, so both are
    // prepared.
    d.answer({MsgBoxResult::Ok});
    d.whenModal([](QWidget *dialog) { qobject_cast<QDialog *>(dialog)->reject(); });
    d.clickTool(form, QStringLiteral("查询"));
    QCOMPARE(d.takeBoxes(), QStringList{QStringLiteral("无查询条件不能正确查询数据!")});
    QVERIFY(!form->MsgFind->isVisible());
    QCOMPARE(form->closeAction()->text(), QStringLiteral("退出"));
}

void TstMatchingFlow::gateAndRepeatedPick()
{
    ClientDriver &d = *m_driver;
    Frmgj *form = chooseLine();
    QVERIFY(form);
    // Nothing picked yet.
    d.answer({MsgBoxResult::Ok});
    d.clickTool(form, QStringLiteral("存盘"));
    QCOMPARE(d.takeBoxes(), QStringList{QStringLiteral("信息不全不能保存信息!")});

    d.doubleClickCell(form->Msg_Invoice, 1, 0);
    d.answer({MsgBoxResult::Ok});
    d.doubleClickCell(form->Msg_Invoice, 1, 0);
    QCOMPARE(d.takeBoxes(), QStringList{QStringLiteral("该入库单已经选择，不能重复选择！")});
    // The repeated receipt added no row: heading, one match and the remaining row.
    QCOMPARE(form->Msg_Detail->Rows(), 3);
    // Print takes the matching grid while the list is hidden, the remaining row last.
    QStringList printed;
    query::setPrintServerFactory([&printed] { return std::make_unique<RecordingPrintServer>(&printed); });
    d.clickTool(form, QStringLiteral("打印"));
    // The closing row has its label in another column, so its receipt column prints empty.
    QCOMPARE(printed, (QStringList{form->Msg_Detail->TextMatrix(0, 3), m_march, QString()}));

    // Cancel at the question keeps everything.
    d.answer({MsgBoxResult::Cancel});
    d.clickTool(form, QStringLiteral("存盘"));
    d.takeBoxes();
    QCOMPARE(form->Msg_Detail->Rows(), 3);
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT count(*) FROM GJ_FILE")).toInt(), 0);

    // Any vendor's receipts once "按供应商" is cleared; the matching rows go.
    d.click(form->Check1);
    // Toggling the filter clears the picked rows and the receipt list. The receipts come back only
    // when a line is clicked again.
    QCOMPARE(form->Msg_Detail->Rows(), 2);
    QCOMPARE(form->Msg_Invoice->Rows(), 2);
    d.clickCell(form->Msg_PurDetail, 1, 0);
    // Heading, three receipts and a blank row. The third receipt is the other vendor's.
    QCOMPARE(form->Msg_Invoice->Rows(), 5);
    QCOMPARE(form->Msg_Invoice->TextMatrix(3, 6), QStringLiteral("北方五金"));

    // The invoice number opens the invoice.
    d.doubleClick(form->T_PurID);
    // The invoice opens as a subwindow and becomes the active one. The cast gives null if the
    // active window is of another kind.
    auto *invoice = qobject_cast<FrmPurInvoice *>(d.mainWindow()->mdiArea()->activeSubWindow()->widget());
    QVERIFY(invoice);
    QCOMPARE(invoice->Text1->text(), QStringLiteral("F1"));
}

// Real windows are created, so a full application object is needed.
QTEST_MAIN(TstMatchingFlow)
#include "tst_matching_flow.moc"
