/*
 * Drives the stocktaking form through its widgets and checks the grid, the message boxes and the
 * stored rows. Each test gets a new account set, a new message box script and a new form. Answers
 * are queued before the action that opens the boxes, and the texts shown are compared afterwards
 * in order. Most paths start with pick(), which loads a warehouse's book, go on with typeCount(),
 * which enters a count as a user would, and end with a save by toolbar or F5.
 */
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QTest>
#include <QToolBar>

#include "client/document/floatingcelleditor.h"
#include "client/purchase/tests/receipt_fixture.h"
#include "client/query/searchexchange.h"
#include "client/shell/procedures/pubvar.h"
#include "client/stock/frm_prdpd.h"
#include "client/stock/stocktaking_store.h"
#include "client/stock/tests/stock_fixture.h"
#include "client/stock/typedkeygrideditor.h"
#include "platform/ui/flexgrid.h"
#include "platform/ui/testing/msgboxscript.h"
#include "schema/testing/testaccountset.h"

#include <memory>

using shell::PubVar;

using namespace stock;

using namespace receiptfixture;

namespace {

// These texts are compared character by character, so the leading space of kSaved is part of the
// expectation.
const QString kCaption = QStringLiteral("[库房盘点]");
const QString kCheck = QStringLiteral("请检查数据,确认无误点击确认,否则点击取消");
const QString kSaved = QStringLiteral(" 数据保存完毕！");
const QString kRecount = QStringLiteral("该库房已经盘点过，是否重新盘点？");
const QString kIncomplete = QStringLiteral("数据不全");

// The using-declaration makes ShowList public here, so the list test can call it directly.
class StocktakingForm : public Frm_PrdPd {
public:
    using query::ToolbarForm::ShowList;
};

} // namespace

// The test framework runs init() and cleanup() around each test function and around each row of a
// _data table, so no row sees documents stored by another.
class TstFrmPrdPd : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void opensEmptyWithTheOperator();
    void opensAtTheTopLeftOfTheMainWindow();
    void pickNumbersAndListsTheBook();
    void pickWithAnEmptyProductFile();
    void pickAgainDropsTheCounts();
    void failedLoadIsShownAndTheFormStaysUsable();
    void countCommit_data();
    void countCommit();
    void editorOpensOnlyOnACountWithABook();
    void periodRemovesARow_data();
    void periodRemovesARow();
    void savesAndEmptiesTheGrid();
    void countStillInTheEditorIsSaved();
    void recount_data();
    void recount();
    void saveRefusals_data();
    void saveRefusals();
    void countBeyondTheBoundIsRefused_data();
    void countBeyondTheBoundIsRefused();
    void functionKeySaveAsksThePeriodGuard();
    void listShowsTheCurrentPeriodOnly();
    void responsibleIsRewrittenAfterEveryKeyButF8();

private:
    void pick(qint64 warehouse);
    void typeCount(int row, const QString &text);
    QAction *button(const QString &key) const { return m_form->actionByKey(key); }
    int lines(qint64 warehouse) const;

    std::unique_ptr<TestAccountSet> m_set;
    std::unique_ptr<MsgBoxScript> m_boxes;
    // Held as a plain pointer because the form can delete itself on F8; otherwise cleanup()
    // deletes it.
    StocktakingForm *m_form = nullptr;
    qint64 m_main = 0;
    qint64 m_branch = 0;
};

// The form comes last: it reads the warehouses and the login while it opens, so both must be in
// place. The main warehouse gets P1 with 10, P2 with a stock row of 0 and P3 with 2.5; the branch
// gets only P4. That makes a zero quantity and a list of a single product available to the tests.
void TstFrmPrdPd::init()
{
    m_set = std::make_unique<TestAccountSet>();
    m_boxes = std::make_unique<MsgBoxScript>();
    stockfixture::logIn(*m_set);
    m_set->exec(QStringLiteral("DELETE FROM B_Deptment"));
    m_main = addWarehouse(*m_set, QStringLiteral("01"), QStringLiteral("总库"));
    m_branch = addWarehouse(*m_set, QStringLiteral("02"), QStringLiteral("分库"));
    addProduct(*m_set, QStringLiteral("P1"), QStringLiteral("螺丝"), QStringLiteral("M6"), QStringLiteral("盒"));
    addProduct(*m_set, QStringLiteral("P2"), QStringLiteral("垫片"), QStringLiteral("8mm"), QStringLiteral("袋"));
    addProduct(*m_set, QStringLiteral("P3"), QStringLiteral("螺母"), QStringLiteral("M8"), QStringLiteral("个"));
    addProduct(*m_set, QStringLiteral("P4"), QStringLiteral("弹簧"), QStringLiteral("S1"), QStringLiteral("只"));
    setStock(*m_set, m_main, QStringLiteral("P1"), 10.0);
    setStock(*m_set, m_main, QStringLiteral("P2"), 0.0);
    setStock(*m_set, m_main, QStringLiteral("P3"), 2.5);
    setStock(*m_set, m_branch, QStringLiteral("P4"), 1.0);
    m_form = new StocktakingForm;
    m_form->show();
}

