/*
 * Drives the sale order form and its shipping dialog through keys, clicks and emitted signals,
 * then checks cells, message boxes and stored rows. Every test starts from a fresh account set and
 * a newly opened form, so the first order is always number 1 with code S24030001. Most tests build
 * on one worked order: fillHeader() starts it and fills the header, enterWorkedLines() adds two
 * product lines, and saveOk() stores it. The form and the dialog exchange the consignee through
 * the global PubVar, which is reset along with the database. Each expected message box needs its
 * answer queued in a MsgBoxScript before the action that raises it.
 */
#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>

#include "client/document/floatingcelleditor.h"
#include "client/document/lookuppanel.h"
#include "client/document/partytreepicker.h"
#include "client/document/tests/document_testing.h"
#include "client/query/toolbarmember.h"
#include "client/sales/frmsaleorder.h"
#include "client/sales/frmsginfor.h"
#include "client/sales/salesforms.h"
#include "client/shell/procedures/pubvar.h"
#include "navbutton/navorelbutton.h"
#include "platform/db/db.h"
#include "platform/ui/flexgrid.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/testing/msgboxscript.h"
#include "schema/testing/testaccountset.h"

#include <memory>

using namespace documenttesting;
using shell::PubVar;

using namespace sales;

namespace {

// Title of the form's window and of the boxes it raises under its own name. Other boxes carry
// programTitle(), and the tests tell the two apart.
const QString kCaption = QStringLiteral("销售订单");

} // namespace

// Qt Test finds the private slots through the meta-object and runs them in declaration order. As
// init() rebuilds the state they share, a single slot can also be run by itself.
class TstFrmSaleOrder : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    // Runs before each test function, and again before each data row of saveRefusals and
    // numberEditor, so rows do not see each other's orders.
    void init();
    void cleanup();

    void loadsItsDefaults();
    void onlyAClickStartsANewOrder();
    void entersTheWorkedCaseAndSaves();
    void saveRefusals_data();
    void saveRefusals();
    void productPicks();
    void numberEditor_data();
    void numberEditor();
    void deleteKey();
    void loadApproveAndVoid();
    void viewByCode();
    void shippingDialog();
    void listPickLoadsTheOrder();
    void pickerButtonResetsTheDates();

private:
    void addProduct(const QString &code, const QString &name, const QString &fz, const QVariant &price);
    void fillHeader();
    // Two lines worth 100.00 and 60.00, the second picked from the product list.
    void enterWorkedLines();

    // Owns the database of the running test. It has to outlive the form, so cleanup() releases it
    // last.
    std::unique_ptr<TestAccountSet> m_set;
    // Not owned: the form registry holds the form. The pointer is valid only between init() and
    // cleanup().
    FrmSaleOrder *m_form = nullptr;
};

void TstFrmSaleOrder::initTestCase()
{
    // Once is enough for the whole run, but it must come before init(), which asks the registry
    // for the form by name.
    registerSalesForms();
}

void TstFrmSaleOrder::init()
{
    // Order matters in this method: database, cleared globals, session, master data, and the form
    // last, because the form fills its combo boxes and customer tree from these rows when it
    // opens.
    m_set = std::make_unique<TestAccountSet>();
    // PubVar outlives a test. Without the reset, the period 4 set by viewByCode or the consignee
    // left by shippingDialog would reach the next test.
    PubVar = shell::PubVarState{};
    startSession(m_set->connString(), 2024, 3, QStringLiteral("2024-03-15"));
    // Has to follow the reset above, which would wipe it. The form shows it as "0.17" in SaleRate,
    // and the worked tax of 27.20 depends on it.
    PubVar.SaleTaxRate = 0.17;
    // The full and the short name differ on purpose: a pick from the tree shows the short one, a
    // loaded order the full one.
    m_set->exec(QStringLiteral("INSERT INTO B_CstmDetail (CstmID, CstmName, SXName, ProviceName, CityName) "
                               "VALUES ('C01010001', '杭州百货公司', '杭百', '浙江', '杭州')"));
    m_set->exec(QStringLiteral("INSERT INTO B_SellerDetail (SellerName) VALUES ('赵六')"));
    m_set->exec(QStringLiteral("INSERT INTO B_SendClass (SendType) VALUES ('快递')"));
    // The three FZCode values all contain "ZT", but DZT does not begin with it. productPicks
    // relies on this to show that the search matches inside the code.
    addProduct(QStringLiteral("A0001"), QStringLiteral("中天螺丝"), QStringLiteral("ZTLS"), 50);
    addProduct(QStringLiteral("A0002"), QStringLiteral("大中天"), QStringLiteral("DZT"), 80);
    // The only product without a sale price; picking it through the search editor puts "0" in the
    // price cell.
    addProduct(QStringLiteral("A0003"), QStringLiteral("中天垫片"), QStringLiteral("ZTDP"), QVariant());
    m_form = FormRegistry::instance().form<FrmSaleOrder>(QStringLiteral("FrmSaleOrder"));
    // The form must be shown, as the isVisible() checks on its child widgets fail while their
    // window is hidden.
    m_form->show();
}

void TstFrmSaleOrder::cleanup()
{
    // Closes the shipping dialog as well, if a test left it open.
    FormRegistry::instance().unloadAll();
    // No event loop runs between tests, so deferred deletes are delivered by hand. This destroys
    // the forms while their database still exists.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_form = nullptr;
    m_set.reset();
}

// Specification and unit are fixed to "M6" and "盒", which is why the grid's third column reads
// "M6/盒" for a picked product. An empty QVariant as price makes a product without a sale price.
void TstFrmSaleOrder::addProduct(const QString &code, const QString &name, const QString &fz, const QVariant &price)
{
    m_set->exec(QStringLiteral("INSERT INTO B_PrdFile (PrdCode, PrdName, FZCode, guige, unit, xsPrice) "
                               "VALUES (?, ?, ?, 'M6', '盒', ?)"),
                {code, name, fz, price});
}

