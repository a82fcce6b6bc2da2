/*
 * Drives FrmProvisionalEntry with clicks, keys and toolbar actions against an account set made for
 * each case, and checks the grid, the message boxes and the stored rows. init seeds goods of two
 * vendors, of which only V1 has a contract, and most cases then call value() to fill the grid.
 * Answers to message boxes are queued in m_boxes before the action that opens them. The form also
 * works from the globals PubVar and SearchWhere, which have to be set before it reads them.
 */
#include "client/periodclose/frmprovisionalentry.h"
#include "client/periodclose/provisional_entry_store.h"
#include "client/periodclose/tests/month_end_fixture.h"
#include "client/document/floatingcelleditor.h"
#include "client/query/searchexchange.h"
#include "client/shell/procedures/pubvar.h"
#include "client/stock/typedkeygrideditor.h"
#include "platform/db/db.h"
#include "platform/ui/flexgrid.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/testing/msgboxscript.h"
#include "schema/testing/testaccountset.h"

#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLineEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QtTest>

#include <memory>

using shell::PubVar;

using namespace periodclose;

using namespace monthendfixture;

namespace {

// The checks compare whole strings, so these must match the form's texts down to the punctuation.
const QString kCaption = QStringLiteral("暂估入帐");
const QString kIncomplete = QStringLiteral("信息不全!");
const QString kConfirm = QStringLiteral("确定要保存该信息！");
const QString kOverwrite = QStringLiteral("本期已经估算结束是否确信覆盖原有记录？");
const QString kSaved = QStringLiteral("数据保存成功！！！");
const QString kRemoveRow = QStringLiteral("您确信删除该行信息?");

// Makes ShowList public so that a case can open the list without going through the search dialog.
class EntryForm : public FrmProvisionalEntry {
public:
    using query::ToolbarForm::ShowList;
};

// Sends one key press per character with key code 0 and only the text filled in, so code that
// reads the event's text sees the character while a check for a particular key does not match. No
// key release follows.
void sendText(QWidget *w, const QString &text)
{
    for (const QChar ch : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(w, &press);
    }
}

// One condition on the product column of pur_zg_search, joined with And unless told otherwise.
query::SearchClause productIs(const QString &code, query::SearchJoin join = query::SearchJoin::And)
{
    query::SearchClause c;
    c.join = join;
    c.expression = QStringLiteral("pur_zg_search.prdcode");
    c.kind = query::SearchFieldKind::Product;
    c.value = code;
    return c;
}

} // namespace

// The slots ending in _data supply the rows for the slot of the same name, which then runs once
// for each row.
class TstFrmProvisionalEntry : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls init before and cleanup after each data row too, so no row sees what another
    // one stored.
    void init();
    void cleanup();

    void opensEmptyWithoutAControlBox();
    void numberBoxFillsOnClick();
    void contractPriceValuesTheGoods();
    void editor_data();
    void editor();
    void editorIgnoresOtherColumnsAndDropsUnlessEnter_data();
    void editorIgnoresOtherColumnsAndDropsUnlessEnter();
    void saveRefusesIncompleteRows();
    void saveStoresTheEntryAndEmptiesTheGrid();
    void secondSaveAsksBeforeReplacing();
    void functionKeySaveAsksThePeriodGuards();
    void listShowsThePeriodsLines_data();
    void listShowsThePeriodsLines();
    void functionKeysSwitchViews();
    void deleteInTheListDeletesNothing();

private:
    // Outside the slots section, so Qt Test does not run it as a case. A failed check in it
    // returns only from value(); the calling case goes on.
    void value();
    void typeInto(int row, int column, const QString &first, const QString &rest = {});
    QAction *button(const QString &key) const { return m_form->actionByKey(key); }

    std::unique_ptr<TestAccountSet> m_set;
    std::unique_ptr<MsgBoxScript> m_boxes;
    // Created by init and deleted by cleanup; the two pointers above own their objects themselves.
    EntryForm *m_form = nullptr;
};

