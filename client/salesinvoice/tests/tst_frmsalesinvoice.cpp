/*
 * Works the sales invoice form as a clerk would, through grid keys, trees, number box and toolbar
 * actions, and checks widgets, message boxes and database rows. Two ways lead to an invoice:
 * fillHeader() and enterLine() type a new one, while storeInvoice() puts a finished one into the
 * set, to be loaded by number or id and then voided, posted or revised. Answers are queued in the
 * box script before the action; texts() collects the boxes until clear() is called. A case has its
 * own account set and form, whereas the settings folder is shared by the whole run.
 */
#include "client/document/floatingcelleditor.h"
#include "client/document/lookuppanel.h"
#include "client/document/partytreepicker.h"
#include "client/salesinvoice/frmsalesinvoice.h"
#include "client/salesinvoice/tests/sales_invoice_fixture.h"
#include "client/salesinvoice/tests/sales_invoice_login.h"
#include "client/shell/procedures/pubvar.h"
#include "client/stock/typedkeygrideditor.h"
#include "navbutton/navorelbutton.h"
#include "platform/ui/flexgrid.h"
#include "platform/ui/testing/msgboxscript.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>

#include <memory>

using namespace salesinvoice;

using namespace SalesInvoiceFixture;

class TstFrmSalesInvoice : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void loadsItsDefaults();
    void numberBoxStartsANewInvoice();
    void customerTree();
    void sellerTree_data();
    void sellerTree();
    void entersALine();
    void editorKeys_data();
    void editorKeys();
    void numberOnARowWithoutProductIsDropped();
    void deletingLinesRecomputesTheTotals_data();
    void deletingLinesRecomputesTheTotals();
    void saveRefusalPointsAtTheCell();
    void redInvoiceWithAPositiveLineIsRefused();
    void savesAndClears();
    void saveRefusedInTheViewState();
    void postingAskedOnANewInvoiceDoesNothing();
    void loadsByNumber_data();
    void loadsByNumber();
    void loadsByIdForTheSettlement();
    void boxRules_data();
    void boxRules();
    void voidsAfterTheQuestion();
    void postsTheShownInvoice();
    void postingTakesRedFromTheStoredLines();
    void revisesIntoThePrintCopy();

private:
    // Keys are case-sensitive: "Check" asks whether to post, while "check" is another action that
    // shows no box.
    QAction *button(const QString &key) const { return m_form->actionByKey(key); }
    void typeInto(int row, int column, const QString &text);
    void enterLine(int row, const QString &mnemonic, const QString &qty, const QString &price);
    QTreeWidgetItem *node(QTreeWidget *tree, const QString &text) const;
    void clickNode(QTreeWidget *tree, const QString &text);
    void fillHeader();

    // Belongs to the test object and not to a case, so the folder exists for as long as forms may
    // read or write settings in it.
    QTemporaryDir m_config;
    std::unique_ptr<TestAccountSet> m_set;
    std::unique_ptr<MsgBoxScript> m_boxes;
    // Owned by the running case; cleanup() deletes it ahead of the box script and the account set.
    FrmSalesInvoice *m_form = nullptr;
};

// The form reads and writes the print settings of the user's own store: the tests keep their own.
// The settings store finds its folder once per program, before the first case.
void TstFrmSalesInvoice::initTestCase()
{
    QVERIFY(m_config.isValid());
    qputenv("XDG_CONFIG_HOME", m_config.path().toLocal8Bit());
}

// Seed data, login and banks must be in place before the form is built, because it fills its lists
// of groups, banks, customers and salespeople while it opens.
void TstFrmSalesInvoice::init()
{
    m_set = std::make_unique<TestAccountSet>();
    seed(*m_set);
    logIn(*m_set);
    m_set->exec(QStringLiteral("INSERT INTO ComBanksSet (BankName, BankNo) VALUES ('工商银行', '111'), "
                               "('建设银行', '222')"));
    // Stands before the form, so that a box raised during loading is recorded too;
    // loadsItsDefaults() checks that there was none.
    m_boxes = std::make_unique<MsgBoxScript>();
    m_form = new FrmSalesInvoice;
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form));
}

// Runs init() backwards, so that the form goes while the box script and the account set still
// exist.
void TstFrmSalesInvoice::cleanup()
{
    delete m_form;
    m_form = nullptr;
    m_boxes.reset();
    m_set.reset();
}

// Searches all levels for the exact text and returns the first hit, or null. It sees only nodes
// that the tree already holds, so a test has to open the levels above before it asks for a deeper
// one.
QTreeWidgetItem *TstFrmSalesInvoice::node(QTreeWidget *tree, const QString &text) const
{
    const QList<QTreeWidgetItem *> found = tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.first();
}

// Clicks a node at its place on screen. Scrolling comes first because it also expands collapsed
// parents, without which the node would have no rectangle to aim at. The click goes to the
// viewport, where item views receive the mouse.
void TstFrmSalesInvoice::clickNode(QTreeWidget *tree, const QString &text)
{
    QTreeWidgetItem *item = node(tree, text);
    QVERIFY2(item, qPrintable(text));
    tree->scrollToItem(item);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
}

// Opens the editor on a cell with Space, replaces what it holds and commits with Return. The text
// goes in key by key, so the form's key filter sees each character. Afterwards the editor may be
// open again: a quantity leads on to the price, and letters in a number column bring it back
// empty.
void TstFrmSalesInvoice::typeInto(int row, int column, const QString &text)
{
    FlexGrid *grid = m_form->fg2;
    grid->setFocus();
    grid->setRow(row);
    grid->setCol(column);
    QTest::keyClick(grid, Qt::Key_Space);
    QVERIFY(m_form->txtedit->isVisible());
    m_form->txtedit->clear();
    QTest::keyClicks(m_form->txtedit, text);
    QTest::keyClick(m_form->txtedit, Qt::Key_Return);
}

// The product by its mnemonic, then the quantity; the price editor opens by itself.
void TstFrmSalesInvoice::enterLine(int row, const QString &mnemonic, const QString &qty, const QString &price)
{
    // The mnemonic takes the first product of the help list. It has to come before the quantity,
    // because a row without a product drops its number.
    typeInto(row, 0, mnemonic);
    typeInto(row, 3, qty);
    // Waits instead of testing once, since the price editor need not be open yet when the Return
    // key has been handled.
    QTRY_VERIFY(m_form->txtedit->isVisible());
    QCOMPARE(m_form->fg2->Col(), 4);
    m_form->txtedit->clear();
    QTest::keyClicks(m_form->txtedit, price);
    QTest::keyClick(m_form->txtedit, Qt::Key_Return);
}

