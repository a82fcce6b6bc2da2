/*
 * Drives FrmPurInvoice as a clerk would, with keys, clicks and toolbar actions, and checks the
 * grid, the boxes and the rows in a fresh database for each test. init() fills the global PubVar
 * and the master data before it builds the form; cleanup() removes both. Tests reach a filled form
 * in two ways: typeOn goes through the real editors, while putLine and fillHeader write the state
 * directly. Stored invoices come from saveInvoice, past the form. Answers to message boxes are
 * queued in MsgBoxScript before the action that raises them, and the texts shown are compared
 * afterwards.
 */
#include "client/purchaseinvoice/frmpurinvoice.h"

#include "client/document/floatingcelleditor.h"
#include "client/document/lookuppanel.h"
#include "client/document/partytreepicker.h"
#include "client/query/frmsearch.h"
#include "client/query/searchexchange.h"
#include "client/shell/procedures/pubvar.h"
#include "navbutton/navorelbutton.h"
#include "platform/ui/flexgrid.h"
#include "platform/ui/testing/msgboxscript.h"
#include "schema/testing/testaccountset.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>

#include <memory>

using shell::PubVar;

using namespace purchaseinvoice;

namespace {

const QString kCaption = QStringLiteral("采购发票管理");

// Sends the event straight to the widget, so its focus handler runs at once, even when the box
// already has the focus and setFocus() would do nothing.
void focusIn(QWidget *w)
{
    QFocusEvent e(QEvent::FocusIn, Qt::MouseFocusReason);
    QApplication::sendEvent(w, &e);
}

} // namespace

class TstFrmPurInvoice : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs these two around each test, and around each row of a test that has a _data
    // slot, so no row sees what another one stored.
    void init();
    void cleanup();

    void loadsItsDefaults();
    void numberBoxStartsANewInvoice();
    void headerChangesDropTheLines();
    void typedVendorLookup();
    void entersLinesThroughTheGridAndSaves();
    void digitKeyRecomputesTheSums();
    void gridKeys_data();
    void gridKeys();
    void productSearchByADigitOrWithoutResult();
    void discountEditor();
    void saveRefusals_data();
    void saveRefusals();
    void existingInvoice_data();
    void existingInvoice();
    void deleteRemovesTheInvoiceAndClears();
    void loadsAStoredInvoice_data();
    void loadsAStoredInvoice();
    void listsAndPicks();
    void listsInvoicesByNumberWithTheirLinesTogether();
    void postsTheLoadedInvoice_data();
    void postsTheLoadedInvoice();
    void screenshot();

private:
    // Finds a toolbar action by its key, which stays the same when the caption changes.
    // loadsItsDefaults lists the keys.
    QAction *button(const QString &key) const { return m_form->actionByKey(key); }
    void chooseTypeAndRate(int rateIndex = 0);
    void typeOn(int row, int column, const QString &text, bool enter = true);
    // A line written as the editors would, without the editors.
    void putLine(int row, const QString &code, const QString &qty, const QString &price);
    void fillHeader(const QString &invoiceNumber = QStringLiteral("F0001"));
    // Invoice F0001 of the vendor with one line of A0001, stored with that posting flag.
    qint64 storeInvoice(const QString &acctoken);
    // Invoice F0003 of three lines: 02 at rate 0, enterprise purchase, dated 2024-03-20.
    qint64 storeThreeLines(const QString &number = QStringLiteral("F0003"));

    std::unique_ptr<TestAccountSet> m_set;
    // Created in init() and deleted in cleanup(), before m_set, because the form works on that
    // database.
    FrmPurInvoice *m_form = nullptr;
};

void TstFrmPurInvoice::init()
{
    m_set = std::make_unique<TestAccountSet>();
    // PubVar is global and the form takes its period, date and operator from it, so these are set
    // before the form is built. The tests expect them back: 2024-03-15 in DTP1, 张三 as EMP in the
    // saved row.
    PubVar.ConnString = m_set->connString();
    PubVar.CurYear = 2024;
    PubVar.CurPeriod = 3;
    PubVar.BusinessDate = QStringLiteral("2024-03-15");
    PubVar.OperatorName = QStringLiteral("张三");
    PubVar.LoginAccount = QStringLiteral("admin");
    // The vendor has a full name, a short name and a mnemonic, all different. typedVendorLookup
    // relies on that to tell which of them the form shows.
    m_set->exec(QStringLiteral("INSERT INTO B_VercherDetail (VencherID, VencherName, SXName, FZCode, ProviceName, "
                               "CityName) VALUES ('V31010001', '华东机电公司', '华东', 'HDJD', '上海', '上海')"));
    // Two mnemonics start with ZT and the third only contains it, so typing "zt" gives the product
    // search more than one candidate to weigh.
    for (const QStringList &p : {QStringList{"A0001", "中天螺丝", "ZTLS"}, QStringList{"A0002", "大中天", "DZT"},
                                 QStringList{"A0003", "中天垫片", "ZTDP"}})
        m_set->exec(QStringLiteral("INSERT INTO B_PrdFile (PrdCode, PrdName, FZCode, guige, unit) "
                                   "VALUES (?, ?, ?, 'M6', '盒')"),
                    {p[0], p[1], p[2]});
    m_form = new FrmPurInvoice;
    m_form->show();
    m_form->activateWindow();
    // Without an active window Qt reports no focus widget, and the tests that check or move the
    // focus would fail for that reason alone.
    QVERIFY(QTest::qWaitForWindowActive(m_form));
}

void TstFrmPurInvoice::cleanup()
{
    delete m_form;
    m_form = nullptr;
    m_set.reset();
}

// setCurrentIndex() does not emit activated(), which Qt keeps for a choice made by the user, so
// the signal is emitted by hand. The type comes first because choosing it refills the rates and
// leaves none selected. Index 0 of both boxes is type 01 at 17%.
void TstFrmPurInvoice::chooseTypeAndRate(int rateIndex)
{
    m_form->Combo2->setCurrentIndex(0);
    emit m_form->Combo2->activated(0);
    m_form->Combo1->setCurrentIndex(rateIndex);
    emit m_form->Combo1->activated(rateIndex);
}