void TstFrmSaleOrder::fillHeader()
{
    // The click must come first: it starts a new order, assigns number and code, and clears the
    // customer box, so anything entered earlier would be lost.
    QTest::mouseClick(m_form->TxtID, Qt::LeftButton);
    m_form->CstmID->setText(QStringLiteral("C01010001"));
    m_form->CstmName->setText(QStringLiteral("杭百"));
    // Takes the first list entry as it stands, for example "1      |  快递". The save stores only
    // the leading id, here 1.
    m_form->DataCombo1->setEditText(m_form->DataCombo1->itemText(0));
    m_form->DataCombo3->setEditText(m_form->DataCombo3->itemText(0));
    // Freight is added after tax: 160.00 + 27.20 + 20 gives the worked total of 207.20.
    m_form->TransCost->setText(QStringLiteral("20"));
}

void TstFrmSaleOrder::enterWorkedLines()
{
    // Grid columns as used throughout: 0 product code, 1 name, 2 specification and unit, 3 price,
    // 4 quantity, 5 discount, 6 amount. Row 0 is the heading, and the last row is a bottom row
    // below the product lines.
    FlexGrid *grid = m_form->Msg_Detail;
    // Lower case finds the product stored as ZTLS. The search also fills price 50 and discount 1,
    // so only the quantity is typed: 50 x 2 x 1 = 100.00.
    typeInto(m_form, 1, 0, QStringLiteral("ztls"));
    typeInto(m_form, 1, 4, QStringLiteral("2"));
    grid->setRow(2);
    grid->setCol(0);
    // The double click opens the product list only when the current cell is in column 0, so row
    // and column are set first.
    emit grid->DblClick();
    QVERIFY(m_form->DataCombo2->isVisible());
    // List entries begin with the product code, so a prefix match finds the entry without spelling
    // out the rest.
    m_form->DataCombo2->setCurrentIndex(m_form->DataCombo2->findText(QStringLiteral("A0002"), Qt::MatchStartsWith));
    // A pick from the list leaves the price empty, unlike the search editor, so it is typed here:
    // 80 x 1 x 0.75 = 60.00.
    typeInto(m_form, 2, 3, QStringLiteral("80"));
    typeInto(m_form, 2, 4, QStringLiteral("1"));
    typeInto(m_form, 2, 5, QStringLiteral("0.75"));
}

void TstFrmSaleOrder::loadsItsDefaults()
{
    QCOMPARE(m_form->objectName(), QStringLiteral("FrmSaleOrder"));
    QCOMPARE(m_form->windowTitle(), kCaption);
    // Both dates start at the session date given to startSession(), not at today's date, which
    // keeps the test repeatable.
    QCOMPARE(m_form->D_Date->date(), QDate(2024, 3, 15));
    QCOMPARE(m_form->S_Date->date(), QDate(2024, 3, 15));
    QCOMPARE(m_form->SaleRate->text(), QStringLiteral("0.17"));
    for (QLineEdit *box : {m_form->JiaE, m_form->ShuiE, m_form->TransCost, m_form->TTotalSub})
        QCOMPARE(box->text(), QStringLiteral("0.00"));
    QCOMPARE(m_form->DataCombo1->itemText(0), QStringLiteral("1      |  快递"));
    QCOMPARE(m_form->DataCombo3->itemText(0), QStringLiteral("1      |  赵六"));
    // One entry for each product added in init().
    QCOMPARE(m_form->DataCombo2->count(), 3);
    // The list has entries, but none is preselected.
    QCOMPARE(m_form->DataCombo1->currentText(), QString());
    // isHidden() asks only whether the widget itself is hidden, so these checks do not depend on
    // whether a parent is shown.
    QVERIFY(m_form->DataCombo2->isHidden());
    QVERIFY(m_form->part5->isHidden());
    QVERIFY(m_form->P_Vendor->isHidden());
    QVERIFY(m_form->MsgFind->isHidden());
    QVERIFY(m_form->LabFlag->isHidden());
    // An empty grid has two rows: the heading and the bottom row.
    QCOMPARE(m_form->Msg_Detail->Rows(), 2);
    QCOMPARE(m_form->Msg_Detail->Cols(), 7);
    QCOMPARE(m_form->Msg_Detail->TextMatrix(0, 5).trimmed(), QStringLiteral("折扣"));
    // The single customer in init() gives the tree a single province.
    QCOMPARE(m_form->part5->TreeView1->topLevelItemCount(), 1);
    // findChild() searches all levels, so widgets nested inside part5 or P_Vendor are found by
    // object name too. A renamed widget fails with its name in the message.
    for (const char *name :
         {"TxtID",      "SaleCode",   "CstmID",   "CstmName",   "D_Date",    "S_Date",         "DataCombo1",
          "DataCombo2", "DataCombo3", "JiaE",     "SaleRate",   "ShuiE",     "TransCost",      "TTotalSub",
          "LabID",      "LabFlag",    "Checkman", "Msg_Detail", "P_Vendor",  "Label15",        "MtrlHelp",
          "Txt_Edit",   "Tqty_Edit",  "part5",    "Label14",    "TreeView1", "NavorelButton1", "NavorelButton4",
          "Command1",   "Command2",   "MsgFind",  "Toolbar1"})
        QVERIFY2(m_form->findChild<QObject *>(QLatin1String(name)), name);
    QCOMPARE(m_form->Command1->text(), QStringLiteral("发货选项>>>"));
    QCOMPARE(m_form->Command2->text(), QStringLiteral("付款信息>>>"));
    QStringList keys;
    for (QAction *a : m_form->Toolbar1->actions())
        keys << a->objectName();
    // Compares the order as well as the keys, so moving a toolbar button breaks this check.
    QCOMPARE(keys, (QStringList{"add", "kill", "Check", "find", "print", "Export", "stop"}));
}