void TstFrmProvisionalEntry::init()
{
    m_set = std::make_unique<TestAccountSet>();
    m_boxes = std::make_unique<MsgBoxScript>();
    // The globals come before the form is built: DTP1 is expected to open on the business date,
    // and the entry number for May 2024 is expected to be ZG2405001.
    PubVar.ConnString = m_set->connString();
    PubVar.CurYear = 2024;
    PubVar.CurPeriod = 5;
    PubVar.BusinessDate = QStringLiteral("2024-05-20");
    // A condition left over from an earlier case could narrow this one's list.
    query::SearchWhere.clear();
    m_set->exec(QStringLiteral("INSERT INTO B_VercherDetail (VencherID, VencherName) VALUES ('V1', ?), ('V2', ?)"),
                {QStringLiteral("东方五金"), QStringLiteral("南方电器")});
    addProduct(*m_set, QStringLiteral("P1"));
    addProduct(*m_set, QStringLiteral("P2"));
    // V1's P1: 50 awaiting invoice, a contract at 117 with 17% tax (100 net); V2's P2 has no contract.
    addGoodsAwaitingInvoice(*m_set, QStringLiteral("V1"), QStringLiteral("P1"), 50);
    // Without a contract these 40 are worth 0.00, which blocks a save until the row is removed.
    addGoodsAwaitingInvoice(*m_set, QStringLiteral("V2"), QStringLiteral("P2"), 40);
    addContractLine(*m_set, QStringLiteral("V1"), QStringLiteral("P1"), 117, 17);
    m_form = new EntryForm;
    m_form->show();
}

// The form goes first, while the message script and the account set it works with still exist.
void TstFrmProvisionalEntry::cleanup()
{
    delete m_form;
    m_form = nullptr;
    m_boxes.reset();
    m_set.reset();
}

// Values the goods at contract prices. The four rows are the heading, V1's P1, V2's P2 and an
// empty last row.
void TstFrmProvisionalEntry::value()
{
    QTest::mouseClick(m_form->Option1, Qt::LeftButton);
    QVERIFY(m_form->Option1->isChecked());
    QCOMPARE(m_form->Msg_Detail->Rows(), 4);
}

// The first text goes to the grid, where it opens the editor if the column can be edited; the rest
// goes straight to txtedit, as keys typed into an open edit would.
void TstFrmProvisionalEntry::typeInto(int row, int column, const QString &first, const QString &rest)
{
    FlexGrid *grid = m_form->Msg_Detail;
    grid->setFocus();
    // Row and column are set before typing because the edit opens on the grid's current cell.
    grid->setRow(row);
    grid->setCol(column);
    sendText(grid, first);
    sendText(m_form->txtedit, rest);
}

void TstFrmProvisionalEntry::opensEmptyWithoutAControlBox()
{
    QCOMPARE(m_form->objectName(), QStringLiteral("月末暂估入帐"));
    QCOMPARE(m_form->windowTitle(), kCaption);
    // The flags for the form's MDI window must leave out the close button.
    QVERIFY(!(mdiChildFlags(m_form) & Qt::WindowCloseButtonHint));
    QCOMPARE(m_form->DTP1->date(), QDate(2024, 5, 20));
    // Before any valuation the grid has the heading, one empty row and 12 columns; valuing the
    // goods brings a thirteenth.
    QCOMPARE(m_form->Msg_Detail->Rows(), 2);
    QCOMPARE(m_form->Msg_Detail->Cols(), 12);
    QCOMPARE(m_form->Msg_Detail->TextMatrix(0, 6), QStringLiteral("上期暂估"));
    QVERIFY(m_form->Text2->text().isEmpty());
    QVERIFY(m_form->Text3->text().isEmpty());
    QVERIFY(!m_form->Option1->isChecked() && !m_form->Option2->isChecked());
    QVERIFY(!m_form->Msg_Detail->isHidden());
    QVERIFY(!m_form->listShown());
    QVERIFY(m_form->ProgressBar1->isHidden());
    QVERIFY(m_form->txtedit->isHidden());
    const QStringList keys{"add", "zg", "kill", "find", "print", "Export", "stop"};
    // actionByIndex counts from 1, so the first key is looked up at index 1.
    for (int i = 0; i < keys.size(); ++i)
        QCOMPARE(m_form->actionByIndex(i + 1)->objectName(), keys[i]);
}