void TstFrmPurInvoice::typeOn(int row, int column, const QString &text, bool enter)
{
    FlexGrid *grid = m_form->Msg_Detail;
    grid->setFocus();
    grid->setRow(row);
    grid->setCol(column);
    // The first character goes to the grid, which opens the editor for that column; the rest goes
    // to the editor itself. "10" is thus a 1 on the grid and a 0 in the editor. With enter false
    // the editor stays open, so a test can look at the state halfway through.
    QTest::keyClicks(grid, text.left(1));
    document::FloatingCellEditor *editor = column == 0                         ? m_form->Txt_Edit
                                           : column == InvoiceColumn::Discount ? m_form->Text7
                                                                               : m_form->Tqty_Edit;
    QTest::keyClicks(editor, text.mid(1));
    if (enter)
        QTest::keyClick(editor, Qt::Key_Return);
}

void TstFrmPurInvoice::putLine(int row, const QString &code, const QString &qty, const QString &price)
{
    FlexGrid *grid = m_form->Msg_Detail;
    // Keeps an empty row below the line, as the form does. A grid with heading and one empty row
    // has 2 rows; writing row 1 makes it 3, and writing row 2 makes it 4.
    if (grid->Rows() <= row + 1)
        grid->setRows(row + 2);
    LineCells cells(InvoiceColumn::Count);
    cells[0] = code;
    cells[1] = QStringLiteral("名称");
    cells[2] = QStringLiteral("M6/盒");
    cells[InvoiceColumn::Price] = price;
    // The line is computed by the same function for a given quantity and price, with the rate
    // taken from Combo1, so chooseTypeAndRate has to run first. A failing QCOMPARE leaves just
    // this helper, before the cells are written; the calling test goes on. The total box Text4 is
    // not touched, so tests that need a total set it themselves.
    QCOMPARE(computeFromQuantityOrPrice(cells, InvoiceColumn::Quantity, qty, m_form->Combo1->currentText(),
                                        InvoiceClass::VendorSupply),
             LineResult::Computed);
    for (int c = 0; c < InvoiceColumn::Count; ++c)
        grid->setTextMatrix(row, c, cells[c]);
}

// The order counts. Entering the number box starts a new invoice and empties the form, so it comes
// first. A change of type, rate or vendor drops the lines, so tests call putLine after this.
void TstFrmPurInvoice::fillHeader(const QString &invoiceNumber)
{
    focusIn(m_form->TxtID);
    chooseTypeAndRate();
    m_form->Text3->setText(QStringLiteral("V31010001"));
    m_form->Text1->setText(invoiceNumber);
    m_form->Text8->setText(QStringLiteral("12"));
}

qint64 TstFrmPurInvoice::storeInvoice(const QString &acctoken)
{
    InvoiceHeader h;
    h.iyear = 2024;
    h.iperiod = 3;
    h.purInvoiceIdTrue = QStringLiteral("F0001");
    h.vendorId = QStringLiteral("V31010001");
    InvoiceLine l;
    l.mCode = QStringLiteral("A0001");
    qint64 id = 0;
    if (saveInvoice(m_set->connString(), h, {l}, std::nullopt, &id) != SaveInvoice::Saved)
        qFatal("the stored invoice was refused");
    // There is no WHERE because the set holds just this one invoice. The flag is set directly,
    // which gives a posted invoice without goods or payables behind it.
    m_set->exec(QStringLiteral("UPDATE PurInvoiceFile SET Acctoken = ?"), {acctoken});
    return id;
}

void TstFrmPurInvoice::loadsItsDefaults()
{
    QCOMPARE(m_form->objectName(), QStringLiteral("FrmPurInvoice"));
    QCOMPARE(m_form->windowTitle(), kCaption);
    for (const char *name :
         {"TxtID",    "DTP1",      "Picture1",  "Picture2",  "Label9",   "Msg_Detail",     "MtrlHelp",
          "Txt_Edit", "Tqty_Edit", "Text7",     "Text1",     "Text3",    "Text4",          "text6",
          "Text5",    "Text8",     "Combo1",    "Combo2",    "Option1",  "Option2",        "Check1",
          "Label3",   "Label13",   "Label16",   "invoiceid", "Button1",  "NavorelButton1", "part5",
          "Pseller",  "TreeView1", "TreeView2", "P_Vendor",  "Command1", "Command2"})
        QVERIFY2(m_form->findChild<QWidget *>(QString::fromLatin1(name)), name);
    QVERIFY(!m_form->findChild<QWidget *>(QStringLiteral("TUserName")));
    QCOMPARE(m_form->Label9->text(), QStringLiteral("[产品助选栏]"));
    QCOMPARE(m_form->Msg_Detail->Rows(), 2);
    QCOMPARE(m_form->Msg_Detail->Cols(), 11);
    QCOMPARE(m_form->Msg_Detail->TextMatrix(0, 3).trimmed(), QStringLiteral("开票数量"));
    // Columns 9 and 10, the freight share and the discount, have no width but still hold values.
    // Later tests reach them by index.
    QCOMPARE(m_form->Msg_Detail->ColWidth(9), 0);
    QCOMPARE(m_form->Msg_Detail->ColWidth(10), 0);
    QVERIFY(m_form->Option2->isChecked());
    QCOMPARE(m_form->Combo2->count(), 3);
    QCOMPARE(m_form->Combo2->itemText(0), QStringLiteral("01-----增值税专用发票"));
    QCOMPARE(m_form->Combo2->currentIndex(), -1);
    QCOMPARE(m_form->Text4->text(), QStringLiteral("0.00"));
    QCOMPARE(m_form->text6->text(), QStringLiteral("0.00"));
    QVERIFY(m_form->TxtID->text().isEmpty());
    QCOMPARE(m_form->DTP1->date(), QDate(2024, 3, 15));
    QCOMPARE(m_form->part5->TreeView1->topLevelItemCount(), 1);
    // The buyer button lies beyond the header's right edge.
    QVERIFY(m_form->NavorelButton1->x() >= m_form->Picture1->width());
    // Actions without an object name are skipped, so the list holds the keys alone, in toolbar
    // order.
    QStringList keys;
    for (QAction *a : m_form->Toolbar1->actions())
        if (!a->objectName().isEmpty())
            keys << a->objectName();
    QCOMPARE(keys, (QStringList{"add", "VouMerge", "kill", "aduit", "find", "print", "Export", "stop"}));
}