void TstFrmSaleOrder::onlyAClickStartsANewOrder()
{
    // "C1" is only a marker: starting an order clears this box, so if the text survives, no order
    // was started.
    m_form->CstmID->setText(QStringLiteral("C1"));
    // Moving into either box with the keyboard starts nothing.
    focusIn(m_form->TxtID, Qt::TabFocusReason);
    focusIn(m_form->SaleCode, Qt::TabFocusReason);
    QCOMPARE(m_form->CstmID->text(), QStringLiteral("C1"));
    QCOMPARE(m_form->TxtID->text(), QString());
    QTest::mouseClick(m_form->TxtID, Qt::LeftButton);
    QCOMPARE(m_form->CstmID->text(), QString());
    QCOMPARE(m_form->TxtID->text(), QStringLiteral("1"));
    // The code is built from "S", the session's year and month as 2403, and a four-digit running
    // number. The second stored order gets S24030002.
    QCOMPARE(m_form->SaleCode->text(), QStringLiteral("S24030001"));
    m_form->CstmID->setText(QStringLiteral("C1"));
    // Emptied so that the code checked below must come from the click. It is S24030001 again
    // because nothing was stored in between.
    m_form->SaleCode->clear();
    QTest::mouseClick(m_form->SaleCode, Qt::LeftButton);
    QCOMPARE(m_form->CstmID->text(), QString());
    QCOMPARE(m_form->SaleCode->text(), QStringLiteral("S24030001"));
}

void TstFrmSaleOrder::entersTheWorkedCaseAndSaves()
{
    fillHeader();
    enterWorkedLines();
    FlexGrid *grid = m_form->Msg_Detail;
    // Cells filled by a product pick keep the plain number. Typed ones are formatted: six decimals
    // for prices, four for discounts.
    QCOMPARE(grid->TextMatrix(1, 3), QStringLiteral("50"));
    QCOMPARE(grid->TextMatrix(1, 5), QStringLiteral("1"));
    QCOMPARE(grid->TextMatrix(1, 6), QStringLiteral("100.00"));
    QCOMPARE(grid->TextMatrix(2, 2), QStringLiteral("M6/盒"));
    QCOMPARE(grid->TextMatrix(2, 3), QStringLiteral("80.000000"));
    QCOMPARE(grid->TextMatrix(2, 5), QStringLiteral("0.7500"));
    QCOMPARE(grid->TextMatrix(2, 6), QStringLiteral("60.00"));
    // Heading, two lines and the bottom row, which also holds the sum of the amounts in column 6.
    QCOMPARE(grid->Rows(), 4);
    QCOMPARE(grid->TextMatrix(3, 6), QStringLiteral("160.00"));
    QCOMPARE(m_form->JiaE->text(), QStringLiteral("160.00"));
    // 160.00 x 0.17 = 27.20.
    QCOMPARE(m_form->ShuiE->text(), QStringLiteral("27.20"));
    QCOMPARE(m_form->TTotalSub->text(), QStringLiteral("207.20"));

    // The consignee through the shipping dialog.
    QTest::mouseClick(m_form->Command1, Qt::LeftButton);
    // existing() looks up the form that the click opened; if no dialog of this type is open, the
    // cast gives null and the check below stops the test.
    auto *dialog = qobject_cast<FrmSGInfor *>(FormRegistry::instance().existing(QStringLiteral("FrmSGInfor")));
    QVERIFY(dialog);
    QCOMPARE(dialog->TxtID->text(), QStringLiteral("1"));
    // The apostrophe would break an SQL statement put together from plain text, so storing and
    // reading it back checks that the save copes with quotes.
    dialog->Ower->setText(QStringLiteral("O'Brien"));
    dialog->Addr->setPlainText(QStringLiteral("解放路1号"));
    QVERIFY(dialog->Priovice->count() > 0);
    // A province has to be chosen first, as its selection fills the city list.
    dialog->Priovice->setCurrentIndex(0);
    QVERIFY(dialog->City->count() > 0);
    dialog->City->setCurrentIndex(0);
    {
        MsgBoxScript script;
        script.answer(MsgBoxResult::Ok);
        QTest::mouseClick(dialog->Command1, Qt::LeftButton);
        QCOMPARE(script.texts(), QStringList{"信息保存!"});
        QCOMPARE(script.boxes()[0].title, QStringLiteral("发货信息"));
    }
    // Confirming only moves the input into the exchange. The database row is written when the
    // order itself is saved below.
    QCOMPARE(PubVar.SGOwer, QStringLiteral("O'Brien"));
    saveOk(m_form);
    // QCOMPARE compares doubles with a small relative tolerance, so binary rounding of 207.2 does
    // not matter.
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT TotleSub FROM Sale_SaleOrderFile")).toDouble(), 207.2);
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT ShuiE FROM Sale_SaleOrderFile")).toDouble(), 27.2);
    // Both ids are the leading part of the entries chosen in fillHeader().
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT SellerCode || '/' || SendType FROM Sale_SaleOrderFile")).toString(),
             QStringLiteral("1/1"));
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT Orderid FROM Sale_SaleOrderFile")).toString(),
             QStringLiteral("S24030001"));
    QCOMPARE(
        m_set->scalar(QStringLiteral("SELECT discount FROM Sale_SaleOrderDetail WHERE PrdCode = 'A0002'")).toDouble(),
        0.75);
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT ower FROM Sale_GoodsFile")).toString(), QStringLiteral("O'Brien"));
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT Addr FROM Sale_GoodsFile")).toString(), QStringLiteral("解放路1号"));
    // Cleared for the next order, the exchange too; the number stays.
    QCOMPARE(grid->Rows(), 2);
    QCOMPARE(m_form->TTotalSub->text(), QStringLiteral("0.00"));
    QCOMPARE(m_form->SaleCode->text(), QString());
    QCOMPARE(m_form->TxtID->text(), QStringLiteral("1"));
    QCOMPARE(PubVar.SGOwer, QString());
}

