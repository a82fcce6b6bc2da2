/*
 * Drives a real purchase contract window through keystrokes, clicks and toolbar actions, then
 * checks both the widgets and the rows left in the database. Every test starts from a fresh
 * account set in period 3 of 2024 with one vendor and three products, and from a newly shown form.
 * A typical path focuses the number box to start a contract, fills the header, types lines through
 * the floating editors and triggers "存盘". Message boxes are answered by a script queued before the
 * action that raises them, and the recorded texts are compared afterwards. Receipt and vendor
 * windows opened from the form are looked up in the shared form registry and unloaded by the test
 * that opened them.
 */
#include <QAction>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolBar>

#include "client/masterdata/frmvendmgt.h"
#include "client/masterdata/masterdata_forms.h"
#include "client/document/floatingcelleditor.h"
#include "client/purchase/frminvorder.h"
#include "client/purchase/frmpurorder.h"
#include "client/document/lookuppanel.h"
#include "client/document/partytreepicker.h"
#include "client/document/tests/document_testing.h"
#include "client/purchase/purchaseforms.h"
#include "client/shell/procedures/pubvar.h"
#include "platform/db/db.h"
#include "platform/ui/flexgrid.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/testing/msgboxscript.h"
#include "schema/testing/testaccountset.h"

#include <memory>

using namespace documenttesting;
using shell::PubVar;

using namespace purchase;

namespace {

// Expected both as the window title and as the title of the message boxes whose title is checked.
const QString kCaption = QStringLiteral("采购合同");

} // namespace

// Qt Test runs each private slot as a test, with init() before and cleanup() after it, and again
// for every data row. A slot ending in _data supplies the rows for the slot of the same name. The
// helpers sit under plain private so that they are not run as tests.
class TstFrmPurOrder : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void loadsItsDefaults();
    void numberBoxStartsANewContract();
    void entersLinesAndSaves();
    void saveRefusals_data();
    void saveRefusals();
    void loadedContractCannotBeSavedAgainButVoids();
    void numberBoxLoading_data();
    void numberBoxLoading();
    void voidRefusedWhileAReceiptNamesIt();
    void lineEditingKeys_data();
    void lineEditingKeys();
    void productLookupPanel();
    void freightShares();
    void receiptButtonShowsTheContractsReceipt();
    void viewFromTheReceiptDisablesSaveAndDelete();
    void shortcutsAskTheTargetsRight_data();
    void shortcutsAskTheTargetsRight();
    void saveDoesNothingWhileTheListIsShown();
    void listDoubleClickHasNoEffect();

private:
    void addProduct(const QString &code, const QString &name, const QString &fz, double price);
    void enterLine(int row, const QString &mnemonic, const QString &price, const QString &quantity);
    void fillHeader();

    // Owns the database of the current test; the form works on it, so it has to outlive m_form.
    std::unique_ptr<TestAccountSet> m_set;
    // Has no parent and is created in init(), so cleanup() must delete it.
    FrmPurOrder *m_form = nullptr;
};

// The order matters: the account set gives the connection, startSession() opens the session on it,
// and the tax rate must be in PubVar before the form is built, because the form shows 0.17 as "17"
// on opening. The three mnemonics are chosen so that "zt" occurs in all of them, once in the
// middle (DZT), while "ztls", "dzt" and "ztdp" each single out one product.
void TstFrmPurOrder::init()
{
    m_set = std::make_unique<TestAccountSet>();
    startSession(m_set->connString(), 2024, 3, QStringLiteral("2024-03-15"));
    PubVar.PurTaxRate = 0.17;
    m_set->exec(QStringLiteral("INSERT INTO B_VercherDetail (VencherID, VencherName, SXName, ProviceName, CityName) "
                               "VALUES ('V31010001', '华东机电公司', '华东', '上海', '上海')"));
    addProduct(QStringLiteral("A0001"), QStringLiteral("中天螺丝"), QStringLiteral("ZTLS"), 12.5);
    addProduct(QStringLiteral("A0002"), QStringLiteral("大中天"), QStringLiteral("DZT"), 2);
    addProduct(QStringLiteral("A0003"), QStringLiteral("中天垫片"), QStringLiteral("ZTDP"), 0.4);
    m_form = new FrmPurOrder;
    m_form->show();
}

// The form goes first and the database last, the reverse of init(), so the form never outlives the
// data it works on.
void TstFrmPurOrder::cleanup()
{
    delete m_form;
    m_form = nullptr;
    m_set.reset();
}

// Values are bound as parameters in the order code, name, mnemonic, price. Unit and specification
// are the same for every product, which is why the specification cell of any line reads M6 and 盒.
void TstFrmPurOrder::addProduct(const QString &code, const QString &name, const QString &fz, double price)
{
    m_set->exec(QStringLiteral("INSERT INTO B_PrdFile (PrdCode, PrdName, FZCode, guige, unit, cgPrice) "
                               "VALUES (?, ?, ?, 'M6', '盒', ?)"),
                {code, name, fz, price});
}