void TstFrmPurInvoice::numberBoxStartsANewInvoice()
{
    // The larger number 30 belongs to the next period. A result of 8 instead of 31 shows that the
    // form counts within the current period.
    m_set->exec(QStringLiteral("INSERT INTO PurInvoiceFile (iyear, iperiod, numid, PurInvoiceIDTrue, VendorID) "
                               "VALUES (2024, 3, 7, 'X', 'V1'), (2024, 4, 30, 'Y', 'V1')"));
    chooseTypeAndRate();
    // A remark and a line are put in first, so that the checks below prove that entering the
    // number box really empties the form.
    m_form->Text5->setText(QStringLiteral("半张"));
    putLine(1, QStringLiteral("A0001"), QStringLiteral("1"), QStringLiteral("1"));
    focusIn(m_form->TxtID);
    QCOMPARE(m_form->TxtID->text(), QStringLiteral("8"));
    QCOMPARE(m_form->Msg_Detail->Rows(), 2);
    QVERIFY(m_form->Text5->text().isEmpty());
    QVERIFY(m_form->Text8->text().isEmpty());
    // A click, unlike the focus event above, also copies the number into the voucher box Text8.
    QTest::mouseClick(m_form->TxtID, Qt::LeftButton);
    QCOMPARE(m_form->Text8->text(), QStringLiteral("8"));
    // The apostrophe never reaches the box; Enter locks the form for viewing.
    QTest::keyClick(m_form->TxtID, Qt::Key_Apostrophe);
    QCOMPARE(m_form->TxtID->text(), QStringLiteral("8"));
    QTest::keyClick(m_form->TxtID, Qt::Key_Return);
    QVERIFY(!m_form->Text3->isEnabled());
    QVERIFY(!m_form->Msg_Detail->isEnabled());
    QVERIFY(m_form->Text5->isEnabled());
    // A click on the number box unlocks the form again after Enter has locked it.
    QTest::mouseClick(m_form->TxtID, Qt::LeftButton);
    QVERIFY(m_form->Text3->isEnabled());
    QVERIFY(m_form->Msg_Detail->isEnabled());
}

void TstFrmPurInvoice::headerChangesDropTheLines()
{
    chooseTypeAndRate();
    QCOMPARE(m_form->Combo1->count(), 2);
    QCOMPARE(m_form->Combo1->itemText(0), QStringLiteral("17%"));
    // Each header change below removes the line, so a new one is written before the next.
    // Otherwise a check for 2 rows would pass on a grid that was already empty.
    const auto withLine = [this] { putLine(1, QStringLiteral("A0001"), QStringLiteral("1"), QStringLiteral("1")); };
    withLine();
    m_form->Text3->setText(QStringLiteral("V1"));
    QCOMPARE(m_form->Msg_Detail->Rows(), 2);
    withLine();
    m_form->DTP1->setDate(QDate(2024, 3, 16));
    QCOMPARE(m_form->Msg_Detail->Rows(), 2);
    withLine();
    QTest::mouseClick(m_form->Option1, Qt::LeftButton);
    QCOMPARE(m_form->Msg_Detail->Rows(), 2);
    withLine();
    // The signal is emitted without changing the index. The box keeps 17%, so the next putLine
    // still has a rate to compute with.
    emit m_form->Combo1->activated(1);
    QCOMPARE(m_form->Msg_Detail->Rows(), 2);
    withLine();
    // Another type refills the rates and leaves none chosen.
    m_form->Combo2->setCurrentIndex(1);
    emit m_form->Combo2->activated(1);
    QCOMPARE(m_form->Msg_Detail->Rows(), 2);
    QCOMPARE(m_form->Combo1->count(), 1);
    QCOMPARE(m_form->Combo1->currentIndex(), -1);
    // Freight is shown formatted.
    m_form->text6->setFocus();
    m_form->text6->setText(QStringLiteral("1234.5"));
    m_form->Text5->setFocus();
    QCOMPARE(m_form->text6->text(), QStringLiteral("1,234.50"));
    m_form->text6->setFocus();
    m_form->text6->setText(QStringLiteral("abc"));
    m_form->Text5->setFocus();
    QCOMPARE(m_form->text6->text(), QStringLiteral("0.00"));
}

void TstFrmPurInvoice::typedVendorLookup()
{
    m_form->Text3->setFocus();
    // The mnemonic is stored as HDJD, so lower case has to be accepted.
    QTest::keyClicks(m_form->Text3, QStringLiteral("hdjd"));
    QTest::keyClick(m_form->Text3, Qt::Key_Return);
    QCOMPARE(m_form->Text3->text(), QStringLiteral("V31010001"));
    QCOMPARE(m_form->Label3->text(), QStringLiteral("华东机电公司"));
    QCOMPARE(QApplication::focusWidget(), m_form->Text5);

    m_form->Text3->setFocus();
    // HDJ is only the start of the mnemonic. The lookup wants an exact match, so the box is
    // emptied and the vendor tree opens with the focus.
    m_form->Text3->setText(QStringLiteral("HDJ"));
    QTest::keyClick(m_form->Text3, Qt::Key_Return);
    QVERIFY(m_form->Text3->text().isEmpty());
    QVERIFY(m_form->part5->isVisible());
    QCOMPARE(QApplication::focusWidget(), m_form->part5->TreeView1);

    // A province click leaves the vendor; a vendor node picks it.
    m_form->Text3->setText(QStringLiteral("V31010001"));
    QTreeWidgetItem *province = m_form->part5->TreeView1->topLevelItem(0);
    emit m_form->part5->TreeView1->itemClicked(province, 0);
    QCOMPARE(m_form->Text3->text(), QStringLiteral("V31010001"));
    QVERIFY(m_form->part5->isVisible());
    // The tree has three levels: province, city, vendor. The vendor node is read after the city
    // has been clicked. A pick from the tree shows the short name 华东, whereas the typed lookup
    // above showed the full name.
    QTreeWidgetItem *city = province->child(0);
    emit m_form->part5->TreeView1->itemClicked(city, 0);
    emit m_form->part5->TreeView1->itemClicked(city->child(0), 0);
    QCOMPARE(m_form->Label3->text(), QStringLiteral("华东"));
    QVERIFY(!m_form->part5->isVisible());
    // The focus leaves the hidden panel for the remark, not for the number box.
    QVERIFY(m_form->Text5->hasFocus());
    QVERIFY(m_form->TxtID->text().isEmpty());
    // A double click on a province empties the vendor.
    m_form->part5->TreeView1->setCurrentItem(province);
    emit m_form->part5->TreeView1->itemDoubleClicked(province, 0);
    QVERIFY(m_form->Text3->text().isEmpty());
}

