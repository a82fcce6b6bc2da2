/*
 * Drives the stock-in receipt form through its boxes, grids, keys and toolbar, and checks both
 * what the form shows and what reaches the tables. Each test gets a new account set and a new
 * form, so receipt numbers start at 1 unless the test saves receipts itself. Most tests follow the
 * same path: pick a contract, take lines from it, save, load by number, then post or void. Message
 * boxes are answered from a MsgBoxScript, whose answers have to be queued before the click that
 * raises the boxes and in the order the boxes appear. Stored rows are read back through the
 * receipt store, the fixture or direct SQL, so a form that merely looks right does not pass.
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

#include "client/masterdata/frmvendmgt.h"
#include "client/masterdata/masterdata_forms.h"
#include "client/document/floatingcelleditor.h"
#include "client/purchase/frminvorder.h"
#include "client/purchase/frmpurorder.h"
#include "client/document/lookuppanel.h"
#include "client/purchase/purchaseforms.h"
#include "client/purchase/receipt_store.h"
#include "client/query/searchexchange.h"
#include "client/shell/procedures/pubvar.h"
#include "navbutton/navorelbutton.h"
#include "platform/ui/flexgrid.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/testing/msgboxscript.h"
#include "receipt_fixture.h"
#include "schema/testing/testaccountset.h"
#include "client/document/tests/warehouse_note_testing.h"

#include <memory>

using namespace documenttesting;
using shell::PubVar;

using namespace purchase;

using namespace receiptfixture;
using namespace warehousenotetesting;

namespace {

const QString kCaption = QStringLiteral("入库单");
// These two codes equal the default arguments of receiptHeader(), so a receipt made without naming
// them is against the same contract and vendor.
const QString kVendor = QStringLiteral("V01010001");
const QString kContract = QStringLiteral("P26030001");
// Shown when a save lacks a warehouse, type, contract or line, and also when a posting finds no
// warehouse selected.
const QString kIncomplete = QStringLiteral("信息不全不能保存！");

// The receipt form with its list query open to the test.
class ReceiptForm : public FrminvOrder {
public:
    using query::ToolbarForm::ShowList;
};

} // namespace

class TstFrminvOrder : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls init() and cleanup() around every test function, and for a data-driven one
    // around every row, so no row sees the receipts of another.
    void init();
    void cleanup();

    void loadsItsDefaults();
    void numberAndCodeBoxesStartANewReceipt();
    void contractLookupListsOpenContractsOnce();
    void linesAreTakenFromTheContract();
    void quantityEditor_data();
    void quantityEditor();
    void savesAndStartsTheNext();
    void saveRefusals_data();
    void saveRefusals();
    void quantityBeyondTheBoundIsRefused_data();
    void quantityBeyondTheBoundIsRefused();
    void voiding_data();
    void voiding();
    void loadingShowsStateOfTheReceipt_data();
    void loadingShowsStateOfTheReceipt();
    void postsTheLoadedReceipt();
    void postsTheStoredReceiptWhateverTheFormShows();
    void newReceiptIsTheOperators();
    void warehouseNoLongerListedIsNeverPostedInto();
    void contractFormShowsItsReceipt();
    void listedReceiptLoadsOnDoubleClick();
    void buttonsOpenContractAndVendor();

private:
    // Takes the contract line of prdCode into the given grid row. The form must hold a contract
    // code already and the row must exist, at the latest as the empty entry row.
    void pickLine(int row, const QString &prdCode);
    // A new receipt of warehouse "01-总库" against the contract with lines P1 and P2.
    void enterReceipt();

    std::unique_ptr<TestAccountSet> m_set;
    // A plain pointer that the test owns; cleanup() deletes it.
    ReceiptForm *m_form = nullptr;
    // The id of warehouse 01, under which stock() finds the balances.
    qint64 m_warehouse = 0;
};

void TstFrminvOrder::init()
{
    m_set = std::make_unique<TestAccountSet>();
    // The session has to start before the form is made, because the form shows the working date
    // and the operator as soon as it is open.
    startSession(m_set->connString(), 2026, 3, QStringLiteral("2026-03-15"));
    m_warehouse = addNoteBasics(*m_set);
    addVendor(*m_set, kVendor, QStringLiteral("华东机电"));
    // The typed null QVariant is valid, so addProduct() stores NULL and not its default G-P3. P3
    // is therefore the one product without a size, which saveRefusals() needs.
    addProduct(*m_set, QStringLiteral("P3"), QStringLiteral("螺母"), QVariant(QMetaType::fromType<QString>()),
               QStringLiteral("个"));
    // The open contract: its three lines keep the default flag N. The quantities differ, so a
    // check on 100, 2.5 or 7 also tells which line was taken.
    addContract(*m_set, kContract, kVendor,
                {{QStringLiteral("P1"), 100}, {QStringLiteral("P2"), 2.5}, {QStringLiteral("P3"), 7}});
    // The complete contract: both lines carry Y, so the lookup of open contracts leaves it out,
    // while its code can still be typed by hand.
    addContract(*m_set, QStringLiteral("P26030002"), kVendor,
                {{QStringLiteral("P1"), 10, QStringLiteral("Y")}, {QStringLiteral("P2"), 10, QStringLiteral("Y")}});
    // Made after the rows above, since the test of the defaults expects both warehouses in the
    // list without any further step.
    m_form = new ReceiptForm;
    m_form->show();
}

void TstFrminvOrder::cleanup()
{
    // The form goes before the account set, so that it never outlives the database it works on.
    delete m_form;
    m_form = nullptr;
    m_set.reset();
}

void TstFrminvOrder::pickLine(int row, const QString &prdCode)
{
    FlexGrid *grid = m_form->Msg_Detail;
    grid->setRow(row);
    // Enter opens the list of contract lines from the product column; from column 2, for example,
    // it opens nothing.
    grid->setCol(0);
    QTest::keyClick(grid, Qt::Key_Return);
    FlexGrid *help = m_form->MtrlHelp;
    // Row 0 is the heading. The list ends with an empty row, which matches no product code.
    for (int r = 1; r < help->Rows(); ++r) {
        if (help->TextMatrix(r, 0) == prdCode) {
            help->setRow(r);
            // The click takes whichever row is current, so setRow() has to come first.
            emit help->Click();
            return;
        }
    }
    // QFAIL marks the test as failed but leaves only this function; the caller runs on with the
    // row unfilled, so later failures of the same test may just follow from this one.
    QFAIL("the contract line is not listed");
}

void TstFrminvOrder::enterReceipt()
{
    // Entering the number box starts a new receipt and empties contract, receiver and lines. It
    // has to come first or it would wipe the entries below.
    focusIn(m_form->ID);
    m_form->Combo1->setCurrentIndex(m_form->Combo1->findText(QStringLiteral("01-总库")));
    m_form->Combo2->setCurrentIndex(m_form->Combo2->findText(QStringLiteral("采购入库")));
    // Apostrophe, dashes and equals sign are ordinary characters of a name here;
    // savesAndStartsTheNext() expects them back from the database exactly as entered.
    m_form->RKMan->setText(QStringLiteral("O'Brien -- 1 or 1=1"));
    m_form->remark->setPlainText(QStringLiteral("第一批"));
    // The contract comes before the lines: without its code the line list does not open, and a
    // changed code empties the grid.
    pickSource(m_form, kContract);
    // Each pick into the entry row adds a new empty row below, which is why row 2 is there for the
    // second pick. The lines arrive with the contract's quantities, 100 and 2.5.
    pickLine(1, QStringLiteral("P1"));
    pickLine(2, QStringLiteral("P2"));
    // P1 goes from 100 to 40 while P2 keeps 2.5, so a saved receipt shows both a typed quantity
    // and one taken over from the contract.
    typeInto(m_form, 1, 4, QStringLiteral("40"));
}

void TstFrminvOrder::loadsItsDefaults()
{
    QCOMPARE(m_form->objectName(), QStringLiteral("FrminvOrder"));
    QCOMPARE(m_form->windowTitle(), kCaption);
    QCOMPARE(m_form->DTPicker1->date(), QDate(2026, 3, 15));
    QCOMPARE(m_form->TUserName->text(), QStringLiteral("张三"));
    QCOMPARE(m_form->Combo1->count(), 2);
    QCOMPARE(m_form->Combo1->itemText(0), QStringLiteral("01-总库"));
    // The entry carries the warehouse id as its data, while its text is only the code and the
    // name.
    QCOMPARE(m_form->Combo1->itemData(0).toLongLong(), m_warehouse);
    QVERIFY(m_form->Combo2->findText(QStringLiteral("采购入库")) >= 0);
    // No warehouse is preselected. The operator has to choose one, and a save without a choice is
    // refused.
    QCOMPARE(m_form->Combo1->currentIndex(), -1);
    QVERIFY(!m_form->Combo1->isEditable());
    QVERIFY(m_form->Picture2->isHidden());
    QVERIFY(m_form->Label14->isHidden());
    QVERIFY(m_form->Command3->isHidden());
    QVERIFY(m_form->VencherID->isHidden());
    QCOMPARE(m_form->Label10->text(), QString());
    // The heading and one empty entry row: this is what an empty grid looks like in all the tests
    // below.
    QCOMPARE(m_form->Msg_Detail->Rows(), 2);
    QCOMPARE(m_form->Msg_Detail->Cols(), 5);
    QCOMPARE(m_form->Msg_Detail->TextMatrix(0, 4).trimmed(), QStringLiteral("数量"));
    // The widgets are looked up by object name, and the name doubles as the failure message, so a
    // missing one is named in the output.
    for (const char *name : {"Picture1", "Frame1", "Frame2", "P_Vendor", "Label11", "MtrlHelp", "Tqty_Edit",
                             "NavorelButton1", "Picture2", "Label2", "MSFlexGrid1", "Label3", "Label10", "remark"})
        QVERIFY2(m_form->findChild<QWidget *>(QLatin1String(name)), name);
    QCOMPARE(m_form->Command1->text(), QStringLiteral("查看合同"));
    QCOMPARE(m_form->Command2->text(), QStringLiteral("供应商"));
    QCOMPARE(m_form->Command3->text(), QStringLiteral("记账"));
    QCOMPARE(m_form->Label3->text(), QStringLiteral("记账人"));
}

void TstFrminvOrder::numberAndCodeBoxesStartANewReceipt()
{
    // Number 11 is taken, so the next receipt must get 12, one above the highest and not the first
    // gap.
    addReceipt(*m_set, receiptHeader(11), {{QStringLiteral("P1"), 1}});
    // From here the form is brought into the state of a loaded void receipt, with filled boxes,
    // locked controls and the stamp visible, so that each part of the reset has something to undo.
    m_form->Combo1->setCurrentIndex(1);
    m_form->Combo2->setCurrentIndex(0);
    m_form->RKMan->setText(QStringLiteral("王五"));
    m_form->PurCode->setText(kContract);
    m_form->lockctr();
    m_form->Label14->show();
    focusIn(m_form->ID);
    QCOMPARE(m_form->ID->text(), QStringLiteral("12"));
    QCOMPARE(m_form->INVID->text(), QStringLiteral("D26030012"));
    QCOMPARE(m_form->RKMan->text(), QString());
    QCOMPARE(m_form->PurCode->text(), QString());
    QVERIFY(m_form->Label14->isHidden());
    QVERIFY(m_form->PurCode->isEnabled());
    QVERIFY(m_form->Msg_Detail->isEnabled());
    // Date, maker and the two selections stay.
    QCOMPARE(m_form->Combo1->currentIndex(), 1);
    QCOMPARE(m_form->Combo2->currentIndex(), 0);
    QCOMPARE(m_form->TUserName->text(), QStringLiteral("张三"));

    // The code box starts a new receipt too, and so does a click in the number box.
    m_form->RKMan->setText(QStringLiteral("王五"));
    // The receiver serves as the marker: it was filled just before, and finding it empty shows
    // that a new receipt was started.
    focusIn(m_form->INVID);
    QCOMPARE(m_form->RKMan->text(), QString());
    m_form->RKMan->setText(QStringLiteral("王五"));
    // The number box already belongs to a started receipt; the click must start another one all
    // the same.
    QTest::mouseClick(m_form->ID, Qt::LeftButton);
    QCOMPARE(m_form->RKMan->text(), QString());
    // The apostrophe types into the receipt's number box.
    m_form->ID->clear();
    QTest::keyClicks(m_form->ID, QStringLiteral("1'2"));
    QCOMPARE(m_form->ID->text(), QStringLiteral("1'2"));
}

void TstFrminvOrder::contractLookupListsOpenContractsOnce()
{
    // The lookup panel opens from the button's own Click signal, emitted here directly instead of
    // through the mouse.
    emit m_form->NavorelButton1->Click();
    QVERIFY(!m_form->Picture2->isHidden());
    FlexGrid *list = m_form->MSFlexGrid1;
    QCOMPARE(list->Rows(), 3); // heading, the one open contract, an empty row
    QCOMPARE(list->TextMatrix(1, 0), QStringLiteral("2026-03-02"));
    QCOMPARE(list->TextMatrix(1, 1), kContract);
    QCOMPARE(list->TextMatrix(1, 2), kVendor);
    QCOMPARE(list->TextMatrix(1, 3), QStringLiteral("华东机电"));
    // The empty row picks nothing.
    list->setRow(2);
    // The panel has to stay open and the contract box empty, because the last row holds no code to
    // take over.
    emit list->Click();
    QVERIFY(!m_form->Picture2->isHidden());
    QCOMPARE(m_form->PurCode->text(), QString());

    pickSource(m_form, kContract);
    QVERIFY(m_form->Picture2->isHidden());
    QCOMPARE(m_form->PurCode->text(), kContract);
    QCOMPARE(m_form->VencherID->text(), kVendor);
    // A line in the grid is needed to tell the next two cases apart: three rows mean it was kept,
    // two that it was cleared.
    pickLine(1, QStringLiteral("P1"));
    QCOMPARE(m_form->Msg_Detail->Rows(), 3);
    // The same contract again keeps the lines; a code typed by hand clears them and keeps the vendor.
    pickSource(m_form, kContract);
    QCOMPARE(m_form->Msg_Detail->Rows(), 3);
    // Setting the text stands for typing. The lines belong to the former contract and must go, but
    // no vendor is looked up for a typed code, so the box keeps the one picked before.
    m_form->PurCode->setText(QStringLiteral("P26030002"));
    QCOMPARE(m_form->Msg_Detail->Rows(), 2);
    QCOMPARE(m_form->VencherID->text(), kVendor);
}

void TstFrminvOrder::linesAreTakenFromTheContract()
{
    FlexGrid *grid = m_form->Msg_Detail;
    // Without a contract code the keys list nothing.
    grid->setRow(1);
    grid->setCol(0);
    // Enter, F1 and the menu key all open the list of contract lines; this test uses each of them
    // once.
    QTest::keyClick(grid, Qt::Key_Return);
    QVERIFY(m_form->P_Vendor->isHidden());

    // A contract whose lines are all complete still lists them, typed by hand.
    m_form->PurCode->setText(QStringLiteral("P26030002"));
    QTest::keyClick(grid, Qt::Key_F1);
    QVERIFY(!m_form->P_Vendor->isHidden());
    // Heading, the two lines of this contract and an empty row. The list takes every line whatever
    // its flag, unlike the lookup of contracts.
    QCOMPARE(m_form->MtrlHelp->Rows(), 4);
    m_form->P_Vendor->hide();

    // The new code empties the grid, so the cell is set again before the key is sent.
    m_form->PurCode->setText(kContract);
    grid->setRow(1);
    grid->setCol(0);
    QTest::keyClick(grid, Qt::Key_Menu);
    QVERIFY(!m_form->P_Vendor->isHidden());
    // Heading, three lines and the empty row.
    QCOMPARE(m_form->MtrlHelp->Rows(), 5);
    // Row 2 is P2, the second line of the contract; all five cells of the grid row must be filled
    // from it.
    m_form->MtrlHelp->setRow(2);
    emit m_form->MtrlHelp->Click();
    QVERIFY(m_form->P_Vendor->isHidden());
    QCOMPARE(grid->TextMatrix(1, 0), QStringLiteral("P2"));
    QCOMPARE(grid->TextMatrix(1, 1), QStringLiteral("垫片"));
    QCOMPARE(grid->TextMatrix(1, 2), QStringLiteral("8mm"));
    QCOMPARE(grid->TextMatrix(1, 3), QStringLiteral("袋"));
    // The contracted quantity is offered as the receipt's quantity and can be overtyped
    // afterwards.
    QCOMPARE(grid->TextMatrix(1, 4), QStringLiteral("2.5"));
    // The pick filled the entry row, so a new empty one was added: heading, P2, entry row.
    QCOMPARE(grid->Rows(), 3);
    // A line picked into a filled row replaces it; the entry row stays the only empty one.
    pickLine(1, QStringLiteral("P1"));
    QCOMPARE(grid->TextMatrix(1, 0), QStringLiteral("P1"));
    QCOMPARE(grid->TextMatrix(1, 4), QStringLiteral("100"));
    // Still three rows, because replacing a filled row adds no second entry row.
    QCOMPARE(grid->Rows(), 3);
    // Enter on another column lists nothing.
    grid->setRow(2);
    grid->setCol(2);
    QTest::keyClick(grid, Qt::Key_Return);
    QVERIFY(m_form->P_Vendor->isHidden());
}

void TstFrminvOrder::quantityEditor_data()
{
    // What is typed into the editor, and the text the cell holds after Enter. The contract's
    // quantity of 100 sets no limit, and a negative quantity is taken as it is.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("cell");
    QTest::newRow("above the contract") << "150"
                                        << "150";
    QTest::newRow("a return") << "-5"
                              << "-5";
    // The editor reads the number at the start of the text and drops the rest: "2.5kg" gives 2.5,
    // and "abc", which starts with no number, gives 0.
    QTest::newRow("no number") << "abc"
                               << "0";
    QTest::newRow("number then text") << "2.5kg"
                                      << "2.5";
}

void TstFrminvOrder::quantityEditor()
{
    QFETCH(QString, typed);
    QFETCH(QString, cell);
    pickSource(m_form, kContract);
    // The row needs a product first, since a quantity is written only into a row that has one.
    pickLine(1, QStringLiteral("P1"));
    typeInto(m_form, 1, 4, typed);
    QCOMPARE(m_form->Msg_Detail->TextMatrix(1, 4), cell);
    QVERIFY(m_form->Tqty_Edit->isHidden());

    // Enter over the entry row, which holds no product, writes nothing.
    typeInto(m_form, 2, 4, QStringLiteral("9"));
    QCOMPARE(m_form->Msg_Detail->TextMatrix(2, 4), QString());
}

void TstFrminvOrder::savesAndStartsTheNext()
{
    enterReceipt();
    const QDate date(2026, 3, 9);
    // A day other than the session's 15th, so that the checks can tell the chosen date from the
    // default, both in the stored receipt and in the form afterwards.
    m_form->DTPicker1->setDate(date);
    saveOk(m_form);
    // The account set held no receipt, so the form gave this one number 1.
    const std::optional<StoredReceipt> r = loadReceipt(m_set->connString(), 2026, 3, 1);
    QVERIFY(r);
    QCOMPARE(r->header.invId, QStringLiteral("D26030001"));
    QCOMPARE(r->header.purCode, kContract);
    QCOMPARE(r->header.vencherId, kVendor);
    QCOMPARE(r->header.invName, QStringLiteral("01-总库"));
    QCOMPARE(r->header.invClass, QStringLiteral("采购入库"));
    QCOMPARE(r->header.rkMan, QStringLiteral("O'Brien -- 1 or 1=1"));
    QCOMPARE(r->header.pctime, QStringLiteral("2026-03-09"));
    QCOMPARE(r->header.tUserName, QStringLiteral("张三"));
    const QList<StoredReceiptLine> lines = receiptLines(m_set->connString(), r->id);
    QCOMPARE(lines.size(), 2);
    // 40 was typed over the contract's 100, and 2.5 came from the contract untouched.
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT qty FROM Inv_InDetail WHERE PrdCode = 'P1'")).toDouble(), 40.0);
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT qty FROM Inv_InDetail WHERE PrdCode = 'P2'")).toDouble(), 2.5);

    // The next receipt starts at once, with date, maker, warehouse and type kept.
    QCOMPARE(m_form->ID->text(), QStringLiteral("2"));
    // The code follows the number, so both boxes have to move on together.
    QCOMPARE(m_form->INVID->text(), QStringLiteral("D26030002"));
    QCOMPARE(m_form->PurCode->text(), QString());
    QCOMPARE(m_form->RKMan->text(), QString());
    QCOMPARE(m_form->remark->toPlainText(), QString());
    QCOMPARE(m_form->Msg_Detail->Rows(), 2);
    QCOMPARE(m_form->DTPicker1->date(), date);
    QCOMPARE(m_form->Combo1->currentText(), QStringLiteral("01-总库"));
    QCOMPARE(m_form->Combo2->currentText(), QStringLiteral("采购入库"));
}

void TstFrminvOrder::saveRefusals_data()
{
    // The fault names the branch of saveRefusals() that spoils a complete receipt in one way.
    // formTitle tells whether the box bears the form's caption or the program's title. Row and
    // column give the cell the cursor must jump to, with -1 where the cursor is not checked.
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("formTitle");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::newRow("only the entry row") << "no line" << kIncomplete << true << -1 << -1;
    QTest::newRow("no warehouse") << "no warehouse" << kIncomplete << true << -1 << -1;
    QTest::newRow("no receipt type") << "no type" << kIncomplete << true << -1 << -1;
    QTest::newRow("no contract code") << "no contract" << kIncomplete << true << -1 << -1;
    // The message names the later row first, then the row it repeats. Rows count from 1, as the
    // heading is row 0.
    QTest::newRow("same product in rows 2 and 4, blanks around")
        << "duplicate" << QStringLiteral("第4行和第2行重复！") << false << -1 << -1;
    // Column 2 is the size counted from 0, with the product code as column 0, so the message and
    // the grid's own index agree.
    QTest::newRow("product without size") << "no size" << QStringLiteral("第3行,第2列输入不完整！") << false << 3 << 2;
    QTest::newRow("number taken") << "taken" << QStringLiteral("该单据已经存在请选择其他单据号!") << true << -1 << -1;
    // With 12 still free, "12abc" passes the test for a taken number and ends in the general
    // message; the last row of this table has 12 taken and gets the other one.
    QTest::newRow("number with letters") << "letters"
                                         << QStringLiteral("未名错误请检查单据是否完整或者数据库连接是否正常！") << true
                                         << -1 << -1;
    // The free-number test reads "12abc" as 12, as the contract does.
    QTest::newRow("taken number with letters")
        << "taken letters" << QStringLiteral("该单据已经存在请选择其他单据号!") << true << -1 << -1;
}

void TstFrminvOrder::saveRefusals()
{
    QFETCH(QString, fault);
    QFETCH(QString, message);
    QFETCH(bool, formTitle);
    QFETCH(int, row);
    QFETCH(int, column);
    // Every case starts from a receipt that could be saved, so the one change made below is the
    // only reason for the refusal.
    enterReceipt();
    FlexGrid *grid = m_form->Msg_Detail;
    if (fault == QLatin1String("no line")) {
        // Shrinking to the heading drops both lines, and growing again brings back an empty entry
        // row.
        grid->setRows(1);
        grid->setRows(2);
    } else if (fault == QLatin1String("no warehouse")) {
        m_form->Combo1->setCurrentIndex(-1);
    } else if (fault == QLatin1String("no type")) {
        m_form->Combo2->setCurrentIndex(-1);
    } else if (fault == QLatin1String("no contract")) {
        // Emptying the contract code empties the grid; a complete line is put back by hand.
        m_form->PurCode->clear();
        // Heading, one line and the entry row. All five cells of the line are filled, which leaves
        // the missing contract as the only gap.
        grid->setRows(3);
        for (int c = 0; c < 5; ++c)
            grid->setTextMatrix(1, c, QStringLiteral("1"));
    } else if (fault == QLatin1String("duplicate")) {
        pickLine(3, QStringLiteral("P3"));
        // P3 has no size and would be refused for that, so the cell is filled to let the check
        // reach the duplicate.
        grid->setTextMatrix(3, 2, QStringLiteral("无"));
        // Row 4 was the entry row. It is about to be filled with a copy of row 2, so a fifth row
        // is added to keep an empty one at the end.
        grid->setRows(grid->Rows() + 1);
        const int fourth = 4;
        for (int c = 0; c < 5; ++c)
            grid->setTextMatrix(fourth, c, grid->TextMatrix(2, c));
        // The blanks around P2 must not make it a different product; the comparison has to ignore
        // them.
        grid->setTextMatrix(fourth, 0, QStringLiteral(" P2 "));
    } else if (fault == QLatin1String("no size")) {
        pickLine(3, QStringLiteral("P3"));
    } else if (fault == QLatin1String("taken")) {
        // The form gave out number 1 before this receipt was stored, just as if another desk had
        // saved first. The product P9 keeps its line apart from those of the refused receipt in
        // the count below.
        addReceipt(*m_set, receiptHeader(1), {{QStringLiteral("P9"), 1}});
    } else if (fault == QLatin1String("letters")) {
        m_form->ID->setText(QStringLiteral("12abc"));
    } else if (fault == QLatin1String("taken letters")) {
        addReceipt(*m_set, receiptHeader(12), {{QStringLiteral("P9"), 1}});
        m_form->ID->setText(QStringLiteral("12abc"));
    }
    // Counted after the setup, because two of the cases store a receipt of their own.
    const int headers = m_set->scalar(QStringLiteral("SELECT count(*) FROM Inv_InFile")).toInt();
    // The cursor is parked in cell 1,1, so finding it at 3,2 afterwards proves that the refusal
    // moved it there.
    grid->setRow(1);
    grid->setCol(1);

    MsgBoxScript script;
    script.answer(MsgBoxResult::Ok);
    toolButton(m_form, QStringLiteral("存盘"))->trigger();
    QCOMPARE(script.texts(), QStringList{message});
    // The refusals that point at grid rows come under the program's title, the others under the
    // form's caption.
    QCOMPARE(script.boxes().at(0).title, formTitle ? kCaption : programTitle());
    QCOMPARE(script.boxes().at(0).icon, MsgBoxIcon::Information);
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT count(*) FROM Inv_InFile")).toInt(), headers);
    // Lines of the refused receipt would carry other products than P9, so none may be found, not
    // even after a failure halfway through the save.
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT count(*) FROM Inv_InDetail WHERE PrdCode <> 'P9'")).toInt(), 0);
    if (row >= 0) {
        QCOMPARE(grid->Row(), row);
        QCOMPARE(grid->Col(), column);
    }
    // The entries stay for correction.
    QCOMPARE(m_form->RKMan->text(), QStringLiteral("O'Brien -- 1 or 1=1"));
}

void TstFrminvOrder::quantityBeyondTheBoundIsRefused_data()
{
    // Two receipts of 1.7e308 made a stock inf for good; the posting refuses such a balance, and the
    // save must not even store the receipt. Typed text that holds no number still reads as 0.
    QTest::addColumn<bool>("typed"); // through the quantity editor, else the contract line's quantity
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<QVariant>("stored"); // invalid: refused
    // 1.7e308 still fits into a double, but adding it to itself gives infinity.
    QTest::newRow("largest double") << true << "1.7e308" << QVariant();
    QTest::newRow("negative largest double") << true << "-1.7e308" << QVariant();
    // The largest double is about 1.8e308, so 1e400 has no finite value. It must be refused as too
    // large and not be read as 0 like text without a number.
    QTest::newRow("past the double range") << true << "1e400" << QVariant();
    QTest::newRow("negative past the double range") << true << "-1e400" << QVariant();
    QTest::newRow("past the bound") << true << "1e13" << QVariant();
    // Here the quantity never passes through the editor, so the save itself has to test the bound.
    QTest::newRow("contract line of the largest double") << false << "1.7e308" << QVariant();
    // A valid QVariant means the receipt is saved, also when it holds 0. Words that a number
    // parser might accept as special values count as text without a number.
    QTest::newRow("not a number") << true << "nan" << QVariant(0.0);
    QTest::newRow("infinity spelt out") << true << "inf" << QVariant(0.0);
    // The bound belongs to the allowed range on either side of zero: 1e12 and -1e12 are stored,
    // 1e13 is not.
    QTest::newRow("the bound") << true << "1e12" << QVariant(1e12);
    QTest::newRow("negative bound") << true << "-1e12" << QVariant(-1e12);
    QTest::newRow("ordinary") << true << "40" << QVariant(40.0);
}

void TstFrminvOrder::quantityBeyondTheBoundIsRefused()
{
    QFETCH(bool, typed);
    QFETCH(QString, quantity);
    QFETCH(QVariant, stored);
    // The contract is changed before the line is picked, because the pick copies the quantity into
    // the grid.
    if (!typed)
        m_set->exec(QStringLiteral("UPDATE Proc_OrderDetail SET Num = ? WHERE PrdCode = 'P1'"), {quantity.toDouble()});
    enterReceipt();
    // enterReceipt() left 40 in the row. Picking P1 into it once more replaces that with the
    // contract's quantity, without any typing.
    if (typed)
        typeInto(m_form, 1, 4, quantity);
    else
        pickLine(1, QStringLiteral("P1"));
    FlexGrid *grid = m_form->Msg_Detail;
    // Away from the quantity of row 1, so that the jump to the faulty cell can be seen.
    grid->setRow(2);
    grid->setCol(1);
    MsgBoxScript script;
    script.answer(MsgBoxResult::Ok);
    toolButton(m_form, QStringLiteral("存盘"))->trigger();
    // Tests whether a value is present, not whether it is zero; the rows that expect 0.0 take this
    // branch too.
    if (stored.isValid()) {
        QCOMPARE(script.texts(), QStringList{"信息成功保存！"});
        QCOMPARE(m_set->scalar(QStringLiteral("SELECT qty FROM Inv_InDetail WHERE PrdCode = 'P1'")).toDouble(),
                 stored.toDouble());
        return;
    }
    QCOMPARE(script.texts(), QStringList{"未名错误请检查单据是否完整或者数据库连接是否正常！"});
    QCOMPARE(script.boxes().at(0).title, kCaption);
    // Neither header nor lines may remain, although the second line of the receipt was in order.
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT count(*) FROM Inv_InFile")).toInt(), 0);
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT count(*) FROM Inv_InDetail")).toInt(), 0);
    // The cursor stands on the quantity of P1, the cell that has to be corrected.
    QCOMPARE(grid->Row(), 1);
    QCOMPARE(grid->Col(), 4);
    // A successful save would have emptied this box for the next receipt; a refused one keeps the
    // entries.
    QCOMPARE(m_form->PurCode->text(), kContract);
}

void TstFrminvOrder::voiding_data()
{
    // The boxes are listed in the order they appear. A single text means that the question was
    // declined and nothing followed.
    QTest::addColumn<QString>("state");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QStringList>("boxes");
    QTest::addColumn<QString>("flagAfter");
    const QString ask = QStringLiteral("您确信作废该单据！");
    QTest::newRow("cancel") << "valid" << int(MsgBoxResult::Cancel) << QStringList{ask} << "Y";
    QTest::newRow("valid unposted") << "valid" << int(MsgBoxResult::Ok)
                                    << QStringList{ask, QStringLiteral("作废成功！")} << "N";
    QTest::newRow("posted") << "posted" << int(MsgBoxResult::Ok)
                            << QStringList{ask, QStringLiteral("该单据被作废或者已经记帐！")} << "Y";
    // No row exists to read a flag from, so the expected text is empty.
    QTest::newRow("never saved") << "none" << int(MsgBoxResult::Ok)
                                 << QStringList{ask, QStringLiteral("该单据不存在！")} << "";
}

void TstFrminvOrder::voiding()
{
    QFETCH(QString, state);
    QFETCH(int, answer);
    QFETCH(QStringList, boxes);
    QFETCH(QString, flagAfter);
    if (state != QLatin1String("none")) {
        const qint64 id = addReceipt(*m_set, receiptHeader(1), {{QStringLiteral("P1"), 1}});
        // The flag is written straight into the table, which spares this test the questions of a
        // real posting.
        if (state == QLatin1String("posted"))
            m_set->exec(QStringLiteral("UPDATE Inv_InFile SET CheckFlag = 'Y' WHERE id = ?"), {id});
    }
    loadNumber(m_form, QStringLiteral("1"));
    MsgBoxScript script;
    // Two answers are queued for every case. After Cancel no second box appears and the second
    // answer is not used.
    script.answer(MsgBoxResult(answer));
    script.answer(MsgBoxResult::Ok);
    toolButton(m_form, QStringLiteral("删除"))->trigger();
    QCOMPARE(script.texts(), boxes);
    QCOMPARE(script.boxes().at(0).buttons, MsgBoxButtons::OkCancel);
    QCOMPARE(script.boxes().at(0).title, kCaption);
    // A posted receipt keeps its Y: the refusal must leave the stored row as it was.
    QCOMPARE(textValue(m_set->scalar(QStringLiteral("SELECT flag FROM Inv_InFile WHERE numid = 1"))), flagAfter);
    // Cancel leaves the form untouched; every answer of the store starts a new receipt.
    const bool cleared = boxes.size() > 1;
    // A receipt that exists keeps its number, void or not, so the next one is 2. With none stored,
    // number 1 is still free.
    const QString next = state == QLatin1String("none") ? QStringLiteral("1") : QStringLiteral("2");
    QCOMPARE(m_form->ID->text(), cleared ? next : QStringLiteral("1"));
    // After Cancel the receipt is still loaded and its contract box locked; a new receipt unlocks
    // it.
    QCOMPARE(m_form->PurCode->isEnabled(), cleared);
}

void TstFrminvOrder::loadingShowsStateOfTheReceipt_data()
{
    // The stamp is Label14, the post button Command3 and the poster's name Label10. Only a valid
    // unposted receipt offers the button, and stamp and poster exclude each other in these rows.
    QTest::addColumn<QString>("state");
    QTest::addColumn<bool>("stamp");
    QTest::addColumn<bool>("postButton");
    QTest::addColumn<QString>("poster");
    QTest::newRow("valid unposted") << "valid" << false << true << "";
    QTest::newRow("void") << "void" << true << false << "";
    QTest::newRow("posted") << "posted" << false << false << "赵会计";
}

void TstFrminvOrder::loadingShowsStateOfTheReceipt()
{
    QFETCH(QString, state);
    QFETCH(bool, stamp);
    QFETCH(bool, postButton);
    QFETCH(QString, poster);
    ReceiptHeader h = receiptHeader(1, kContract, kVendor);
    // The second warehouse and not the fixture's usual one, so the selection checked below must
    // come from the loaded receipt.
    h.invName = QStringLiteral("02-分库");
    h.remark = QStringLiteral("备注");
    const qint64 id = addReceipt(*m_set, h, {{QStringLiteral("P1"), 12}, {QStringLiteral("P2"), 2.5}});
    // State and poster are set directly in the table, as another desk would have left them.
    if (state == QLatin1String("void"))
        m_set->exec(QStringLiteral("UPDATE Inv_InFile SET flag = 'N' WHERE id = ?"), {id});
    if (state == QLatin1String("posted"))
        m_set->exec(QStringLiteral("UPDATE Inv_InFile SET CheckFlag = 'Y', CheckMan = ? WHERE id = ?"), {poster, id});

    // The number is read from the start of the text, so "1abc" loads receipt 1, and the box keeps
    // what was typed.
    loadNumber(m_form, QStringLiteral("1abc"));
    QCOMPARE(m_form->ID->text(), QStringLiteral("1abc"));
    QCOMPARE(m_form->INVID->text(), QStringLiteral("D26030001"));
    QCOMPARE(m_form->PurCode->text(), kContract);
    QCOMPARE(m_form->VencherID->text(), kVendor);
    QCOMPARE(m_form->RKMan->text(), QStringLiteral("李四"));
    QCOMPARE(m_form->remark->toPlainText(), QStringLiteral("备注"));
    QCOMPARE(m_form->DTPicker1->date(), QDate(2026, 3, 5));
    QCOMPARE(m_form->Combo1->currentText(), QStringLiteral("02-分库"));
    QCOMPARE(m_form->Combo2->currentText(), QStringLiteral("采购入库"));
    // Heading, the two stored lines and the entry row.
    QCOMPARE(m_form->Msg_Detail->Rows(), 4);
    QCOMPARE(m_form->Msg_Detail->TextMatrix(2, 1), QStringLiteral("垫片"));
    QCOMPARE(m_form->Msg_Detail->TextMatrix(2, 4), QStringLiteral("2.5"));
    QCOMPARE(!m_form->Label14->isHidden(), stamp);
    QCOMPARE(!m_form->Command3->isHidden(), postButton);
    QCOMPARE(m_form->Label10->text(), poster);
    // A loaded receipt is locked in all three states, also while it can still be posted.
    QVERIFY(!m_form->PurCode->isEnabled());
    QVERIFY(!m_form->Msg_Detail->isEnabled());
    QVERIFY(!m_form->Combo1->isEnabled());

    // A number with no receipt empties the form, offers no posting and reports nothing.
    MsgBoxScript script;
    loadNumber(m_form, QStringLiteral("7"));
    QCOMPARE(m_form->PurCode->text(), QString());
    // The code box is emptied as well, so no code of the receipt shown before is left beside
    // number 7.
    QCOMPARE(m_form->INVID->text(), QString());
    QCOMPARE(m_form->Msg_Detail->Rows(), 2);
    QVERIFY(m_form->Command3->isHidden());
}

void TstFrminvOrder::postsTheLoadedReceipt()
{
    // This receipt is entered and saved through the form, so the posting works on what the form
    // itself stored.
    enterReceipt();
    saveOk(m_form);
    loadNumber(m_form, QStringLiteral("1"));
    QVERIFY(!m_form->Command3->isHidden());
    MsgBoxScript script;
    // The boxes come in the order posting question, P1 complete, P2 complete, success. Index 2 is
    // therefore the question about P2, and answering it with Cancel leaves only that contract line
    // open.
    for (int i = 0; i < 4; ++i)
        script.answer(i == 2 ? MsgBoxResult::Cancel : MsgBoxResult::Ok);
    QTest::mouseClick(m_form->Command3, Qt::LeftButton);
    QCOMPARE(script.texts(), (QStringList{QStringLiteral("记账后的单据无法修改，您是否确认对该单据记账！"),
                                          QStringLiteral("是否确认合同编码[P26030001]分录产品名称[螺丝]合同执行完成！"),
                                          QStringLiteral("是否确认合同编码[P26030001]分录产品名称[垫片]合同执行完成！"),
                                          QStringLiteral("系统成功记账！")}));
    QCOMPARE(stock(*m_set, m_warehouse, QStringLiteral("P1")).toDouble(), 40.0);
    // Declining to close the contract line does not hold back the goods: all 2.5 of P2 are booked
    // for the vendor, while its line keeps the flag N.
    QCOMPARE(goods(*m_set, kVendor, QStringLiteral("P2")).toDouble(), 2.5);
    QCOMPARE(contractLineFlag(*m_set, kContract, QStringLiteral("P1")), QStringLiteral("Y"));
    QCOMPARE(contractLineFlag(*m_set, kContract, QStringLiteral("P2")), QStringLiteral("N"));
    // A new receipt follows.
    QCOMPARE(m_form->ID->text(), QStringLiteral("2"));
    // The form has moved on to an unsaved receipt, which offers nothing to post.
    QVERIFY(m_form->Command3->isHidden());
    QVERIFY(m_form->PurCode->isEnabled());

    // Loaded again: the poster's name and no post button.
    loadNumber(m_form, QStringLiteral("1"));
    // The poster is the operator of the session, the same name as the maker in these tests.
    QCOMPARE(m_form->Label10->text(), QStringLiteral("张三"));
    QVERIFY(m_form->Command3->isHidden());
}

void TstFrminvOrder::postsTheStoredReceiptWhateverTheFormShows()
{
    // A second vendor that really exists, so a posting to it would be possible and the check for
    // its missing balance means something.
    addVendor(*m_set, QStringLiteral("V09090009"), QStringLiteral("别家"));
    const qint64 id = addReceipt(*m_set, receiptHeader(1, kContract, kVendor),
                                 {{QStringLiteral("P1"), 12}, {QStringLiteral("P2"), 2.5}});
    loadNumber(m_form, QStringLiteral("1"));
    QVERIFY(!m_form->Command3->isHidden());
    // What the boxes and the grid show differs from what is stored: a line changed, one added, the
    // contract and the vendor of another.
    m_form->Msg_Detail->setTextMatrix(1, 4, QStringLiteral("99"));
    // Row 3 is the entry row after the two stored lines; filled like this it looks like a third
    // line of the receipt.
    m_form->Msg_Detail->setTextMatrix(3, 0, QStringLiteral("P3"));
    m_form->Msg_Detail->setTextMatrix(3, 1, QStringLiteral("螺母"));
    m_form->Msg_Detail->setTextMatrix(3, 4, QStringLiteral("7"));
    m_form->Msg_Detail->setRows(5);
    m_form->PurCode->setText(QStringLiteral("P26030002"));
    m_form->VencherID->setText(QStringLiteral("V09090009"));

    MsgBoxScript script;
    for (int i = 0; i < 4; ++i)
        script.answer(MsgBoxResult::Ok);
    QTest::mouseClick(m_form->Command3, Qt::LeftButton);
    // The questions name the stored contract P26030001 and its two stored products, neither the
    // typed contract nor P3.
    QCOMPARE(script.texts(), (QStringList{QStringLiteral("记账后的单据无法修改，您是否确认对该单据记账！"),
                                          QStringLiteral("是否确认合同编码[P26030001]分录产品名称[螺丝]合同执行完成！"),
                                          QStringLiteral("是否确认合同编码[P26030001]分录产品名称[垫片]合同执行完成！"),
                                          QStringLiteral("系统成功记账！")}));
    QCOMPARE(checkFlag(*m_set, id), QStringLiteral("Y"));
    // 12 is the stored quantity; 99 here would mean that the posting had read the grid.
    QCOMPARE(stock(*m_set, m_warehouse, QStringLiteral("P1")).toDouble(), 12.0);
    QCOMPARE(stock(*m_set, m_warehouse, QStringLiteral("P2")).toDouble(), 2.5);
    // A null value means that there is no balance row at all, which is stricter than a balance of
    // 0.
    QVERIFY(stock(*m_set, m_warehouse, QStringLiteral("P3")).isNull());
    QCOMPARE(goods(*m_set, kVendor, QStringLiteral("P1")).toDouble(), 12.0);
    // The vendor's goods go by the stored vendor code, so the one put into the hidden box gets
    // none.
    QVERIFY(goods(*m_set, QStringLiteral("V09090009"), QStringLiteral("P1")).isNull());
    QCOMPARE(contractLineFlag(*m_set, kContract, QStringLiteral("P1")), QStringLiteral("Y"));
    QCOMPARE(contractLineFlag(*m_set, kContract, QStringLiteral("P2")), QStringLiteral("Y"));
    QCOMPARE(contractLineFlag(*m_set, kContract, QStringLiteral("P3")), QStringLiteral("N"));
    // The other contract's two lines were complete already.
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT count(*) FROM Proc_OrderDetail WHERE invFlag = 'Y'")).toInt(), 4);
}

void TstFrminvOrder::newReceiptIsTheOperators()
{
    ReceiptHeader other = receiptHeader(1);
    // A maker other than the session's operator, so the name in the box tells whose receipt is
    // shown.
    other.tUserName = QStringLiteral("王五");
    addReceipt(*m_set, other, {{QStringLiteral("P1"), 1}});
    loadNumber(m_form, QStringLiteral("1"));
    QCOMPARE(m_form->TUserName->text(), QStringLiteral("王五"));
    // Whichever way the next receipt starts, it is made by the operator.
    focusIn(m_form->ID);
    QCOMPARE(m_form->TUserName->text(), QStringLiteral("张三"));
    // Loaded again to bring the other maker's name back before the second way, through the code
    // box, is tried.
    loadNumber(m_form, QStringLiteral("1"));
    m_form->unlockctr();
    focusIn(m_form->INVID);
    QCOMPARE(m_form->TUserName->text(), QStringLiteral("张三"));
}

void TstFrminvOrder::warehouseNoLongerListedIsNeverPostedInto()
{
    ReceiptHeader h = receiptHeader(1, kContract, kVendor);
    // No warehouse 09 is in the account set, so the form's list has no entry for this text.
    h.invName = QStringLiteral("09-旧库");
    addReceipt(*m_set, h, {{QStringLiteral("P1"), 5}});
    // A warehouse is selected beforehand on purpose. If the load left that selection alone, the
    // posting could go into 01 instead of the receipt's own warehouse.
    m_form->Combo1->setCurrentIndex(0);
    loadNumber(m_form, QStringLiteral("1"));
    QCOMPARE(m_form->Combo1->currentIndex(), -1);
    MsgBoxScript script;
    script.answer(MsgBoxResult::Ok);
    QTest::mouseClick(m_form->Command3, Qt::LeftButton);
    // The refusal is the only box: the posting stops before it asks anything.
    QCOMPARE(script.texts(), QStringList{kIncomplete});
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT count(*) FROM Inv_Status_QTY")).toInt(), 0);
    // The receipt is still unposted, so the button stays.
    QVERIFY(!m_form->Command3->isHidden());
}

void TstFrminvOrder::contractFormShowsItsReceipt()
{
    ReceiptHeader earlier = receiptHeader(4, kContract, kVendor);
    // Two receipts of one contract in different periods. The one of period 2 is saved first, and
    // the contract form has to find it although the session works in period 3.
    earlier.iperiod = 2;
    // receiptHeader() built the code for period 3, so it has to be replaced along with the period.
    earlier.invId = QStringLiteral("D26020004");
    addReceipt(*m_set, earlier, {{QStringLiteral("P1"), 5}});
    addReceipt(*m_set, receiptHeader(1, kContract, kVendor), {{QStringLiteral("P2"), 1}});

    registerPurchaseForms();
    FormRegistry &registry = FormRegistry::instance();
    // The registry keeps forms of its own; the receipt form opened from here is not m_form.
    auto *contract = registry.form<FrmPurOrder>(QStringLiteral("FrmPurOrder"));
    QVERIFY(contract);
    contract->PurCode->setText(kContract);
    QTest::mouseClick(contract->Command1, Qt::LeftButton);
    auto *receipt = qobject_cast<FrminvOrder *>(registry.existing(QStringLiteral("FrminvOrder")));
    QVERIFY(receipt);
    // The earlier receipt is shown, not number 1 of the current period.
    QCOMPARE(receipt->INVID->text(), QStringLiteral("D26020004"));
    QCOMPARE(receipt->Msg_Detail->TextMatrix(1, 0), QStringLiteral("P1"));
    // Opened from the contract, the form only displays: posting, adding and voiding are all
    // switched off.
    QVERIFY(!receipt->Command3->isEnabled());
    QVERIFY(!receipt->actionByKey(QStringLiteral("add"))->isEnabled());
    QVERIFY(!receipt->actionByKey(QStringLiteral("kill"))->isEnabled());

    // A contract without receipts empties the form.
    receipt->Getinvid(QStringLiteral("P26030002"));
    QCOMPARE(receipt->INVID->text(), QString());
    QCOMPARE(receipt->Msg_Detail->Rows(), 2);
    // Closes the registry's forms while the account set still exists; cleanup() deletes only
    // m_form.
    registry.unloadAll();
}

void TstFrminvOrder::listedReceiptLoadsOnDoubleClick()
{
    // Three receipts for one hit: number 2 belongs to another contract and falls to the search
    // clause, number 3 has the right contract but lies in period 4 and falls to the list's own
    // limit to the period.
    addReceipt(*m_set, receiptHeader(1, kContract, kVendor), {{QStringLiteral("P1"), 3}, {QStringLiteral("P2"), 4}});
    ReceiptHeader other = receiptHeader(2, QStringLiteral("P26030002"), kVendor);
    addReceipt(*m_set, other, {{QStringLiteral("P1"), 9}});
    ReceiptHeader otherPeriod = receiptHeader(3, kContract, kVendor);
    otherPeriod.iperiod = 4;
    addReceipt(*m_set, otherPeriod, {{QStringLiteral("P1"), 9}});

    // The search conditions are shared by the whole program, so leftovers are removed before the
    // clause is added.
    query::SearchWhere.clear();
    query::SearchClause clause;
    clause.expression = QStringLiteral("VW_In_InDetail.PurCode");
    clause.value = kContract;
    query::SearchWhere.append(clause);
    // The list shows one row per receipt line, so the receipt with two lines appears twice.
    m_form->ShowList();
    FlexGrid *list = m_form->MsgFind;
    QVERIFY(!list->isHidden());
    QCOMPARE(list->Rows(), 4); // heading, two lines of the one receipt of this period, an empty row
    QCOMPARE(list->TextMatrix(1, 0), QStringLiteral("01-总库"));
    QCOMPARE(list->TextMatrix(1, 2), QStringLiteral("D26030001"));
    QCOMPARE(list->TextMatrix(1, 4), QStringLiteral("华东机电"));
    QCOMPARE(list->TextMatrix(1, 12), QStringLiteral("N"));

    // The second line of the receipt is chosen to show that a double click on any of its rows
    // loads the whole receipt.
    list->setRow(2);
    emit list->DblClick();
    QVERIFY(list->isHidden());
    QCOMPARE(m_form->ID->text(), QStringLiteral("1"));
    QCOMPARE(m_form->INVID->text(), QStringLiteral("D26030001"));
    // Both lines are there, with the heading and the entry row around them.
    QCOMPARE(m_form->Msg_Detail->Rows(), 4);
    QVERIFY(!m_form->PurCode->isEnabled());
    QCOMPARE(m_form->closeAction()->text(), QStringLiteral("退出"));
    // Cleared again, so that the clause does not narrow the list of a later test.
    query::SearchWhere.clear();
}

void TstFrminvOrder::buttonsOpenContractAndVendor()
{
    registerPurchaseForms();
    masterdata::registerMasterDataForms();
    FormRegistry &registry = FormRegistry::instance();
    // Empty boxes open nothing.
    QTest::mouseClick(m_form->Command1, Qt::LeftButton);
    QTest::mouseClick(m_form->Command2, Qt::LeftButton);
    // Not even a hidden form may have been created, hence the look into the registry.
    QVERIFY(!registry.existing(QStringLiteral("FrmPurOrder")));
    QVERIFY(!registry.existing(QStringLiteral("FrmVendMGT")));
    // The pick fills the contract box and the hidden vendor box together, and each button opens
    // its form with one of the two codes.
    pickSource(m_form, kContract);
    QTest::mouseClick(m_form->Command1, Qt::LeftButton);
    QTest::mouseClick(m_form->Command2, Qt::LeftButton);
    auto *contract = qobject_cast<FrmPurOrder *>(registry.existing(QStringLiteral("FrmPurOrder")));
    auto *vendor = qobject_cast<masterdata::FrmVendMGT *>(registry.existing(QStringLiteral("FrmVendMGT")));
    QVERIFY(contract && vendor);
    QCOMPARE(contract->PurCode->text(), kContract);
    QCOMPARE(vendor->TVencherID->text(), kVendor);
    // Unloaded here, before cleanup() removes the account set that both forms have read from.
    registry.unload(QStringLiteral("FrmPurOrder"));
    registry.unload(QStringLiteral("FrmVendMGT"));
}

// Supplies main() with a QApplication, which the widgets need, and runs the private slots in the
// order of their declaration.
QTEST_MAIN(TstFrminvOrder)
#include "tst_frminvorder.moc"