void TstFrmSaleOrder::saveRefusals_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("message");
    // True when the box is expected under the form's caption, false when under the program title.
    QTest::addColumn<bool>("captionTitle");
    QTest::addColumn<int>("row"); // the current cell after the refusal, -1 when not moved
    QTest::addColumn<int>("column");
    QTest::newRow("no customer") << "no customer"
                                 << "信息不全不能保存！" << true << -1 << -1;
    QTest::newRow("no salesperson") << "no salesperson"
                                    << "信息不全不能保存！" << true << -1 << -1;
    QTest::newRow("empty freight") << "empty freight"
                                   << "信息不全不能保存！" << true << -1 << -1;
    QTest::newRow("zero rate") << "zero rate"
                               << "信息不全不能保存！" << true << -1 << -1;
    QTest::newRow("zero total") << "zero total"
                                << "信息不全不能保存！" << true << -1 << -1;
    QTest::newRow("no line") << "no line"
                             << "信息不全不能保存！" << true << -1 << -1;
    // The changed cell holds " A0001 " with blanks around it, so codes are compared trimmed. The
    // message names the later row first.
    QTest::newRow("duplicate") << "duplicate"
                               << "第3行和第1行重复！" << false << -1 << -1;
    // Row 3 loses its code and the bottom row 4 never had one, so the two empty codes count as
    // equal.
    QTest::newRow("empty code is a duplicate of the bottom row") << "empty code"
                                                                 << "第4行和第3行重复！" << false << -1 << -1;
    // The only refusal here that is checked to move the current cell, namely to the incomplete
    // one.
    QTest::newRow("no price") << "no price"
                              << "第3行,第3列输入不完整！" << false << 3 << 3;
    QTest::newRow("tax no number") << "tax no number" << query::kTrapText << true << -1 << -1;
    // The stored order with this code lies in another year and period, so a code must be unique
    // across periods, not just within its own.
    QTest::newRow("code taken") << "code taken"
                                << "该单据已经存在请选择其他单据号!" << true << -1 << -1;
}

void TstFrmSaleOrder::saveRefusals()
{
    QFETCH(QString, fault);
    QFETCH(QString, message);
    QFETCH(bool, captionTitle);
    QFETCH(int, row);
    QFETCH(int, column);
    fillHeader();
    FlexGrid *grid = m_form->Msg_Detail;
    if (fault != QLatin1String("no line")) {
        enterWorkedLines();
        // A third valid line, so that each fault can be put into row 3 while rows 1 and 2 stay
        // correct.
        typeInto(m_form, 3, 0, QStringLiteral("ztdp"));
        typeInto(m_form, 3, 3, QStringLiteral("1"));
        typeInto(m_form, 3, 4, QStringLiteral("1"));
    }
    // Faults are written straight into the finished form. Entering them earlier would let later
    // input overwrite them, since typing into a line recomputes the totals.
    if (fault == QLatin1String("no customer"))
        m_form->CstmID->clear();
    else if (fault == QLatin1String("no salesperson"))
        m_form->DataCombo3->setEditText(QString());
    else if (fault == QLatin1String("empty freight"))
        m_form->TransCost->clear();
    else if (fault == QLatin1String("zero rate"))
        m_form->SaleRate->setText(QStringLiteral("0.00"));
    else if (fault == QLatin1String("zero total"))
        m_form->TTotalSub->setText(QStringLiteral("0.00"));
    else if (fault == QLatin1String("duplicate"))
        grid->setTextMatrix(3, 0, QStringLiteral(" A0001 "));
    else if (fault == QLatin1String("empty code"))
        grid->setTextMatrix(3, 0, QString());
    else if (fault == QLatin1String("no price"))
        grid->setTextMatrix(3, 3, QStringLiteral(" "));
    else if (fault == QLatin1String("tax no number"))
        m_form->ShuiE->setText(QStringLiteral("abc"));
    else if (fault == QLatin1String("code taken"))
        m_set->exec(QStringLiteral("INSERT INTO Sale_SaleOrderFile (iyear, iperiod, NUMid, Orderid) "
                                   "VALUES (2023, 1, 1, 'S24030001')"));
    // Read after the fault is in place, so the "zero total" row expects its 0.00 to be kept.
    const QString total = m_form->TTotalSub->text();
    // Also read after the fault: "code taken" has already stored one header, so its count must
    // stay 1, while the other rows stay at 0.
    const int headers = m_set->scalar(QStringLiteral("SELECT count(*) FROM Sale_SaleOrderFile")).toInt();
    // Parks the current cell at (1, 1), so that a jump to (3, 3) can only come from the refusal.
    grid->setRow(1);
    grid->setCol(1);

    MsgBoxScript script;
    script.answer(MsgBoxResult::Ok);
    toolButton(m_form, QStringLiteral("存盘"))->trigger();
    QCOMPARE(script.texts(), QStringList{message});
    QCOMPARE(script.boxes()[0].title, captionTitle ? kCaption : programTitle());
    QCOMPARE(script.boxes()[0].icon, MsgBoxIcon::Information);
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT count(*) FROM Sale_SaleOrderFile")).toInt(), headers);
    // No detail line may be left behind either, even where the refusal comes from an order code
    // already in use.
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT count(*) FROM Sale_SaleOrderDetail")).toInt(), 0);
    if (row >= 0) {
        QCOMPARE(grid->Row(), row);
        QCOMPARE(grid->Col(), column);
    }
    // The form keeps what was entered.
    QCOMPARE(m_form->TTotalSub->text(), total);
    QCOMPARE(m_form->SaleCode->text(), QStringLiteral("S24030001"));
}