// Types one line in the order a user would: column 0 is the product, 3 the price, 4 the quantity.
// The product has to come first because picking it fills in the product's own price, which would
// replace a price typed earlier. An empty price argument leaves that filled-in price standing.
void TstFrmPurOrder::enterLine(int row, const QString &mnemonic, const QString &price, const QString &quantity)
{
    typeInto(m_form, row, 0, mnemonic);
    if (!price.isEmpty())
        typeInto(m_form, row, 3, price);
    typeInto(m_form, row, 4, quantity);
}

// Focusing the number box comes first because it starts a new contract and empties fields such as
// the vendor; values set before it would be lost. The buyer text carries an apostrophe and SQL
// comment marks so that a save shows they are stored as plain text. Text8 is the freight, 10,
// which is shared out over the lines.
void TstFrmPurOrder::fillHeader()
{
    focusIn(m_form->ID);
    m_form->VencherID->setText(QStringLiteral("V31010001"));
    m_form->VencherName->setText(QStringLiteral("华东"));
    m_form->buyseller->setText(QStringLiteral("O'Brien -- 1 or 1=1"));
    m_form->Text8->setText(QStringLiteral("10"));
}

// Checks the state right after opening. The date and tax rate come from the session set up in
// init(), and the grid has two rows: the heading and one empty line.
void TstFrmPurOrder::loadsItsDefaults()
{
    QCOMPARE(m_form->objectName(), QStringLiteral("FrmPurOrder"));
    QCOMPARE(m_form->windowTitle(), kCaption);
    QCOMPARE(m_form->DTPicker1->date(), QDate(2024, 3, 15));
    QCOMPARE(m_form->TUserName->text(), QStringLiteral("张三"));
    QCOMPARE(m_form->Text8->text(), QStringLiteral("0"));
    QCOMPARE(m_form->TxtRate->text(), QStringLiteral("17"));
    QVERIFY(!m_form->Label14->isVisible());
    QVERIFY(!m_form->MsgFind->isVisible());
    QVERIFY(!m_form->part5->isVisible());
    QCOMPARE(m_form->Msg_Detail->Rows(), 2);
    QCOMPARE(m_form->Msg_Detail->Cols(), 7);
    QCOMPARE(m_form->Msg_Detail->TextMatrix(0, 6).trimmed(), QStringLiteral("运杂费"));
    // Looks the widgets up by object name, so renaming one breaks the test even if the member
    // still exists; the failure message names the widget that was not found.
    for (const char *name :
         {"Picture1", "Frame1", "Frame2", "P_Vendor", "Label11", "MtrlHelp", "Txt_Edit", "Tqty_Edit", "NavorelButton1",
          "part5", "Label7", "NavorelButton4", "TreeView1", "Command1", "Command2"})
        QVERIFY2(m_form->findChild<QWidget *>(QLatin1String(name)), name);
    QCOMPARE(m_form->Command1->text(), QStringLiteral("入库单"));
    QCOMPARE(m_form->Command2->text(), QStringLiteral("供应商"));
}

// Focusing the number box must take the next free number and wipe what the previous contract left
// behind. With an empty table that is number 1, and the code is P, two digits of the year, two of
// the period and the number in four digits: P24030001.
void TstFrmPurOrder::numberBoxStartsANewContract()
{
    // Leftovers of an earlier contract, a vendor and the shown Label14, which the focus has to
    // clear.
    m_form->VencherID->setText(QStringLiteral("V1"));
    m_form->Label14->show();
    focusIn(m_form->ID);
    QCOMPARE(m_form->ID->text(), QStringLiteral("1"));
    QCOMPARE(m_form->PurCode->text(), QStringLiteral("P24030001"));
    QCOMPARE(m_form->VencherID->text(), QString());
    QVERIFY(m_form->Label14->isHidden());
    // The apostrophe never reaches the number box.
    m_form->ID->clear();
    QTest::keyClicks(m_form->ID, QStringLiteral("1'2"));
    QCOMPARE(m_form->ID->text(), QStringLiteral("12"));
    // The focus coming back with the window (after a message box) starts nothing.
    m_form->ID->setText(QStringLiteral("1"));
    m_form->VencherID->setText(QStringLiteral("V1"));
    QFocusEvent back(QEvent::FocusIn, Qt::ActiveWindowFocusReason);
    QApplication::sendEvent(m_form->ID, &back);
    QCOMPARE(m_form->VencherID->text(), QStringLiteral("V1"));
    // Enter in an empty number box loads nothing.
    m_form->ID->clear();
    QTest::keyClick(m_form->ID, Qt::Key_Return);
    QCOMPARE(m_form->PurCode->text(), QStringLiteral("P24030001"));
}

