/*
 * Drives the stock transfer form through its own widgets, against a test account set rebuilt for
 * every test, and checks the grid, focus, message boxes and stock tables. Most tests first fill
 * the form through pickLines, which chooses the two warehouses and then has pick take products
 * from the stock list opened with F1. Expected message boxes are answered from a script, and the
 * answer is queued before the action that raises the box. Tables are read directly, so a save is
 * judged by what reached the database as well as by what the form shows.
 */
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QTest>

#include "client/document/floatingcelleditor.h"
#include "client/document/lookuppanel.h"
#include "client/stock/frm_prdyi.h"
#include "client/stock/tests/stock_fixture.h"
#include "client/stock/typedkeygrideditor.h"
#include "platform/db/db.h"
#include "platform/ui/flexgrid.h"
#include "platform/ui/testing/msgboxscript.h"
#include "schema/testing/testaccountset.h"

#include <memory>

using namespace stock;

using namespace receiptfixture;

namespace {

// Serves as the window title and as the title of some refusal boxes; others carry the program
// name, so saveRefusals checks the title per case.
const QString kCaption = QStringLiteral("产品移库管理");
const QString kIncomplete = QStringLiteral("信息不全!");

// Republishes Form_Activate as public so that a test can run a repeated activation directly,
// without moving focus between windows.
class TransferForm : public Frm_PrdYi {
public:
    using Frm_PrdYi::Form_Activate;
};

} // namespace

// Qt Test runs each private slot as a test, once per row where a matching _data slot exists. The
// helpers sit in the plain private section so that the runner does not take them for tests.
class TstFrmPrdYi : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void opensEmptyWithTheWarehouses();
    void opensAtTheTopLeftOfTheMainWindow();
    void numberBoxNumbersOnAClickAndOnADateChange();
    void activationKeepsTheChosenWarehouse();
    void stockList_data();
    void stockList();
    void pickFillsTheCurrentRow();
    void sourceChoiceEmptiesTheLines();
    void deleteKey_data();
    void deleteKey();
    void quantityEditor();
    void saveRefusals_data();
    void saveRefusals();
    void savedTransferStartsTheNext();

private:
    void choose(QComboBox *picker, qint64 warehouse);
    // F1 on the row, then a click on the product's row of the stock list.
    void pick(int row, const QString &prdCode);
    void pickLines(const QStringList &codes);
    QAction *button(const QString &key) const { return m_form->actionByKey(key); }
    // A table name cannot be bound as a query parameter, so it is joined into the text; pass fixed
    // names only.
    qint64 count(const QString &table) const
    {
        return intValue(m_set->scalar(QStringLiteral("SELECT count(*) FROM ") + table));
    }

    std::unique_ptr<TestAccountSet> m_set;
    std::unique_ptr<MsgBoxScript> m_boxes;
    // Has no parent widget, so this class owns it and cleanup deletes it.
    TransferForm *m_form = nullptr;
    // Warehouse ids, which the pickers carry as item data; m_empty is the warehouse without stock.
    qint64 m_main = 0;
    qint64 m_branch = 0;
    qint64 m_empty = 0;
};

void TstFrmPrdYi::init()
{
    // The order matters: login and seeding need the account set, and the form fills its warehouse
    // pickers as it opens, so warehouses must exist before it. One added later appears only after
    // Form_Activate.
    m_set = std::make_unique<TestAccountSet>();
    m_boxes = std::make_unique<MsgBoxScript>();
    stockfixture::logIn(*m_set);
    // Later checks rest on these quantities: the main warehouse holds 10 of P1, 4 of P2 and 2 of
    // P3, while the branch holds 3 of P1 and none of P2.
    const stockfixture::Warehouses w = stockfixture::seedWarehouses(*m_set, 2.0);
    m_main = w.main;
    m_branch = w.branch;
    m_empty = addWarehouse(*m_set, QStringLiteral("03"), QStringLiteral("空库"));
    m_form = new TransferForm;
    m_form->show();
    // Focus and visibility checks need a window that is really on screen; a failure here skips the
    // test itself.
    QVERIFY(QTest::qWaitForWindowExposed(m_form));
}

void TstFrmPrdYi::cleanup()
{
    // The form goes first, while the box script and the database still exist. The pointer is
    // cleared so that a later delete does nothing if init stops before making a new form.
    delete m_form;
    m_form = nullptr;
    m_boxes.reset();
    m_set.reset();
}