void TstFrmSaleOrder::productPicks()
{
    FlexGrid *grid = m_form->Msg_Detail;
    // The search editor: the panel lists the matches; a click takes one with its sale price.
    grid->setRow(1);
    grid->setCol(0);
    // A key on the grid opens the search editor over the current cell; the letters then go to the
    // editor.
    QTest::keyClick(grid, Qt::Key_Space);
    QTest::keyClicks(m_form->Txt_Edit, QStringLiteral("zt"));
    QVERIFY(!m_form->P_Vendor->isHidden());
    QCOMPARE(m_form->MtrlHelp->Rows(), 5); // heading, three matches, an empty row
    // The matches come in code order, so row 3 is A0003.
    m_form->MtrlHelp->setRow(3);
    emit m_form->MtrlHelp->Click();
    QCOMPARE(grid->TextMatrix(1, 0), QStringLiteral("A0003"));
    QCOMPARE(grid->TextMatrix(1, 3), QStringLiteral("0")); // a product without a sale price
    QCOMPARE(grid->TextMatrix(1, 5), QStringLiteral("1"));
    QVERIFY(m_form->P_Vendor->isHidden());
    // Filling the bottom row turns it into a product line, and a new bottom row is added below.
    QCOMPARE(grid->Rows(), 3);

    // The product list refuses a product any line holds, and picks only its own entries.
    grid->setRow(2);
    emit grid->DblClick();
    QVERIFY(m_form->DataCombo2->isVisible());
    QCOMPARE(m_form->DataCombo2->currentText(), QString());
    // Text that is not a complete entry must not pick anything, otherwise typing in the box would
    // fill the line halfway through.
    m_form->DataCombo2->setEditText(QStringLiteral("A0"));
    QCOMPARE(grid->TextMatrix(2, 0), QString());
    {
        MsgBoxScript script;
        script.answer(MsgBoxResult::Ok);
        // A0003 already stands in row 1, so the pick is refused and row 2 stays empty.
        m_form->DataCombo2->setCurrentIndex(m_form->DataCombo2->findText(QStringLiteral("A0003"), Qt::MatchStartsWith));
        QCOMPARE(script.texts(), QStringList{"该产品已经添加!"});
        QCOMPARE(script.boxes()[0].title, kCaption);
    }
    QCOMPARE(grid->TextMatrix(2, 0), QString());
    m_form->DataCombo2->setCurrentIndex(m_form->DataCombo2->findText(QStringLiteral("A0002"), Qt::MatchStartsWith));
    QCOMPARE(grid->TextMatrix(2, 0), QStringLiteral("A0002"));
    QCOMPARE(grid->TextMatrix(2, 1), QStringLiteral("大中天"));
    QCOMPARE(grid->TextMatrix(2, 3), QString()); // a list pick sets no price
    QCOMPARE(grid->TextMatrix(2, 5), QStringLiteral("1"));
    QCOMPARE(grid->Rows(), 4);
    // A double click outside the product column opens nothing.
    m_form->DataCombo2->hide();
    grid->setCol(3);
    emit grid->DblClick();
    QVERIFY(m_form->DataCombo2->isHidden());

    // The search editor takes the first match on Enter, without a duplicate check.
    typeInto(m_form, 3, 0, QStringLiteral("dzt"));
    // A0002 is already in row 2, yet it is accepted here. A repeated product entered this way is
    // only refused when the order is saved.
    QCOMPARE(grid->TextMatrix(3, 0), QStringLiteral("A0002"));
    QCOMPARE(grid->TextMatrix(3, 3), QStringLiteral("80"));
    // A digit shows the empty panel and looks nothing up.
    grid->setRow(4);
    grid->setCol(0);
    QTest::keyClick(grid, Qt::Key_Space);
    QTest::keyClicks(m_form->Txt_Edit, QStringLiteral("3"));
    QVERIFY(!m_form->P_Vendor->isHidden());
    // Just the heading and an empty row.
    QCOMPARE(m_form->MtrlHelp->Rows(), 2);
    // Clicking the panel's caption closes it without a pick.
    QTest::mouseClick(m_form->P_Vendor->caption(), Qt::LeftButton);
    QVERIFY(m_form->P_Vendor->isHidden());
}

void TstFrmSaleOrder::numberEditor_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("cell");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("subtotal");
    // Each row edits one cell of a line worth 50 x 2 x 1 = 100.00. Here 50 x 1234 = 61,700.00, and
    // both quantity and amount are shown with thousands separators.
    QTest::newRow("quantity grouped") << 4 << "1234"
                                      << "1,234.00"
                                      << "61,700.00"
                                      << "61,700.00";
    // 50 x 2 x 0.9 = 90.00.
    QTest::newRow("discount") << 5 << "0.9"
                              << "0.9000"
                              << "90.00"
                              << "90.00";
    // 12.5 x 2 = 25.00.
    QTest::newRow("price") << 3 << "12.5"
                           << "12.500000"
                           << "25.00"
                           << "25.00";
    // Each key recomputes the totals; the Enter that writes nothing does not.
    QTest::newRow("no number writes nothing") << 4 << "2x"
                                              << "2.00"
                                              << "100.00"
                                              << "100.00";
}

void TstFrmSaleOrder::numberEditor()
{
    QFETCH(int, column);
    QFETCH(QString, typed);
    QFETCH(QString, cell);
    QFETCH(QString, amount);
    QFETCH(QString, subtotal);
    FlexGrid *grid = m_form->Msg_Detail;
    typeInto(m_form, 1, 0, QStringLiteral("ztls"));
    // The price alone writes no amount and leaves the totals.
    typeInto(m_form, 1, 3, QStringLiteral("50"));
    QCOMPARE(grid->TextMatrix(1, 3), QStringLiteral("50.000000"));
    // The quantity is still empty at this point, so there is nothing to multiply the price by.
    QCOMPARE(grid->TextMatrix(1, 6), QString());
    typeInto(m_form, 1, 4, QStringLiteral("2"));
    QCOMPARE(grid->TextMatrix(1, 6), QStringLiteral("100.00"));
    // Overwrites the 100.00 left by the quantity, so the subtotal checked below must have been
    // recomputed during the next edit. Without this, the "2x" row would pass even if no key
    // updated it.
    m_form->JiaE->setText(QStringLiteral("0.00"));
    typeInto(m_form, 1, column, typed);
    QCOMPARE(grid->TextMatrix(1, column), cell);
    QCOMPARE(grid->TextMatrix(1, 6), amount);
    QCOMPARE(m_form->JiaE->text(), subtotal);
    QVERIFY(m_form->Tqty_Edit->isHidden());
}