// Follows a two-line contract from typing to the stored rows, then checks what the form keeps
// after the save.
void TstFrmPurOrder::entersLinesAndSaves()
{
    fillHeader();
    // "zt" fits all three products, and Enter takes the first, A0001. The typed price is rewritten
    // with four decimals, and the amount is 12.5 × 3 = 37.50.
    enterLine(1, QStringLiteral("zt"), QStringLiteral("12.5"), QStringLiteral("3"));
    QCOMPARE(m_form->Msg_Detail->TextMatrix(1, 0), QStringLiteral("A0001"));
    QCOMPARE(m_form->Msg_Detail->TextMatrix(1, 2), QStringLiteral("M6/盒"));
    QCOMPARE(m_form->Msg_Detail->TextMatrix(1, 3), QStringLiteral("12.5000"));
    QCOMPARE(m_form->Msg_Detail->TextMatrix(1, 5), QStringLiteral("37.50"));
    // No price is typed, so the product's own price 2 stays as it was filled in, without the four
    // decimals. The amount is 2 × 1000 = 2,000.00.
    enterLine(2, QStringLiteral("dzt"), {}, QStringLiteral("1000"));
    QCOMPARE(m_form->Msg_Detail->TextMatrix(2, 3), QStringLiteral("2"));
    QCOMPARE(m_form->Msg_Detail->TextMatrix(2, 5), QStringLiteral("2,000.00"));
    // Heading, two lines and one row after them, which carries the total 37.50 + 2,000.00.
    QCOMPARE(m_form->Msg_Detail->Rows(), 4);
    QCOMPARE(m_form->Msg_Detail->TextMatrix(3, 5), QStringLiteral("2,037.50"));
    QCOMPARE(m_form->Text7->text(), QStringLiteral("2,037.50"));
    // Freight 10 is shared by amount, not by quantity: 10 × 37.5 / 2037.5 = 0.184, shown as 0.18,
    // and 10 × 2000 / 2037.5 = 9.816, shown as 9.82.
    QCOMPARE(m_form->Msg_Detail->TextMatrix(1, 6), QStringLiteral("0.18"));
    QCOMPARE(m_form->Msg_Detail->TextMatrix(2, 6), QStringLiteral("9.82"));

    // Overwrites the user name shown on the form; the stored name must still be 张三, so the save
    // does not take it from this box.
    m_form->TUserName->setText(QStringLiteral("someone else"));
    MsgBoxScript script;
    script.answer(MsgBoxResult::Ok);
    toolButton(m_form, QStringLiteral("存盘"))->trigger();
    QCOMPARE(script.texts(), QStringList{"信息成功保存！"});
    QCOMPARE(script.boxes()[0].title, kCaption);
    QCOMPARE(script.boxes()[0].icon, MsgBoxIcon::Information);
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT count(*) FROM Proc_OrderFile")).toInt(), 1);
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT TUserName FROM Proc_OrderFile")).toString(), QStringLiteral("张三"));
    // Shown with a thousands separator as "2,037.50" but stored as the plain number 2037.5. The
    // rate is stored as the percentage 17, not as the fraction 0.17.
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT sub FROM Proc_OrderFile")).toDouble(), 2037.5);
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT rate FROM Proc_OrderFile")).toDouble(), 17.0);
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT buyseller FROM Proc_OrderFile")).toString(),
             QStringLiteral("O'Brien -- 1 or 1=1"));
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT PurCode FROM Proc_OrderFile")).toString(),
             QStringLiteral("P24030001"));
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT sum(runfee) FROM Proc_OrderDetail")).toDouble(), 10.0);
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT Num FROM Proc_OrderDetail WHERE PrdCode = 'A0002'")).toDouble(),
             1000.0);
    // The form is cleared but keeps its number and code.
    QCOMPARE(m_form->Msg_Detail->Rows(), 2);
    QCOMPARE(m_form->VencherID->text(), QString());
    QCOMPARE(m_form->Text7->text(), QStringLiteral("0"));
    QCOMPARE(m_form->ID->text(), QStringLiteral("1"));
    QCOMPARE(m_form->PurCode->text(), QStringLiteral("P24030001"));
}

// Each row names a fault, the one message expected and the cell the grid should move to. A row of
// -1 means that no cell is checked. Numbers in the messages count like the grid does: row 1 is the
// first line under the heading, and columns start at 0, so 4 is the quantity and 6 the freight
// share.
void TstFrmPurOrder::saveRefusals_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::newRow("no line") << "no line"
                             << "信息不全不能保存！" << -1 << -1;
    QTest::newRow("no vendor") << "no vendor"
                               << "信息不全不能保存！" << -1 << -1;
    // The message names the later row first, then the row it repeats.
    QTest::newRow("same product in rows 2 and 3") << "duplicate"
                                                  << "第3行和第2行重复！" << -1 << -1;
    QTest::newRow("no quantity in row 1") << "no quantity"
                                          << "第1行,第4列输入不完整！" << 1 << 4;
    QTest::newRow("blank freight share") << "no share"
                                         << "第1行,第6列输入不完整！" << 1 << 6;
    QTest::newRow("empty rate") << "empty rate"
                                << "请正确输入信息！" << -1 << -1;
    QTest::newRow("amount no number") << "bad amount"
                                      << "请正确输入信息！" << -1 << -1;
    // Saving wants the whole text of the number box to be a number, unlike loading, which makes do
    // with leading digits: "2abc" loads contract 2, while "12abc" is refused here.
    QTest::newRow("hostile number box") << "hostile number"
                                        << "请正确输入信息！" << -1 << -1;
    QTest::newRow("number with letters") << "number with letters"
                                         << "请正确输入信息！" << -1 << -1;
    QTest::newRow("taken number and empty rate") << "taken number and empty rate"
                                                 << "该单据已经存在请选择其他单据号!" << -1 << -1;
    // Typed figures beyond the bound: a contract of them would be received into a stock out of range.
    for (const char *typed :
         {"quantity 1.7e308", "quantity -1.7e308", "quantity 1e400", "quantity 1e13", "price 1.7e308", "price 1e400"})
        QTest::newRow(typed) << typed << "请正确输入信息！" << -1 << -1;
}