// The click comes first because it starts a new invoice and empties the boxes; values set before
// it would be lost. Codes go into labels and names into the boxes: Label17 with Text2 for the
// salesperson, Label9 with Text4 for the customer.
void TstFrmSalesInvoice::fillHeader()
{
    QTest::mouseClick(m_form->TxtID, Qt::LeftButton);
    m_form->Combo1->setCurrentText(QStringLiteral("G1"));
    m_form->Text1->setEditText(QStringLiteral("00000001"));
    m_form->Label17->setText(kSellerCode);
    m_form->Text2->setText(QStringLiteral("赵六"));
    m_form->Label9->setText(kCustomer);
    m_form->Text4->setText(QStringLiteral("杭百"));
    m_form->Text3->setText(QStringLiteral("杭州市解放路1号"));
}

// Compares a form that nobody has touched yet with the login, the seed data and the form's own
// defaults.
void TstFrmSalesInvoice::loadsItsDefaults()
{
    QCOMPARE(m_form->objectName(), QStringLiteral("frm_销售发票"));
    QCOMPARE(m_form->windowTitle(), QStringLiteral("销售发票管理"));
    QCOMPARE(m_form->TxtID->text(), QString());
    // The login's rate of 0.17 is shown in percent.
    QCOMPARE(m_form->TxtTaxRate->text(), QStringLiteral("17"));
    QCOMPARE(m_form->txtEmp->text(), QStringLiteral("张三"));
    QCOMPARE(m_form->DTP1->date(), QDate(2024, 3, 15));
    QCOMPARE(m_form->DTPicker1->date(), QDate(2024, 3, 15));
    QCOMPARE(m_form->TxtYZFee->text(), QStringLiteral("0.00"));
    QCOMPARE(m_form->Combo1->count(), 2);
    // Both groups are listed, but none is chosen for the clerk.
    QCOMPARE(m_form->Combo1->currentIndex(), -1);
    QCOMPARE(m_form->Combo2->count(), 2);
    QCOMPARE(m_form->Combo3->itemText(1), QStringLiteral("222"));
    QCOMPARE(m_form->Text7->text(), QStringLiteral("2.0"));
    QCOMPARE(m_form->Text8->text(), QStringLiteral("-0.5"));
    QCOMPARE(m_form->Text9->text(), QStringLiteral("9"));
    QCOMPARE(m_form->LabStatus->text(), QStringLiteral("就绪"));
    QCOMPARE(m_form->fg2->Rows(), 2);
    QCOMPARE(m_form->fg2->Cols(), 9);
    QCOMPARE(m_form->fg2->TextMatrix(0, 6), QStringLiteral("税率%"));
    QCOMPARE(m_form->TreeView2->topLevelItemCount(), 3);
    QCOMPARE(m_form->part5->TreeView1->topLevelItemCount(), 2);
    QVERIFY(!button(QStringLiteral("err"))->isEnabled());
    // isHidden() looks at a widget's own flag. A child that is not visible merely because its
    // panel is hidden would not pass, so each of these must have been hidden itself.
    for (QWidget *hidden : {static_cast<QWidget *>(m_form->LabFlag), static_cast<QWidget *>(m_form->MsgFind),
                            static_cast<QWidget *>(m_form->part5), static_cast<QWidget *>(m_form->Pseller),
                            static_cast<QWidget *>(m_form->P_Vendor), static_cast<QWidget *>(m_form->part6),
                            static_cast<QWidget *>(m_form->Picture3)})
        QVERIFY2(hidden->isHidden(), qPrintable(hidden->objectName()));
    // The bank lists choose together.
    m_form->Combo2->setCurrentIndex(0);
    // Emitted by hand because setCurrentIndex() does not raise activated(), the signal that stands
    // for a user's choice. The row chosen in one list must become current in the other.
    emit m_form->Combo2->activated(1);
    QCOMPARE(m_form->Combo3->currentIndex(), 1);
    emit m_form->Combo3->activated(0);
    QCOMPARE(m_form->Combo2->currentIndex(), 0);
    QCOMPARE(m_boxes->texts(), QStringList());
}

// A click in the number box and a key in it do opposite things: the click clears and unlocks for a
// new invoice, the key loads the number in the box and locks the inputs.
void TstFrmSalesInvoice::numberBoxStartsANewInvoice()
{
    // Number 4 is the highest of period 3, although that invoice is void, and number 9 belongs to
    // period 2, so the click has to propose 5.
    m_set->exec(QStringLiteral("INSERT INTO InvoiceFile (iyear, iperiod, numid, Flag) VALUES (2024, 3, 4, 'N'), "
                               "(2024, 2, 9, 'Y')"));
    m_form->Combo1->setCurrentText(QStringLiteral("G1"));
    // A leftover text and the locked state are set up on purpose, to show that the click both
    // clears and unlocks.
    m_form->Text4->setText(QStringLiteral("x"));
    m_form->lockctr();
    QTest::mouseClick(m_form->TxtID, Qt::LeftButton);
    // Void invoices count; other periods do not.
    QCOMPARE(m_form->TxtID->text(), QStringLiteral("5"));
    QCOMPARE(m_form->Text4->text(), QString());
    QVERIFY(m_form->fg2->isEnabled());
    QVERIFY(m_form->Text1->isEnabled());
    // The number list is filled for G1, the group set before the click, but no number is taken
    // from it.
    QCOMPARE(m_form->Text1->count(), 2);
    QCOMPARE(m_form->Text1->itemText(0), QStringLiteral("00000001"));
    QCOMPARE(m_form->Text1->currentText(), QString());
    // A key in a number box holding no number loads nothing and keeps the entry state.
    m_form->TxtID->setText(QStringLiteral("abc"));
    // Serves as a witness: loading a number empties this box, as the next step shows, so its
    // surviving text means that nothing was loaded.
    m_form->Text2->setText(QStringLiteral("赵六"));
    QTest::keyClick(m_form->TxtID, Qt::Key_1);
    QVERIFY(m_form->fg2->isEnabled());
    QCOMPARE(m_form->Text2->text(), QStringLiteral("赵六"));
    // A number enters the view state.
    m_form->TxtID->setText(QStringLiteral("4"));
    QTest::keyClick(m_form->TxtID, Qt::Key_Return);
    QVERIFY(!m_form->fg2->isEnabled());
    QVERIFY(!m_form->NavorelButton2->isEnabled());
    QVERIFY(m_form->TxtID->isEnabled());
    QVERIFY(m_form->DTP1->isEnabled());
    QCOMPARE(m_form->Text2->text(), QString());
    // Choosing a group lists its numbers; the red-invoice box empties the number only.
    m_form->unlockctr();
    // The signal is sent by hand again, since setting the index in code does not count as a
    // choice. The second group has one number to offer.
    m_form->Combo1->setCurrentIndex(1);
    emit m_form->Combo1->activated(1);
    QCOMPARE(m_form->Text1->count(), 1);
    m_form->Text1->setEditText(QStringLiteral("00000001"));
    m_form->Check3->setChecked(true);
    QCOMPARE(m_form->Text1->currentText(), QString());
    QCOMPARE(m_form->Text1->count(), 1);
}