void TstFrmProvisionalEntry::numberBoxFillsOnClick()
{
    QTest::mouseClick(m_form->Text2, Qt::LeftButton);
    QCOMPARE(m_form->Text2->text(), QStringLiteral("ZG2405001"));
    // A second click with nothing saved in between must give the same number, as a click does not
    // use one up.
    QTest::mouseClick(m_form->Text2, Qt::LeftButton);
    QCOMPARE(m_form->Text2->text(), QStringLiteral("ZG2405001"));
}

void TstFrmProvisionalEntry::contractPriceValuesTheGoods()
{
    value();
    FlexGrid *grid = m_form->Msg_Detail;
    QCOMPARE(grid->Cols(), 13);
    QCOMPARE(grid->TextMatrix(0, 9), QStringLiteral("本期开票"));
    QCOMPARE(grid->TextMatrix(1, 0), QStringLiteral("V1"));
    QCOMPARE(grid->TextMatrix(1, 1), QStringLiteral("东方五金"));
    QCOMPARE(grid->TextMatrix(1, 10), QStringLiteral("50"));
    // 117 / 1.17 is 100 net of the 17% tax, and 100 x 50 gives 5,000.00. V2's row adds 0.00, so
    // the total equals V1's amount.
    QCOMPARE(grid->TextMatrix(1, 11), QStringLiteral("100.000000"));
    QCOMPARE(grid->TextMatrix(1, 12), QStringLiteral("5,000.00"));
    QCOMPARE(grid->TextMatrix(2, 12), QStringLiteral("0.00"));
    QVERIFY(grid->TextMatrix(3, 0).isEmpty());
    QCOMPARE(m_form->Text3->text(), QStringLiteral("5,000.00"));
    QVERIFY(m_form->ProgressBar1->isHidden());

    // The average price: no cost record, so nothing is worth anything.
    QTest::mouseClick(m_form->Option2, Qt::LeftButton);
    QCOMPARE(grid->TextMatrix(1, 12), QStringLiteral("0.00"));
    QCOMPARE(m_form->Text3->text(), QStringLiteral("0.00"));
    QVERIFY(m_boxes->boxes().isEmpty());
}

// Columns 9, 11 and 12 are the ones that can be edited. After Enter, cell is the text of the
// edited column, amount that of column 12 and total that of Text3.
void TstFrmProvisionalEntry::editor_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("rest");
    QTest::addColumn<QString>("cell");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("total");
    // An invoiced quantity gets eight decimals and leaves amount and total alone.
    QTest::newRow("invoiced 3") << 9 << "3"
                                << ""
                                << "3.00000000"
                                << "5,000.00"
                                << "5,000.00";
    // The missing leading zero is supplied, and 0.5 x 50 gives 25.00.
    QTest::newRow("price .5") << 11 << "."
                              << "5"
                              << "0.5"
                              << "25.00"
                              << "25.00";
    // Text without a number counts as price 0, which brings the amount down to 0.00.
    QTest::newRow("price abc") << 11 << "a"
                               << "bc"
                               << "0"
                               << "0.00"
                               << "0.00";
    // The grouping comma is accepted but not kept in the cell: 1234.5 x 50 gives 61,725.00.
    QTest::newRow("price grouped") << 11 << "1"
                                   << ",234.50"
                                   << "1234.5"
                                   << "61,725.00"
                                   << "61,725.00";
    // Here the edited cell is the amount itself, so cell and amount are the same text. It stays
    // ungrouped with eight decimals, while the total is formatted as money.
    QTest::newRow("amount grouped") << 12 << "1"
                                    << ",234.50"
                                    << "1234.50000000"
                                    << "1234.50000000"
                                    << "1,234.50";
    // Of the typed --+2 only the leading minus survives. The price becomes -2 and the amount -2 x
    // 50 = -100.00, so negative prices go through.
    QTest::newRow("signs inside dropped") << 11 << "-"
                                          << "-+2"
                                          << "-2"
                                          << "-100.00"
                                          << "-100.00";
}

// Enter has to write the cell, refresh amount and total, and hide and empty txtedit, so that the
// next edit does not start with old text.
void TstFrmProvisionalEntry::editor()
{
    QFETCH(int, column);
    QFETCH(QString, first);
    QFETCH(QString, rest);
    QFETCH(QString, cell);
    QFETCH(QString, amount);
    QFETCH(QString, total);
    value();
    typeInto(1, column, first, rest);
    QVERIFY(m_form->gridEditor->editing());
    QVERIFY(!m_form->txtedit->isHidden());
    QTest::keyClick(m_form->txtedit, Qt::Key_Return);
    FlexGrid *grid = m_form->Msg_Detail;
    QCOMPARE(grid->TextMatrix(1, column), cell);
    QCOMPARE(grid->TextMatrix(1, 12), amount);
    QCOMPARE(m_form->Text3->text(), total);
    QVERIFY(m_form->txtedit->isHidden());
    QVERIFY(m_form->txtedit->text().isEmpty());
}