// Builds a contract that would be complete, spoils one thing in it and expects a single message
// box, nothing written and the entries left in place.
void TstFrmPurOrder::saveRefusals()
{
    QFETCH(QString, fault);
    QFETCH(QString, message);
    QFETCH(int, row);
    QFETCH(int, column);
    fillHeader();
    FlexGrid *grid = m_form->Msg_Detail;
    // The faults are put in after the three lines are typed, since typing recalculates totals and
    // shares and would overwrite a spoiled amount or a blanked share.
    if (fault != QLatin1String("no line")) {
        enterLine(1, QStringLiteral("ztls"), QStringLiteral("1"), QStringLiteral("2"));
        enterLine(2, QStringLiteral("dzt"), QStringLiteral("1"), QStringLiteral("2"));
        enterLine(3, QStringLiteral("ztdp"), QStringLiteral("1"), QStringLiteral("2"));
    }
    // For these rows the fault text itself carries the value: the part after the space, such as
    // "1e13", is typed into row 1 over the valid entry. The remaining faults are written straight
    // into a cell or box and so bypass the editors. The spaces in " A0002 " and the single space
    // as quantity check that surrounding blanks do not count as content.
    if (fault.startsWith(QLatin1String("quantity ")))
        enterLine(1, QStringLiteral("ztls"), QStringLiteral("1"), fault.section(QLatin1Char(' '), 1));
    else if (fault.startsWith(QLatin1String("price ")))
        enterLine(1, QStringLiteral("ztls"), fault.section(QLatin1Char(' '), 1), QStringLiteral("2"));
    else if (fault == QLatin1String("no vendor"))
        m_form->VencherID->clear();
    else if (fault == QLatin1String("duplicate"))
        grid->setTextMatrix(3, 0, QStringLiteral(" A0002 "));
    else if (fault == QLatin1String("no quantity"))
        grid->setTextMatrix(1, 4, QStringLiteral(" "));
    else if (fault == QLatin1String("no share"))
        grid->setTextMatrix(1, 6, QString());
    else if (fault == QLatin1String("empty rate"))
        m_form->TxtRate->clear();
    else if (fault == QLatin1String("bad amount"))
        m_form->Text7->setText(QStringLiteral("abc"));
    else if (fault == QLatin1String("hostile number"))
        m_form->ID->setText(QStringLiteral("1 or 1=1"));
    else if (fault == QLatin1String("number with letters"))
        m_form->ID->setText(QStringLiteral("12abc"));
    else if (fault == QLatin1String("taken number and empty rate")) {
        // The number is taken meanwhile; the taken number is named before the faulty value.
        m_set->exec(QStringLiteral("INSERT INTO Proc_OrderFile (iyear, iperiod, numid, PurCode) "
                                   "VALUES (2024, 3, 1, 'P24030001')"));
        m_form->TxtRate->clear();
    }
    // Parks the cursor on a cell that none of the rows expects, so that arriving at row 1, column
    // 4 or 6 proves that the refusal moved it.
    grid->setRow(2);
    grid->setCol(1);
    // Counted after the fault is set up, because the taken-number case inserts a header itself;
    // there the count has to stay at 1, elsewhere at 0.
    const int headers = m_set->scalar(QStringLiteral("SELECT count(*) FROM Proc_OrderFile")).toInt();

    MsgBoxScript script;
    script.answer(MsgBoxResult::Ok);
    toolButton(m_form, QStringLiteral("存盘"))->trigger();
    QCOMPARE(script.texts(), QStringList{message});
    QCOMPARE(script.boxes()[0].title, kCaption);
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT count(*) FROM Proc_OrderFile")).toInt(), headers);
    // A refused save must not leave lines without their header.
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT count(*) FROM Proc_OrderDetail")).toInt(), 0);
    if (row >= 0) {
        QCOMPARE(grid->Row(), row);
        QCOMPARE(grid->Col(), column);
    }
    // Everything stays as entered.
    QCOMPARE(m_form->VencherName->text(), QStringLiteral("华东"));
}