// The tree has three levels: province, city and customer. A customer node reads code, name and
// address with bars between them, and a click spreads these parts over Label9, Text4 and Text3.
void TstFrmSalesInvoice::customerTree()
{
    QTreeWidget *tree = m_form->part5->TreeView1;
    QTest::mouseClick(m_form->NavorelButton2, Qt::LeftButton);
    QVERIFY(m_form->part5->isVisible());
    // Old values in all three fields let the test see that a click on a province empties them.
    m_form->Label9->setText(QStringLiteral("C9"));
    m_form->Text4->setText(QStringLiteral("旧"));
    m_form->Text3->setText(QStringLiteral("旧址"));
    clickNode(tree, QStringLiteral("浙江"));
    // A province is no customer: the customer is emptied and the panel stays.
    QCOMPARE(m_form->Label9->text(), QString());
    QCOMPARE(m_form->Text4->text(), QString());
    QCOMPARE(m_form->Text3->text(), QString());
    QVERIFY(m_form->part5->isVisible());
    QCOMPARE(node(tree, QStringLiteral("浙江"))->childCount(), 1);
    // A second click on the same province must not add its cities again, so the child count stays
    // at 1.
    clickNode(tree, QStringLiteral("浙江"));
    QCOMPARE(node(tree, QStringLiteral("浙江"))->childCount(), 1);
    clickNode(tree, QStringLiteral("杭州"));
    QCOMPARE(node(tree, QStringLiteral("杭州"))->childCount(), 2);
    clickNode(tree, kCustomer + QStringLiteral("|杭百|杭州市解放路1号"));
    QCOMPARE(m_form->Label9->text(), kCustomer);
    QCOMPARE(m_form->Text4->text(), QStringLiteral("杭百"));
    QCOMPARE(m_form->Text3->text(), QStringLiteral("杭州市解放路1号"));
    QVERIFY(m_form->part5->isHidden());
    // A double click on the customer keeps the pick.
    QTreeWidgetItem *customer = node(tree, kCustomer + QStringLiteral("|杭百|杭州市解放路1号"));
    // Emitted directly, because a real double click would bring a single click with it and hide
    // what the double click does by itself.
    emit tree->itemDoubleClicked(customer, 0);
    QCOMPARE(m_form->Text3->text(), QStringLiteral("杭州市解放路1号"));
    // A customer without an address leaves the address box empty.
    m_form->part5->show();
    // Text3 still holds the first customer's address at this point, so an empty box proves that it
    // was cleared.
    clickNode(tree, QStringLiteral("C33010002|西湖|"));
    QCOMPARE(m_form->Label9->text(), QStringLiteral("C33010002"));
    QCOMPARE(m_form->Text3->text(), QString());
    // A double click on a city empties the address; Esc closes the panel and keeps the customer.
    m_form->Text3->setText(QStringLiteral("x"));
    emit tree->itemDoubleClicked(node(tree, QStringLiteral("杭州")), 0);
    QCOMPARE(m_form->Text3->text(), QString());
    m_form->part5->show();
    tree->setFocus();
    QTest::keyClick(tree, Qt::Key_Escape);
    QVERIFY(m_form->part5->isHidden());
    QCOMPARE(m_form->Label9->text(), QStringLiteral("C33010002"));
}

// A node reads code, dash, name. A click on a code that starts with "S" picks the salesperson and
// closes the panel.
void TstFrmSalesInvoice::sellerTree_data()
{
    QTest::addColumn<QString>("nodeText");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("hidden");
    QTest::newRow("seller") << "S001-赵六"
                            << "S001"
                            << "赵六" << true;
    // The name ends at the second dash: "S002-钱七-东区" gives "钱七", and the rest is dropped.
    QTest::newRow("name holding a dash") << "S002-钱七-东区"
                                         << "S002"
                                         << "钱七" << true;
    // This node is in the tree but does not count as a salesperson: code and name are emptied and
    // the panel stays open for another choice.
    QTest::newRow("code without S") << "X009-孙八"
                                    << ""
                                    << "" << false;
}

// All fields start with old values, so that emptied ones can be told from untouched ones, and the
// customer must be untouched in every data row.
void TstFrmSalesInvoice::sellerTree()
{
    QFETCH(QString, nodeText);
    QFETCH(QString, code);
    QFETCH(QString, name);
    QFETCH(bool, hidden);
    m_form->Label17->setText(QStringLiteral("S999"));
    m_form->Text2->setText(QStringLiteral("旧"));
    m_form->Label9->setText(kCustomer);
    m_form->Text3->setText(QStringLiteral("地址"));
    QTest::mouseClick(m_form->NavorelButton1, Qt::LeftButton);
    QVERIFY(m_form->Pseller->isVisible());
    // The panel hands the focus to its tree when it opens, so keys such as Esc reach the tree
    // without a click.
    QCOMPARE(QApplication::focusWidget(), m_form->TreeView2);
    clickNode(m_form->TreeView2, nodeText);
    QCOMPARE(m_form->Label17->text(), code);
    QCOMPARE(m_form->Text2->text(), name);
    QCOMPARE(m_form->Pseller->isHidden(), hidden);
    // Only the salesperson is emptied by a node that is none.
    QCOMPARE(m_form->Label9->text(), kCustomer);
    QCOMPARE(m_form->Text3->text(), QStringLiteral("地址"));
    // Moving the focus away leaves the panel open; Esc closes it.
    m_form->Pseller->show();
    m_form->Text4->setFocus();
    QVERIFY(m_form->Pseller->isVisible());
    m_form->TreeView2->setFocus();
    QTest::keyClick(m_form->TreeView2, Qt::Key_Escape);
    QVERIFY(m_form->Pseller->isHidden());
}