// The form goes before the message box script and the account set it works with. After the F8 test
// m_form is already null, and deleting null does nothing.
void TstFrmPrdPd::cleanup()
{
    delete m_form;
    m_form = nullptr;
    m_boxes.reset();
    m_set.reset();
}

// setCurrentIndex does not emit activated, which Qt keeps for choices made by the user, so the
// signal is sent by hand. A failed QVERIFY leaves only this helper, not the test that called it.
void TstFrmPrdPd::pick(qint64 warehouse)
{
    const int index = m_form->Combo1->findData(warehouse);
    QVERIFY(index >= 0);
    m_form->Combo1->setCurrentIndex(index);
    emit m_form->Combo1->activated(index);
}

// Space opens the editor on the count cell, whose old content is then cleared so that the text
// replaces it. An empty text sends no characters and commits an empty box.
void TstFrmPrdPd::typeCount(int row, const QString &text)
{
    FlexGrid *grid = m_form->Msg_Detail;
    grid->setRow(row);
    grid->setCol(5);
    QTest::keyClick(grid, Qt::Key_Space);
    QVERIFY(m_form->gridEditor->editing());
    m_form->Txt_Edit->clear();
    for (const QChar ch : text) {
        // Key code 0 with the character as the event's text lets characters without a key of their
        // own, such as 箱, be typed too.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(m_form->Txt_Edit, &press);
    }
    QTest::keyClick(m_form->Txt_Edit, Qt::Key_Return);
}

// Counts the stored lines under the code of period 2026/3, the period logIn() sets; a warehouse
// without a document gives 0.
int TstFrmPrdPd::lines(qint64 warehouse) const
{
    return int(intValue(m_set->scalar(QStringLiteral("SELECT count(*) FROM prdPddetail WHERE prdPdfileid = ?"),
                                      {stocktakingCode(2026, 3, warehouse)})));
}

void TstFrmPrdPd::opensEmptyWithTheOperator()
{
    QCOMPARE(m_form->objectName(), QStringLiteral("Frm_PrdPd"));
    QCOMPARE(m_form->windowTitle(), kCaption);
    QCOMPARE(m_form->Txt_Responsor->text(), QStringLiteral("张三"));
    QVERIFY(!m_form->Txt_Responsor->isEnabled());
    QCOMPARE(m_form->DTP_Date->date(), QDate(2026, 3, 15));
    QVERIFY(m_form->TxtID->text().isEmpty());
    QCOMPARE(m_form->Combo1->count(), 2);
    QCOMPARE(m_form->Combo1->itemText(0), QStringLiteral("01-总库"));
    // No entry is preselected, which is why the number box is still empty and the grid has only
    // its heading and one empty row.
    QCOMPARE(m_form->Combo1->currentIndex(), -1);
    QCOMPARE(m_form->Msg_Detail->Rows(), 2);
    QCOMPARE(m_form->Msg_Detail->Cols(), 7);
    QCOMPARE(m_form->Msg_Detail->TextMatrix(0, 5), QStringLiteral(" 盘点数量    "));
    QVERIFY(m_form->ProgressBar1->isHidden());
    QVERIFY(!m_form->listShown());
    QVERIFY(m_boxes->boxes().isEmpty());
}

// Uses a second form inside an MDI area of its own, next to the one from init(). The position is
// read from the subwindow, since that is what the area places.
void TstFrmPrdPd::opensAtTheTopLeftOfTheMainWindow()
{
    QMdiArea area;
    area.resize(1200, 800);
    area.show();
    area.addSubWindow(new QWidget)->show(); // a window already open pushes the next one down
    QMdiSubWindow *frame = area.addSubWindow(new Frm_PrdPd);
    frame->show();
    QCOMPARE(frame->pos(), QPoint(0, 0));
}