// setCurrentIndex does not raise activated, which Qt keeps for a choice made by the user, so the
// signal is emitted by hand. A failed check here returns from this helper only, and the calling
// test runs on.
void TstFrmPrdYi::choose(QComboBox *picker, qint64 warehouse)
{
    const int index = picker->findData(warehouse);
    QVERIFY(index >= 0);
    picker->setCurrentIndex(index);
    emit picker->activated(index);
}

// Needs a source warehouse chosen beforehand, because F1 shows no list without one. Picking on the
// empty last row adds a line; picking on a filled row replaces it.
void TstFrmPrdYi::pick(int row, const QString &prdCode)
{
    FlexGrid *grid = m_form->Msg_Detail;
    grid->setFocus();
    grid->setRow(row);
    grid->setCol(0);
    QTest::keyClick(grid, Qt::Key_F1);
    QVERIFY(m_form->P_Vendor->isVisible());
    FlexGrid *list = m_form->MtrlHelp;
    // Row 0 holds the headings.
    for (int r = 1; r < list->Rows(); ++r) {
        if (list->TextMatrix(r, 0) == prdCode) {
            // Click carries no position, so the wanted row must be current before the signal is
            // emitted.
            list->setRow(r);
            emit list->Click();
            return;
        }
    }
    QFAIL("the product is not listed");
}

// Warehouses come before products because choosing a source empties the lines. Each pick fills the
// entry row and adds a new one below, so row i + 1 exists when its turn comes: three codes fill
// rows 1 to 3 and leave row 4 empty.
void TstFrmPrdYi::pickLines(const QStringList &codes)
{
    choose(m_form->DataCombo1, m_main);
    choose(m_form->DataCombo2, m_branch);
    for (int i = 0; i < codes.size(); ++i)
        pick(i + 1, codes.at(i));
}

void TstFrmPrdYi::opensEmptyWithTheWarehouses()
{
    QCOMPARE(m_form->objectName(), QStringLiteral("Frm_PrdYi"));
    QCOMPARE(m_form->windowTitle(), kCaption);
    QVERIFY(m_form->Txt_FileNum->text().isEmpty());
    QVERIFY(m_form->Txt_FileNum->isReadOnly());
    QCOMPARE(m_form->DTP_Date->date(), QDate(2026, 3, 15));
    QCOMPARE(m_form->Msg_Detail->Rows(), 2);
    QCOMPARE(m_form->Msg_Detail->Cols(), 5);
    // The trailing spaces belong to the heading and are compared too.
    QCOMPARE(m_form->Msg_Detail->TextMatrix(0, 4), QStringLiteral("数量            "));
    for (QComboBox *picker : {m_form->DataCombo1, m_form->DataCombo2}) {
        QCOMPARE(picker->count(), 3);
        // The id is padded to five characters before the code and name, so id 1 gives "1", four
        // spaces, then "  |  01  |  总库".
        QCOMPARE(picker->itemText(0), QString::number(m_main).leftJustified(5) + QStringLiteral("  |  01  |  总库"));
        QCOMPARE(picker->itemData(1).toLongLong(), m_branch);
        // The lists are filled but nothing is preselected; the user has to choose both warehouses.
        QCOMPARE(picker->currentText(), QString());
    }
    QVERIFY(!m_form->P_Vendor->isVisible());
    QCOMPARE(m_form->Label8->text(), QStringLiteral("[产品助选栏]"));
    QVERIFY(!m_form->TOther->isVisible());
    QVERIFY(m_boxes->boxes().isEmpty());
}

void TstFrmPrdYi::opensAtTheTopLeftOfTheMainWindow()
{
    QMdiArea area;
    area.resize(1200, 800);
    area.show();
    area.addSubWindow(new QWidget)->show(); // a window already open pushes the next one down
    // The area owns the frame and the form inside it, so both go when the area leaves scope.
    QMdiSubWindow *frame = area.addSubWindow(new Frm_PrdYi);
    frame->show();
    QCOMPARE(frame->pos(), QPoint(0, 0));
}