void TstFrmPurInvoice::entersLinesThroughTheGridAndSaves()
{
    MsgBoxScript boxes;
    fillHeader();
    FlexGrid *grid = m_form->Msg_Detail;
    // Enter is left out so that the search panel can be checked while it is open. The Enter that
    // follows takes the product in the panel's first row, fills the name and unit columns, and
    // adds a new empty row.
    typeOn(1, 0, QStringLiteral("zt"), false);
    QVERIFY(m_form->P_Vendor->isVisible());
    QCOMPARE(m_form->MtrlHelp->TextMatrix(1, 0), QStringLiteral("A0001"));
    QTest::keyClick(m_form->Txt_Edit, Qt::Key_Return);
    QCOMPARE(grid->TextMatrix(1, 0), QStringLiteral("A0001"));
    QCOMPARE(grid->TextMatrix(1, 2), QStringLiteral("M6/盒"));
    QCOMPARE(grid->Rows(), 3);
    // Quantity first: written with the rate, the editor stays for the missing price.
    typeOn(1, 3, QStringLiteral("10"));
    QCOMPARE(grid->TextMatrix(1, 3), QStringLiteral("10"));
    QCOMPARE(grid->TextMatrix(1, 5), QStringLiteral("17"));
    QVERIFY(m_form->Tqty_Edit->isVisible());
    typeOn(1, 4, QStringLiteral("5"));
    QVERIFY(!m_form->Tqty_Edit->isVisible());
    QCOMPARE((QStringList{grid->TextMatrix(1, 6), grid->TextMatrix(1, 7), grid->TextMatrix(1, 8)}),
             (QStringList{"50.00", "8.50", "58.50"}));
    typeOn(1, 10, QStringLiteral("2"));
    QCOMPARE(grid->TextMatrix(1, 10), QStringLiteral("2"));
    // Step C ran on the last key: sums and total box.
    QCOMPARE(grid->TextMatrix(2, 8), QStringLiteral("58.5"));
    QCOMPARE(m_form->Text4->text(), QStringLiteral("58.50"));
    QCOMPARE(grid->TextMatrix(1, 9), QStringLiteral("0.0000"));

    // Both answers are queued before the trigger, since the boxes appear while it runs: first the
    // question, then the message that the invoice was saved.
    boxes.answer(MsgBoxResult::Ok);
    boxes.answer(MsgBoxResult::Ok);
    button(QStringLiteral("add"))->trigger();
    QCOMPARE(boxes.texts(), (QStringList{"是否确信保存？", "数据保存完毕！"}));
    QCOMPARE(boxes.boxes()[1].title, QStringLiteral("操作提示"));
    // One joined string checks eight columns at once. 1 is the first number of the period, 2
    // stands for vendor supply, and 12 is the voucher number from fillHeader.
    QCOMPARE(m_set
                 ->scalar(QStringLiteral("SELECT numid || '|' || PurInvoiceIDTrue || '|' || VendorID || '|' || FPType "
                                         "|| '|' || FPClass || '|' || Vouchid || '|' || EMP || '|' || PurInvoiceDate "
                                         "FROM PurInvoiceFile"))
                 .toString(),
             QStringLiteral("1|F0001|V31010001|01|2|12|张三|2024-03-15"));
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT Taxratio FROM PurInvoiceFile")).toDouble(), 17.0);
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT fptotal FROM PurInvoiceFile")).toDouble(), 58.5);
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT count(*) FROM PurInvoiceDetail")).toInt(), 1);
    // 10 invoiced plus the discount of 2 leaves 12 still to match.
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT PurRemQty FROM PurInvoiceDetail")).toDouble(), 12.0);
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT Taxsub FROM PurInvoiceDetail")).toDouble(), 8.5);
    // The form is empty again and shows the next number.
    QCOMPARE(grid->Rows(), 2);
    QVERIFY(m_form->Text3->text().isEmpty());
    QCOMPARE(m_form->TxtID->text(), QStringLiteral("2"));
}

void TstFrmPurInvoice::digitKeyRecomputesTheSums()
{
    chooseTypeAndRate();
    m_form->text6->setText(QStringLiteral("100.00"));
    // At 17% the lines come to 58.5 and -11.7, together 46.8. The freight of 100 is shared in
    // proportion: line one is 10 of a net 8, which gives 125, and line two is -2 of 8, which gives
    // -25. The shares add up to 100 again.
    putLine(1, QStringLiteral("A0001"), QStringLiteral("10"), QStringLiteral("5"));
    putLine(2, QStringLiteral("A0002"), QStringLiteral("-2"), QStringLiteral("5"));
    // A digit, without Enter, sums the cells as they stand.
    typeOn(1, 3, QStringLiteral("77"), false);
    FlexGrid *grid = m_form->Msg_Detail;
    QCOMPARE(grid->TextMatrix(3, 8), QStringLiteral("46.8"));
    QCOMPARE(m_form->Text4->text(), QStringLiteral("46.80"));
    QCOMPARE(grid->TextMatrix(1, 9), QStringLiteral("125.0000"));
    QCOMPARE(grid->TextMatrix(2, 9), QStringLiteral("-25.0000"));
    QCOMPARE(grid->TextMatrix(1, 3), QStringLiteral("10"));
    // With no rate chosen nothing is computed.
    m_form->Combo1->setCurrentIndex(-1);
    // The sum is blanked first, so that a cell still empty after Enter proves that nothing was
    // computed.
    grid->setTextMatrix(3, 8, QString());
    QTest::keyClick(m_form->Tqty_Edit, Qt::Key_Return);
    QVERIFY(m_form->Tqty_Edit->isVisible());
    QVERIFY(grid->TextMatrix(3, 8).isEmpty());
}

void TstFrmPurInvoice::gridKeys_data()
{
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("deleteKey"); // else a typed full stop
    QTest::addColumn<int>("rowsAfter");
    QTest::addColumn<bool>("editorOpen");
    QTest::addColumn<int>("boxes");

    // rowsAfter counts the heading, the lines left and the empty last row: removing one of two
    // lines gives 3, removing none gives 4. With a single line the cursor may also stand on the
    // last row and the line still goes. With two lines the last row opens the editor instead.
    // Delete asks in each case, even where it ends in the editor; the full stop never asks.
    QTest::newRow("Delete, one line, on it") << 1 << 1 << true << 2 << false << 1;
    QTest::newRow("Delete, one line, on the last row") << 1 << 2 << true << 2 << false << 1;
    QTest::newRow("Delete, two lines, on the first") << 2 << 1 << true << 3 << false << 1;
    QTest::newRow("Delete, two lines, on the last row") << 2 << 3 << true << 4 << true << 1;
    QTest::newRow("full stop, one line, on it") << 1 << 1 << false << 2 << false << 0;
    QTest::newRow("full stop, two lines, on the second") << 2 << 2 << false << 3 << false << 0;
    QTest::newRow("full stop, two lines, on the last row") << 2 << 3 << false << 4 << true << 0;
}