// Three products make five rows: the heading, the products and an empty last row. P2 is listed
// although its book quantity is 0, because its stock row exists. The count starts at the book
// quantity and the difference at 0.
void TstFrmPrdPd::pickNumbersAndListsTheBook()
{
    pick(m_main);
    QCOMPARE(m_form->TxtID->text(), stocktakingCode(2026, 3, m_main));
    FlexGrid *grid = m_form->Msg_Detail;
    QCOMPARE(grid->Rows(), 5);
    const QStringList expected[] = {{"P1", "螺丝", "M6", "盒", "10", "10", "0"},
                                    {"P2", "垫片", "8mm", "袋", "0", "0", "0"},
                                    {"P3", "螺母", "M8", "个", "2.5", "2.5", "0"},
                                    {"", "", "", "", "", "", ""}};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 7; ++c)
            QCOMPARE(grid->TextMatrix(r + 1, c), expected[r][c]);
    // Checks the border of the merged columns: the unit column still merges, the book quantity
    // beside it does not.
    QVERIFY(grid->MergeCol(3));
    QVERIFY(!grid->MergeCol(4));
    QVERIFY(m_form->ProgressBar1->isHidden());
    QVERIFY(m_boxes->boxes().isEmpty());
}

// With no product left the book query returns no lines and loadWarehouseBook() sets
// productFileEmpty, which leads to the message. The document is numbered all the same.
void TstFrmPrdPd::pickWithAnEmptyProductFile()
{
    m_set->exec(QStringLiteral("DELETE FROM B_PrdFile"));
    m_boxes->answer(MsgBoxResult::Ok);
    pick(m_main);
    QCOMPARE(m_boxes->texts(), QStringList{QStringLiteral("系统没有初始化该库房的信息")});
    QCOMPARE(m_boxes->boxes()[0].title, QStringLiteral("Tradivo"));
    QCOMPARE(m_boxes->boxes()[0].icon, MsgBoxIcon::None);
    QCOMPARE(m_form->Msg_Detail->Rows(), 2);
    QCOMPARE(m_form->TxtID->text(), stocktakingCode(2026, 3, m_main));
}

// Choosing the same warehouse again reloads its book, so the typed 7 goes back to 10 and the
// difference to 0. Choosing the branch replaces the rows altogether: heading, P4 and the empty
// row.
void TstFrmPrdPd::pickAgainDropsTheCounts()
{
    pick(m_main);
    typeCount(1, QStringLiteral("7"));
    QCOMPARE(m_form->Msg_Detail->TextMatrix(1, 5), QStringLiteral("7"));
    pick(m_main);
    QCOMPARE(m_form->Msg_Detail->TextMatrix(1, 5), QStringLiteral("10"));
    QCOMPARE(m_form->Msg_Detail->TextMatrix(1, 6), QStringLiteral("0"));
    pick(m_branch);
    QCOMPARE(m_form->Msg_Detail->Rows(), 3);
    QCOMPARE(m_form->Msg_Detail->TextMatrix(1, 0), QStringLiteral("P4"));
}

// Dropping the view makes the book query throw. The form has to show one box under its own
// caption, keep an empty grid and still react to the save button, which then finds nothing to
// store.
void TstFrmPrdPd::failedLoadIsShownAndTheFormStaysUsable()
{
    m_set->exec(QStringLiteral("DROP VIEW vw_Inv_Status_QTY"));
    m_boxes->answer(MsgBoxResult::Ok);
    pick(m_main);
    QCOMPARE(m_boxes->boxes().size(), 1);
    QVERIFY(!m_boxes->boxes()[0].text.isEmpty());
    QCOMPARE(m_boxes->boxes()[0].title, kCaption);
    QCOMPARE(m_boxes->boxes()[0].icon, MsgBoxIcon::Information);
    QCOMPARE(m_form->Msg_Detail->Rows(), 2);
    QVERIFY(m_form->ProgressBar1->isHidden());
    m_boxes->answer(MsgBoxResult::Ok);
    m_form->Toolbar1_ButtonClick(button(QStringLiteral("add")));
    QCOMPARE(m_boxes->texts().last(), kIncomplete);
}