void TstFrmPrdYi::numberBoxNumbersOnAClickAndOnADateChange()
{
    // Ending in 9 makes the next number carry into the tens: 0009 is followed by 0010.
    m_set->exec(QStringLiteral("INSERT INTO Inv_YkFile (fileid) VALUES ('Y26030009')"));
    QTest::mouseClick(m_form->Txt_FileNum, Qt::LeftButton);
    QCOMPARE(m_form->Txt_FileNum->text(), QStringLiteral("Y26030010"));
    // Any day picked numbers by the server's day.
    m_form->DTP_Date->setDate(QDate(2020, 1, 1));
    // A date change uses another pattern than a click: YK, six date digits and a three-digit
    // counter, for example YK260315001. The check expects the server's day to equal this machine's
    // day.
    const QString yk = QStringLiteral("YK") + QDate::currentDate().toString(QStringLiteral("yyMMdd"));
    QCOMPARE(m_form->Txt_FileNum->text(), yk + QStringLiteral("001"));
    // A click returns to the monthly series, still 2603 although the date box now shows 2020. It
    // gives 0010 again because no transfer was saved in between.
    QTest::mouseClick(m_form->Txt_FileNum, Qt::LeftButton);
    QCOMPARE(m_form->Txt_FileNum->text(), QStringLiteral("Y26030010"));
    // Enter in the number box keeps the number and the focus.
    m_form->Txt_FileNum->setFocus();
    QTest::keyClick(m_form->Txt_FileNum, Qt::Key_Return);
    QCOMPARE(m_form->Txt_FileNum->text(), QStringLiteral("Y26030010"));
    QCOMPARE(QApplication::focusWidget(), m_form->Txt_FileNum);
    QVERIFY(m_boxes->boxes().isEmpty());
}

void TstFrmPrdYi::activationKeepsTheChosenWarehouse()
{
    choose(m_form->DataCombo1, m_branch);
    choose(m_form->DataCombo2, m_empty);
    const qint64 added = addWarehouse(*m_set, QStringLiteral("04"), QStringLiteral("新库"));
    m_set->exec(QStringLiteral("DELETE FROM B_Deptment WHERE id = ?"), {m_empty});
    m_form->Form_Activate();
    // One warehouse was added and one deleted, so the count stays 3 and cannot prove a reload by
    // itself; finding the added id does.
    QCOMPARE(m_form->DataCombo1->count(), 3);
    QVERIFY(m_form->DataCombo1->findData(added) >= 0);
    QCOMPARE(m_form->DataCombo1->currentData().toLongLong(), m_branch);
    // The chosen warehouse is gone: no choice is left.
    QCOMPARE(m_form->DataCombo2->currentIndex(), -1);
    QCOMPARE(m_form->DataCombo2->currentText(), QString());
}

void TstFrmPrdYi::stockList_data()
{
    QTest::addColumn<int>("source"); // 0 none, 1 main, 2 the warehouse without stock, 3 typed text
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<QStringList>("codes");
    QTest::newRow("no source") << 0 << int(Qt::Key_F1) << false << QStringList{};
    QTest::newRow("typed source") << 3 << int(Qt::Key_F1) << false << QStringList{};
    // The list ends with a blank row, so a warehouse without stock still opens the panel, with
    // that row alone.
    QTest::newRow("source without stock") << 2 << int(Qt::Key_F1) << true << QStringList{""};
    QTest::newRow("F1") << 1 << int(Qt::Key_F1) << true << QStringList{"P1", "P2", "P3", ""};
    QTest::newRow("Applications key") << 1 << int(Qt::Key_Menu) << true << QStringList{"P1", "P2", "P3", ""};
}

void TstFrmPrdYi::stockList()
{
    QFETCH(int, source);
    QFETCH(int, key);
    QFETCH(bool, shown);
    QFETCH(QStringList, codes);
    // Source 0 leaves the picker untouched. Source 3 only types text, which selects no item, so
    // the form has no warehouse id and opens no list.
    if (source == 1 || source == 2)
        choose(m_form->DataCombo1, source == 1 ? m_main : m_empty);
    else if (source == 3)
        m_form->DataCombo1->setEditText(QStringLiteral("1  |  01"));
    m_form->Msg_Detail->setFocus();
    QTest::keyClick(m_form->Msg_Detail, Qt::Key(key));
    QCOMPARE(m_form->P_Vendor->isVisible(), shown);
    QCOMPARE(m_form->Msg_Detail->Rows(), 2);
    if (!shown)
        return;
    FlexGrid *list = m_form->MtrlHelp;
    // One more than the expected codes, for the heading row.
    QCOMPARE(list->Rows(), int(codes.size()) + 1);
    for (int r = 0; r < codes.size(); ++r)
        QCOMPARE(list->TextMatrix(r + 1, 0), codes.at(r));
    // With only the blank row listed there is no quantity to check; otherwise the first row is P1
    // with its 10 in stock.
    if (codes.size() > 1)
        QCOMPARE(list->TextMatrix(1, 4), QStringLiteral("10"));
    // The grid keeps the focus while the panel is open, so typing still goes to the lines.
    QCOMPARE(QApplication::focusWidget(), m_form->Msg_Detail);
    // A click on the caption hides the panel without a pick.
    QTest::mouseClick(m_form->Label8, Qt::LeftButton);
    QVERIFY(!m_form->P_Vendor->isVisible());
    QCOMPARE(m_form->Msg_Detail->Rows(), 2);
}