// Follows one line from the first letter of a product to the totals, then replaces its product and
// finally types letters into a number cell. Each part works on the line that the part before it
// left.
void TstFrmSalesInvoice::entersALine()
{
    FlexGrid *grid = m_form->fg2;
    grid->setFocus();
    grid->setRow(1);
    grid->setCol(0);
    // One typed letter does two things: it opens the editor and brings up the help list with the
    // matching products.
    QTest::keyClicks(grid, QStringLiteral("t"));
    QVERIFY(m_form->txtedit->isVisible());
    QVERIFY(m_form->P_Vendor->isVisible());
    // ZTLS and DZT both hold "T"; Enter takes the first listed.
    QCOMPARE(m_form->MtrlHelp->TextMatrix(1, 0), QStringLiteral("A0001"));
    QCOMPARE(m_form->MtrlHelp->TextMatrix(2, 0), QStringLiteral("A0002"));
    QCOMPARE(m_form->MtrlHelp->Rows(), 4);
    QTest::keyClick(m_form->txtedit, Qt::Key_Return);
    QVERIFY(m_form->P_Vendor->isHidden());
    QVERIFY(m_form->txtedit->isHidden());
    // Code, name, specification with unit, quantity, price, amount, rate in percent, tax and net
    // amount. The price and rate come along with the product; the amounts stay 0 until numbers are
    // entered.
    const QStringList taken = {"A0001", "中天螺丝", "M6/盒", "0", "11.7", "0", "17", "0", "0"};
    for (int c = 0; c < 9; ++c)
        QCOMPARE(grid->TextMatrix(1, c), taken[c]);
    // Taking a product on the last row adds a new empty row below it, so two rows become three.
    QCOMPARE(grid->Rows(), 3);

    // Quantity 3, then the price editor opens with the price: 11.7 as typed again.
    typeInto(1, 3, QStringLiteral("3"));
    QTRY_VERIFY(m_form->txtedit->isVisible());
    QCOMPARE(grid->Col(), 4);
    // The editor holds zero with six decimals at this point, which is why enterLine() types the
    // price for every line.
    QCOMPARE(m_form->txtedit->text(), QStringLiteral("0.000000"));
    m_form->txtedit->clear();
    QTest::keyClicks(m_form->txtedit, QStringLiteral("11.7"));
    QTest::keyClick(m_form->txtedit, Qt::Key_Return);
    // Prices include the tax: 3 x 11.7 = 35.10, the net amount is 35.10 / 1.17 = 30, and the
    // difference of 5.10 is the tax.
    QCOMPARE(grid->TextMatrix(1, 5), QStringLiteral("35.10"));
    QCOMPARE(grid->TextMatrix(1, 4), QStringLiteral("11.700000"));
    QCOMPARE(grid->TextMatrix(1, 8), QStringLiteral("30"));
    QCOMPARE(grid->TextMatrix(1, 7), QStringLiteral("5.10"));
    // The three boxes show the sums over the lines: amount, tax and net amount. With one line,
    // they equal that line's values.
    QCOMPARE(m_form->daxie->text(), QStringLiteral("35.10"));
    QCOMPARE(m_form->Text5->text(), QStringLiteral("5.10"));
    QCOMPARE(m_form->text6->text(), QStringLiteral("30.00"));

    // A clicked list row is taken into an existing line, its numbers reset.
    grid->setRow(1);
    grid->setCol(0);
    QTest::keyClicks(grid, QStringLiteral("t"));
    QTest::mouseClick(m_form->MtrlHelp->viewport(), Qt::LeftButton, {}, m_form->MtrlHelp->cellRect(2, 0).center());
    QCOMPARE(grid->TextMatrix(1, 0), QStringLiteral("A0002"));
    // The price of the new product, 80, replaces the typed 11.7, and the amount falls back to 0
    // because it belonged to the old product.
    QCOMPARE(grid->TextMatrix(1, 4), QStringLiteral("80"));
    QCOMPARE(grid->TextMatrix(1, 5), QStringLiteral("0"));
    QCOMPARE(grid->Rows(), 3);

    // Letters in a number cell: the box, and the editor reopens empty on the cell.
    m_boxes->answer(MsgBoxResult::Ok);
    typeInto(1, 5, QStringLiteral("abc"));
    QCOMPARE(m_boxes->texts(), QStringList{QStringLiteral("请输入数字")});
    QVERIFY(m_form->txtedit->isVisible());
    QCOMPARE(m_form->txtedit->text(), QString());
    // The refused text stays in the cell; only the editor has been emptied.
    QCOMPARE(grid->TextMatrix(1, 5), QStringLiteral("abc"));
}

// A plus sign is dropped in the tested columns. A minus sign stays only on a red invoice, and
// there in quantity and amount but not in the price, so a line turns negative through its quantity
// or amount.
void TstFrmSalesInvoice::editorKeys_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<bool>("red");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::newRow("plus on quantity") << 3 << true << "+5"
                                      << "5";
    QTest::newRow("minus on quantity, red") << 3 << true << "-5"
                                            << "-5";
    QTest::newRow("minus on quantity, blue") << 3 << false << "-5"
                                             << "5";
    QTest::newRow("minus on price, red") << 4 << true << "-5"
                                         << "5";
    QTest::newRow("minus on amount, red") << 5 << true << "-5"
                                          << "-5";
    QTest::newRow("plus on product") << 0 << false << "+"
                                     << "";
}

// Compares the text while the editor is still open, so the result is that of the key filter alone,
// before a commit could reformat the number.
void TstFrmSalesInvoice::editorKeys()
{
    QFETCH(int, column);
    QFETCH(bool, red);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    typeInto(1, 0, QStringLiteral("ztls"));
    m_form->Check3->setChecked(red);
    FlexGrid *grid = m_form->fg2;
    grid->setFocus();
    grid->setRow(1);
    grid->setCol(column);
    QTest::keyClick(grid, Qt::Key_Space);
    QVERIFY(m_form->txtedit->isVisible());
    m_form->txtedit->clear();
    // Typed as single keys because the filter works on key presses; a text set by code would not
    // pass through it.
    QTest::keyClicks(m_form->txtedit, typed);
    QCOMPARE(m_form->txtedit->text(), shown);
    // Esc and the arrows end nothing here.
    QTest::keyClick(m_form->txtedit, Qt::Key_Escape);
    QTest::keyClick(m_form->txtedit, Qt::Key_Down);
    QVERIFY(m_form->txtedit->isVisible());
}

// A number needs a product on its row. Without one, Return closes the editor and the cell stays
// empty, with no box to explain it.
void TstFrmSalesInvoice::numberOnARowWithoutProductIsDropped()
{
    typeInto(1, 3, QStringLiteral("5"));
    QCOMPARE(m_form->fg2->TextMatrix(1, 3), QString());
    QVERIFY(m_form->txtedit->isHidden());
    QCOMPARE(m_boxes->texts(), QStringList());
}