void TstFrmPurInvoice::gridKeys()
{
    QFETCH(int, lines);
    QFETCH(int, row);
    QFETCH(bool, deleteKey);
    QFETCH(int, rowsAfter);
    QFETCH(bool, editorOpen);
    QFETCH(int, boxes);
    MsgBoxScript script;
    chooseTypeAndRate();
    // Each line is 1 piece at 10, which is 11.7 with tax. That is the sum expected when one of two
    // lines is left.
    for (int l = 1; l <= lines; ++l)
        putLine(l, QStringLiteral("A000%1").arg(l), QStringLiteral("1"), QStringLiteral("10"));
    FlexGrid *grid = m_form->Msg_Detail;
    grid->setFocus();
    grid->setRow(row);
    grid->setCol(0);
    // Only Delete asks before it acts, so an answer is queued for that key alone.
    if (deleteKey)
        script.answer(MsgBoxResult::Ok);
    QTest::keyClick(grid, deleteKey ? Qt::Key_Delete : Qt::Key_Period);
    QCOMPARE(script.boxes().size(), boxes);
    QCOMPARE(grid->Rows(), rowsAfter);
    QCOMPARE(m_form->Txt_Edit->isVisible(), editorOpen);
    // Both keys end with a full stop in the editor, Delete included. No line was removed, so the
    // checks on the remaining sum do not apply.
    if (editorOpen) {
        QCOMPARE(m_form->Txt_Edit->text(), QStringLiteral("."));
        return;
    }
    // The sums follow the lines that are left.
    const double left = lines == 2 ? 11.7 : 0;
    QCOMPARE(m_form->Text4->text(), QStringLiteral("%1").arg(left, 0, 'f', 2));
    // When the first line goes, the second moves up into row 1.
    if (lines == 2)
        QCOMPARE(grid->TextMatrix(1, 0), row == 1 ? QStringLiteral("A0002") : QStringLiteral("A0001"));
}

void TstFrmPurInvoice::productSearchByADigitOrWithoutResult()
{
    // A digit opens the panel even though it finds nothing, and Enter then closes the editor and
    // leaves the cell empty. A letter without a match, tried next, closes editor and panel
    // straight away.
    typeOn(1, 0, QStringLiteral("1"), false);
    QVERIFY(m_form->P_Vendor->isVisible());
    QVERIFY(m_form->MtrlHelp->TextMatrix(1, 0).isEmpty());
    QTest::keyClick(m_form->Txt_Edit, Qt::Key_Return);
    QVERIFY(!m_form->Txt_Edit->isVisible());
    QVERIFY(m_form->Msg_Detail->TextMatrix(1, 0).isEmpty());
    // A mnemonic nobody has clears and hides editor and panel.
    typeOn(1, 0, QStringLiteral("Q"), false);
    QVERIFY(!m_form->Txt_Edit->isVisible());
    QVERIFY(!m_form->P_Vendor->isVisible());
    QVERIFY(m_form->Txt_Edit->text().isEmpty());
    // Typing on a quantity cell of a row without product opens nothing.
    m_form->Msg_Detail->setCol(3);
    // The key goes to the grid directly, not through typeOn, because no editor may open here to
    // take the rest of the text.
    QTest::keyClick(m_form->Msg_Detail, Qt::Key_5);
    QVERIFY(!m_form->Tqty_Edit->isVisible());
}

void TstFrmPurInvoice::discountEditor()
{
    MsgBoxScript boxes;
    chooseTypeAndRate();
    putLine(1, QStringLiteral("A0001"), QStringLiteral("10"), QStringLiteral("5"));
    boxes.answer(MsgBoxResult::Ok);
    // The limit is the invoiced quantity itself: 10.5 against 10 is refused and the editor stays
    // open for a correction, while exactly 10 is accepted further down.
    typeOn(1, 10, QStringLiteral("10.5"));
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("折扣值不能大于发票数！")});
    QCOMPARE(boxes.boxes()[0].icon, MsgBoxIcon::Exclamation);
    QVERIFY(m_form->Text7->isVisible());
    // The discount column has no width, so an editor made as wide as its cell could not be read.
    QVERIFY(m_form->Text7->width() > 20);
    m_form->Text7->setText(QStringLiteral("10"));
    QTest::keyClick(m_form->Text7, Qt::Key_Return);
    QCOMPARE(m_form->Msg_Detail->TextMatrix(1, 10), QStringLiteral("10"));
    QVERIFY(!m_form->Text7->isVisible());
}

void TstFrmPurInvoice::saveRefusals_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("askedFirst");
    // askedFirst tells whether the refusal comes after the question whether to save. The red
    // invoice check is the one that runs before that question, so it raises a single box.
    QTest::newRow("red with a positive total") << "red"
                                               << "您输入的不是红票！" << false;
    QTest::newRow("no lines") << "nolines"
                              << "数据信息不全!" << true;
    QTest::newRow("no voucher number") << "novoucher"
                                       << "数据信息不全!" << true;
    QTest::newRow("codes differing by blanks") << "duplicate"
                                               << "第3行和第1行重复！" << true;
    QTest::newRow("empty quantity") << "incomplete"
                                    << "第1行,第3列输入不完整！" << true;
    QTest::newRow("no rate") << "norate"
                             << " 数据输入有错误或网络忙，请梢后..." << true;
    QTest::newRow("share not a number") << "badshare"
                                        << " 数据输入有错误或网络忙，请梢后..." << true;
}

void TstFrmPurInvoice::saveRefusals()
{
    QFETCH(QString, kind);
    QFETCH(QString, text);
    QFETCH(bool, askedFirst);
    MsgBoxScript boxes;
    fillHeader();
    if (kind != QLatin1String("nolines")) {
        putLine(1, QStringLiteral("A0001"), QStringLiteral("10"), QStringLiteral("5"));
        // putLine does not update the total box, so 58.50 is written by hand. The red case needs
        // it, since it is the positive total that gets refused.
        m_form->Text4->setText(QStringLiteral("58.50"));
    }
    FlexGrid *grid = m_form->Msg_Detail;
    if (kind == QLatin1String("red"))
        m_form->Check1->setChecked(true);
    else if (kind == QLatin1String("novoucher"))
        m_form->Text8->clear();
    else if (kind == QLatin1String("duplicate")) {
        putLine(2, QStringLiteral("A0002"), QStringLiteral("1"), QStringLiteral("5"));
        putLine(3, QStringLiteral(" A0001 "), QStringLiteral("1"), QStringLiteral("5"));
    } else if (kind == QLatin1String("incomplete"))
        grid->setTextMatrix(1, 3, QStringLiteral(" "));
    else if (kind == QLatin1String("norate"))
        m_form->Combo1->setCurrentIndex(-1);
    else if (kind == QLatin1String("badshare"))
        grid->setTextMatrix(1, 9, QStringLiteral("x"));
    // The question needs an Ok first for the save to reach the later checks. The second answer
    // closes the refusal itself.
    if (askedFirst)
        boxes.answer(MsgBoxResult::Ok);
    boxes.answer(MsgBoxResult::Ok);
    button(QStringLiteral("add"))->trigger();
    QCOMPARE(boxes.texts().last(), text);
    QCOMPARE(boxes.texts().size(), askedFirst ? 2 : 1);
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT count(*) FROM PurInvoiceFile")).toInt(), 0);
    // The input stays.
    QCOMPARE(m_form->Text1->text(), QStringLiteral("F0001"));
    // The cursor must stand on the cell the message names, row 1 and column 3, so that the clerk
    // can type the missing value at once.
    if (kind == QLatin1String("incomplete")) {
        QCOMPARE(grid->Row(), 1);
        QCOMPARE(grid->Col(), 3);
    }
}