void TstFrmProvisionalEntry::editorIgnoresOtherColumnsAndDropsUnlessEnter_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("key"); // 0: typing only; else the key that ends the edit
    // These ten columns must not open an editor at all; the rows after them open one in the price
    // column and end it without Enter.
    for (int c : {0, 1, 2, 3, 4, 5, 6, 7, 8, 10})
        QTest::addRow("column %d", c) << c << 0;
    QTest::newRow("Esc") << 11 << int(Qt::Key_Escape);
    QTest::newRow("Space") << 11 << int(Qt::Key_Space);
    QTest::newRow("Up") << 11 << int(Qt::Key_Up);
    QTest::newRow("Down") << 11 << int(Qt::Key_Down);
    // -1 is no key but selects the mouse click in the case below.
    QTest::newRow("click") << 11 << -1;
}

void TstFrmProvisionalEntry::editorIgnoresOtherColumnsAndDropsUnlessEnter()
{
    QFETCH(int, column);
    QFETCH(int, key);
    value();
    FlexGrid *grid = m_form->Msg_Detail;
    // The same text is expected afterwards on both paths, whether no edit began or the edit was
    // dropped.
    const QString before = grid->TextMatrix(1, column);
    typeInto(1, column, QStringLiteral("7"));
    if (key == 0) {
        QVERIFY(!m_form->gridEditor->editing());
    } else {
        QVERIFY(m_form->gridEditor->editing());
        // The click lands in row 2, column 3, away from the cell being edited.
        if (key == -1)
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->cellRect(2, 3).center());
        else
            QTest::keyClick(m_form->txtedit, Qt::Key(key));
        QVERIFY(m_form->txtedit->isHidden());
    }
    QCOMPARE(grid->TextMatrix(1, column), before);
    // Had the 7 been taken as the price, the amount would read 350.00.
    QCOMPARE(grid->TextMatrix(1, 12), QStringLiteral("5,000.00"));
}

void TstFrmProvisionalEntry::saveRefusesIncompleteRows()
{
    // The box opens and closes within the button click, so its answer has to be queued beforehand.
    m_boxes->answer(MsgBoxResult::Ok);
    m_form->Toolbar1_ButtonClick(button(QStringLiteral("add")));
    QCOMPARE(m_boxes->texts(), QStringList{kIncomplete});
    QCOMPARE(m_boxes->boxes()[0].title, kCaption);
    QCOMPARE(m_boxes->boxes()[0].icon, MsgBoxIcon::Information);
    m_boxes->clear();

    // With goods valued and a number taken, the refusal concerns a single row: V2's P2 has the
    // amount 0.00. The message names row 2, and the grid's current cell moves to that row's
    // amount.
    value();
    QTest::mouseClick(m_form->Text2, Qt::LeftButton);
    m_boxes->answer(MsgBoxResult::Ok);
    m_form->Toolbar1_ButtonClick(button(QStringLiteral("add")));
    QCOMPARE(m_boxes->texts(), QStringList{QStringLiteral("第2行 供应商：V2 产品：P2 有不完整信息!")});
    QCOMPARE(m_form->Msg_Detail->Row(), 2);
    QCOMPARE(m_form->Msg_Detail->Col(), 12);
    // A refused save must not leave a header behind either.
    QCOMPARE(intValue(m_set->scalar(QStringLiteral("SELECT count(*) FROM pur_zg_file"))), qint64(0));
}