// Each row is typed over P1, whose book quantity is 10. The difference is count minus book with
// two decimals: 12.5 - 10 gives 2.50, and -3 - 10 gives -13.00.
void TstFrmPrdPd::countCommit_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("count");
    QTest::addColumn<QString>("difference");
    QTest::newRow("decimal") << "12.50"
                             << "12.5"
                             << "2.50";
    // Text without a leading number, like an emptied box, counts as 0, so the whole book quantity
    // is missing: 0 - 10 = -10.00.
    QTest::newRow("text") << "abc"
                          << "0"
                          << "-10.00";
    QTest::newRow("emptied") << ""
                             << "0"
                             << "-10.00";
    QTest::newRow("negative") << "-3"
                              << "-3"
                              << "-13.00";
    QTest::newRow("same as book") << "10"
                                  << "10"
                                  << "0.00";
    QTest::newRow("leading number") << "8箱"
                                    << "8"
                                    << "-2.00";
    // Group separators are read in a whole number, and the difference is written with them: 1260 -
    // 10 = 1,250.00.
    QTest::newRow("group separators") << "1,260"
                                      << "1260"
                                      << "1,250.00";
    // Together with decimals the separators are not accepted; reading stops at the comma, so the
    // count is 1 and the difference 1 - 10 = -9.00.
    QTest::newRow("separators with decimals") << "1,260.5"
                                              << "1"
                                              << "-9.00";
}

// Besides count and difference, the commit must leave the book cell at 10 and the cursor on the
// cell just typed, with the editor closed.
void TstFrmPrdPd::countCommit()
{
    QFETCH(QString, typed);
    QFETCH(QString, count);
    QFETCH(QString, difference);
    pick(m_main);
    typeCount(1, typed);
    FlexGrid *grid = m_form->Msg_Detail;
    QCOMPARE(grid->TextMatrix(1, 5), count);
    QCOMPARE(grid->TextMatrix(1, 6), difference);
    QCOMPARE(grid->TextMatrix(1, 4), QStringLiteral("10"));
    QVERIFY(m_form->Txt_Edit->isHidden());
    QCOMPARE(grid->Row(), 1);
    QCOMPARE(grid->Col(), 5);
}

// The editor needs the count column and a book quantity in the same row. Escape must drop the
// typed letter and leave the cell at 0.
void TstFrmPrdPd::editorOpensOnlyOnACountWithABook()
{
    pick(m_main);
    FlexGrid *grid = m_form->Msg_Detail;
    // A letter on the count cell starts the editor with that letter.
    grid->setRow(2);
    grid->setCol(5);
    QTest::keyClick(grid, Qt::Key_A);
    QVERIFY(m_form->gridEditor->editing());
    QCOMPARE(m_form->Txt_Edit->text(), QStringLiteral("a"));
    QTest::keyClick(m_form->Txt_Edit, Qt::Key_Escape);
    QCOMPARE(grid->TextMatrix(2, 5), QStringLiteral("0"));
    // The refused cells are the book quantity itself, the product code, and the count cell of the
    // empty last row.
    for (const auto &[row, col] : {std::pair{1, 4}, std::pair{1, 0}, std::pair{4, 5}}) {
        grid->setRow(row);
        grid->setCol(col);
        QTest::keyClick(grid, Qt::Key_7);
        QVERIFY2(!m_form->gridEditor->editing(), qPrintable(QStringLiteral("%1,%2").arg(row).arg(col)));
    }
    // Emptying the book cell of a listed product shows that the editor depends on that cell, not
    // on whether the row holds a product.
    grid->setTextMatrix(3, 4, QString());
    grid->setRow(3);
    grid->setCol(5);
    QTest::keyClick(grid, Qt::Key_7);
    QVERIFY(!m_form->gridEditor->editing());
}

void TstFrmPrdPd::periodRemovesARow_data()
{
    QTest::addColumn<qint64>("products"); // stock rows of the counted warehouse
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("col");
    QTest::addColumn<QStringList>("codesAfter");
    // The branch lists one product, so the grid has a heading, P4 and the empty row. The period
    // key is pressed on the count cell, where other characters would open the editor.
    QTest::newRow("3 rows: one empty row left") << qint64(1) << 1 << 5 << QStringList{""};
    QTest::newRow("5 rows: the current row goes") << qint64(3) << 2 << 0 << QStringList{"P1", "P3", ""};
    QTest::newRow("empty cell: nothing") << qint64(3) << 4 << 0 << QStringList{"P1", "P2", "P3", ""};
}

// The products column only selects the warehouse: 1 means the branch, 3 the main one. The codes
// left in the grid, with the empty last row, show which row went.
void TstFrmPrdPd::periodRemovesARow()
{
    QFETCH(qint64, products);
    QFETCH(int, row);
    QFETCH(int, col);
    QFETCH(QStringList, codesAfter);
    pick(products == 1 ? m_branch : m_main);
    FlexGrid *grid = m_form->Msg_Detail;
    grid->setRow(row);
    grid->setCol(col);
    QTest::keyClick(grid, Qt::Key_Period);
    QVERIFY(!m_form->gridEditor->editing());
    QStringList codes;
    for (int r = 1; r < grid->Rows(); ++r)
        codes << grid->TextMatrix(r, 0);
    QCOMPARE(codes, codesAfter);
}

