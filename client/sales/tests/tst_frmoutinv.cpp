/*
 * Drives the stock-out note form the way a clerk does, with clicks, keys and scripted message box
 * answers, and compares the boxes, the widgets and the database rows afterwards. Each test gets a
 * new account set holding one usable order, two stocked products and a visible form. enterNote and
 * pickLine build a complete note through the form, while addNote puts finished notes straight into
 * the tables for loading, voiding and listing. Many tests have a companion _data function whose
 * rows QTest runs one by one, each with its own init and cleanup.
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

#include "client/masterdata/frmcstm.h"
#include "client/masterdata/masterdata_forms.h"
#include "client/document/lookuppanel.h"
#include "client/query/searchexchange.h"
#include "client/sales/frmoutinv.h"
#include "client/sales/frmsaleorder.h"
#include "client/sales/salesforms.h"
#include "client/shell/procedures/pubvar.h"
#include "client/shell/tests/shownboxes.h"
#include "navbutton/navorelbutton.h"
#include "platform/db/db.h"
#include "platform/ui/flexgrid.h"
#include "platform/ui/formregistry.h"
#include "receipt_fixture.h"
#include "schema/testing/testaccountset.h"
#include "stock_out_fixture.h"
#include "client/document/tests/warehouse_note_testing.h"

#include <memory>

using namespace documenttesting;
using shell::PubVar;

using namespace sales;

using namespace receiptfixture;
using namespace stockoutfixture;
using namespace warehousenotetesting;

namespace {

const QString kCaption = QStringLiteral("出库单");
const QString kCustomer = QStringLiteral("C01010001");
const QString kOrder = QStringLiteral("S26030001");
// shownBoxes renders a box as caption, icon and text joined by bars, and the expected strings
// throughout have that shape.
const QString kIncomplete = QStringLiteral("出库单 | information | 信息不全不能保存！");

// The note form with its list query open to the test.
class NoteForm : public FrmOutInv {
public:
    using query::ToolbarForm::ShowList;
};

// A real mouse click is needed: giving the number box the focus does not start a new note, as
// numberBoxClickStartsANewNote checks.
void clickNumberBox(QLineEdit *box)
{
    QTest::mouseClick(box, Qt::LeftButton);
}

} // namespace

class TstFrmOutInv : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void loadsItsDefaults();
    void numberBoxClickStartsANewNote();
    void orderPickerListsApprovedOrdersWithOpenLines();
    void linesAreTakenWholeFromTheOrder();
    void orderWithoutOpenLinesShowsAnEmptyPanel();
    void deleteKey_data();
    void deleteKey();
    void stockQuery_data();
    void stockQuery();
    void savesAndClears();
    void saveRefusals_data();
    void saveRefusals();
    void quantityBeyondTheBoundIsRefused_data();
    void quantityBeyondTheBoundIsRefused();
    void voiding_data();
    void voiding();
    void loadingShowsStateOfTheNote_data();
    void loadingShowsStateOfTheNote();
    void postsTheLoadedNote();
    void unmatchedWarehouseIsNeverPostedFrom();
    void listedNoteLoadsOnDoubleClick();
    void buttonsOpenOrderAndCustomer();

private:
    // Needs an order picked beforehand, because F1 opens no panel without one.
    void pickLine(int row, const QString &prdCode);
    // A new note out of "01-总库" against the order, with lines P1 and P2.
    void enterNote();

    std::unique_ptr<TestAccountSet> m_set;
    // Owned by the fixture through init and cleanup, without a parent widget.
    NoteForm *m_form = nullptr;
    // Id of "01-总库", the warehouse that init fills with stock.
    qint64 m_warehouse = 0;
};

// The rows are written before the form is created, since its warehouse and type lists are expected
// to be filled from them by the time a test starts.
void TstFrmOutInv::init()
{
    m_set = std::make_unique<TestAccountSet>();
    startSession(m_set->connString(), 2026, 3, QStringLiteral("2026-03-15"));
    m_warehouse = addNoteBasics(*m_set);
    addCustomer(*m_set, kCustomer, QStringLiteral("杭州百货"));
    addProduct(*m_set, QStringLiteral("P3"), QStringLiteral("螺母"), QStringLiteral("M8"), QStringLiteral("个"));
    // P3's line is already closed, so the order offers P1 and P2 for picking and leaves a closed
    // line to prove the filter.
    addSalesOrder(
        *m_set, kOrder, kCustomer,
        {{QStringLiteral("P1"), 100}, {QStringLiteral("P2"), 2.5}, {QStringLiteral("P3"), 7, QStringLiteral("Y")}});
    // An order that is not approved, there to be missing from the picker.
    addSalesOrder(*m_set, QStringLiteral("S26030002"), kCustomer, {{QStringLiteral("P1"), 1}}, QStringLiteral("N"));
    // Stock equals the ordered quantities exactly. A full delivery is therefore just covered, and
    // posting it brings both balances to 0.
    setStock(*m_set, m_warehouse, QStringLiteral("P1"), 100.0);
    setStock(*m_set, m_warehouse, QStringLiteral("P2"), 2.5);
    m_form = new NoteForm;
    m_form->show();
}

void TstFrmOutInv::cleanup()
{
    // The form goes first, because it works on the account set's database, which the reset then
    // gives up.
    delete m_form;
    m_form = nullptr;
    m_set.reset();
}

// Opens the line panel with F1 in the code column and clicks the row with the wanted code. A
// failed check in here returns from this helper alone; the calling test carries on and reports its
// own failures after it.
void TstFrmOutInv::pickLine(int row, const QString &prdCode)
{
    FlexGrid *grid = m_form->Msg_Detail;
    grid->setRow(row);
    grid->setCol(0);
    QTest::keyClick(grid, Qt::Key_F1);
    QVERIFY(m_form->Picture3->isVisible());
    FlexGrid *lines = m_form->MSGrid;
    // Row 0 is the heading, so the search starts at 1.
    for (int r = 1; r < lines->Rows(); ++r) {
        if (lines->TextMatrix(r, 0) == prdCode) {
            lines->setRow(r);
            emit lines->Click();
            return;
        }
    }
    QFAIL("the order line is not listed");
}

// The order has to be picked before the lines, because picking one empties the line grid. In a
// fresh set the click on the number box gives the note number 1.
void TstFrmOutInv::enterNote()
{
    clickNumberBox(m_form->ID);
    m_form->Combo1->setCurrentIndex(m_form->Combo1->findText(QStringLiteral("01-总库")));
    m_form->Combo2->setCurrentIndex(m_form->Combo2->findText(QStringLiteral("销售出库")));
    // The quote, the dashes and the condition would upset a statement glued together from text.
    // savesAndClears expects them back unchanged.
    m_form->RKMan->setText(QStringLiteral("O'Brien -- 1 or 1=1"));
    m_form->Remark->setPlainText(QStringLiteral("第一批"));
    pickSource(m_form, kOrder);
    pickLine(1, QStringLiteral("P1"));
    pickLine(2, QStringLiteral("P2"));
}

void TstFrmOutInv::loadsItsDefaults()
{
    QCOMPARE(m_form->objectName(), QStringLiteral("FrmOutInv"));
    QCOMPARE(m_form->windowTitle(), kCaption);
    QCOMPARE(m_form->DTPicker1->date(), QDate(2026, 3, 15));
    QCOMPARE(m_form->TUserName->text(), QStringLiteral("张三"));
    QCOMPARE(m_form->Combo1->count(), 2);
    QCOMPARE(m_form->Combo1->itemText(0), QStringLiteral("01-总库"));
    // The entry's data is the warehouse id and its text the code and name. Posting needs the id,
    // whereas the stored note keeps the text.
    QCOMPARE(m_form->Combo1->itemData(0).toLongLong(), m_warehouse);
    QCOMPARE(m_form->Combo2->itemText(0), QStringLiteral("销售出库"));
    // Nothing is preselected, so the clerk has to choose warehouse and type before a note can be
    // saved.
    QCOMPARE(m_form->Combo1->currentIndex(), -1);
    QCOMPARE(m_form->Combo2->currentIndex(), -1);
    QVERIFY(!m_form->Combo1->isEditable());
    QVERIFY(!m_form->Combo2->isEditable());
    QVERIFY(m_form->PurCode->isReadOnly());
    QVERIFY(m_form->Picture2->isHidden());
    QVERIFY(m_form->Picture3->isHidden());
    QVERIFY(m_form->MsgFind->isHidden());
    QVERIFY(m_form->Label14->isHidden());
    QVERIFY(m_form->Command3->isHidden());
    QVERIFY(m_form->VencherID->isHidden());
    QCOMPARE(m_form->ID->text(), QString());
    QCOMPARE(m_form->INVID->text(), QString());
    // An empty grid has two rows, the heading and the entry row. Row counts in the other tests
    // follow from this: two lines make four rows.
    QCOMPARE(m_form->Msg_Detail->Rows(), 2);
    QCOMPARE(m_form->Msg_Detail->Cols(), 5);
    QCOMPARE(m_form->Msg_Detail->TextMatrix(0, 2).trimmed(), QStringLiteral("规格"));
    QCOMPARE(m_form->Label2->text(), QStringLiteral("[订单助选栏]"));
    QCOMPARE(m_form->Label19->text(), QStringLiteral("[订单信息]"));
    // Looks the widgets up by object name, which catches a renamed widget that the member pointers
    // would not reveal.
    for (const char *name : {"Picture1", "Frame1", "Frame2", "NavorelButton1", "Picture2", "MSFlexGrid1", "Picture3",
                             "MSGrid", "Label3", "Label10", "Remark", "RKMan", "INVID", "PurCode"})
        QVERIFY2(m_form->findChild<QWidget *>(QLatin1String(name)), name);
    QCOMPARE(m_form->Command1->text(), QStringLiteral("查看订单"));
    QCOMPARE(m_form->Command2->text(), QStringLiteral("客户"));
    QCOMPARE(m_form->Command3->text(), QStringLiteral("记账"));
    const QStringList captions{QStringLiteral("存盘"), QStringLiteral("删除"), QStringLiteral("查询"),
                               QStringLiteral("打印"), QStringLiteral("导出"), QStringLiteral("退出")};
    for (const QString &c : captions)
        QVERIFY2(toolButton(m_form, c), qPrintable(c));
}

void TstFrmOutInv::numberBoxClickStartsANewNote()
{
    // Loading note 11 puts the form into view mode: the inputs are locked and the posting button
    // appears. The later click has to undo both.
    addNote(*m_set, noteHeader(11), {{QStringLiteral("P1"), 1}});
    loadNumber(m_form, QStringLiteral("11"));
    QVERIFY(!m_form->Combo1->isEnabled());
    QVERIFY(!m_form->Msg_Detail->isEnabled());
    QVERIFY(!m_form->NavorelButton1->isEnabled());
    QVERIFY(m_form->Command3->isVisible());
    // The number box's own focus starts nothing.
    focusIn(m_form->ID);
    QCOMPARE(m_form->ID->text(), QStringLiteral("11"));

    clickNumberBox(m_form->ID);
    // One more than the highest stored number, 11. The code follows the number with four digits,
    // giving D26030012.
    QCOMPARE(m_form->ID->text(), QStringLiteral("12"));
    QCOMPARE(m_form->INVID->text(), QStringLiteral("D26030012"));
    QVERIFY(m_form->Combo1->isEnabled());
    QVERIFY(m_form->Msg_Detail->isEnabled());
    QVERIFY(m_form->Command3->isHidden());
    QCOMPARE(m_form->PurCode->text(), QString());
    QCOMPARE(m_form->RKMan->text(), QString());
    QCOMPARE(m_form->Msg_Detail->Rows(), 2);

    // Entering the code box renumbers and empties what was entered.
    pickSource(m_form, kOrder);
    pickLine(1, QStringLiteral("P1"));
    // 40 is typed but never stored, so entering the code box goes back to 12, the number after the
    // stored 11.
    m_form->ID->setText(QStringLiteral("40"));
    focusIn(m_form->INVID);
    QCOMPARE(m_form->ID->text(), QStringLiteral("12"));
    QCOMPARE(m_form->PurCode->text(), QString());
    QCOMPARE(m_form->Msg_Detail->Rows(), 2);
}

void TstFrmOutInv::orderPickerListsApprovedOrdersWithOpenLines()
{
    // Approved, but its one line is closed. Together with the unapproved S26030002 this leaves
    // kOrder as the single entry to be listed.
    addSalesOrder(*m_set, QStringLiteral("S26030003"), kCustomer, {{QStringLiteral("P1"), 1, QStringLiteral("Y")}});
    emit m_form->NavorelButton1->Click();
    FlexGrid *list = m_form->MSFlexGrid1;
    QCOMPARE(list->Rows(), 3); // the heading, the one order, an empty row
    QCOMPARE(list->TextMatrix(0, 1), QStringLiteral("订单编码"));
    QCOMPARE(list->TextMatrix(1, 0), QStringLiteral("2026-03-02"));
    QCOMPARE(list->TextMatrix(1, 1), kOrder);
    QCOMPARE(list->TextMatrix(1, 2), kCustomer);
    QCOMPARE(list->TextMatrix(1, 3), QStringLiteral("杭州百货"));
    // The empty row picks nothing.
    list->setRow(2);
    emit list->Click();
    QVERIFY(m_form->Picture2->isVisible());
    QCOMPARE(m_form->PurCode->text(), QString());

    list->setRow(1);
    emit list->Click();
    QVERIFY(m_form->Picture2->isHidden());
    QCOMPARE(m_form->PurCode->text(), kOrder);
    // The hidden box receives the customer code along with the order, and this is what the saved
    // note carries as CstmID.
    QCOMPARE(m_form->VencherID->text(), kCustomer);
}

void TstFrmOutInv::linesAreTakenWholeFromTheOrder()
{
    FlexGrid *grid = m_form->Msg_Detail;
    // F1 before an order is picked does nothing.
    grid->setRow(1);
    grid->setCol(0);
    QTest::keyClick(grid, Qt::Key_F1);
    QVERIFY(m_form->Picture3->isHidden());

    pickSource(m_form, kOrder);
    pickLine(1, QStringLiteral("P1"));
    QCOMPARE(m_form->MSGrid->Rows(), 4); // the heading, the two open lines, an empty row
    QCOMPARE(m_form->MSGrid->TextMatrix(2, 4), QStringLiteral("2.5"));
    QVERIFY(m_form->Picture3->isHidden());
    pickLine(2, QStringLiteral("P2"));
    // Each pick into the entry row adds a new entry row below it: heading, P1, P2 and the empty
    // one.
    QCOMPARE(grid->Rows(), 4);
    const QStringList first{QStringLiteral("P1"), QStringLiteral("螺丝"), QStringLiteral("M6"), QStringLiteral("盒"),
                            QStringLiteral("100")};
    for (int c = 0; c < 5; ++c)
        QCOMPARE(grid->TextMatrix(1, c), first.at(c));
    QCOMPARE(grid->TextMatrix(2, 4), QStringLiteral("2.5"));
    QCOMPARE(grid->TextMatrix(3, 0), QString());

    // A pick into a line replaces it; the entry row stays the only empty one.
    pickLine(1, QStringLiteral("P2"));
    QCOMPARE(grid->Rows(), 4);
    QCOMPARE(grid->TextMatrix(1, 0), QStringLiteral("P2"));
    // F1 in columns 1 to 3 does nothing; typing changes no cell.
    grid->setRow(3);
    grid->setCol(2);
    QTest::keyClick(grid, Qt::Key_F1);
    QVERIFY(m_form->Picture3->isHidden());
    grid->setRow(1);
    grid->setCol(4);
    // The quantity column takes no typing either, so the amount stays the one copied from the
    // order.
    QTest::keyClicks(grid, QStringLiteral("9x"));
    QCOMPARE(grid->TextMatrix(1, 4), QStringLiteral("2.5"));
    QCOMPARE(grid->Rows(), 4);

    // Picking an order again empties the lines without a question.
    pickSource(m_form, kOrder);
    QCOMPARE(grid->Rows(), 2);
}

void TstFrmOutInv::orderWithoutOpenLinesShowsAnEmptyPanel()
{
    pickSource(m_form, kOrder);
    pickLine(1, QStringLiteral("P1"));
    // Another desk closed the order's lines meanwhile.
    m_set->exec(QStringLiteral("UPDATE Sale_SaleOrderDetail SET invFlag = 'Y'"));
    FlexGrid *grid = m_form->Msg_Detail;
    grid->setRow(2);
    grid->setCol(0);
    QTest::keyClick(grid, Qt::Key_F1);
    QVERIFY(m_form->Picture3->isVisible());
    QCOMPARE(m_form->MSGrid->Rows(), 2);
    QCOMPARE(m_form->MSGrid->TextMatrix(1, 0), QString());
    m_form->MSGrid->setRow(1);
    emit m_form->MSGrid->Click();
    // Clicking the panel's empty row adds nothing: heading, P1 and the entry row remain.
    QCOMPARE(grid->Rows(), 3);
}

void TstFrmOutInv::deleteKey_data()
{
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QStringList>("left"); // product codes of the rows left, the entry row included
    QTest::newRow("only line") << 1 << 1 << int(MsgBoxResult::Ok) << QStringList{QString()};
    // With a single line, Delete on the entry row removes that line as well. With two lines, the
    // last case below, the entry row is left alone and both lines survive.
    QTest::newRow("only line from the entry row") << 1 << 2 << int(MsgBoxResult::Ok) << QStringList{QString()};
    QTest::newRow("cancel") << 2 << 1 << int(MsgBoxResult::Cancel)
                            << QStringList{QStringLiteral("P1"), QStringLiteral("P2"), QString()};
    QTest::newRow("first of two") << 2 << 1 << int(MsgBoxResult::Ok) << QStringList{QStringLiteral("P2"), QString()};
    QTest::newRow("entry row of two lines")
        << 2 << 3 << int(MsgBoxResult::Ok) << QStringList{QStringLiteral("P1"), QStringLiteral("P2"), QString()};
}

void TstFrmOutInv::deleteKey()
{
    QFETCH(int, lines);
    QFETCH(int, row);
    QFETCH(int, answer);
    QFETCH(QStringList, left);
    pickSource(m_form, kOrder);
    pickLine(1, QStringLiteral("P1"));
    if (lines > 1)
        pickLine(2, QStringLiteral("P2"));
    FlexGrid *grid = m_form->Msg_Detail;
    // The pick has moved the grid's position, so the row under test is set just before the key is
    // pressed.
    grid->setRow(row);
    grid->setCol(0);
    MsgBoxScript script;
    script.answer(MsgBoxResult(answer));
    QTest::keyClick(grid, Qt::Key_Delete);
    // The question is asked in every case, even where nothing gets removed. The space at the end
    // of the text is part of the comparison.
    QCOMPARE(shownBoxes(script), QStringList{QStringLiteral("Tradivo | none | 是否确信删除该记录？ ")});
    QCOMPARE(script.boxes().at(0).buttons, MsgBoxButtons::OkCancel);
    QStringList codes;
    // The entry row is collected too, so its empty code closes each expected list.
    for (int r = 1; r < grid->Rows(); ++r)
        codes.append(grid->TextMatrix(r, 0));
    QCOMPARE(codes, left);
}

void TstFrmOutInv::stockQuery_data()
{
    QTest::addColumn<QString>("warehouse");
    QTest::addColumn<int>("row");
    QTest::addColumn<QVariant>("stock"); // of P1 in the chosen warehouse; invalid: no row
    QTest::addColumn<QStringList>("boxes");
    // No stock value is needed here, since init has given P1 a balance of 100 in this warehouse.
    QTest::newRow("stock row") << QStringLiteral("01-总库") << 1 << QVariant()
                               << QStringList{QStringLiteral("库存信息！ | information | 目前库存余额为:   100  盒")};
    // A row holding 0 reports the balance 0, whereas a missing row gives the "cannot go out"
    // message. The two cases must not be merged.
    QTest::newRow("stock row of 0") << QStringLiteral("02-分库") << 1 << QVariant(0.0)
                                    << QStringList{
                                           QStringLiteral("库存信息！ | information | 目前库存余额为:   0  盒")};
    QTest::newRow("no stock row") << QStringLiteral("02-分库") << 1 << QVariant()
                                  << QStringList{
                                         QStringLiteral("库存信息！ | information | 目前库存余额为0不能出库！")};
    QTest::newRow("entry row") << QStringLiteral("01-总库") << 2 << QVariant() << QStringList();
    QTest::newRow("no warehouse") << QString() << 1 << QVariant() << QStringList();
}

void TstFrmOutInv::stockQuery()
{
    QFETCH(QString, warehouse);
    QFETCH(int, row);
    QFETCH(QVariant, stock);
    QFETCH(QStringList, boxes);
    // The second warehouse is addressed as the id after the first, which relies on addNoteBasics
    // creating the two in direct succession.
    if (stock.isValid())
        setStock(*m_set, m_warehouse + 1, QStringLiteral("P1"), stock);
    m_form->Combo1->setCurrentIndex(m_form->Combo1->findText(warehouse));
    pickSource(m_form, kOrder);
    pickLine(1, QStringLiteral("P1"));
    FlexGrid *grid = m_form->Msg_Detail;
    grid->setRow(row);
    // In the quantity column F1 asks for the stock; in the code column the same key opens the
    // order's line panel. The last check makes sure the panel stayed closed.
    grid->setCol(4);
    MsgBoxScript script;
    expectBoxes(script, boxes.size());
    QTest::keyClick(grid, Qt::Key_F1);
    QCOMPARE(shownBoxes(script), boxes);
    QVERIFY(m_form->Picture3->isHidden());
}

void TstFrmOutInv::savesAndClears()
{
    enterNote();
    MsgBoxScript script;
    script.answer(MsgBoxResult::Ok);
    toolButton(m_form, QStringLiteral("存盘"))->trigger();
    QCOMPARE(shownBoxes(script), QStringList{QStringLiteral("出库单 | information | 信息成功保存！")});
    // Joining the columns into one text checks them in a single comparison. A NULL in one of them
    // would turn the whole text into NULL and fail the test too. The closing YN is flag and
    // CheckFlag: valid and not posted.
    QCOMPARE(m_set
                 ->scalar(QStringLiteral("SELECT iyear || '|' || iperiod || '|' || numid || '|' || INVID || '|' || "
                                         "Salecode || '|' || CstmID || '|' || TUserName || '|' || pctime || '|' || "
                                         "RKMan || '|' || OutClass || '|' || InvName || '|' || remark || '|' || flag "
                                         "|| CheckFlag FROM Inv_OutFile"))
                 .toString(),
             QStringLiteral("2026|3|1|D26030001|S26030001|C01010001|张三|2026-03-15|O'Brien -- 1 or 1=1|销售出库|"
                            "01-总库|第一批|YN"));
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT count(*) FROM Inv_OutDetail")).toInt(), 2);
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT qty FROM Inv_OutDetail WHERE PrdCode = 'P2'")).toDouble(), 2.5);
    // Saving moves no stock.
    QCOMPARE(stock(*m_set, m_warehouse, QStringLiteral("P2")).toDouble(), 2.5);
    // The note's fields are emptied; the number, the lists and the maker stay.
    QCOMPARE(m_form->INVID->text(), QString());
    QCOMPARE(m_form->PurCode->text(), QString());
    QCOMPARE(m_form->VencherID->text(), QString());
    QCOMPARE(m_form->RKMan->text(), QString());
    QCOMPARE(m_form->Remark->toPlainText(), QString());
    // Two rows again, so both entered lines are gone from the grid.
    QCOMPARE(m_form->Msg_Detail->Rows(), 2);
    QCOMPARE(m_form->ID->text(), QStringLiteral("1"));
    QCOMPARE(m_form->Combo1->currentText(), QStringLiteral("01-总库"));
}

// The text in change selects what saveRefusals does to an otherwise complete note. The two lists
// must agree, because an unknown text would leave the note intact and let it be saved.
void TstFrmOutInv::saveRefusals_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QStringList>("boxes");
    QTest::newRow("no warehouse") << "no warehouse" << QStringList{kIncomplete};
    QTest::newRow("no type") << "no type" << QStringList{kIncomplete};
    QTest::newRow("no lines") << "no lines" << QStringList{kIncomplete};
    // The whole box content has to be a number; the leading 12 is not taken for one.
    QTest::newRow("number no number") << "number 12abc" << QStringList{kIncomplete};
    // The message names the later row first. Lines start at grid row 1 below the heading, so the
    // grid index is also the line number shown.
    QTest::newRow("line twice") << "line twice"
                                << QStringList{QStringLiteral("Tradivo | information | 第3行和第1行重复！")};
    // The column in the message is the grid index counted from 0, so 3 is the unit.
    QTest::newRow("empty unit") << "empty unit"
                                << QStringList{QStringLiteral("Tradivo | information | 第2行,第3列输入不完整！")};
    QTest::newRow("number taken") << "number taken"
                                  << QStringList{
                                         QStringLiteral("出库单 | information | 该单据已经存在请选择其他单据号!")};
    // The stock is lowered to 2.4 against a line of 2.5. The box names the product by the code and
    // name found in the stock row.
    QTest::newRow("stock short") << "stock short"
                                 << QStringList{QStringLiteral(
                                        "Tradivo | none | 库存不足不能出库 产品编码：P2 产品名称  垫片")};
    // The other warehouse holds no stock rows, so the first line already ends the save.
    QTest::newRow("no stock row") << "no stock row"
                                  << QStringList{
                                         QStringLiteral("库存信息！ | information | 目前库存余额为0不能出库！")};
}

void TstFrmOutInv::saveRefusals()
{
    QFETCH(QString, change);
    QFETCH(QStringList, boxes);
    enterNote();
    FlexGrid *grid = m_form->Msg_Detail;
    // One thing is changed after the note is complete, so the refusal can be traced to it. For
    // "number taken" a note with number 1 is stored, the number the form has already been given;
    // for the stock cases the database or the chosen warehouse changes and the lines stay as they
    // are.
    if (change == QLatin1String("no warehouse"))
        m_form->Combo1->setCurrentIndex(-1);
    else if (change == QLatin1String("no type"))
        m_form->Combo2->setCurrentIndex(-1);
    else if (change == QLatin1String("no lines"))
        grid->setRows(2);
    else if (change == QLatin1String("number 12abc"))
        m_form->ID->setText(QStringLiteral("12abc"));
    else if (change == QLatin1String("line twice"))
        pickLine(3, QStringLiteral("P1"));
    else if (change == QLatin1String("empty unit"))
        grid->setTextMatrix(2, 3, QStringLiteral(" "));
    else if (change == QLatin1String("number taken"))
        addNote(*m_set, noteHeader(1), {{QStringLiteral("P3"), -1}});
    else if (change == QLatin1String("stock short"))
        m_set->exec(QStringLiteral("UPDATE Inv_Status_QTY SET Qty = 2.4 WHERE PrdCode = 'P2'"));
    else if (change == QLatin1String("no stock row"))
        m_form->Combo1->setCurrentIndex(m_form->Combo1->findText(QStringLiteral("02-分库")));
    // Counted after the change, because "number taken" has itself added a note.
    const int notesBefore = m_set->scalar(QStringLiteral("SELECT count(*) FROM Inv_OutFile")).toInt();
    MsgBoxScript script;
    script.answer(MsgBoxResult::Ok);
    toolButton(m_form, QStringLiteral("存盘"))->trigger();
    QCOMPARE(shownBoxes(script), boxes);
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT count(*) FROM Inv_OutFile")).toInt(), notesBefore);
    // The same figure serves for lines: in the "number taken" case there is one note with one
    // line, in the others there are none of either. A line left over from a refused save would
    // show up here.
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT count(*) FROM Inv_OutDetail")).toInt(), notesBefore);
    // The note stays as entered.
    QCOMPARE(m_form->PurCode->text(), kOrder);
    // The form moves to the offending cell, here row 2 and the unit column, so the clerk can see
    // what is missing.
    if (change == QLatin1String("empty unit")) {
        QCOMPARE(grid->Row(), 2);
        QCOMPARE(grid->Col(), 3);
    }
}

void TstFrmOutInv::quantityBeyondTheBoundIsRefused_data()
{
    // The note's quantity is the order line's: an order stored before typed figures were bounded, or a
    // cell that reads as no finite number, must not be saved. A huge return would even pass the stock
    // check.
    QTest::addColumn<bool>("viaOrder"); // the order line holds it, else the cell text is set
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<bool>("saved");
    QTest::newRow("order of the largest double") << true << "1.7e308" << false;
    QTest::newRow("order returning the largest double") << true << "-1.7e308" << false;
    // 1e13 is refused while 1e12 in size is still accepted below, so the bound is tested from both
    // sides.
    QTest::newRow("order past the bound") << true << "1e13" << false;
    QTest::newRow("infinite") << false << "inf" << false;
    QTest::newRow("negative infinite") << false << "-inf" << false;
    QTest::newRow("not a number") << false << "nan" << false;
    QTest::newRow("huge return") << false << "-1.7E+308" << false;
    // A return of exactly the bound is saved. Being negative it needs no stock, so the stock check
    // cannot interfere with the result.
    QTest::newRow("return of the bound") << true << "-1e12" << true;
    // 40 lies within the stock of 100, which shows that ordinary order quantities still pass.
    QTest::newRow("ordinary quantity") << true << "40" << true;
}

void TstFrmOutInv::quantityBeyondTheBoundIsRefused()
{
    QFETCH(bool, viaOrder);
    QFETCH(QString, quantity);
    QFETCH(bool, saved);
    // Has to come before enterNote, because picking the line copies the order's quantity into the
    // grid.
    if (viaOrder)
        m_set->exec(QStringLiteral("UPDATE Sale_SaleOrderDetail SET qty = ? WHERE PrdCode = 'P1'"),
                    {quantity.toDouble()});
    enterNote();
    FlexGrid *grid = m_form->Msg_Detail;
    // Written straight into the cell, since the column takes no typing and these texts are meant
    // to reach the save as they stand.
    if (!viaOrder)
        grid->setTextMatrix(1, 4, quantity);
    grid->setRow(2);
    grid->setCol(1);
    MsgBoxScript script;
    script.answer(MsgBoxResult::Ok);
    toolButton(m_form, QStringLiteral("存盘"))->trigger();
    if (saved) {
        QCOMPARE(shownBoxes(script), QStringList{QStringLiteral("出库单 | information | 信息成功保存！")});
        QCOMPARE(m_set->scalar(QStringLiteral("SELECT qty FROM Inv_OutDetail WHERE PrdCode = 'P1'")).toDouble(),
                 quantity.toDouble());
        return;
    }
    // The box is the form's general failure message, not one about quantities; the cell it selects
    // shows where the trouble is.
    QCOMPARE(shownBoxes(script),
             QStringList{QStringLiteral("出库单 | information | 未名错误请检查单据是否完整或者数据库连接是否正常！")});
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT count(*) FROM Inv_OutFile")).toInt(), 0);
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT count(*) FROM Inv_OutDetail")).toInt(), 0);
    QCOMPARE(grid->Row(), 1);
    QCOMPARE(grid->Col(), 4);
    QCOMPARE(m_form->PurCode->text(), kOrder);
}

void TstFrmOutInv::voiding_data()
{
    // Two letters, flag and then CheckFlag: YN is saved, YY posted and NN void.
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("number");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QStringList>("boxes");
    QTest::addColumn<QString>("flagAfter");
    QTest::addColumn<bool>("cleared");
    const QString ask = QStringLiteral("出库单 | none | 您确信作废该单据！");
    const QString refused = QStringLiteral("出库单 | error | 该单据已经做过作废或者记账操作！");
    QTest::newRow("cancel") << "YN"
                            << "1" << int(MsgBoxResult::Cancel) << QStringList{ask} << "YN" << false;
    QTest::newRow("saved") << "YN"
                           << "1" << int(MsgBoxResult::Ok) << QStringList{ask} << "NN" << true;
    QTest::newRow("posted") << "YY"
                            << "1" << int(MsgBoxResult::Ok) << QStringList{ask, refused} << "YY" << false;
    QTest::newRow("void") << "NN"
                          << "1" << int(MsgBoxResult::Ok) << QStringList{ask, refused} << "NN" << false;
    // Note 1 is on screen but the box says 7. No refusal is shown, the form is emptied and the
    // stored note keeps its state: the number in the box decides, not the note displayed.
    QTest::newRow("unknown number") << "YN"
                                    << "7" << int(MsgBoxResult::Ok) << QStringList{ask} << "YN" << true;
    // A text that is no number behaves like an unknown one. Read as part of a statement it would
    // match note 1, so the unchanged YN is the point of this case.
    QTest::newRow("hostile number") << "YN"
                                    << "1 or 1=1" << int(MsgBoxResult::Ok) << QStringList{ask} << "YN" << true;
}

void TstFrmOutInv::voiding()
{
    QFETCH(QString, state);
    QFETCH(QString, number);
    QFETCH(int, answer);
    QFETCH(QStringList, boxes);
    QFETCH(QString, flagAfter);
    QFETCH(bool, cleared);
    const qint64 id = addNote(*m_set, noteHeader(1), {{QStringLiteral("P1"), 1}});
    m_set->exec(QStringLiteral("UPDATE Inv_OutFile SET flag = ?, CheckFlag = ? WHERE id = ?"),
                {state.left(1), state.mid(1), id});
    // The note is loaded first and the number overwritten afterwards, so the fields are filled and
    // their emptying can be observed.
    loadNumber(m_form, QStringLiteral("1"));
    m_form->ID->setText(number);
    MsgBoxScript script;
    // The first answer is for the question. The second is used where a refusal box follows.
    script.answer(MsgBoxResult(answer));
    script.answer(MsgBoxResult::Ok);
    toolButton(m_form, QStringLiteral("删除"))->trigger();
    QCOMPARE(shownBoxes(script), boxes);
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT flag || CheckFlag FROM Inv_OutFile")).toString(), flagAfter);
    QCOMPARE(m_form->INVID->text().isEmpty(), cleared);
    // Heading, one line and the entry row when the note stays on screen; heading and entry row
    // once it is emptied.
    QCOMPARE(m_form->Msg_Detail->Rows(), cleared ? 2 : 3);
    QCOMPARE(m_form->ID->text(), number);
}

void TstFrmOutInv::loadingShowsStateOfTheNote_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<bool>("stamp");
    QTest::addColumn<bool>("postButton");
    QTest::addColumn<QString>("poster");
    // A saved note offers the posting button, a void one shows the stamp, and a posted one shows
    // neither but names who posted it.
    QTest::newRow("saved") << "YN" << false << true << QString();
    QTest::newRow("void") << "NN" << true << false << QString();
    QTest::newRow("posted") << "YY" << false << false << QStringLiteral("赵会计");
}

void TstFrmOutInv::loadingShowsStateOfTheNote()
{
    QFETCH(QString, state);
    QFETCH(bool, stamp);
    QFETCH(bool, postButton);
    QFETCH(QString, poster);
    // Warehouse and remark differ from the usual values, so the checks below cannot pass on
    // defaults. "02-分库" is also the second entry of the list, which shows that the text is
    // matched.
    StockOutHeader h = noteHeader(1);
    h.invName = QStringLiteral("02-分库");
    h.remark = QStringLiteral("备注");
    // P2 is entered before P1, so the grid must follow the order of entry and not of the codes.
    // The return of -1.5 has to keep its sign.
    const qint64 id = addNote(*m_set, h, {{QStringLiteral("P2"), 2}, {QStringLiteral("P1"), -1.5}});
    m_set->exec(QStringLiteral("UPDATE Inv_OutFile SET flag = ?, CheckFlag = ?, CheckMan = ? WHERE id = ?"),
                {state.left(1), state.mid(1), poster, id});
    loadNumber(m_form, QStringLiteral("1"));
    QCOMPARE(m_form->Label14->isVisible(), stamp);
    QCOMPARE(m_form->Command3->isVisible(), postButton);
    QCOMPARE(m_form->Label10->text(), poster);
    QCOMPARE(m_form->INVID->text(), QStringLiteral("D26030001"));
    QCOMPARE(m_form->PurCode->text(), kOrder);
    QCOMPARE(m_form->VencherID->text(), kCustomer);
    QCOMPARE(m_form->RKMan->text(), QStringLiteral("李四"));
    QCOMPARE(m_form->TUserName->text(), QStringLiteral("张三"));
    QCOMPARE(m_form->Remark->toPlainText(), QStringLiteral("备注"));
    QCOMPARE(m_form->DTPicker1->date(), QDate(2026, 3, 5));
    QCOMPARE(m_form->Combo1->currentText(), QStringLiteral("02-分库"));
    QCOMPARE(m_form->Combo2->currentText(), QStringLiteral("销售出库"));
    QCOMPARE(m_form->Msg_Detail->Rows(), 4);
    QCOMPARE(m_form->Msg_Detail->TextMatrix(1, 0), QStringLiteral("P2"));
    QCOMPARE(m_form->Msg_Detail->TextMatrix(2, 4), QStringLiteral("-1.5"));
    QCOMPARE(m_form->Msg_Detail->TextMatrix(2, 2), QStringLiteral("M6"));
    QVERIFY(!m_form->Msg_Detail->isEnabled());
    QVERIFY(!m_form->Remark->isEnabled());
    // The number box and the order button stay usable in view mode, so the clerk can go on to
    // another note or look at the order.
    QVERIFY(m_form->ID->isEnabled());
    QVERIFY(m_form->Command1->isEnabled());

    // A number without a note empties the note's fields and stays in view mode.
    loadNumber(m_form, QStringLiteral("7"));
    QCOMPARE(m_form->INVID->text(), QString());
    QCOMPARE(m_form->Msg_Detail->Rows(), 2);
    QVERIFY(m_form->Command3->isHidden());
    QVERIFY(!m_form->Combo1->isEnabled());
}

void TstFrmOutInv::postsTheLoadedNote()
{
    // The note is saved through the form and not with addNote, so the test covers the whole way
    // from entry to posting.
    enterNote();
    {
        // The inner block ends this script before the next one is created, which keeps the save
        // message out of the texts compared below.
        MsgBoxScript script;
        script.answer(MsgBoxResult::Ok);
        toolButton(m_form, QStringLiteral("存盘"))->trigger();
    }
    loadNumber(m_form, QStringLiteral("1"));
    QVERIFY(m_form->Command3->isVisible());
    MsgBoxScript script;
    // Four boxes are expected: the confirmation, one question for each of the two order lines, and
    // the success message.
    for (int i = 0; i < 4; ++i)
        script.answer(MsgBoxResult::Ok);
    QTest::mouseClick(m_form->Command3, Qt::LeftButton);
    QCOMPARE(script.texts(), (QStringList{QStringLiteral("记账后的单据无法修改，您是否确认对该单据记账！"),
                                          QStringLiteral("是否确认订单编码[S26030001]分录产品名称[螺丝]合同执行完成！"),
                                          QStringLiteral("是否确认订单编码[S26030001]分录产品名称[垫片]合同执行完成！"),
                                          QStringLiteral("系统成功记账！")}));
    // 100 less 100 and 2.5 less 2.5. Posting may use up the stock entirely.
    QCOMPARE(stock(*m_set, m_warehouse, QStringLiteral("P1")).toDouble(), 0.0);
    QCOMPARE(stock(*m_set, m_warehouse, QStringLiteral("P2")).toDouble(), 0.0);
    // The customer had no goods row for P2 before, so the balance after posting is just the
    // quantity delivered.
    QCOMPARE(stockoutfixture::goods(*m_set, kCustomer, QStringLiteral("P2")).toDouble(), 2.5);
    QCOMPARE(orderLineFlag(*m_set, kOrder, QStringLiteral("P1")), QStringLiteral("Y"));
    // Posted by the session's operator, who in this test is also the maker of the note.
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT CheckMan FROM Inv_OutFile")).toString(), QStringLiteral("张三"));
    // A fresh number in entry mode.
    QCOMPARE(m_form->ID->text(), QStringLiteral("2"));
    QCOMPARE(m_form->INVID->text(), QStringLiteral("D26030002"));
    QVERIFY(m_form->Command3->isHidden());
    QVERIFY(m_form->Combo1->isEnabled());
    // Loaded again to show that the posted state comes from the database: the poster is named and
    // the button no longer appears.
    loadNumber(m_form, QStringLiteral("1"));
    QCOMPARE(m_form->Label10->text(), QStringLiteral("张三"));
    QVERIFY(m_form->Command3->isHidden());
}

void TstFrmOutInv::unmatchedWarehouseIsNeverPostedFrom()
{
    addNote(*m_set, noteHeader(1), {{QStringLiteral("P1"), 1}});
    // The note stores its warehouse as the text "01-总库", so after the renaming no list entry
    // matches it.
    m_set->exec(QStringLiteral("UPDATE B_Deptment SET deptname = '新总库' WHERE id = ?"), {m_warehouse});
    m_form->loadclass();
    // Selects an entry on purpose. The -1 after loading then proves that the load cleared the
    // selection and did not leave another note's warehouse in place.
    m_form->Combo1->setCurrentIndex(1);
    loadNumber(m_form, QStringLiteral("1"));
    QCOMPARE(m_form->Combo1->currentIndex(), -1);
    // The button is offered because the note itself is valid and unposted. It is the missing
    // warehouse that stops the posting, with no stock moved.
    QVERIFY(m_form->Command3->isVisible());
    MsgBoxScript script;
    script.answer(MsgBoxResult::Ok);
    QTest::mouseClick(m_form->Command3, Qt::LeftButton);
    QCOMPARE(shownBoxes(script), QStringList{kIncomplete});
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT CheckFlag FROM Inv_OutFile")).toString(), QStringLiteral("N"));
    QCOMPARE(stock(*m_set, m_warehouse, QStringLiteral("P1")).toDouble(), 100.0);
}

void TstFrmOutInv::listedNoteLoadsOnDoubleClick()
{
    addNote(*m_set, noteHeader(1), {{QStringLiteral("P1"), 3}, {QStringLiteral("P2"), 1}});
    // Same period but another order, so the search clause has to exclude it.
    addNote(*m_set, noteHeader(2, QStringLiteral("S26030009")), {{QStringLiteral("P1"), 9}});
    StockOutHeader otherPeriod = noteHeader(3);
    // The order of the search but the next period, so the form's own period has to exclude it.
    otherPeriod.iperiod = 4;
    addNote(*m_set, otherPeriod, {{QStringLiteral("P1"), 9}});

    // SearchWhere is shared beyond this test. It is cleared here in case something was left in it
    // and again at the end, which a failed check would skip.
    query::SearchWhere.clear();
    query::SearchClause clause;
    clause.expression = QStringLiteral("VW_Prd_OutInv.SALECode");
    clause.value = kOrder;
    query::SearchWhere.append(clause);
    m_form->ShowList();
    FlexGrid *list = m_form->MsgFind;
    QVERIFY(!list->isHidden());
    QCOMPARE(list->Rows(), 4); // heading, two lines of the one note of this period, an empty row
    QCOMPARE(list->TextMatrix(0, 12), QStringLiteral("是否记账"));
    QCOMPARE(list->TextMatrix(1, 0), QStringLiteral("01-总库"));
    QCOMPARE(list->TextMatrix(1, 2), QStringLiteral("D26030001"));
    QCOMPARE(list->TextMatrix(1, 4), QStringLiteral("杭州百货"));
    // The list has one row per note line, and the note's own columns, such as the posted flag, are
    // repeated in them.
    QCOMPARE(list->TextMatrix(1, 12), QStringLiteral("N"));
    QCOMPARE(m_form->closeAction()->text(), QStringLiteral("返回"));

    // The empty row opens nothing.
    list->setRow(3);
    emit list->DblClick();
    QVERIFY(!list->isHidden());
    // The note's second line opens the same note as its first, with both lines loaded.
    list->setRow(2);
    emit list->DblClick();
    QVERIFY(list->isHidden());
    QCOMPARE(m_form->ID->text(), QStringLiteral("1"));
    QCOMPARE(m_form->INVID->text(), QStringLiteral("D26030001"));
    QCOMPARE(m_form->Msg_Detail->Rows(), 4);
    QVERIFY(!m_form->PurCode->isEnabled());
    // The caption changes back from "返回" as soon as the list is closed, since the button now
    // leaves the form again.
    QCOMPARE(m_form->closeAction()->text(), QStringLiteral("退出"));
    query::SearchWhere.clear();
}

void TstFrmOutInv::buttonsOpenOrderAndCustomer()
{
    // The two buttons are checked through the form registry, so the forms they open have to be
    // registered first.
    registerSalesForms();
    masterdata::registerMasterDataForms();
    FormRegistry &registry = FormRegistry::instance();
    // Empty boxes open nothing.
    QTest::mouseClick(m_form->Command1, Qt::LeftButton);
    QTest::mouseClick(m_form->Command2, Qt::LeftButton);
    QVERIFY(!registry.existing(QStringLiteral("FrmSaleOrder")));
    QVERIFY(!registry.existing(QStringLiteral("Frmcstm")));
    pickSource(m_form, kOrder);
    QTest::mouseClick(m_form->Command1, Qt::LeftButton);
    QTest::mouseClick(m_form->Command2, Qt::LeftButton);
    // existing finds a form that is already open and creates none, so a null pointer here means
    // the button did nothing.
    auto *order = qobject_cast<FrmSaleOrder *>(registry.existing(QStringLiteral("FrmSaleOrder")));
    auto *customer = qobject_cast<masterdata::Frmcstm *>(registry.existing(QStringLiteral("Frmcstm")));
    QVERIFY(order && customer);
    QCOMPARE(order->SaleCode->text(), kOrder);
    QCOMPARE(customer->TCstmID->text(), kCustomer);
    // Both are unloaded before the second half, which could otherwise mistake these instances for
    // newly opened ones.
    registry.unload(QStringLiteral("FrmSaleOrder"));
    registry.unload(QStringLiteral("Frmcstm"));

    // Without the order form's right the order stays closed; the customer card needs none.
    PubVar.LoginAccount = QStringLiteral("clerk");
    MsgBoxScript script;
    script.answer(MsgBoxResult::Ok);
    QTest::mouseClick(m_form->Command1, Qt::LeftButton);
    QCOMPARE(script.texts(), QStringList{QStringLiteral("您没有该模块的使用权限！")});
    QVERIFY(!registry.existing(QStringLiteral("FrmSaleOrder")));
    QTest::mouseClick(m_form->Command2, Qt::LeftButton);
    QVERIFY(registry.existing(QStringLiteral("Frmcstm")));
    registry.unload(QStringLiteral("Frmcstm"));
}

// The moc include that follows is needed because the Q_OBJECT class is declared in a source file
// and not in a header.
QTEST_MAIN(TstFrmOutInv)
#include "tst_frmoutinv.moc"