void TstFrmProvisionalEntry::saveStoresTheEntryAndEmptiesTheGrid()
{
    value();
    QTest::mouseClick(m_form->Text2, Qt::LeftButton);
    FlexGrid *grid = m_form->Msg_Detail;
    // V2's row would block the save, so it is deleted by key, which asks first; the grid goes from
    // four rows to three.
    grid->setRow(2);
    grid->setCol(0);
    m_boxes->answer(MsgBoxResult::Ok);
    QTest::keyClick(grid, Qt::Key_Delete);
    QCOMPARE(grid->Rows(), 3);
    // One answer for the question before saving and one for the notice after it.
    m_boxes->answer(MsgBoxResult::Ok);
    m_boxes->answer(MsgBoxResult::Ok);
    m_form->Toolbar1_ButtonClick(button(QStringLiteral("add")));
    QCOMPARE(m_boxes->texts(), (QStringList{kRemoveRow, kConfirm, kSaved}));
    QCOMPARE(m_boxes->boxes()[2].title, QStringLiteral("操作提示"));

    // The header is read back through the store and the lines through plain SQL, which also shows
    // that the lines carry the header's id.
    const std::optional<ProvisionalEntry> entry = periodEntry(m_set->connString(), 2024, 5);
    QVERIFY(entry);
    QCOMPARE(entry->zgFile, QStringLiteral("ZG2405001"));
    QCOMPARE(entry->pcTime, QStringLiteral("2024-05-20"));
    Db db(m_set->connString());
    QSqlQuery q = db.query();
    prepareOrThrow(q, QStringLiteral("SELECT id, vencherid, prdcode, qty, price, sub FROM pur_zg_detail"));
    execOrThrow(q);
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toLongLong(), entry->id);
    QCOMPARE(q.value(1).toString(), QStringLiteral("V1"));
    QCOMPARE(q.value(2).toString(), QStringLiteral("P1"));
    QCOMPARE(q.value(3).toDouble(), 50.0);
    QCOMPARE(q.value(4).toDouble(), 100.0);
    QCOMPARE(q.value(5).toDouble(), 5000.0);
    QVERIFY(!q.next());
    // Ends the read, since db stays open while the form is used again below.
    q.finish();

    // The grid is back to its two opening rows while total and number stay. The next save is
    // therefore refused for want of goods, although Text2 still holds a number.
    QCOMPARE(grid->Rows(), 2);
    QCOMPARE(m_form->Text3->text(), QStringLiteral("5,000.00"));
    QCOMPARE(m_form->Text2->text(), QStringLiteral("ZG2405001"));
    m_boxes->clear();
    m_boxes->answer(MsgBoxResult::Ok);
    m_form->Toolbar1_ButtonClick(button(QStringLiteral("add")));
    QCOMPARE(m_boxes->texts(), QStringList{kIncomplete});
}

void TstFrmProvisionalEntry::secondSaveAsksBeforeReplacing()
{
    // V9 and P9 occur nowhere in the seeded goods, so this line can only belong to the earlier
    // entry.
    const QList<ProvisionalLine> old{{QStringLiteral("V9"), QStringLiteral("P9"), 1, 1, 1}};
    qint64 oldId = 0;
    saveEntry(m_set->connString(), 2024, 5, QStringLiteral("ZG2405001"), QStringLiteral("2024-05-01"), old,
              std::nullopt, &oldId);
    value();
    QTest::mouseClick(m_form->Text2, Qt::LeftButton);
    // Takes V2's row out directly, without the question the Delete key would bring up.
    m_form->Msg_Detail->RemoveItem(2);

    // Yes to saving, then no to overwriting: the stored entry must keep its id and the grid its
    // three rows, so that the user can save again.
    m_boxes->answer(MsgBoxResult::Ok);
    m_boxes->answer(MsgBoxResult::Cancel);
    m_form->Toolbar1_ButtonClick(button(QStringLiteral("add")));
    QCOMPARE(m_boxes->texts(), (QStringList{kConfirm, kOverwrite}));
    QCOMPARE(m_boxes->boxes()[1].title, QStringLiteral("Tradivo"));
    QCOMPARE(periodEntry(m_set->connString(), 2024, 5)->id, oldId);
    QCOMPARE(m_form->Msg_Detail->Rows(), 3);

    m_boxes->clear();
    // Three boxes this time: save, overwrite and the notice that it is done.
    for (int i = 0; i < 3; ++i)
        m_boxes->answer(MsgBoxResult::Ok);
    m_form->Toolbar1_ButtonClick(button(QStringLiteral("add")));
    QCOMPARE(m_boxes->texts(), (QStringList{kConfirm, kOverwrite, kSaved}));
    const qint64 newId = periodEntry(m_set->connString(), 2024, 5)->id;
    // Replacing writes a new header with a new id. The old lines must be gone with the old header,
    // leaving one header and one line.
    QVERIFY(newId != oldId);
    QCOMPARE(intValue(m_set->scalar(QStringLiteral("SELECT count(*) FROM pur_zg_file"))), qint64(1));
    QCOMPARE(intValue(m_set->scalar(QStringLiteral("SELECT count(*) FROM pur_zg_detail WHERE id = ?"), {oldId})),
             qint64(0));
    QCOMPARE(intValue(m_set->scalar(QStringLiteral("SELECT count(*) FROM pur_zg_detail WHERE id = ?"), {newId})),
             qint64(1));
}