// The lines are 10 x 11.7 = 117, 2 x 80 = 160 and 117 again, 394 in total. The full stop on row 3
// also removes row 1, which has the same product, and leaves 160 in three rows; Delete removes row
// 3 alone and leaves 277 in four. The counts include the header and the empty last row.
void TstFrmSalesInvoice::deletingLinesRecomputesTheTotals_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("rowsLeft");
    QTest::addColumn<QString>("total");
    QTest::newRow("full stop takes every line of the product") << int(Qt::Key_Period) << 3 << "160.00";
    QTest::newRow("Delete takes the current line") << int(Qt::Key_Delete) << 4 << "277.00";
}

void TstFrmSalesInvoice::deletingLinesRecomputesTheTotals()
{
    QFETCH(int, key);
    QFETCH(int, rowsLeft);
    QFETCH(QString, total);
    enterLine(1, QStringLiteral("ztls"), QStringLiteral("10"), QStringLiteral("11.7"));
    enterLine(2, QStringLiteral("dzt"), QStringLiteral("2"), QStringLiteral("80"));
    enterLine(3, QStringLiteral("ztls"), QStringLiteral("10"), QStringLiteral("11.7"));
    QCOMPARE(m_form->daxie->text(), QStringLiteral("394.00"));
    FlexGrid *grid = m_form->fg2;
    grid->setFocus();
    grid->setRow(3);
    // This cell holds a quantity, so the full stop works as a deleting key. On an empty cell it is
    // ordinary input, as the end of this case shows.
    grid->setCol(3);
    QTest::keyClick(grid, Qt::Key(key));
    QCOMPARE(grid->Rows(), rowsLeft);
    QCOMPARE(m_form->daxie->text(), total);
    QVERIFY(m_form->txtedit->isHidden());
    // The only line left goes, and the totals with it.
    while (grid->Rows() > 3) {
        // Reduces both variants to a single line. After the full stop one line is left already;
        // after Delete there are two, so the loop runs once.
        grid->setRow(1);
        grid->setCol(0);
        QTest::keyClick(grid, Qt::Key_Delete);
    }
    grid->setRow(1);
    QTest::keyClick(grid, Qt::Key_Delete);
    QCOMPARE(grid->Rows(), 2);
    // Removing the last line has to bring the total back to zero instead of leaving the old sum on
    // screen.
    QCOMPARE(m_form->daxie->text(), QStringLiteral("0.00"));
    // A full stop on an empty cell starts the editor with it.
    grid->setRow(1);
    grid->setCol(3);
    QTest::keyClick(grid, Qt::Key_Period);
    QVERIFY(m_form->txtedit->isVisible());
    QCOMPARE(m_form->txtedit->text(), QStringLiteral("."));
}

// The second line has a product but no quantity. The save is refused after the confirmed question
// and the grid moves to row 2, column 3, the cell that needs a number. The complete first line is
// not stored either.
void TstFrmSalesInvoice::saveRefusalPointsAtTheCell()
{
    fillHeader();
    enterLine(1, QStringLiteral("ztls"), QStringLiteral("10"), QStringLiteral("11.7"));
    typeInto(2, 0, QStringLiteral("dzt"));
    m_boxes->answer(MsgBoxResult::Ok); // the question
    m_boxes->answer(MsgBoxResult::Ok);
    m_form->Toolbar1_ButtonClick(button(QStringLiteral("add")));
    QCOMPARE(m_boxes->texts(),
             (QStringList{QStringLiteral("请检查数据,确认无误点击确认,否则点击取消"), QStringLiteral("数量不能为0")}));
    QCOMPARE(m_form->fg2->Row(), 2);
    QCOMPARE(m_form->fg2->Col(), 3);
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT count(*) FROM InvoiceFile")).toInt(), 0);
    // Cancelling the question saves nothing and keeps "存盘".
    m_boxes->clear();
    // The old texts were cleared above, so the single box counted below belongs to this attempt.
    m_boxes->answer(MsgBoxResult::Cancel);
    m_form->Toolbar1_ButtonClick(button(QStringLiteral("add")));
    QCOMPARE(m_boxes->texts().size(), 1);
    QVERIFY(button(QStringLiteral("add"))->isEnabled());
}

// The lines come to -10 x 11.7 = -117 and 1 x 80 = 80, together -37. The total is negative as a
// red invoice needs, but the second line is not, so the save is refused and points at that line's
// quantity.
void TstFrmSalesInvoice::redInvoiceWithAPositiveLineIsRefused()
{
    fillHeader();
    m_form->Check3->setChecked(true);
    // Entered a second time, because ticking the red-invoice box has just emptied the number that
    // fillHeader() set.
    m_form->Text1->setEditText(QStringLiteral("00000001"));
    enterLine(1, QStringLiteral("ztls"), QStringLiteral("-10"), QStringLiteral("11.7"));
    enterLine(2, QStringLiteral("dzt"), QStringLiteral("1"), QStringLiteral("80"));
    QCOMPARE(m_form->daxie->text(), QStringLiteral("-37.00")); // passes the red total check
    m_boxes->answer(MsgBoxResult::Ok);
    m_boxes->answer(MsgBoxResult::Ok);
    m_form->Toolbar1_ButtonClick(button(QStringLiteral("add")));
    QCOMPARE(m_boxes->texts(), (QStringList{QStringLiteral("请检查数据,确认无误点击确认,否则点击取消"),
                                            QStringLiteral("发票数据不完整,不能保存!")}));
    QCOMPARE(m_form->fg2->Row(), 2);
    QCOMPARE(m_form->fg2->Col(), 3);
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT count(*) FROM InvoiceFile")).toInt(), 0);
}