void TstFrmPrdYi::pickFillsTheCurrentRow()
{
    pickLines({QStringLiteral("P1"), QStringLiteral("P2")});
    FlexGrid *grid = m_form->Msg_Detail;
    // Heading, two lines and the empty entry row.
    QCOMPARE(grid->Rows(), 4);
    // The picked line starts with the whole stock of the source, here 10, as its quantity.
    const QStringList first{"P1", "螺丝", "M6", "盒", "10"};
    for (int c = 0; c < 5; ++c)
        QCOMPARE(grid->TextMatrix(1, c), first.at(c));
    // A pick over a line overwrites it and adds no row.
    pick(1, QStringLiteral("P3"));
    QCOMPARE(grid->Rows(), 4);
    QCOMPARE(grid->TextMatrix(1, 0), QStringLiteral("P3"));
    QCOMPARE(grid->TextMatrix(1, 4), QStringLiteral("2"));
    QVERIFY(grid->TextMatrix(3, 0).isEmpty());
}

void TstFrmPrdYi::sourceChoiceEmptiesTheLines()
{
    pickLines({QStringLiteral("P1")});
    QCOMPARE(m_form->Msg_Detail->Rows(), 3);
    choose(m_form->DataCombo2, m_empty);
    QCOMPARE(m_form->Msg_Detail->Rows(), 3);
    // The lines were picked from the old source's stock, so a new source drops them; the target
    // change above leaves them alone.
    choose(m_form->DataCombo1, m_branch);
    QCOMPARE(m_form->Msg_Detail->Rows(), 2);
    QVERIFY(m_form->Msg_Detail->TextMatrix(1, 0).isEmpty());
}

void TstFrmPrdYi::deleteKey_data()
{
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("row");
    QTest::addColumn<QStringList>("left");
    QTest::newRow("the only line") << 1 << 1 << QStringList{""};
    // With two lines, row 3 is the entry row, and deleting there changes nothing.
    QTest::newRow("the empty row") << 2 << 3 << QStringList{"P1", "P2", ""};
    QTest::newRow("one of several") << 3 << 2 << QStringList{"P1", "P3", ""};
}

void TstFrmPrdYi::deleteKey()
{
    QFETCH(int, lines);
    QFETCH(int, row);
    QFETCH(QStringList, left);
    pickLines(QStringList{"P1", "P2", "P3"}.mid(0, lines));
    FlexGrid *grid = m_form->Msg_Detail;
    grid->setFocus();
    grid->setRow(row);
    grid->setCol(1);
    QTest::keyClick(grid, Qt::Key_Delete);
    // Whatever is deleted, an empty entry row remains last: removing the only line leaves the
    // heading plus one blank row.
    QCOMPARE(grid->Rows(), int(left.size()) + 1);
    for (int r = 0; r < left.size(); ++r)
        QCOMPARE(grid->TextMatrix(r + 1, 0), left.at(r));
    QVERIFY(m_boxes->boxes().isEmpty());
}