// Follows a full save: two boxes, one header, three lines, then an emptied grid and remark with
// number and warehouse kept.
void TstFrmPrdPd::savesAndEmptiesTheGrid()
{
    pick(m_main);
    typeCount(1, QStringLiteral("1.234"));
    m_form->Txt_Remark->setPlainText(QStringLiteral("月末盘点"));
    m_boxes->answer(MsgBoxResult::Ok);
    m_boxes->answer(MsgBoxResult::Ok);
    m_form->Toolbar1_ButtonClick(button(QStringLiteral("add")));
    QCOMPARE(m_boxes->texts(), (QStringList{kCheck, kSaved}));
    QCOMPARE(m_boxes->boxes()[0].title, QStringLiteral("操作提示"));
    QCOMPARE(m_boxes->boxes()[0].buttons, MsgBoxButtons::OkCancel);
    QCOMPARE(m_boxes->boxes()[1].title, QStringLiteral("操作提示"));
    QCOMPARE(m_boxes->boxes()[1].icon, MsgBoxIcon::Information);

    const QString code = stocktakingCode(2026, 3, m_main);
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT Resp FROM prdPdfile WHERE prdPdfileid = ?"), {code}).toString(),
             QStringLiteral("张三"));
    QCOMPARE(intValue(m_set->scalar(QStringLiteral("SELECT InvId FROM prdPdfile WHERE prdPdfileid = ?"), {code})),
             m_main);
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT Pddate FROM prdPdfile WHERE prdPdfileid = ?"), {code}).toString(),
             QStringLiteral("2026-03-15"));
    QCOMPARE(lines(m_main), 3);
    const QString line = QStringLiteral("SELECT %1 FROM prdPddetail WHERE prdPdfileid = ? AND prdcode = ?");
    QCOMPARE(doubleValue(m_set->scalar(line.arg(QStringLiteral("CurQty")), {code, QStringLiteral("P1")})), 1.234);
    QCOMPARE(doubleValue(m_set->scalar(line.arg(QStringLiteral("ZhangmQty")), {code, QStringLiteral("P1")})), 10.0);
    // The difference is stored with two decimals although the count keeps three: 1.234 - 10 =
    // -8.766 becomes -8.77.
    QCOMPARE(doubleValue(m_set->scalar(line.arg(QStringLiteral("yingkQty")), {code, QStringLiteral("P1")})), -8.77);
    // An untouched row is stored as counted at its book quantity.
    QCOMPARE(doubleValue(m_set->scalar(line.arg(QStringLiteral("CurQty")), {code, QStringLiteral("P3")})), 2.5);
    QCOMPARE(doubleValue(m_set->scalar(line.arg(QStringLiteral("yingkQty")), {code, QStringLiteral("P3")})), 0.0);

    QCOMPARE(m_form->Msg_Detail->Rows(), 2);
    QVERIFY(m_form->Txt_Remark->toPlainText().isEmpty());
    QCOMPARE(m_form->TxtID->text(), code);
    QCOMPARE(m_form->Combo1->currentText(), QStringLiteral("01-总库"));

    // A second save finds only the empty row and is refused before the check question, so the
    // three stored lines are not replaced by an empty count.
    m_boxes->clear();
    m_boxes->answer(MsgBoxResult::Ok);
    m_form->Toolbar1_ButtonClick(button(QStringLiteral("add")));
    QCOMPARE(m_boxes->texts(), QStringList{kIncomplete});
    QCOMPARE(lines(m_main), 3);
}

// F5 goes to the open editor, without Enter before it. The stored 4 shows that the save takes over
// the open text first; otherwise the book quantity 1 would have been stored.
void TstFrmPrdPd::countStillInTheEditorIsSaved()
{
    pick(m_branch);
    FlexGrid *grid = m_form->Msg_Detail;
    grid->setRow(1);
    grid->setCol(5);
    QTest::keyClick(grid, Qt::Key_4);
    QVERIFY(m_form->gridEditor->editing());
    m_boxes->answer(MsgBoxResult::Ok);
    m_boxes->answer(MsgBoxResult::Ok);
    QTest::keyClick(m_form->Txt_Edit, Qt::Key_F5);
    QCOMPARE(m_boxes->texts(), (QStringList{kCheck, kSaved}));
    QCOMPARE(doubleValue(m_set->scalar(QStringLiteral("SELECT CurQty FROM prdPddetail WHERE prdPdfileid = ?"),
                                       {stocktakingCode(2026, 3, m_branch)})),
             4.0);
}