// Saves one complete invoice and then tries to use its number again. The first attempt must clear
// the form, the second must keep what was typed.
void TstFrmSalesInvoice::savesAndClears()
{
    fillHeader();
    enterLine(1, QStringLiteral("ztls"), QStringLiteral("10"), QStringLiteral("11.7"));
    m_form->TxtYZFee->setText(QStringLiteral("30"));
    m_boxes->answer(MsgBoxResult::Ok);
    m_boxes->answer(MsgBoxResult::Ok);
    m_form->Toolbar1_ButtonClick(button(QStringLiteral("add")));
    QCOMPARE(m_boxes->texts(),
             (QStringList{QStringLiteral("请检查数据,确认无误点击确认,否则点击取消"), QStringLiteral("保存成功！")}));
    QCOMPARE(m_boxes->boxes().last().title, QStringLiteral("销售发票管理"));
    // The total is 10 x 11.7 = 117. The freight of 30 is stored in its own column and is not added
    // to it.
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT TotalSub FROM InvoiceFile WHERE numid = 1")).toDouble(), 117.0);
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT fee FROM InvoiceFile WHERE numid = 1")).toDouble(), 30.0);
    // Saving also uses up the number in the register, so it cannot be offered as unused any more.
    QCOMPARE(registerState(*m_set, QStringLiteral("00000001")), QStringLiteral("已开"));
    QCOMPARE(m_form->fg2->Rows(), 2);
    QCOMPARE(m_form->Text4->text(), QString());
    QCOMPARE(m_form->TxtYZFee->text(), QStringLiteral("0.00"));
    // The form is cleared, but the box keeps the number of the invoice just saved and does not
    // move on to 2.
    QCOMPARE(m_form->TxtID->text(), QStringLiteral("1"));
    QVERIFY(!button(QStringLiteral("kill"))->isEnabled());

    // The same number again: the number-taken box, with the invoice number.
    fillHeader();
    // Forces number 1 after fillHeader() has asked for a new one. The register number differs from
    // the first invoice's, so what collides is the invoice's own number; the box still names the
    // register number.
    m_form->TxtID->setText(QStringLiteral("1"));
    m_form->Text1->setEditText(QStringLiteral("00000002"));
    enterLine(1, QStringLiteral("ztls"), QStringLiteral("1"), QStringLiteral("1"));
    m_boxes->clear();
    m_boxes->answer(MsgBoxResult::Ok);
    m_boxes->answer(MsgBoxResult::Ok);
    m_form->Toolbar1_ButtonClick(button(QStringLiteral("add")));
    QCOMPARE(m_boxes->texts().last(), QStringLiteral("发票号00000002已经存在，请修改！"));
    QCOMPARE(m_boxes->boxes().last().title, QStringLiteral("操作提示"));
    // Header, line and empty row are still there, so the clerk can change the number and save
    // again.
    QCOMPARE(m_form->fg2->Rows(), 3);
}

// lockctr() brings about the view state without an invoice having to be loaded. The refusal is
// looked for in the last box, so a question asked before it does not disturb the comparison.
void TstFrmSalesInvoice::saveRefusedInTheViewState()
{
    m_form->lockctr();
    m_boxes->answer(MsgBoxResult::Ok);
    m_boxes->answer(MsgBoxResult::Ok);
    m_form->Toolbar1_ButtonClick(button(QStringLiteral("add")));
    QCOMPARE(m_boxes->texts().last(), QStringLiteral("锁定状态无法保存数据！"));
    QCOMPARE(m_boxes->boxes().last().icon, MsgBoxIcon::Critical);
}

// With no invoice loaded, a confirmed posting ends after its question without another box. The
// print panel at the end needs no stored invoice either.
void TstFrmSalesInvoice::postingAskedOnANewInvoiceDoesNothing()
{
    m_boxes->answer(MsgBoxResult::Ok);
    m_form->Toolbar1_ButtonClick(button(QStringLiteral("Check")));
    QCOMPARE(m_boxes->texts(), QStringList{QStringLiteral("该操作不可恢复您确信要记帐!")});
    m_boxes->clear();
    // None of these three may show a box on a new invoice. The lower-case "check" is not the
    // posting action tried above.
    for (const char *key : {"err", "check", "AddAcc"})
        m_form->Toolbar1_ButtonClick(button(QLatin1String(key)));
    QCOMPARE(m_boxes->texts(), QStringList());
    m_form->Toolbar1_ButtonClick(button(QStringLiteral("printers")));
    QVERIFY(m_form->Picture3->isVisible());
    QTest::mouseClick(m_form->c, Qt::LeftButton);
    QVERIFY(m_form->Picture3->isHidden());
}

// Whether a loaded invoice is taken as red follows from the sign of its last line alone: 5 and
// then -2 ticks the box, -2 and then 5 does not.
void TstFrmSalesInvoice::loadsByNumber_data()
{
    QTest::addColumn<double>("first");
    QTest::addColumn<double>("last");
    QTest::addColumn<bool>("red");
    QTest::addColumn<bool>("voided");
    QTest::newRow("last line negative") << 5.0 << -2.0 << true << false;
    QTest::newRow("last line positive") << -2.0 << 5.0 << false << false;
    QTest::newRow("void invoice") << 5.0 << 1.0 << false << true;
}

// Stores an invoice of three lines and loads it with Return in the number box, then compares
// header, lines, marks and buttons with what was stored.
void TstFrmSalesInvoice::loadsByNumber()
{
    QFETCH(double, first);
    QFETCH(double, last);
    QFETCH(bool, red);
    QFETCH(bool, voided);
    // The total of 80.5 is handed over and does not come from the lines, so finding it on the form
    // shows that the stored total is displayed and not a new sum.
    const qint64 id = storeInvoice(
        *m_set, 3, {{QStringLiteral("A0001"), first}, {QStringLiteral("A0002"), 1}, {QStringLiteral("A0003"), last}},
        80.5, 12.25);
    if (voided)
        m_set->exec(QStringLiteral("UPDATE InvoiceFile SET Flag = 'N' WHERE id = ?"), {id});
    // Moved away from the 15 March that the form opens with, so that a date changed by loading
    // would be noticed.
    m_form->DTP1->setDate(QDate(2024, 3, 1));
    m_form->TxtID->setText(QStringLiteral("3"));
    QTest::keyClick(m_form->TxtID, Qt::Key_Return);
    // Header, three stored lines and the empty last row.
    QCOMPARE(m_form->fg2->Rows(), 5);
    QCOMPARE(m_form->fg2->TextMatrix(2, 0), QStringLiteral("A0002"));
    QCOMPARE(m_form->fg2->TextMatrix(2, 2), QStringLiteral("M8/盒"));
    QCOMPARE(m_form->fg2->TextMatrix(2, 6), QStringLiteral("17"));
    QCOMPARE(m_form->fg2->TextMatrix(4, 0), QString());
    QCOMPARE(m_form->Check3->isChecked(), red);
    QCOMPARE(m_form->LabFlag->isVisible(), voided);
    QCOMPARE(m_form->LabID->text(), QString::number(id));
    QCOMPARE(m_form->lblInvoiceID->text(), QString::number(id));
    QCOMPARE(m_form->Text1->currentText(), QStringLiteral("F3"));
    QCOMPARE(m_form->Label17->text(), kSellerCode);
    QCOMPARE(m_form->Label9->text(), kCustomer);
    QCOMPARE(m_form->Text4->text(), QStringLiteral("杭百"));
    QCOMPARE(m_form->daxie->text(), QStringLiteral("80.5"));
    QCOMPARE(m_form->TxtYZFee->text(), QStringLiteral("12.25"));
    // The date stays as it was; the inputs are locked.
    QCOMPARE(m_form->DTP1->date(), QDate(2024, 3, 1));
    QVERIFY(!m_form->fg2->isEnabled());
    // Voiding, revising and posting need a stored invoice; a loaded one makes them available while
    // the input fields are locked.
    for (const char *key : {"kill", "Mod", "Check"})
        QVERIFY(button(QLatin1String(key))->isEnabled());
    // An unknown number shows nothing and says nothing.
    m_form->TxtID->setText(QStringLiteral("9"));
    QTest::keyClick(m_form->TxtID, Qt::Key_Return);
    // The lines of invoice 3 are gone, so an unknown number does not leave the previous invoice on
    // screen.
    QCOMPARE(m_form->fg2->Rows(), 2);
    QCOMPARE(m_boxes->texts(), QStringList());
}