void TstFrmPrdYi::quantityEditor()
{
    pickLines({QStringLiteral("P1")});
    FlexGrid *grid = m_form->Msg_Detail;
    document::FloatingCellEditor *editor = m_form->TOther;
    grid->setFocus();
    // Nothing opens on the product columns or on the entry row.
    grid->setRow(1);
    grid->setCol(2);
    QTest::keyClick(grid, Qt::Key_5);
    QVERIFY(!editor->isVisible());
    // Row 2 is the entry row; even its quantity column stays closed until a product is picked.
    grid->setRow(2);
    grid->setCol(4);
    QTest::keyClick(grid, Qt::Key_5);
    QVERIFY(!editor->isVisible());

    grid->setRow(1);
    // The current column is still 4. The typed key replaces the cell's 10 as the editor's text,
    // while CellWasEmpty reports on the cell itself and so stays false.
    QTest::keyClick(grid, Qt::Key_Period);
    QVERIFY(editor->isVisible());
    QCOMPARE(editor->text(), QStringLiteral("."));
    QVERIFY(!m_form->gridEditor->CellWasEmpty());
    QCOMPARE(grid->Rows(), 3); // "." removes no line here
    // Enter on a blank editor writes nothing and keeps it open; Esc does nothing of its own.
    editor->setText(QStringLiteral("  "));
    QTest::keyClick(editor, Qt::Key_Return);
    QVERIFY(editor->isVisible());
    QTest::keyClick(editor, Qt::Key_Escape);
    QVERIFY(editor->isVisible());
    // Surrounding spaces are trimmed before the value is written, so the cell receives "7.5".
    editor->setText(QStringLiteral(" 7.5 "));
    QTest::keyClick(editor, Qt::Key_Return);
    QVERIFY(!editor->isVisible());
    QCOMPARE(grid->TextMatrix(1, 4), QStringLiteral("7.5"));
    QCOMPARE(QApplication::focusWidget(), grid);

    // Leaving the editor forgets what was typed.
    QTest::keyClick(grid, Qt::Key_Return);
    QCOMPARE(editor->text(), QStringLiteral("7.5"));
    QTest::keyClicks(editor, QStringLiteral("99"));
    m_form->Txt_Remark->setFocus();
    QVERIFY(!editor->isVisible());
    QVERIFY(editor->text().isEmpty());
    QCOMPARE(grid->TextMatrix(1, 4), QStringLiteral("7.5"));
}

void TstFrmPrdYi::saveRefusals_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("title");
    // Row 0 means the refusal points at no cell, and the position check is skipped.
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    const QString program = QStringLiteral("Tradivo");
    QTest::newRow("empty number") << "number" << kIncomplete << kCaption << 0 << 0;
    QTest::newRow("typed target") << "typed" << kIncomplete << kCaption << 0 << 0;
    QTest::newRow("same warehouse") << "same" << QStringLiteral("移入和移出库房不能相同！") << kCaption << 0 << 0;
    // The numbers in the message are grid indexes: row 0 is the heading, so row 1 is the first
    // line, and column 4 is the quantity, the fifth column.
    QTest::newRow("empty quantity") << "empty" << QStringLiteral("第1行,第4列无数据！") << program << 1 << 4;
    QTest::newRow("negative quantity") << "negative" << QStringLiteral("第2行,第4列无数据！") << program << 2 << 4;
    QTest::newRow("repeated product") << "repeat" << QStringLiteral("第3行和第1行重复！") << program << 0 << 0;
    QTest::newRow("number taken") << "taken" << QStringLiteral("该单据已经存在请重新生成单据号！") << kCaption << 0
                                  << 0;
    // P1 and P2 are still covered and only the last line fails, which shows whether a save is
    // refused as a whole.
    QTest::newRow("third line short") << "short" << QStringLiteral("库存由于多人操作造成不足请重新生成移库单据！")
                                      << kCaption << 0 << 0;
}