void TstFrmPrdPd::recount_data()
{
    QTest::addColumn<bool>("replace");
    QTest::newRow("OK replaces") << true;
    QTest::newRow("Cancel keeps") << false;
}

// The stored count has four lines, three of them for products the main warehouse does not list. A
// replacement must therefore end with exactly three lines, and any old line left behind would show
// in the number.
void TstFrmPrdPd::recount()
{
    QFETCH(bool, replace);
    const QString code = stocktakingCode(2026, 3, m_main);
    StocktakingHeader stored;
    stored.code = code;
    stored.invId = m_main;
    stored.resp = QStringLiteral("李四");
    stored.iyear = 2026;
    stored.iperiod = 3;
    saveStocktaking(m_set->connString(), stored,
                    {{QStringLiteral("P1"), 9, 10, -1},
                     {QStringLiteral("P9"), 1, 1, 0},
                     {QStringLiteral("P8"), 1, 1, 0},
                     {QStringLiteral("P7"), 1, 1, 0}},
                    false);
    pick(m_main);
    typeCount(2, QStringLiteral("3"));
    m_boxes->answer(MsgBoxResult::Ok);
    m_boxes->answer(replace ? MsgBoxResult::Ok : MsgBoxResult::Cancel);
    // The third box, the confirmation of the save, comes only when the replacement was agreed to.
    if (replace)
        m_boxes->answer(MsgBoxResult::Ok);
    QTest::keyClick(m_form->Msg_Detail, Qt::Key_F5);
    QCOMPARE(m_boxes->texts(), replace ? (QStringList{kCheck, kRecount, kSaved}) : (QStringList{kCheck, kRecount}));
    QCOMPARE(m_boxes->boxes()[1].title, kCaption);
    QCOMPARE(m_boxes->boxes()[1].buttons, MsgBoxButtons::OkCancel);
    QCOMPARE(intValue(m_set->scalar(QStringLiteral("SELECT count(*) FROM prdPdfile"))), qint64(1));
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT Resp FROM prdPdfile")).toString(),
             replace ? QStringLiteral("张三") : QStringLiteral("李四"));
    QCOMPARE(lines(m_main), replace ? 3 : 4);
    if (replace)
        QCOMPARE(doubleValue(m_set->scalar(QStringLiteral("SELECT CurQty FROM prdPddetail WHERE prdcode = 'P2'"))),
                 3.0);
    else
        QCOMPARE(m_form->Msg_Detail->TextMatrix(2, 5), QStringLiteral("3")); // the form keeps the count
}

// The setup word tells saveRefusals() how to spoil the form. The expected texts also fix the order
// of the checks: missing data and a missing number are refused before the check question,
// duplicate rows only after it.
void TstFrmPrdPd::saveRefusals_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QString>("lastTitle");
    const QString program = QStringLiteral("Tradivo");
    QTest::newRow("no warehouse picked") << "" << QStringList{} << QStringList{kIncomplete} << program;
    QTest::newRow("only the empty row") << "dot" << QStringList{} << QStringList{kIncomplete} << program;
    QTest::newRow("no operator") << "operator" << QStringList{} << QStringList{kIncomplete} << program;
    QTest::newRow("no code") << "code" << QStringList{} << QStringList{QStringLiteral("单据号不能为空!")} << kCaption;
    QTest::newRow("check question cancelled")
        << "pick" << QStringList{"cancel"} << QStringList{kCheck} << QStringLiteral("操作提示");
    QTest::newRow("duplicate rows") << "duplicate" << QStringList{"ok"}
                                    << QStringList{kCheck, QStringLiteral("第3行和第1行重复！")} << program;
}