// The last argument puts the invoice into January, outside the login's period. Loaded by its id it
// brings its own date along, whereas loading by number leaves the date box as it is.
void TstFrmSalesInvoice::loadsByIdForTheSettlement()
{
    const qint64 id = storeInvoice(*m_set, 4, {{QStringLiteral("A0001"), 2}}, 23.4, 0, 1);
    m_form->GetinvoiceOrderID(id);
    QCOMPARE(m_form->TxtID->text(), QStringLiteral("4"));
    QCOMPARE(m_form->DTP1->date(), QDate(2024, 1, 15));
    QCOMPARE(m_form->fg2->Rows(), 3);
    QVERIFY(!m_form->fg2->isEnabled());
    // The first seven toolbar buttons go off, while printing stays available: the invoice is there
    // to be looked at, not changed.
    for (int index = 1; index <= 7; ++index)
        QVERIFY(!m_form->actionByIndex(index)->isEnabled());
    QVERIFY(m_form->actionByKey(QStringLiteral("printers"))->isEnabled());
    // A click in the number box starts a new invoice with the buttons the form opened with.
    QTest::mouseClick(m_form->TxtID, Qt::LeftButton);
    // The buttons have to come back with the new invoice, or the form would stay without its tools
    // after one such visit.
    for (int index = 1; index <= 7; ++index)
        QVERIFY(m_form->actionByIndex(index)->isEnabled());
    QVERIFY(m_form->fg2->isEnabled());
    QCOMPARE(m_form->fg2->Rows(), 2);
}

// The rate loses trailing zeros and a percent sign, so "17.00" gives "17" and "13%" gives "13".
// The freight is brought to two decimals and may be negative. Empty or unreadable text becomes
// zero in the manner of the box: "0" for the rate, "0.00" for the freight.
void TstFrmSalesInvoice::boxRules_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::newRow("rate 17.00") << "TxtTaxRate"
                                << "17.00"
                                << "17";
    QTest::newRow("rate 13%") << "TxtTaxRate"
                              << "13%"
                              << "13";
    QTest::newRow("rate empty") << "TxtTaxRate"
                                << ""
                                << "0";
    QTest::newRow("rate abc") << "TxtTaxRate"
                              << "abc"
                              << "0";
    QTest::newRow("freight 12.5") << "TxtYZFee"
                                  << "12.5"
                                  << "12.50";
    QTest::newRow("freight -3") << "TxtYZFee"
                                << "-3"
                                << "-3.00";
    QTest::newRow("freight abc") << "TxtYZFee"
                                 << "abc"
                                 << "0.00";
    QTest::newRow("freight empty") << "TxtYZFee"
                                   << ""
                                   << "0.00";
}

void TstFrmSalesInvoice::boxRules()
{
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    // The data names the box by its object name; a name that matches no line edit gives null and
    // ends the case here.
    auto *input = m_form->findChild<QLineEdit *>(box);
    QVERIFY(input);
    input->setText(typed);
    // The rules run when a box loses the focus. Sending the event directly triggers them at once,
    // whichever widget really has the focus.
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(input, &out);
    QCOMPARE(input->text(), shown);
}

// Voiding sets Flag to "N" and keeps the row, so the invoice can still be loaded and then shows
// its mark. The case cancels once, voids once, and finally tries to void the same invoice again.
void TstFrmSalesInvoice::voidsAfterTheQuestion()
{
    const qint64 id = storeInvoice(*m_set, 3, {{QStringLiteral("A0001"), 2}}, 23.4);
    m_form->TxtID->setText(QStringLiteral("3"));
    QTest::keyClick(m_form->TxtID, Qt::Key_Return);
    m_boxes->answer(MsgBoxResult::Cancel);
    m_form->Toolbar1_ButtonClick(button(QStringLiteral("kill")));
    // After the cancel, the header, the line and the empty row are still on screen, so the next
    // attempt works on the same loaded invoice.
    QCOMPARE(m_form->fg2->Rows(), 3);
    m_boxes->answer(MsgBoxResult::Ok);
    m_boxes->answer(MsgBoxResult::Ok);
    m_form->Toolbar1_ButtonClick(button(QStringLiteral("kill")));
    // The question stands here twice, from the cancelled attempt and from the confirmed one.
    QCOMPARE(m_boxes->texts(), (QStringList{QStringLiteral("您确信作废该单据！"), QStringLiteral("您确信作废该单据！"),
                                            QStringLiteral("作废成功！")}));
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT Flag FROM InvoiceFile WHERE id = ?"), {id}).toString(),
             QStringLiteral("N"));
    QCOMPARE(m_form->fg2->Rows(), 2);
    // A void invoice is voided no more.
    m_form->TxtID->setText(QStringLiteral("3"));
    QTest::keyClick(m_form->TxtID, Qt::Key_Return);
    QVERIFY(m_form->LabFlag->isVisible());
    m_boxes->clear();
    m_boxes->answer(MsgBoxResult::Ok);
    m_boxes->answer(MsgBoxResult::Ok);
    m_form->Toolbar1_ButtonClick(button(QStringLiteral("kill")));
    QCOMPARE(m_boxes->texts().last(), QStringLiteral("该单据被作废或者已经记帐！"));
}