void TstFrmPurInvoice::existingInvoice_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<MsgBoxResult>("answer");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QString>("storedCode");
    // storedCode is the product found in the database afterwards: A0002 comes from the form, A0001
    // from the invoice stored before. It shows whether the old invoice was replaced or kept.
    QTest::newRow("replace") << "N" << MsgBoxResult::Ok
                             << QStringList{"是否确信保存？", "该发票已经存在是否修改该发票？", "数据保存完毕！"}
                             << "A0002";
    QTest::newRow("keep") << "N" << MsgBoxResult::Cancel
                          << QStringList{"是否确信保存？", "该发票已经存在是否修改该发票？"} << "A0001";
    QTest::newRow("posted") << "Y" << MsgBoxResult::Ok << QStringList{"是否确信保存？", "该单据被作废或者已经记帐！"}
                            << "A0001";
}

void TstFrmPurInvoice::existingInvoice()
{
    QFETCH(QString, state);
    QFETCH(MsgBoxResult, answer);
    QFETCH(QStringList, texts);
    QFETCH(QString, storedCode);
    // The stored invoice has the vendor and number that fillHeader enters by default, which is
    // what makes the save find an existing one.
    storeInvoice(state);

    MsgBoxScript boxes;
    fillHeader();
    putLine(1, QStringLiteral("A0002"), QStringLiteral("10"), QStringLiteral("5"));
    m_form->Text4->setText(QStringLiteral("58.50"));
    // One answer is queued for each possible box. Where the save ends after two boxes, the third
    // is left over.
    boxes.answer(MsgBoxResult::Ok);
    boxes.answer(answer);
    boxes.answer(MsgBoxResult::Ok);
    button(QStringLiteral("add"))->trigger();
    QCOMPARE(boxes.texts(), texts);
    // A count of 1 also rules out that replacing adds a second invoice beside the old one.
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT count(*) FROM PurInvoiceFile")).toInt(), 1);
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT M_code FROM PurInvoiceDetail")).toString(), storedCode);
    if (state == QLatin1String("Y"))
        QCOMPARE(boxes.boxes()[1].title, kCaption);
}

void TstFrmPurInvoice::deleteRemovesTheInvoiceAndClears()
{
    const qint64 id = storeInvoice(QStringLiteral("N"));
    MsgBoxScript boxes;
    // Cancel still clears the form.
    m_form->invoiceid->setText(QString::number(id));
    m_form->Text1->setText(QStringLiteral("F0001"));
    boxes.answer(MsgBoxResult::Cancel);
    button(QStringLiteral("kill"))->trigger();
    QVERIFY(m_form->Text1->text().isEmpty());
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT count(*) FROM PurInvoiceFile")).toInt(), 1);
    m_form->invoiceid->setText(QString::number(id));
    button(QStringLiteral("kill"))->setEnabled(true); // as loading an invoice leaves it
    boxes.answer(MsgBoxResult::Ok);
    button(QStringLiteral("kill"))->trigger();
    QCOMPARE(boxes.texts(), (QStringList{"确信要删除吗？", "确信要删除吗？"}));
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT count(*) FROM PurInvoiceFile")).toInt(), 0);
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT count(*) FROM PurInvoiceDetail")).toInt(), 0);
    QVERIFY(m_form->invoiceid->text().isEmpty());
    QVERIFY(!button(QStringLiteral("kill"))->isEnabled());
}

// Each line is 2.5 × 100 = 250 at rate 0. The header total of 1000 is not the lines' 750, so a
// form showing 1000 must have read the stored total and not added up the lines. The discount of 1
// differs from the default and shows whether it is loaded.
qint64 TstFrmPurInvoice::storeThreeLines(const QString &number)
{
    InvoiceHeader h;
    h.iyear = 2024;
    h.iperiod = 3;
    h.purInvoiceIdTrue = number;
    h.purInvoiceDate = QStringLiteral("2024-03-20");
    h.vendorId = QStringLiteral("V31010001");
    h.fpType = QStringLiteral("02");
    h.remark = QStringLiteral("三行");
    h.fpClass = 1;
    h.taxRatio = 0;
    h.fptotal = 1000;
    h.yunzafee = 50;
    h.emp = QStringLiteral("李四");
    h.vouchid = 9;
    QList<InvoiceLine> lines;
    // Entered in this order, not in code order.
    for (const QString &code : {QStringLiteral("A0003"), QStringLiteral("A0001"), QStringLiteral("A0002")}) {
        InvoiceLine l;
        l.mCode = code;
        l.fpQty = 2.5;
        l.noTaxPrice = 100;
        l.costSub = 250;
        l.totalSub = 250;
        l.yzfee = 12.5;
        l.discount = 1;
        lines.append(l);
    }
    qint64 id = 0;
    if (saveInvoice(m_set->connString(), h, lines, std::nullopt, &id) != SaveInvoice::Saved)
        qFatal("the stored invoice was refused");
    return id;
}

void TstFrmPurInvoice::loadsAStoredInvoice_data()
{
    QTest::addColumn<bool>("posted");
    QTest::newRow("open") << false;
    QTest::newRow("posted") << true;
}