void TstFrmPrdPd::saveRefusals()
{
    QFETCH(QString, setup);
    QFETCH(QStringList, answers);
    QFETCH(QStringList, texts);
    QFETCH(QString, lastTitle);
    // Removing the branch's only product leaves a picked warehouse with nothing but the empty row.
    if (setup == QLatin1String("dot")) {
        pick(m_branch);
        m_form->Msg_Detail->setRow(1);
        m_form->Msg_Detail->setCol(0);
        QTest::keyClick(m_form->Msg_Detail, Qt::Key_Period);
    } else if (!setup.isEmpty()) {
        pick(m_main);
    }
    if (setup == QLatin1String("operator")) {
        PubVar.OperatorName.clear();
        QTest::keyClick(m_form->Msg_Detail, Qt::Key_Right); // any key writes the operator again
    } else if (setup == QLatin1String("code")) {
        m_form->TxtID->clear();
    } else if (setup == QLatin1String("duplicate")) {
        // Copies code, unit and book quantity of row 1 into row 3. Name and specification still
        // differ, so the rows count as duplicates without them.
        for (int c : {0, 3, 4})
            m_form->Msg_Detail->setTextMatrix(3, c, m_form->Msg_Detail->TextMatrix(1, c));
    }
    for (const QString &a : answers)
        m_boxes->answer(a == QLatin1String("ok") ? MsgBoxResult::Ok : MsgBoxResult::Cancel);
    // If there are more texts than scripted answers, the last box is the refusal itself, and it
    // needs an OK. In the cancelled case the one answer already covers the one box.
    if (answers.size() < texts.size())
        m_boxes->answer(MsgBoxResult::Ok);
    m_form->Toolbar1_ButtonClick(button(QStringLiteral("add")));
    QCOMPARE(m_boxes->texts(), texts);
    QCOMPARE(m_boxes->boxes().last().title, lastTitle);
    QCOMPARE(intValue(m_set->scalar(QStringLiteral("SELECT count(*) FROM prdPdfile"))), qint64(0));
}

void TstFrmPrdPd::countBeyondTheBoundIsRefused_data()
{
    // A count is typed, so it keeps within the typed bound; read as 0 it was stored silently. The book
    // quantity is the system's own figure and may pass that bound (stock reaches up to 10^15).
    QTest::addColumn<double>("book");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QVariant>("stored"); // invalid: refused
    QTest::newRow("largest double") << 10.0 << "1.7e308" << QVariant();
    QTest::newRow("negative largest double") << 10.0 << "-1.7e308" << QVariant();
    // 1e400 does not fit in a double, so this row tests a number that is already out of range when
    // it is read.
    QTest::newRow("past the double range") << 10.0 << "1e400" << QVariant();
    QTest::newRow("past the bound") << 10.0 << "1e13" << QVariant();
    // Treated like other text without a number: it counts as 0 and is stored, not refused.
    QTest::newRow("not a number reads 0") << 10.0 << "nan" << QVariant(0.0);
    // The bound itself is still allowed; 1e13 above is refused.
    QTest::newRow("the bound") << 10.0 << "1e12" << QVariant(1e12);
    // Only the typed value is held to the bound: a book quantity of 5e12 does not stop a count of
    // 7.
    QTest::newRow("book past the typed bound") << 5e12 << "7" << QVariant(7.0);
}

// The stock is changed before the pick, because the pick is what copies the book quantity into the
// grid. Two answers are queued for the accepted rows; a refused row uses only the first.
void TstFrmPrdPd::countBeyondTheBoundIsRefused()
{
    QFETCH(double, book);
    QFETCH(QString, typed);
    QFETCH(QVariant, stored);
    m_set->exec(QStringLiteral("UPDATE Inv_Status_QTY SET Qty = ? WHERE Invid = ? AND PrdCode = 'P1'"), {book, m_main});
    pick(m_main);
    typeCount(1, typed);
    m_boxes->answer(MsgBoxResult::Ok);
    m_boxes->answer(MsgBoxResult::Ok);
    m_form->Toolbar1_ButtonClick(button(QStringLiteral("add")));
    const QString code = stocktakingCode(2026, 3, m_main);
    if (!stored.isValid()) {
        QCOMPARE(m_boxes->texts(), QStringList{kIncomplete});
        QCOMPARE(intValue(m_set->scalar(QStringLiteral("SELECT count(*) FROM prdPdfile"))), qint64(0));
        QCOMPARE(lines(m_main), 0);
        // After the refusal the cursor has to be on the count that caused it, ready to be typed
        // again.
        QCOMPARE(m_form->Msg_Detail->Row(), 1);
        QCOMPARE(m_form->Msg_Detail->Col(), 5);
        return;
    }
    QCOMPARE(m_boxes->texts(), (QStringList{kCheck, kSaved}));
    const QString line = QStringLiteral("SELECT %1 FROM prdPddetail WHERE prdPdfileid = ? AND prdcode = 'P1'");
    QCOMPARE(doubleValue(m_set->scalar(line.arg(QStringLiteral("CurQty")), {code})), stored.toDouble());
    QCOMPARE(doubleValue(m_set->scalar(line.arg(QStringLiteral("ZhangmQty")), {code})), book);
}