// Posting takes the invoiced quantity from the goods held for the customer: 2 are there, 2 are
// invoiced, 0 remain. The amount written to FpSUB is total plus freight, 23.4 + 1.6 = 25.0.
void TstFrmSalesInvoice::postsTheShownInvoice()
{
    setGoods(*m_set, QStringLiteral("A0001"), 2);
    const qint64 id = storeInvoice(*m_set, 3, {{QStringLiteral("A0001"), 2}}, 23.4, 1.6);
    m_form->TxtID->setText(QStringLiteral("3"));
    QTest::keyClick(m_form->TxtID, Qt::Key_Return);
    m_boxes->answer(MsgBoxResult::Ok);
    m_boxes->answer(MsgBoxResult::Ok);
    m_form->Toolbar1_ButtonClick(button(QStringLiteral("Check")));
    QCOMPARE(m_boxes->texts().last(), QStringLiteral("成功记账！"));
    QCOMPARE(
        m_set->scalar(QStringLiteral("SELECT FpSUB FROM InvoiceID_For_Fukuan WHERE Invoiceid = ?"), {id}).toDouble(),
        25.0);
    QCOMPARE(goods(*m_set, QStringLiteral("A0001")).toDouble(), 0.0);
    // Asked again on the same screen: the re-read refuses it.
    m_boxes->clear();
    m_boxes->answer(MsgBoxResult::Ok);
    m_boxes->answer(MsgBoxResult::Ok);
    // Nothing was loaded in between, so the form itself still shows the invoice as it was before
    // posting; the refusal has to come from the stored row.
    m_form->Toolbar1_ButtonClick(button(QStringLiteral("Check")));
    QCOMPARE(m_boxes->texts().last(), QStringLiteral("该单据被作废或者已经记帐！"));
    // Goods short: the error box titled "记账失败".
    const qint64 second = storeInvoice(*m_set, 4, {{QStringLiteral("A0001"), 1}}, 11.7);
    m_form->TxtID->setText(QStringLiteral("4"));
    QTest::keyClick(m_form->TxtID, Qt::Key_Return);
    m_boxes->clear();
    m_boxes->answer(MsgBoxResult::Ok);
    m_boxes->answer(MsgBoxResult::Ok);
    m_form->Toolbar1_ButtonClick(button(QStringLiteral("Check")));
    QCOMPARE(m_boxes->texts().last(), QStringLiteral("该发票无法消货请检查发票信息！"));
    QCOMPARE(m_boxes->boxes().last().title, QStringLiteral("记账失败"));
    QCOMPARE(m_boxes->boxes().last().icon, MsgBoxIcon::Critical);
    // A failed posting leaves the invoice unposted, so it can be tried again once goods are there.
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT CHECKflag FROM InvoiceFile WHERE id = ?"), {second}).toString(),
             QStringLiteral("N"));
}

void TstFrmSalesInvoice::postingTakesRedFromTheStoredLines()
{
    // A stored invoice of both signs whose last line is negative loads with "录入红票" ticked; its
    // positive line still needs the customer's goods.
    setGoods(*m_set, QStringLiteral("A0002"), 3);
    // The first line needs 5 of A0002, but 3 are there. If the ticked red-invoice box decided,
    // this shortage would go unnoticed.
    const qint64 id = storeInvoice(*m_set, 3, {{QStringLiteral("A0002"), 5}, {QStringLiteral("A0001"), -2}}, -10);
    m_form->TxtID->setText(QStringLiteral("3"));
    QTest::keyClick(m_form->TxtID, Qt::Key_Return);
    QVERIFY(m_form->Check3->isChecked());
    m_boxes->answer(MsgBoxResult::Ok);
    m_boxes->answer(MsgBoxResult::Ok);
    m_form->Toolbar1_ButtonClick(button(QStringLiteral("Check")));
    QCOMPARE(m_boxes->texts().last(), QStringLiteral("该发票无法消货请检查发票信息！"));
    // A refused posting must not be half done: the 3 pieces stay, the negative line has booked
    // nothing for A0001, and no amount was written.
    QCOMPARE(goods(*m_set, QStringLiteral("A0002")).toDouble(), 3.0);
    QVERIFY(goods(*m_set, QStringLiteral("A0001")).isNull());
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT CHECKflag FROM InvoiceFile WHERE id = ?"), {id}).toString(),
             QStringLiteral("N"));
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT count(*) FROM InvoiceID_For_Fukuan")).toInt(), 0);
}

// The tool "Mod" writes the invoice on screen into the tables invoicefileTemp and
// invoicedetailTemp under the id of the stored one. A new invoice has no such id, so it is refused
// and nothing is copied.
void TstFrmSalesInvoice::revisesIntoThePrintCopy()
{
    // A new invoice has no stored one to print from.
    fillHeader();
    enterLine(1, QStringLiteral("ztls"), QStringLiteral("3"), QStringLiteral("11.7"));
    m_boxes->answer(MsgBoxResult::Ok);
    m_form->Toolbar1_ButtonClick(button(QStringLiteral("Mod")));
    QCOMPARE(m_boxes->texts(), QStringList{QStringLiteral("该单据不存在！")});
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT count(*) FROM invoicefileTemp")).toInt(), 0);

    const qint64 id = storeInvoice(*m_set, 3, {{QStringLiteral("A0001"), 3}, {QStringLiteral("A0002"), 1}}, 40);
    m_form->TxtID->setText(QStringLiteral("3"));
    QTest::keyClick(m_form->TxtID, Qt::Key_Return);
    // Set after loading, so finding this text in the copy shows that the header is taken from the
    // screen and not from the stored invoice.
    m_form->txtRemark->setPlainText(QStringLiteral("备注"));
    m_boxes->clear();
    m_boxes->answer(MsgBoxResult::Ok);
    m_form->Toolbar1_ButtonClick(button(QStringLiteral("Mod")));
    QCOMPARE(m_boxes->texts(), QStringList{QStringLiteral("数据修改成功！")});
    QCOMPARE(m_boxes->boxes().last().icon, MsgBoxIcon::None);
    // Joins remark, salesperson code and register number into one text, so that a single
    // comparison covers all three.
    QCOMPARE(m_set
                 ->scalar(QStringLiteral("SELECT Remark || '|' || seller || '|' || invoiceidTrue FROM invoicefileTemp "
                                         "WHERE InvoiceID = ?"),
                          {id})
                 .toString(),
             QStringLiteral("备注|S001|F3"));
    // One copied row for each of the two lines; the empty last row of the grid must not be copied.
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT count(*) FROM invoicedetailTemp WHERE InvoiceID = ?"), {id}).toInt(),
             2);
    // Success clears the form as saving does. The id has to go as well, or the next revision would
    // still refer to the old invoice.
    QCOMPARE(m_form->fg2->Rows(), 2);
    QCOMPARE(m_form->lblInvoiceID->text(), QString());
}

QTEST_MAIN(TstFrmSalesInvoice)
#include "tst_frmsalesinvoice.moc"