// Takes one contract through save, reload, refused second save, cancelled void, confirmed void and
// reload. Each block has its own script, so the texts compared belong to that step alone.
void TstFrmPurOrder::loadedContractCannotBeSavedAgainButVoids()
{
    fillHeader();
    enterLine(1, QStringLiteral("ztls"), QStringLiteral("2"), QStringLiteral("5"));
    {
        MsgBoxScript script;
        script.answer(MsgBoxResult::Ok);
        toolButton(m_form, QStringLiteral("存盘"))->trigger();
    }
    // The save cleared the form but kept number 1 in the box, so Enter loads the contract just
    // saved.
    QTest::keyClick(m_form->ID, Qt::Key_Return);
    // The header was typed with 华东; after loading, the name is the one in the vendor's own record.
    QCOMPARE(m_form->VencherName->text(), QStringLiteral("华东机电公司"));
    // Loading joins specification and unit with a backslash, whereas picking a product while
    // typing joins them with a slash. Code that compares or splits this cell has to allow for
    // both.
    QCOMPARE(m_form->Msg_Detail->TextMatrix(1, 2), QStringLiteral("M6\\盒"));
    QCOMPARE(m_form->Msg_Detail->Rows(), 3);
    {
        MsgBoxScript script;
        script.answer(MsgBoxResult::Ok);
        toolButton(m_form, QStringLiteral("存盘"))->trigger();
        QCOMPARE(script.texts(), QStringList{"该单据已经存在请选择其他单据号!"});
    }
    {
        MsgBoxScript script;
        script.answer(MsgBoxResult::Cancel);
        toolButton(m_form, QStringLiteral("删除"))->trigger();
        QCOMPARE(script.texts(), QStringList{"您确信作废该单据！"});
        QCOMPARE(script.boxes()[0].buttons, MsgBoxButtons::OkCancel);
        QCOMPARE(script.boxes()[0].icon, MsgBoxIcon::None);
        // Cancel leaves the contract valid, flag Y. The same script then answers Ok, which turns
        // the flag to N: voiding marks the header row and does not delete it.
        QCOMPARE(m_set->scalar(QStringLiteral("SELECT flag FROM Proc_OrderFile")).toString(), QStringLiteral("Y"));
        script.answer(MsgBoxResult::Ok);
        toolButton(m_form, QStringLiteral("删除"))->trigger();
    }
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT flag FROM Proc_OrderFile")).toString(), QStringLiteral("N"));
    QCOMPARE(m_form->Msg_Detail->Rows(), 2);
    // The voided contract can still be loaded by its number, and Label14 then shows.
    QTest::keyClick(m_form->ID, Qt::Key_Return);
    QVERIFY(!m_form->Label14->isHidden());
    // Focusing the code box also starts a new contract. It gets number 2, because the voided
    // contract still holds number 1.
    focusIn(m_form->PurCode);
    QVERIFY(m_form->Label14->isHidden());
    QCOMPARE(m_form->ID->text(), QStringLiteral("2"));
}

// An empty purCode stands for a text that loads nothing. Leading digits are enough, so "2abc" and
// "2 or 1=1" both load contract 2, and 2.5 goes to its even neighbour 2. Text without leading
// digits, an unknown number and one too large to represent all end with an empty code box.
void TstFrmPurOrder::numberBoxLoading_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("purCode");
    QTest::newRow("number") << "2"
                            << "P24030002";
    QTest::newRow("digits then letters") << "2abc"
                                         << "P24030002";
    QTest::newRow("half to even") << "2.5"
                                  << "P24030002";
    QTest::newRow("hostile") << "2 or 1=1"
                             << "P24030002";
    QTest::newRow("no number") << "' or '1'='1"
                               << "";
    QTest::newRow("unknown number") << "7"
                                    << "";
    QTest::newRow("beyond any number") << "99999999999999999999999"
                                       << "";
}

void TstFrmPurOrder::numberBoxLoading()
{
    QFETCH(QString, text);
    QFETCH(QString, purCode);
    // Saves contracts 1 and 2. The form keeps its number after a save, so the focus at the start
    // of each round is what moves it on to the next one.
    for (int n = 1; n <= 2; ++n) {
        focusIn(m_form->ID);
        fillHeader();
        enterLine(1, QStringLiteral("ztls"), QStringLiteral("2"), QString::number(n));
        MsgBoxScript script;
        script.answer(MsgBoxResult::Ok);
        toolButton(m_form, QStringLiteral("存盘"))->trigger();
    }
    // A marker that tells the outcomes apart: a successful load replaces 13 with the stored rate
    // 17, a failed one leaves 13 standing. Likewise the grid has three rows with the one line
    // loaded and two when empty.
    m_form->TxtRate->setText(QStringLiteral("13"));
    m_form->ID->setText(text);
    QTest::keyClick(m_form->ID, Qt::Key_Return);
    QCOMPARE(m_form->PurCode->text(), purCode);
    QCOMPARE(m_form->Msg_Detail->Rows(), purCode.isEmpty() ? 2 : 3);
    QCOMPARE(m_form->TxtRate->text(), purCode.isEmpty() ? QStringLiteral("13") : QStringLiteral("17"));
    QCOMPARE(m_form->DTPicker1->date(), QDate(2024, 3, 15));
}