void TstFrmSaleOrder::deleteKey()
{
    FlexGrid *grid = m_form->Msg_Detail;
    typeInto(m_form, 1, 0, QStringLiteral("ztls"));
    // Heading, one line and the bottom row.
    QCOMPARE(grid->Rows(), 3);
    {
        // One line and the bottom row: Delete on the bottom row empties the grid too.
        MsgBoxScript script;
        script.answer(MsgBoxResult::Ok);
        // Row 2 is the bottom row, not the product line, yet confirming brings the grid back to
        // its empty state.
        grid->setRow(2);
        QTest::keyClick(grid, Qt::Key_Delete);
        QCOMPARE(script.texts(), QStringList{"是否确信删除该记录？ "});
        QCOMPARE(script.boxes()[0].title, programTitle());
    }
    QCOMPARE(grid->Rows(), 2);
    QCOMPARE(grid->TextMatrix(1, 0), QString());
    typeInto(m_form, 1, 0, QStringLiteral("ztls"));
    typeInto(m_form, 2, 0, QStringLiteral("dzt"));
    {
        // The bottom row of a longer grid: nothing removed, the column's editor opens.
        MsgBoxScript script;
        script.answer(MsgBoxResult::Ok);
        // With two lines the bottom row is row 3. Column 4 is chosen because it is edited in
        // Tqty_Edit, whose appearance is checked below.
        grid->setRow(3);
        grid->setCol(4);
        QTest::keyClick(grid, Qt::Key_Delete);
    }
    QCOMPARE(grid->Rows(), 4);
    QVERIFY(m_form->Tqty_Edit->isVisible());
    grid->setFocus();
    {
        MsgBoxScript script;
        script.answer(MsgBoxResult::Ok);
        grid->setRow(1);
        grid->setCol(0);
        QTest::keyClick(grid, Qt::Key_Delete);
    }
    QCOMPARE(grid->Rows(), 3);
    // The second line has moved up into the place of the deleted one.
    QCOMPARE(grid->TextMatrix(1, 0), QStringLiteral("A0002"));
}

void TstFrmSaleOrder::loadApproveAndVoid()
{
    fillHeader();
    enterWorkedLines();
    saveOk(m_form);

    // "记账" on an order that was only typed in clears the form without a word.
    m_form->CstmID->setText(QStringLiteral("C01010001"));
    {
        MsgBoxScript script;
        // No answer is queued, since no box may appear. Saving had emptied the form, so the
        // customer typed above is the only input to be cleared.
        toolButton(m_form, QStringLiteral("记账"))->trigger();
        QVERIFY(script.boxes().isEmpty());
    }
    QCOMPARE(m_form->CstmID->text(), QString());

    m_form->TxtID->setText(QStringLiteral("1"));
    // Enter in the number box loads the stored order with that number.
    QTest::keyClick(m_form->TxtID, Qt::Key_Return);
    QCOMPARE(m_form->SaleCode->text(), QStringLiteral("S24030001"));
    // Loading shows the customer's full name, although the short one was in the box when the order
    // was saved.
    QCOMPARE(m_form->CstmName->text(), QStringLiteral("杭州百货公司"));
    // Loaded values are formatted differently from entered ones: other spacing around the bar,
    // "207.2" instead of "207.20", and a backslash between specification and unit.
    QCOMPARE(m_form->DataCombo3->currentText(), QStringLiteral("1   |   赵六"));
    QCOMPARE(m_form->TTotalSub->text(), QStringLiteral("207.2"));
    QCOMPARE(m_form->Msg_Detail->TextMatrix(1, 2), QStringLiteral("M6\\盒"));
    QCOMPARE(m_form->Msg_Detail->Rows(), 4);
    QVERIFY(m_form->LabFlag->isHidden());
    // Filled when an order is loaded and empty again once the form is cleared, as checked after
    // the refused voiding below.
    QVERIFY(!m_form->LabID->text().isEmpty());
    {
        MsgBoxScript script;
        script.answer(MsgBoxResult::Ok);
        // Saving is for new orders only: a loaded order carries a code that is already stored, so
        // it is refused instead of updated.
        toolButton(m_form, QStringLiteral("存盘"))->trigger();
        QCOMPARE(script.texts(), QStringList{"该单据已经存在请选择其他单据号!"});
    }
    {
        MsgBoxScript script;
        script.answer(MsgBoxResult::Ok);
        toolButton(m_form, QStringLiteral("记账"))->trigger();
        QCOMPARE(script.texts(), QStringList{"记账成功！"});
    }
    QCOMPARE(m_form->SaleCode->text(), QString());
    // Approving clears the form but keeps the number, so Enter loads the same order again.
    QTest::keyClick(m_form->TxtID, Qt::Key_Return);
    QCOMPARE(m_form->Checkman->text(), QStringLiteral("张三"));
    {
        // An approved order can be neither voided nor approved again; the form is cleared.
        MsgBoxScript script;
        // Two answers, used in order: the first confirms the question, the second closes the
        // refusal.
        script.answer(MsgBoxResult::Ok);
        script.answer(MsgBoxResult::Ok);
        toolButton(m_form, QStringLiteral("删除"))->trigger();
        QCOMPARE(script.texts(), (QStringList{"您确信作废该单据！", "该单据被作废或者已经记帐！"}));
        QCOMPARE(script.boxes()[0].buttons, MsgBoxButtons::OkCancel);
        QCOMPARE(script.boxes()[0].icon, MsgBoxIcon::None);
    }
    QCOMPARE(m_form->LabID->text(), QString());
    // The query has no condition and reads a single value, so it must run while only one order is
    // stored.
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT Flag || CHECKflag FROM Sale_SaleOrderFile")).toString(),
             QStringLiteral("YY"));

    // A second order, voided: Cancel first leaves it, OK voids it.
    fillHeader();
    enterWorkedLines();
    saveOk(m_form);
    m_form->TxtID->setText(QStringLiteral("2"));
    QTest::keyClick(m_form->TxtID, Qt::Key_Return);
    {
        // One script covers both attempts, so its texts list the question twice before the success
        // message.
        MsgBoxScript script;
        script.answer(MsgBoxResult::Cancel);
        toolButton(m_form, QStringLiteral("删除"))->trigger();
        QCOMPARE(m_form->SaleCode->text(), QStringLiteral("S24030002"));
        script.answer(MsgBoxResult::Ok);
        script.answer(MsgBoxResult::Ok);
        toolButton(m_form, QStringLiteral("删除"))->trigger();
        QCOMPARE(script.texts(), (QStringList{"您确信作废该单据！", "您确信作废该单据！", "作废成功！"}));
    }
    // The number also survives voiding. Loading a voided order still works and shows the LabFlag
    // mark.
    QTest::keyClick(m_form->TxtID, Qt::Key_Return);
    QVERIFY(!m_form->LabFlag->isHidden());
    {
        MsgBoxScript script;
        script.answer(MsgBoxResult::Ok);
        toolButton(m_form, QStringLiteral("记账"))->trigger();
        QCOMPARE(script.texts(), QStringList{"该单据被作废或者已经记帐！"});
    }
    // An unknown number clears the form and keeps the typed number.
    m_form->CstmID->setText(QStringLiteral("C1"));
    // Twenty digits do not fit into a 64-bit integer, so this also checks that a number too large
    // to convert is handled like an unknown one.
    m_form->TxtID->setText(QStringLiteral("99999999999999999999"));
    QTest::keyClick(m_form->TxtID, Qt::Key_Return);
    QCOMPARE(m_form->CstmID->text(), QString());
    QCOMPARE(m_form->TxtID->text(), QStringLiteral("99999999999999999999"));
}