void TstFrmPrdYi::saveRefusals()
{
    QFETCH(QString, setup);
    QFETCH(QString, text);
    QFETCH(QString, title);
    QFETCH(int, row);
    QFETCH(int, column);
    pickLines({QStringLiteral("P1"), QStringLiteral("P2"), QStringLiteral("P3")});
    FlexGrid *grid = m_form->Msg_Detail;
    // Starts from a complete, valid transfer so that each setup below breaks one condition only.
    QTest::mouseClick(m_form->Txt_FileNum, Qt::LeftButton);
    if (setup == QLatin1String("number"))
        m_form->Txt_FileNum->clear();
    else if (setup == QLatin1String("typed"))
        m_form->DataCombo2->setEditText(QStringLiteral("2  |  02  |  分库"));
    else if (setup == QLatin1String("same"))
        choose(m_form->DataCombo2, m_main);
    else if (setup == QLatin1String("empty"))
        grid->setTextMatrix(1, 4, QStringLiteral(" "));
    else if (setup == QLatin1String("negative"))
        grid->setTextMatrix(2, 4, QStringLiteral("-1"));
    else if (setup == QLatin1String("repeat"))
        pick(3, QStringLiteral("P1"));
    else if (setup == QLatin1String("taken"))
        m_set->exec(QStringLiteral("INSERT INTO Inv_YkFile (fileid) VALUES (?)"), {m_form->Txt_FileNum->text()});
    else if (setup == QLatin1String("short"))
        m_set->exec(QStringLiteral("UPDATE Inv_Status_QTY SET Qty = 1 WHERE Invid = ? AND PrdCode = 'P3'"), {m_main});
    // Counted after the setup because "taken" inserts a header itself; the refused save must add
    // none to that.
    const qint64 headers = count(QStringLiteral("Inv_YkFile"));
    // The box opens during the button call, so its answer has to be waiting already.
    m_boxes->answer(MsgBoxResult::Ok);
    m_form->Toolbar1_ButtonClick(button(QStringLiteral("add")));
    // Exactly one box is expected: the save stops at the first refusal.
    QCOMPARE(m_boxes->texts(), QStringList{text});
    QCOMPARE(m_boxes->boxes().last().title, title);
    QCOMPARE(count(QStringLiteral("Inv_YkFile")), headers);
    QCOMPARE(count(QStringLiteral("Inv_YkDetail")), qint64(0));
    // In the "short" case P3 has 1 left for a line of 2. Unchanged stock for P1 and P2, which come
    // earlier, shows that nothing of a partly possible transfer stays behind.
    QCOMPARE(doubleValue(receiptfixture::stock(*m_set, m_main, QStringLiteral("P1"))), 10.0);
    QCOMPARE(doubleValue(receiptfixture::stock(*m_set, m_branch, QStringLiteral("P1"))), 3.0);
    QVERIFY(receiptfixture::stock(*m_set, m_branch, QStringLiteral("P2")).isNull());
    // The form keeps what was entered.
    QCOMPARE(grid->Rows(), 5);
    if (row > 0) {
        // The last pick left the grid on row 3, column 0, so this position shows that the refusal
        // moved to the faulty cell.
        QCOMPARE(grid->Row(), row);
        QCOMPARE(grid->Col(), column);
    }
}

void TstFrmPrdYi::savedTransferStartsTheNext()
{
    pickLines({QStringLiteral("P1"), QStringLiteral("P2")});
    QTest::mouseClick(m_form->Txt_FileNum, Qt::LeftButton);
    // The remark box cuts the text to 200 characters, and the saved length is checked below.
    m_form->Txt_Remark->setPlainText(QString(250, QLatin1Char('x')));
    QCOMPARE(m_form->Txt_Remark->toPlainText().size(), 200);
    m_boxes->answer(MsgBoxResult::Ok);
    // F5 in the grid saves just as the toolbar's add button does.
    QTest::keyClick(m_form->Msg_Detail, Qt::Key_F5);
    QCOMPARE(m_boxes->texts(), QStringList{QStringLiteral("移库成功！")});
    // Joining the columns checks them in one comparison; a null in any of them makes the whole
    // result null and fails it.
    QCOMPARE(m_set
                 ->scalar(QStringLiteral("SELECT man || '|' || pctime || '|' || length(remark) FROM Inv_YkFile "
                                         "WHERE fileid = 'Y26030001'"))
                 .toString(),
             QStringLiteral("张三|2026-03-15|200"));
    // Quantities equal to the stock leave the source rows at 0.
    QCOMPARE(doubleValue(receiptfixture::stock(*m_set, m_main, QStringLiteral("P1"))), 0.0);
    // The branch had 3 of P1 and receives 10. It had no P2, so the save must also create stock
    // there, with the 4 moved.
    QCOMPARE(doubleValue(receiptfixture::stock(*m_set, m_branch, QStringLiteral("P1"))), 13.0);
    QCOMPARE(doubleValue(receiptfixture::stock(*m_set, m_branch, QStringLiteral("P2"))), 4.0);
    // Saving used up 0001, so the form already holds the next number. Lines and remark are
    // cleared, but the source warehouse and date stay for the next transfer.
    QCOMPARE(m_form->Txt_FileNum->text(), QStringLiteral("Y26030002"));
    QCOMPARE(m_form->Msg_Detail->Rows(), 2);
    QVERIFY(m_form->Txt_Remark->toPlainText().isEmpty());
    QCOMPARE(m_form->DataCombo1->currentData().toLongLong(), m_main);
    QCOMPARE(m_form->DTP_Date->date(), QDate(2026, 3, 15));
}

// Supplies main with a QApplication. The moc output is included below because the Q_OBJECT class
// is defined in this source file rather than in a header.
QTEST_MAIN(TstFrmPrdYi)
#include "tst_frm_prdyi.moc"