// A receipt blocks the void through its contract code alone. The one inserted here lies in period
// 5, not in the contract's period 3, and carries flag N, yet it still counts.
void TstFrmPurOrder::voidRefusedWhileAReceiptNamesIt()
{
    fillHeader();
    enterLine(1, QStringLiteral("ztls"), QStringLiteral("2"), QStringLiteral("5"));
    MsgBoxScript script;
    script.answer(MsgBoxResult::Ok);
    toolButton(m_form, QStringLiteral("存盘"))->trigger();
    m_set->exec(
        QStringLiteral("INSERT INTO Inv_InFile (iyear, iperiod, numid, PurCode, flag) VALUES (2024, 5, 1, ?, 'N')"),
        {QStringLiteral("P24030001")});
    // Drops the box recorded by the save, so that the texts below are only those of the void. Two
    // answers are needed: one for the question and one for the refusal that follows it.
    script.clear();
    script.answer(MsgBoxResult::Ok);
    script.answer(MsgBoxResult::Ok);
    toolButton(m_form, QStringLiteral("删除"))->trigger();
    QCOMPARE(script.texts(), (QStringList{"您确信作废该单据！", "该单据已经产生帐务信息不能删除！"}));
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT flag FROM Proc_OrderFile")).toString(), QStringLiteral("Y"));
    // "删除" with an empty code box.
    m_form->PurCode->clear();
    script.clear();
    script.answer(MsgBoxResult::Ok);
    toolButton(m_form, QStringLiteral("删除"))->trigger();
    QCOMPARE(script.texts(), QStringList{"没有可删除的单据!"});
}

// In the keys, \b stands for the Backspace key. The cell column is compared only for number
// columns; for column 0 the test expects the product picked beforehand to stay. The price column
// rewrites 12.5 as 12.5000, while a quantity stays as typed.
void TstFrmPurOrder::lineEditingKeys_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<bool>("enter");
    QTest::addColumn<QString>("cell");
    QTest::addColumn<bool>("editorOpen");
    QTest::newRow("digits") << 4 << "25" << true << "25" << false;
    QTest::newRow("decimal point") << 4 << "2.5" << true << "2.5" << false;
    QTest::newRow("backspace") << 4 << "25\b" << true << "2" << false;
    QTest::newRow("no enter writes nothing") << 4 << "25" << false << "" << true;
    QTest::newRow("letters read as 0") << 4 << "abc" << true << "0" << false;
    QTest::newRow("negative") << 4 << "-3" << true << "-3" << false;
    QTest::newRow("price four decimals") << 3 << "12.5" << true << "12.5000" << false;
    QTest::newRow("apostrophe looks nothing up") << 0 << "'Z" << false << "" << true;
}

void TstFrmPurOrder::lineEditingKeys()
{
    QFETCH(int, column);
    QFETCH(QString, keys);
    QFETCH(bool, enter);
    QFETCH(QString, cell);
    QFETCH(bool, editorOpen);
    FlexGrid *grid = m_form->Msg_Detail;
    typeInto(m_form, 1, 0, QStringLiteral("ztls"));
    // Empties the quantity so that the row without Enter can show that nothing was written: the
    // cell must still be blank while the editor stays open.
    grid->setTextMatrix(1, 4, QString());
    grid->setRow(1);
    grid->setCol(column);
    // Space opens the floating editor on the current cell. Column 0 has its own editor, Txt_Edit,
    // and the number columns share Tqty_Edit. The editor is emptied next so that only the keys of
    // the data row count.
    QTest::keyClick(grid, Qt::Key_Space);
    document::FloatingCellEditor *editor = column == 0 ? m_form->Txt_Edit : m_form->Tqty_Edit;
    editor->clear();
    for (QChar c : keys) {
        if (c == QLatin1Char('\b'))
            QTest::keyClick(editor, Qt::Key_Backspace);
        else
            QTest::keyClicks(editor, QString(c));
    }
    if (enter)
        QTest::keyClick(editor, Qt::Key_Return);
    if (column == 0) {
        QVERIFY(m_form->P_Vendor->isHidden());
        QCOMPARE(grid->TextMatrix(1, 0), QStringLiteral("A0001"));
    } else {
        QCOMPARE(grid->TextMatrix(1, column), cell);
    }
    QCOMPARE(editor->isVisible(), editorOpen);
}