void TstFrmSaleOrder::viewByCode()
{
    fillHeader();
    enterWorkedLines();
    saveOk(m_form);
    // A marker again: an unknown code must leave the form as it is and the toolbar enabled.
    m_form->CstmID->setText(QStringLiteral("C1"));
    m_form->GetOrdercode(QStringLiteral("S99999999"));
    QCOMPARE(m_form->CstmID->text(), QStringLiteral("C1"));
    QVERIFY(toolButton(m_form, QStringLiteral("存盘"))->isEnabled());

    PubVar.CurPeriod = 4; // viewing finds an order of any period
    // Called by name, which works only while GetOrdercode is a slot or otherwise invokable with a
    // QString argument.
    QVERIFY(QMetaObject::invokeMethod(m_form, "GetOrdercode", Q_ARG(QString, QStringLiteral("S24030001"))));
    QCOMPARE(m_form->CstmID->text(), QStringLiteral("C01010001"));
    // Viewing locks the order: only the exit button stays usable.
    for (const char *caption : {"存盘", "删除", "记账", "查询", "打印", "导出"})
        QVERIFY2(!toolButton(m_form, QString::fromUtf8(caption))->isEnabled(), caption);
    QVERIFY(toolButton(m_form, QStringLiteral("退出"))->isEnabled());
    // Loading by number meanwhile enables nothing.
    m_form->TxtID->setText(QStringLiteral("1"));
    QTest::keyClick(m_form->TxtID, Qt::Key_Return);
    QVERIFY(!toolButton(m_form, QStringLiteral("存盘"))->isEnabled());
}