void TstFrmProvisionalEntry::functionKeySaveAsksThePeriodGuards()
{
    // A row for the current period in the stock snapshot marks the stock side as closed, and one
    // in the payable-goods snapshot does the same for the other side.
    m_set->exec(QStringLiteral("INSERT INTO Acc_dept_prd (iyear, iperiod, prdcode, qty) VALUES (2024, 5, 'P1', 1)"));
    m_set->exec(
        QStringLiteral("INSERT INTO Acc_procure_Prd (iyear, iperiod, vencherid, prdcode, qty) VALUES (2024, 5, 'V1', "
                       "'P1', 1)"));
    value();
    QTest::mouseClick(m_form->Text2, Qt::LeftButton);
    m_form->Msg_Detail->RemoveItem(2);
    m_boxes->answer(MsgBoxResult::Ok);
    m_boxes->answer(MsgBoxResult::Ok);
    // F5 and the button must meet the same guard, hence two equal messages. No question about
    // saving comes up, as the guard stops the save first.
    QTest::keyClick(m_form->Msg_Detail, Qt::Key_F5);
    m_form->Toolbar1_ButtonClick(button(QStringLiteral("add")));
    // Both sides closed: only the stock's message.
    const QString closed = QStringLiteral(" 本期库存结账不能进行操作！");
    QCOMPARE(m_boxes->texts(), (QStringList{closed, closed}));
    QCOMPARE(intValue(m_set->scalar(QStringLiteral("SELECT count(*) FROM pur_zg_file"))), qint64(0));
}

// Without or the search asks for P1 alone; with it, for P2 or P1.
void TstFrmProvisionalEntry::listShowsThePeriodsLines_data()
{
    QTest::addColumn<bool>("withOr");
    QTest::newRow("and") << false;
    QTest::newRow("or") << true;
}

void TstFrmProvisionalEntry::listShowsThePeriodsLines()
{
    QFETCH(bool, withOr);
    const QString conn = m_set->connString();
    const QString v1 = QStringLiteral("V1");
    const QString v2 = QStringLiteral("V2");
    const QString p1 = QStringLiteral("P1");
    const QString p2 = QStringLiteral("P2");
    // April holds the same vendors and products in quantities of 4, against 5 and 6 in May, so a
    // line that slips past the period condition shows in the comparison below.
    saveEntry(conn, 2024, 4, QStringLiteral("ZG2404001"), QStringLiteral("2024-04-30"),
              {{v1, p1, 4, 1, 4}, {v2, p2, 4, 1, 4}}, std::nullopt);
    saveEntry(conn, 2024, 5, QStringLiteral("ZG2405001"), QStringLiteral("2024-05-31"),
              {{v1, p1, 5, 2, 10}, {v2, p2, 6, 1, 6}}, std::nullopt);
    // P2 or P1: the period applies to both parts, not only to the last.
    query::SearchCondition where;
    if (withOr)
        where.append(productIs(p2));
    where.append(productIs(p1, query::SearchJoin::Or));
    // ShowList takes its condition from this global, so it is set before the call.
    query::SearchWhere = where;
    m_form->ShowList();
    FlexGrid *list = m_form->MsgFind;
    QVERIFY(m_form->listShown());
    // The heading, the found lines and a last row that the loop below leaves out: two lines make 4
    // rows, one line makes 3.
    QCOMPARE(list->Rows(), withOr ? 4 : 3);
    QStringList quantities;
    for (int r = 1; r < list->Rows() - 1; ++r)
        quantities << list->TextMatrix(r, 6);
    // Sorted because the case does not depend on the order in which the list gives its lines.
    quantities.sort();
    QCOMPARE(quantities, withOr ? (QStringList{"5", "6"}) : QStringList{"5"});
    // For the same reason P1's line is looked for in either position.
    const int p1Row = list->TextMatrix(1, 2) == p1 ? 1 : 2;
    const QStringList expected{"V1", "东方五金", "P1", "P1", "", "", "5", "2", "10"};
    for (int c = 0; c < expected.size(); ++c)
        QCOMPARE(list->TextMatrix(p1Row, c), expected[c]);
    // While the list is open the close action reads 返回 and leads back to the entry instead of
    // leaving the form, and saving is switched off.
    QCOMPARE(m_form->closeAction()->text(), QStringLiteral("返回"));
    QVERIFY(!button(QStringLiteral("add"))->isEnabled());

    m_form->Toolbar1_ButtonClick(m_form->closeAction());
    QVERIFY(!m_form->listShown());
    QVERIFY(!m_form->Msg_Detail->isHidden());
    QCOMPARE(m_form->closeAction()->text(), QStringLiteral("退出"));
    QVERIFY(button(QStringLiteral("add"))->isEnabled());
}