void TstFrmPurInvoice::loadsAStoredInvoice()
{
    QFETCH(bool, posted);
    const qint64 id = storeThreeLines();
    // The flag and the name of the person who posted are set directly, so no goods are needed to
    // get a posted invoice.
    if (posted)
        m_set->exec(QStringLiteral("UPDATE PurInvoiceFile SET Acctoken = 'Y', ADUEMP = '王五'"));
    // Opened by its number: the form stays locked for viewing.
    focusIn(m_form->TxtID);
    m_form->TxtID->setText(QStringLiteral("1"));
    QTest::keyClick(m_form->TxtID, Qt::Key_Return);
    QVERIFY(!m_form->Text3->isEnabled());
    QCOMPARE(m_form->invoiceid->text(), QString::number(id));
    QCOMPARE(m_form->DTP1->date(), QDate(2024, 3, 20));
    QCOMPARE(m_form->Combo2->currentText(), QStringLiteral("02-----普通发票"));
    QCOMPARE(m_form->Combo1->currentText(), QStringLiteral("0%"));
    QVERIFY(m_form->Option1->isChecked());
    // Loaded amounts appear as stored, 1000 and 50, without the two decimals that typed freight
    // gets. Label16, the person who posted, is filled only for a posted invoice.
    QCOMPARE((QStringList{m_form->Text3->text(), m_form->Label3->text(), m_form->Text1->text(), m_form->Label13->text(),
                          m_form->Label16->text(), m_form->Text8->text(), m_form->TxtID->text(), m_form->Text4->text(),
                          m_form->text6->text(), m_form->Text5->text()}),
             (QStringList{"V31010001", "华东机电公司", "F0003", "李四", posted ? "王五" : "", "9", "1", "1000", "50",
                          "三行"}));
    FlexGrid *grid = m_form->Msg_Detail;
    QCOMPARE(grid->Rows(), 5);
    QCOMPARE((QStringList{grid->TextMatrix(1, 0), grid->TextMatrix(2, 0), grid->TextMatrix(3, 0)}),
             (QStringList{"A0003", "A0001", "A0002"}));
    QStringList first;
    for (int c = 1; c < InvoiceColumn::Count; ++c)
        first << grid->TextMatrix(1, c);
    QCOMPARE(first, (QStringList{"中天垫片", "M6/盒", "2.5", "100", "0", "250", "0", "250", "12.5", "1"}));
    QVERIFY(grid->TextMatrix(4, 0).isEmpty());
    // Saving, posting and deleting are open to an unposted invoice and closed to a posted one.
    for (const char *key : {"add", "aduit", "kill"})
        QCOMPARE(button(QString::fromLatin1(key))->isEnabled(), !posted);
    QVERIFY(!button(QStringLiteral("print"))->isEnabled());
    QVERIFY(!button(QStringLiteral("Export"))->isEnabled());

    // A number the period does not hold leaves the form empty and locked.
    m_form->TxtID->setText(QStringLiteral("5"));
    QTest::keyClick(m_form->TxtID, Qt::Key_Return);
    QVERIFY(m_form->invoiceid->text().isEmpty());
    QCOMPARE(grid->Rows(), 2);
    QVERIFY(!m_form->Text3->isEnabled());
}

void TstFrmPurInvoice::listsAndPicks()
{
    MsgBoxScript boxes;
    const qint64 id = storeThreeLines();
    // cleanup() in this class leaves SearchWhere alone, so conditions from an earlier test have to
    // be removed here. The first part depends on there being none.
    query::SearchWhere.clear();
    // Cancel right after the form opened: there is no condition to run.
    QTimer::singleShot(
        0, [] { QApplication::activeModalWidget()->findChild<QPushButton *>(QStringLiteral("Command4"))->click(); });
    boxes.answer(MsgBoxResult::Ok);
    button(QStringLiteral("find"))->trigger();
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("无查询条件不能正确查询数据!")});
    QVERIFY(m_form->MsgFind->isHidden());

    // Cancel with a condition left from before lists with it.
    query::SearchClause clause;
    clause.expression = QStringLiteral("Purinvoice_Search.PurInvoiceIDTrue");
    clause.value = QStringLiteral("F0003");
    query::SearchWhere.append(clause);
    QTimer::singleShot(
        0, [] { QApplication::activeModalWidget()->findChild<QPushButton *>(QStringLiteral("Command4"))->click(); });
    button(QStringLiteral("find"))->trigger();
    FlexGrid *list = m_form->MsgFind;
    QVERIFY(list->isVisible());
    QCOMPARE(list->Rows(), 5);
    // The list has a row for each invoice line, so the same invoice number and id repeat. Column
    // 14 holds the id a pick is loaded by.
    for (int r = 1; r <= 3; ++r) {
        QCOMPARE(list->TextMatrix(r, 2), QStringLiteral("F0003"));
        QCOMPARE(list->TextMatrix(r, 14), QString::number(id));
    }
    QCOMPARE((QStringList{list->TextMatrix(1, 6), list->TextMatrix(2, 6), list->TextMatrix(3, 6)}),
             (QStringList{"A0003", "A0001", "A0002"}));
    QCOMPARE(m_form->closeAction()->text(), QStringLiteral("返回"));
    QVERIFY(!button(QStringLiteral("add"))->isEnabled());

    // A pick loads the whole invoice and leaves the stop button reading "返回".
    list->setRow(2);
    emit list->DblClick();
    QVERIFY(list->isHidden());
    QCOMPARE(m_form->Msg_Detail->Rows(), 5);
    QCOMPARE(m_form->invoiceid->text(), QString::number(id));
    QCOMPARE(m_form->closeAction()->text(), QStringLiteral("返回"));
    QVERIFY(button(QStringLiteral("aduit"))->isEnabled());
    QCOMPARE(boxes.texts().size(), 1);
}

void TstFrmPurInvoice::listsInvoicesByNumberWithTheirLinesTogether()
{
    const qint64 first = storeThreeLines(QStringLiteral("F0003"));
    storeThreeLines(QStringLiteral("F0004"));
    // A line of the first invoice written after the second's, as two saves at once can leave them.
    m_set->exec(QStringLiteral("INSERT INTO PurInvoiceDetail (PurInvoiceID, M_code, fpQty) VALUES (?, 'A0004', 1)"),
                {first});
    query::SearchClause clause;
    clause.expression = QStringLiteral("Purinvoice_Search.EMP");
    clause.value = QStringLiteral("李四");
    query::SearchWhere.clear();
    query::SearchWhere.append(clause);
    QTimer::singleShot(
        0, [] { QApplication::activeModalWidget()->findChild<QPushButton *>(QStringLiteral("Command4"))->click(); });
    button(QStringLiteral("find"))->trigger();
    FlexGrid *list = m_form->MsgFind;
    // Seven lines, the heading and one more row below them make 9. A0004 has no product record and
    // is listed all the same.
    QCOMPARE(list->Rows(), 9);
    QStringList shown;
    for (int r = 1; r <= 7; ++r)
        shown << list->TextMatrix(r, 2) + QLatin1Char(' ') + list->TextMatrix(r, 6);
    QCOMPARE(shown, (QStringList{"F0003 A0003", "F0003 A0001", "F0003 A0002", "F0003 A0004", "F0004 A0003",
                                 "F0004 A0001", "F0004 A0002"}));
}