// The panel opens while the mnemonic is being typed. Lower-case "zt" finds ZTLS, DZT and ZTDP, so
// the search ignores case and matches inside the mnemonic too.
void TstFrmPurOrder::productLookupPanel()
{
    FlexGrid *grid = m_form->Msg_Detail;
    grid->setRow(1);
    grid->setCol(0);
    QTest::keyClick(grid, Qt::Key_Space);
    QTest::keyClicks(m_form->Txt_Edit, QStringLiteral("zt"));
    QVERIFY(!m_form->P_Vendor->isHidden());
    QCOMPARE(m_form->MtrlHelp->Rows(), 5); // heading, three matches, an empty row
    QCOMPARE(m_form->MtrlHelp->TextMatrix(3, 0), QStringLiteral("A0003"));
    // Clicking the third match takes that product and its own price.
    m_form->MtrlHelp->setRow(3);
    // Sends the grid's signal directly instead of clicking at a pixel position, so the row set
    // just before decides which product is taken.
    emit m_form->MtrlHelp->Click();
    QCOMPARE(grid->TextMatrix(1, 0), QStringLiteral("A0003"));
    QCOMPARE(grid->TextMatrix(1, 3), QStringLiteral("0.4"));
    // Taking a product in the last line adds an empty line after it: heading, A0003 and a new row
    // 2, which the next step uses.
    QCOMPARE(grid->Rows(), 3);
    QVERIFY(m_form->P_Vendor->isHidden());

    // A digit or a Chinese character shows the empty panel and looks nothing up.
    grid->setRow(2);
    QTest::keyClick(grid, Qt::Key_Space);
    QTest::keyClicks(m_form->Txt_Edit, QStringLiteral("3"));
    QVERIFY(!m_form->P_Vendor->isHidden());
    QCOMPARE(m_form->MtrlHelp->Rows(), 2);
    // No match: the editor is emptied and the panel hidden.
    m_form->Txt_Edit->setText(QStringLiteral("QQ"));
    QVERIFY(m_form->P_Vendor->isHidden());
    QCOMPARE(m_form->Txt_Edit->text(), QString());
    // A click on the caption hides the panel.
    m_form->P_Vendor->show();
    QTest::mouseClick(m_form->Label11, Qt::LeftButton);
    QVERIFY(m_form->P_Vendor->isHidden());
}

// Three equal amounts split a freight of 10 into 3.33 each. The shares add up to 9.99, and the
// missing 0.01 is not put on any line.
void TstFrmPurOrder::freightShares()
{
    FlexGrid *grid = m_form->Msg_Detail;
    m_form->Text8->setText(QStringLiteral("10"));
    enterLine(1, QStringLiteral("ztls"), QStringLiteral("100"), QStringLiteral("1"));
    enterLine(2, QStringLiteral("dzt"), QStringLiteral("100"), QStringLiteral("1"));
    enterLine(3, QStringLiteral("ztdp"), QStringLiteral("100"), QStringLiteral("1"));
    QCOMPARE(grid->TextMatrix(1, 6), QStringLiteral("3.33"));
    QCOMPARE(grid->TextMatrix(2, 6), QStringLiteral("3.33"));
    QCOMPARE(grid->TextMatrix(3, 6), QStringLiteral("3.33"));
    // A new freight counts only after the next key in the number editor.
    m_form->Text8->setText(QStringLiteral("20"));
    QCOMPARE(grid->TextMatrix(1, 6), QStringLiteral("3.33"));
    grid->setRow(1);
    grid->setCol(4);
    QTest::keyClick(grid, Qt::Key_Space);
    // The letter changes no figure and Enter is not pressed, yet the key is enough to share the
    // freight again: 20 × 100 / 300 = 6.67.
    QTest::keyClicks(m_form->Tqty_Edit, QStringLiteral("x"));
    QCOMPARE(grid->TextMatrix(1, 6), QStringLiteral("6.67"));
}

// The button finds the receipt by the code in the contract's code box. An empty box opens nothing,
// and no contract row is needed in the database, since this test never saves one.
void TstFrmPurOrder::receiptButtonShowsTheContractsReceipt()
{
    registerPurchaseForms();
    FormRegistry &registry = FormRegistry::instance();
    m_form->PurCode->clear();
    QTest::mouseClick(m_form->Command1, Qt::LeftButton);
    QVERIFY(!registry.existing(QStringLiteral("FrminvOrder")));
    m_set->exec(QStringLiteral("INSERT INTO Inv_InFile (iyear, iperiod, numid, INVID, PurCode, VencherID, TUserName, "
                               "pctime) VALUES (2024, 2, 4, 'D24020004', 'P24030001', 'V31010001', '李四', "
                               "'2024-02-05')"));
    m_form->PurCode->setText(QStringLiteral("P24030001"));
    QTest::mouseClick(m_form->Command1, Qt::LeftButton);
    auto *receipt = qobject_cast<FrminvOrder *>(registry.existing(QStringLiteral("FrminvOrder")));
    QVERIFY(receipt);
    QCOMPARE(receipt->INVID->text(), QStringLiteral("D24020004"));
    // Opened this way the receipt is for viewing, so its Command3 and its add action are disabled.
    QVERIFY(!receipt->Command3->isEnabled());
    QVERIFY(!receipt->actionByKey(QStringLiteral("add"))->isEnabled());
    // A receipt that cannot be read is reported, and the contract stays usable.
    m_set->exec(m_set->backend() == Backend::PostgreSQL ? QStringLiteral("DROP TABLE Inv_InDetail CASCADE")
                                                        : QStringLiteral("DROP TABLE Inv_InDetail"));
    MsgBoxScript script;
    script.answer(MsgBoxResult::Ok);
    QTest::mouseClick(m_form->Command1, Qt::LeftButton);
    QCOMPARE(script.boxes().size(), 1);
    QVERIFY(m_form->Command1->isEnabled());
    // The registry is shared by all tests in the process, so a receipt window left in it would be
    // found by a later lookup.
    registry.unload(QStringLiteral("FrminvOrder"));
}