void TstFrmProvisionalEntry::functionKeysSwitchViews()
{
    value();
    // F6 opens the list without a search: it holds only two rows, and saving stays enabled, unlike
    // after ShowList.
    QTest::keyClick(m_form->Msg_Detail, Qt::Key_F6);
    QVERIFY(m_form->Msg_Detail->isHidden());
    QVERIFY(m_form->listShown());
    QCOMPARE(m_form->MsgFind->Rows(), 2);
    QCOMPARE(m_form->closeAction()->text(), QStringLiteral("返回"));
    QVERIFY(button(QStringLiteral("add"))->isEnabled());
    QTest::keyClick(m_form->MsgFind, Qt::Key_F7);
    QTest::keyClick(m_form->MsgFind, Qt::Key_F8);
    QVERIFY(!m_form->listShown());
    QVERIFY(!m_form->Msg_Detail->isHidden());
    QCOMPARE(m_form->closeAction()->text(), QStringLiteral("退出"));
    // The trip to the list must not cost the valued goods: all four rows and V1's amount are still
    // there.
    QCOMPARE(m_form->Msg_Detail->Rows(), 4);
    QCOMPARE(m_form->Msg_Detail->TextMatrix(1, 12), QStringLiteral("5,000.00"));

    // After a search, F8 leaves "存盘" off, as the list turned it.
    query::SearchWhere = query::SearchCondition::all();
    m_form->ShowList();
    // F8 only changes the view, whereas the close action in the list case above also enables
    // saving again.
    QTest::keyClick(m_form->MsgFind, Qt::Key_F8);
    QVERIFY(!m_form->listShown());
    QVERIFY(!button(QStringLiteral("add"))->isEnabled());
    QVERIFY(m_boxes->boxes().isEmpty());
}

void TstFrmProvisionalEntry::deleteInTheListDeletesNothing()
{
    saveEntry(m_set->connString(), 2024, 5, QStringLiteral("ZG2405001"), QStringLiteral("2024-05-31"),
              {{QStringLiteral("V1"), QStringLiteral("P1"), 5, 2, 10}}, std::nullopt);
    query::SearchWhere = query::SearchCondition::all();
    m_form->ShowList();
    m_form->MsgFind->setRow(1);
    // Even an OK to the question deletes nothing: the list keeps its heading, line and last row,
    // and the table its one line.
    m_boxes->answer(MsgBoxResult::Ok);
    QTest::keyClick(m_form->MsgFind, Qt::Key_Delete);
    QCOMPARE(m_boxes->texts(), QStringList{QStringLiteral("确信要删除吗？")});
    QCOMPARE(m_form->MsgFind->Rows(), 3);
    QCOMPARE(intValue(m_set->scalar(QStringLiteral("SELECT count(*) FROM pur_zg_detail"))), qint64(1));
}

// Supplies main with the application object that widgets need. The moc file is included below
// because the Q_OBJECT class is declared in a source file and not in a header.
QTEST_MAIN(TstFrmProvisionalEntry)
#include "tst_frmprovisionalentry.moc"