void TstFrmPurInvoice::postsTheLoadedInvoice_data()
{
    QTest::addColumn<double>("goods");
    QTest::addColumn<QList<MsgBoxResult>>("answers");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QString>("acctoken");
    const QString ask = QStringLiteral("您确信要记账该过程不可逆转？");
    // goods is the quantity open for each of the three products, and the invoice takes 2.5 of
    // each: 10 covers it, 2 does not. In a closed period the refusal comes before the question, so
    // that row expects a single box.
    QTest::newRow("posted") << 10.0 << QList<MsgBoxResult>{MsgBoxResult::Ok, MsgBoxResult::Ok}
                            << QStringList{ask, QStringLiteral("成功记账！")} << QStringLiteral("Y");
    QTest::newRow("goods short") << 2.0 << QList<MsgBoxResult>{MsgBoxResult::Ok, MsgBoxResult::Ok}
                                 << QStringList{ask, QStringLiteral("该发票无法消货请检查发票信息！")}
                                 << QStringLiteral("N");
    QTest::newRow("cancel") << 10.0 << QList<MsgBoxResult>{MsgBoxResult::Cancel} << QStringList{ask}
                            << QStringLiteral("N");
    QTest::newRow("closed period") << 10.0 << QList<MsgBoxResult>{MsgBoxResult::Ok}
                                   << QStringList{QStringLiteral(" 本期采购结账不能进行操作！")} << QStringLiteral("N");
}

void TstFrmPurInvoice::postsTheLoadedInvoice()
{
    QFETCH(double, goods);
    QFETCH(QList<MsgBoxResult>, answers);
    QFETCH(QStringList, texts);
    QFETCH(QString, acctoken);
    MsgBoxScript boxes;
    for (const QString &code : {QStringLiteral("A0001"), QStringLiteral("A0002"), QStringLiteral("A0003")})
        m_set->exec(QStringLiteral("INSERT INTO Prd_For_PurInvioce_Detail (VencherID, prdcode, qty) VALUES "
                                   "('V31010001', ?, ?)"),
                    {code, goods});
    const qint64 id = storeThreeLines();
    // A row in Acc_procure_Prd for the invoice's year and period is what marks purchasing as
    // closed.
    if (QTest::currentDataTag() == QLatin1String("closed period"))
        m_set->exec(QStringLiteral("INSERT INTO Acc_procure_Prd (iyear, iperiod, vencherid, prdcode, qty) VALUES "
                                   "(2024, 3, 'V31010001', 'A0001', 0)"));
    // Loads through the form's own method. The boxes are then changed to a wrong vendor and total,
    // and the id is written last so that posting still has its invoice.
    m_form->GetFile(id);
    // Boxes edited after loading reach nothing: the stored invoice is posted.
    m_form->Text3->setText(QStringLiteral("V99"));
    m_form->Text4->setText(QStringLiteral("1"));
    m_form->invoiceid->setText(QString::number(id));
    for (MsgBoxResult a : answers)
        boxes.answer(a);
    button(QStringLiteral("aduit"))->trigger();
    QCOMPARE(boxes.texts(), texts);
    if (texts.size() > 1) {
        const bool ok = acctoken == QStringLiteral("Y");
        QCOMPARE(boxes.boxes()[1].title, ok ? kCaption : QStringLiteral("记账失败"));
        QCOMPARE(boxes.boxes()[1].icon, ok ? MsgBoxIcon::Information : MsgBoxIcon::Critical);
        // Whatever the outcome, the form is empty again.
        QVERIFY(m_form->invoiceid->text().isEmpty());
    }
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT Acctoken FROM PurInvoiceFile")).toString(), acctoken);
    // The payable is the total of 1000 plus the freight of 50. The goods drop from 30 to 22.5,
    // three times 2.5.
    if (acctoken == QStringLiteral("Y")) {
        QCOMPARE(m_set
                     ->scalar(QStringLiteral("SELECT FpSUB FROM PurInvoiceID_For_Fukuan WHERE VendorID = "
                                             "'V31010001'"))
                     .toDouble(),
                 1050.0);
        QCOMPARE(m_set->scalar(QStringLiteral("SELECT sum(qty) FROM Prd_For_PurInvioce_Detail")).toDouble(), 22.5);
        QVERIFY(!button(QStringLiteral("aduit"))->isEnabled());
    } else {
        // After a refusal or a cancel there must be no payable at all, and the flag checked above
        // is still 'N'.
        QCOMPARE(m_set->scalar(QStringLiteral("SELECT count(*) FROM PurInvoiceID_For_Fukuan")).toInt(), 0);
    }
    // Without a loaded invoice, posting asks and then says nothing.
    boxes.answer(MsgBoxResult::Ok);
    // Clearing leaves no invoice id. The button is enabled by hand so that the action can run
    // anyway, and it may add just one box to those counted before.
    m_form->ClearInvoice();
    button(QStringLiteral("aduit"))->setEnabled(true);
    button(QStringLiteral("aduit"))->trigger();
    QCOMPARE(boxes.texts().size(), texts.size() + 1);
}

void TstFrmPurInvoice::screenshot()
{
    fillHeader();
    putLine(1, QStringLiteral("A0001"), QStringLiteral("10"), QStringLiteral("5"));
    putLine(2, QStringLiteral("A0002"), QStringLiteral("3"), QStringLiteral("12.5"));
    m_form->Label3->setText(QStringLiteral("华东机电公司"));
    // 58.50 plus 3 × 12.5 × 1.17 = 43.875 makes 102.375, shown as 102.38. It is typed in because
    // putLine leaves the total box alone.
    m_form->Text4->setText(QStringLiteral("102.38"));
    // The picture is written only when the environment variable names a path. Otherwise the test
    // just fills the form.
    const QString path = qEnvironmentVariable("TRADIVO_SCREENSHOT");
    if (!path.isEmpty())
        QVERIFY(m_form->grab().save(path));
}

// The class lives in this .cpp, so its moc code is included below, where the full class is known.
QTEST_MAIN(TstFrmPurInvoice)
#include "tst_frmpurinvoice.moc"