void TstFrmSaleOrder::shippingDialog()
{
    // Replaces the province tables with a small known set, one province with two cities and one
    // with a single city. This must happen before the dialog opens and reads them.
    m_set->exec(QStringLiteral("DELETE FROM Province_City"));
    m_set->exec(QStringLiteral("DELETE FROM Provincedef"));
    m_set->exec(QStringLiteral("INSERT INTO Provincedef (provinceid, provincename) VALUES (1, '浙江'), (2, '江苏')"));
    m_set->exec(QStringLiteral("INSERT INTO Province_City (CityID, CityName, provinceid) "
                               "VALUES (1, '杭州', 1), (2, '宁波', 1), (3, '南京', 2)"));
    QTest::mouseClick(m_form->TxtID, Qt::LeftButton);
    QTest::mouseClick(m_form->Command1, Qt::LeftButton);
    auto *dialog = qobject_cast<FrmSGInfor *>(FormRegistry::instance().existing(QStringLiteral("FrmSGInfor")));
    QVERIFY(dialog);
    QCOMPARE(dialog->windowTitle(), QStringLiteral("发货信息"));
    QCOMPARE(dialog->Priovice->currentIndex(), -1);
    dialog->Priovice->setCurrentIndex(dialog->Priovice->findText(QStringLiteral("江苏")));
    // Each change of province replaces the city list instead of adding to it: one city for the
    // first choice, two for the second.
    QCOMPARE(dialog->City->count(), 1);
    dialog->Priovice->setCurrentIndex(dialog->Priovice->findText(QStringLiteral("浙江")));
    QCOMPARE(dialog->City->count(), 2);
    dialog->City->setCurrentIndex(dialog->City->findText(QStringLiteral("杭州")));
    dialog->Ower->setText(QStringLiteral("王五"));
    dialog->Tel->setText(QStringLiteral("123"));
    // Cancel empties inputs and exchange and stays open.
    QTest::mouseClick(dialog->Command2, Qt::LeftButton);
    QCOMPARE(dialog->Ower->text(), QString());
    QCOMPARE(dialog->Priovice->currentIndex(), -1);
    QVERIFY(FormRegistry::instance().existing(QStringLiteral("FrmSGInfor")) == dialog);
    dialog->Ower->setText(QStringLiteral("王五"));
    dialog->Priovice->setCurrentIndex(dialog->Priovice->findText(QStringLiteral("浙江")));
    dialog->City->setCurrentIndex(dialog->City->findText(QStringLiteral("宁波")));
    {
        MsgBoxScript script;
        script.answer(MsgBoxResult::Ok);
        QTest::mouseClick(dialog->Command1, Qt::LeftButton);
    }
    // Confirming closes the dialog, but its deletion is deferred; it has to be delivered before
    // the registry is asked whether the dialog is gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!FormRegistry::instance().existing(QStringLiteral("FrmSGInfor")));
    QCOMPARE(PubVar.SGCity, QStringLiteral("宁波"));

    // Reopened before saving: the confirmed values, the province's cities listed.
    QTest::mouseClick(m_form->Command1, Qt::LeftButton);
    dialog = qobject_cast<FrmSGInfor *>(FormRegistry::instance().existing(QStringLiteral("FrmSGInfor")));
    QCOMPARE(dialog->Ower->text(), QStringLiteral("王五"));
    QCOMPARE(dialog->Priovice->currentText(), QStringLiteral("浙江"));
    QCOMPARE(dialog->City->count(), 2);
    QCOMPARE(dialog->City->currentText(), QStringLiteral("宁波"));
    // Unloaded completely so that the next click builds a new dialog, which reads the exchange
    // afresh.
    FormRegistry::instance().unload(QStringLiteral("FrmSGInfor"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // A stored order's consignment comes back into the exchange; a province that names no entry
    // leaves the list unselected.
    fillHeader();
    enterWorkedLines();
    // The exchange is filled directly, bypassing the dialog, because the dialog could not offer a
    // province that is not in the table.
    PubVar.SGOwer = QStringLiteral("李四");
    PubVar.SGPriovice = QStringLiteral("火星");
    PubVar.SGCity = QStringLiteral("杭州");
    saveOk(m_form);
    // Puts a different value into the exchange, so the name checked below can only come from the
    // stored order.
    PubVar.SGOwer = QStringLiteral("someone else");
    m_form->TxtID->setText(QStringLiteral("1"));
    QTest::keyClick(m_form->TxtID, Qt::Key_Return);
    QTest::mouseClick(m_form->Command1, Qt::LeftButton);
    dialog = qobject_cast<FrmSGInfor *>(FormRegistry::instance().existing(QStringLiteral("FrmSGInfor")));
    QCOMPARE(dialog->Ower->text(), QStringLiteral("李四"));
    QCOMPARE(dialog->Priovice->currentIndex(), -1);
    // The stored city does exist in the table, but without a selected province it is not selected
    // either.
    QCOMPARE(dialog->City->currentIndex(), -1);
}

void TstFrmSaleOrder::listPickLoadsTheOrder()
{
    fillHeader();
    enterWorkedLines();
    saveOk(m_form);
    FlexGrid *list = m_form->MsgFind;
    // The result list is filled by hand instead of through a search: row 1 holds an order number,
    // row 2 stays empty.
    list->setRows(3);
    list->setTextMatrix(1, 0, QStringLiteral("1"));
    list->show();
    // Sets the button text that goes with an open list, so the pick below can be seen to change it
    // back.
    m_form->closeAction()->setText(QStringLiteral("返回"));
    {
        // "存盘" does nothing while the list is shown.
        MsgBoxScript script;
        toolButton(m_form, QStringLiteral("存盘"))->trigger();
        QVERIFY(script.boxes().isEmpty());
    }
    // A click on a row without a number picks nothing, and the list stays open.
    list->setRow(2);
    emit list->Click();
    QVERIFY(!list->isHidden());
    list->setRow(1);
    emit list->Click();
    QVERIFY(list->isHidden());
    QCOMPARE(m_form->closeAction()->text(), QStringLiteral("退出"));
    QCOMPARE(m_form->TxtID->text(), QStringLiteral("1"));
    // The code proves that the order was loaded: saving had emptied this box, while the number
    // would have been there anyway.
    QCOMPARE(m_form->SaleCode->text(), QStringLiteral("S24030001"));
}

void TstFrmSaleOrder::pickerButtonResetsTheDates()
{
    // Both dates are moved away from the session date, since the button is expected to put them
    // back.
    m_form->D_Date->setDate(QDate(2024, 3, 1));
    m_form->S_Date->setDate(QDate(2024, 3, 2));
    emit m_form->NavorelButton1->Click();
    QVERIFY(!m_form->part5->isHidden());
    QCOMPARE(m_form->D_Date->date(), QDate(2024, 3, 15));
    m_form->S_Date->setDate(QDate(2024, 3, 2));
    // The same button closes the picker. The start and end dates are reset on both clicks: one is
    // checked on opening, the other on closing.
    emit m_form->NavorelButton1->Click();
    QVERIFY(m_form->part5->isHidden());
    QCOMPARE(m_form->S_Date->date(), QDate(2024, 3, 15));
    // A customer picked from the tree.
    emit m_form->NavorelButton1->Click();
    QTreeWidget *tree = m_form->part5->TreeView1;
    // The tree has three levels: province, city, customer. Each child is fetched only after its
    // parent was clicked, and only the click on the customer fills the header and closes the
    // picker.
    QTreeWidgetItem *province = tree->topLevelItem(0);
    emit tree->itemClicked(province, 0);
    QTreeWidgetItem *city = province->child(0);
    emit tree->itemClicked(city, 0);
    emit tree->itemClicked(city->child(0), 0);
    QCOMPARE(m_form->CstmID->text(), QStringLiteral("C01010001"));
    // The tree supplies the short name, whereas loading a stored order shows the full one.
    QCOMPARE(m_form->CstmName->text(), QStringLiteral("杭百"));
    QVERIFY(m_form->part5->isHidden());
}

// Supplies main() with an application object, which has to exist before the first widget is
// created.
QTEST_MAIN(TstFrmSaleOrder)
#include "tst_frmsaleorder.moc"