// GetpurOrder() loads a contract by its code for viewing. Unlike loading through the number box,
// it leaves the rate box alone, so 13 stays although 17 was saved, and it disables save and
// delete.
void TstFrmPurOrder::viewFromTheReceiptDisablesSaveAndDelete()
{
    fillHeader();
    enterLine(1, QStringLiteral("ztls"), QStringLiteral("2"), QStringLiteral("5"));
    {
        MsgBoxScript script;
        script.answer(MsgBoxResult::Ok);
        toolButton(m_form, QStringLiteral("存盘"))->trigger();
    }
    m_form->TxtRate->setText(QStringLiteral("13"));
    m_form->GetpurOrder(QStringLiteral("P24030001"));
    QCOMPARE(m_form->VencherID->text(), QStringLiteral("V31010001"));
    QCOMPARE(m_form->TxtRate->text(), QStringLiteral("13"));
    QVERIFY(!toolButton(m_form, QStringLiteral("存盘"))->isEnabled());
    QVERIFY(!toolButton(m_form, QStringLiteral("删除"))->isEnabled());
}

void TstFrmPurOrder::shortcutsAskTheTargetsRight_data()
{
    QTest::addColumn<QString>("account");
    QTest::addColumn<bool>("opens");
    QTest::newRow("admin") << "admin" << true;
    QTest::newRow("clerk without the right") << "clerk" << false;
}

// Opening the vendor window depends on the account's right to that window, not on the right to
// this form. For admin no answer is queued and no box may appear; the clerk, who is given no right
// here, gets one refusal and no window. When it opens, the window must already show the vendor
// whose code stands on the contract.
void TstFrmPurOrder::shortcutsAskTheTargetsRight()
{
    QFETCH(QString, account);
    QFETCH(bool, opens);
    PubVar.LoginAccount = account;
    PubVar.SystemName = QStringLiteral("进销存管理");
    masterdata::registerMasterDataForms();
    m_form->VencherID->setText(QStringLiteral("V31010001"));
    MsgBoxScript script;
    if (!opens)
        script.answer(MsgBoxResult::Ok);
    QTest::mouseClick(m_form->Command2, Qt::LeftButton);
    auto *vendor =
        qobject_cast<masterdata::FrmVendMGT *>(FormRegistry::instance().existing(QStringLiteral("FrmVendMGT")));
    QCOMPARE(vendor != nullptr, opens);
    if (vendor)
        QCOMPARE(vendor->VencherName->text(), QStringLiteral("华东机电公司"));
    QCOMPARE(script.texts(), opens ? QStringList{} : QStringList{"您没有该模块的使用权限！"});
    FormRegistry::instance().unload(QStringLiteral("FrmVendMGT"));
}

// The contract is complete, so the visible list is the only thing that can stop the save. It has
// to stop it silently: no answer is queued, no box may be recorded and no header written.
void TstFrmPurOrder::saveDoesNothingWhileTheListIsShown()
{
    fillHeader();
    enterLine(1, QStringLiteral("ztls"), QStringLiteral("2"), QStringLiteral("5"));
    m_form->MsgFind->show();
    MsgBoxScript script;
    toolButton(m_form, QStringLiteral("存盘"))->trigger();
    QVERIFY(script.boxes().isEmpty());
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT count(*) FROM Proc_OrderFile")).toInt(), 0);
}

// Gives the list a row holding number 1 and double-clicks it through the signal. The list stays
// open, the close action keeps its caption 返回 and the typed vendor is still there, so no contract
// was loaded over it.
void TstFrmPurOrder::listDoubleClickHasNoEffect()
{
    fillHeader();
    FlexGrid *list = m_form->MsgFind;
    list->setRows(3);
    list->setTextMatrix(1, 0, QStringLiteral("1"));
    list->show();
    m_form->closeAction()->setText(QStringLiteral("返回"));
    list->setRow(1);
    emit list->DblClick();
    QVERIFY(!list->isHidden());
    QCOMPARE(m_form->closeAction()->text(), QStringLiteral("返回"));
    QCOMPARE(m_form->VencherID->text(), QStringLiteral("V31010001"));
}

// Supplies main() with the QApplication that widgets need. The moc file is included below because
// the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TstFrmPurOrder)
#include "tst_frmpurorder.moc"