// One Acc_dept_prd row for 2026/3 is enough to close the period. F5 and the toolbar button must
// each meet the guard, so the same refusal is expected twice and the check question not at all.
void TstFrmPrdPd::functionKeySaveAsksThePeriodGuard()
{
    m_set->exec(QStringLiteral("INSERT INTO Acc_dept_prd (iyear, iperiod, prdcode, qty) VALUES (2026, 3, 'P1', 1)"));
    pick(m_main);
    m_boxes->answer(MsgBoxResult::Ok);
    m_boxes->answer(MsgBoxResult::Ok);
    QTest::keyClick(m_form->Msg_Detail, Qt::Key_F5);
    m_form->Toolbar1_ButtonClick(button(QStringLiteral("add")));
    const QString closed = QStringLiteral(" 本期库存结账不能进行操作！");
    QCOMPARE(m_boxes->texts(), (QStringList{closed, closed}));
    QCOMPARE(intValue(m_set->scalar(QStringLiteral("SELECT count(*) FROM prdPdfile"))), qint64(0));
}

// Stores one count for each of the periods 2 and 3. The counted quantity equals the period number,
// so a 3 in column 9 proves that the line belongs to the current period.
void TstFrmPrdPd::listShowsTheCurrentPeriodOnly()
{
    StocktakingHeader h;
    h.invId = m_main;
    h.resp = QStringLiteral("李四");
    h.iyear = 2026;
    for (int period : {2, 3}) {
        h.iperiod = period;
        h.code = stocktakingCode(2026, period, m_main);
        saveStocktaking(m_set->connString(), h, {{QStringLiteral("P1"), double(period), 1, double(period - 1)}}, false);
    }
    // ShowList takes its condition from this global, so it has to be set before the call; the
    // empty condition further down is refused with a message.
    query::SearchWhere = query::SearchCondition::all();
    m_form->ShowList();
    QVERIFY(m_form->listShown());
    FlexGrid *list = m_form->MsgFind;
    QCOMPARE(list->Rows(), 3);
    QCOMPARE(list->TextMatrix(1, 0), stocktakingCode(2026, 3, m_main));
    QCOMPARE(list->TextMatrix(1, 2), QStringLiteral("01"));
    QCOMPARE(list->TextMatrix(1, 5), QStringLiteral("螺丝"));
    QCOMPARE(list->TextMatrix(1, 9), QStringLiteral("3"));
    // While the list is shown the close button leads back to the document and saving is disabled.
    QCOMPARE(m_form->closeAction()->text(), QStringLiteral("返回"));
    QVERIFY(!button(QStringLiteral("add"))->isEnabled());
    QVERIFY(button(QStringLiteral("print"))->isEnabled());

    // With the list open, QuitSystem only leaves the list; the form stays and its save button
    // works again.
    m_form->QuitSystem();
    QVERIFY(!m_form->listShown());
    QCOMPARE(m_form->closeAction()->text(), QStringLiteral("退出"));
    QVERIFY(button(QStringLiteral("add"))->isEnabled());
    QVERIFY(!button(QStringLiteral("Export"))->isEnabled());

    query::SearchWhere.clear();
    m_boxes->answer(MsgBoxResult::Ok);
    m_form->ShowList();
    QCOMPARE(m_boxes->texts(), QStringList{QStringLiteral("无查询条件不能搜索相关信息！")});
    QVERIFY(!m_form->listShown());
}

// The operator is changed before each key, so the text shows whether that key rewrote it. After F8
// the previous name must still stand there.
void TstFrmPrdPd::responsibleIsRewrittenAfterEveryKeyButF8()
{
    PubVar.OperatorName = QStringLiteral("王五");
    QTest::keyClick(m_form->Msg_Detail, Qt::Key_Down);
    QCOMPARE(m_form->Txt_Responsor->text(), QStringLiteral("王五"));
    PubVar.OperatorName = QStringLiteral("赵六");
    QTest::keyClick(m_form->Msg_Detail, Qt::Key_F8);
    QCOMPARE(m_form->Txt_Responsor->text(), QStringLiteral("王五"));
    // F8 unloads the form.
    QPointer<QWidget> form = m_form;
    // The form is still read after F8, so its deletion comes later, from the event loop;
    // QTRY_VERIFY keeps the loop running until the pointer is null.
    QTRY_VERIFY(!form);
    // Without this, cleanup() would delete the form a second time.
    m_form = nullptr;
}

// Supplies main() with the application object that widgets need. The moc file is included below
// because the test class with Q_OBJECT is declared in this source file.
QTEST_MAIN(TstFrmPrdPd)
#include "tst_frm_prdpd.moc"
