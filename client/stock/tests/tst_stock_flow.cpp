/*
 * Drives the stocktaking and transfer forms through the client's user interface and checks what
 * they show and what they store. One test counts a warehouse, saves, and counts it again to
 * replace the stored document; the other moves stock between two warehouses, checks the balances
 * on both sides and then queries the list. Input goes in through m_driver or QTest key events;
 * results are read from the grids, from the boxes the driver took and, by SQL, from m_set. Answers
 * to message boxes have to be handed over before the click or key that raises the boxes.
 */
#include "client/document/floatingcelleditor.h"
#include "client/app/testing/flowtest.h"
#include "client/document/lookuppanel.h"
#include "client/stock/frm_prdpd.h"
#include "client/stock/frm_prdyi.h"
#include "client/stock/tests/stock_fixture.h"
#include "client/stock/stocktaking_store.h"
#include "client/stock/transfer_store.h"
#include "platform/db/db.h"
#include "platform/ui/flexgrid.h"
#include "schema/testing/testaccountset.h"

#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

#include <memory>

using namespace stock;

using namespace receiptfixture;

namespace {

// These texts are compared whole with the boxes the driver took, so the leading space of
// kStocktakingSaved and the mix of ASCII and full-width punctuation are part of what is expected.
const QString kCheck = QStringLiteral("请检查数据,确认无误点击确认,否则点击取消");
const QString kStocktakingSaved = QStringLiteral(" 数据保存完毕！");
const QString kRecount = QStringLiteral("该库房已经盘点过，是否重新盘点？");
const QString kMoved = QStringLiteral("移库成功！");

} // namespace

class TstStockFlow : public FlowTest {
    Q_OBJECT
protected:
    void seed(const TestAccountSet &set) override
    {
        // The ids are kept from the seeding because the expected document numbers, combo entries
        // and stock queries are built from them, not from fixed values.
        const stockfixture::Warehouses w = stockfixture::seedWarehouses(set);
        m_main = w.main;
        m_branch = w.branch;
    }

private slots:
    void everyFormOpensAtItsSize();
    void stocktakingThenRecount();
    void transferThenList();

private:
    // F1 on the detail grid's row opens the source's stock; a click on the product picks it.
    void pickLine(Frm_PrdYi *form, int row, const QString &prdCode);
    QString warehouseEntry(qint64 id, const QString &code, const QString &name) const;
    // One count typed over the book quantity of that row: a character opens the editor with it.
    void typeCount(Frm_PrdPd *form, int row, const QString &count);
    double storedCount(const QString &code, const QString &prdCode, const QString &column) const;

    qint64 m_main = 0;
    qint64 m_branch = 0;
};

void TstStockFlow::typeCount(Frm_PrdPd *form, int row, const QString &count)
{
    ClientDriver &d = *m_driver;
    d.clickCell(form->Msg_Detail, row, 5);
    // Checked before the key so that the visible editor below is known to come from this keystroke
    // and not from an earlier edit.
    QVERIFY(!form->Txt_Edit->isVisible());
    // The first character opens the editor over the cell and goes into it; the rest follow there.
    QTest::keyClicks(form->Msg_Detail, count.left(1));
    QVERIFY(form->Txt_Edit->isVisible());
    QCOMPARE(form->Txt_Edit->text(), count.left(1));
    // For a one-digit count such as "8" nothing is left to send here; for "9.5" the editor gets
    // ".5" after the "9" that opened it.
    QTest::keyClicks(form->Txt_Edit, count.mid(1));
    d.press(form->Txt_Edit, Qt::Key_Return);
    QVERIFY(!form->Txt_Edit->isVisible());
}

// Reads one quantity of one stored line. A placeholder can stand for a value but not for a column
// name, so the column is put into the text while the document number and product are bound.
double TstStockFlow::storedCount(const QString &code, const QString &prdCode, const QString &column) const
{
    // column comes from the test's own fixed texts.
    return doubleValue(
        m_set->scalar(QStringLiteral("SELECT %1 FROM prdPddetail WHERE prdPdfileid = ? AND prdcode = ?").arg(column),
                      {code, prdCode}));
}

void TstStockFlow::pickLine(Frm_PrdYi *form, int row, const QString &prdCode)
{
    ClientDriver &d = *m_driver;
    // The click makes this the current row, which F1 then fills. The row must already exist, so
    // callers pass the blank last row that the previous pick left behind.
    d.clickCell(form->Msg_Detail, row, 0);
    d.press(form->Msg_Detail, Qt::Key_F1);
    QVERIFY(form->P_Vendor->isVisible());
    d.clickText(form->MtrlHelp, prdCode);
    QVERIFY(!form->P_Vendor->isVisible());
    QCOMPARE(form->Msg_Detail->TextMatrix(row, 0), prdCode);
}

QString TstStockFlow::warehouseEntry(qint64 id, const QString &code, const QString &name) const
{
    // Must equal the combo entry character for character. The id is padded to five places, so id 7
    // gives "7" and four spaces before the first separator; a longer id is not cut.
    return QString::number(id).leftJustified(5) + QStringLiteral("  |  ") + code + QStringLiteral("  |  ") + name;
}

void TstStockFlow::everyFormOpensAtItsSize()
{
    m_driver->verifyMdiChildren();
}

void TstStockFlow::stocktakingThenRecount()
{
    ClientDriver &d = *m_driver;
    auto *form = qobject_cast<Frm_PrdPd *>(d.openFromMenu(QStringLiteral("库房盘点")));
    QVERIFY(form);
    FlexGrid *grid = form->Msg_Detail;

    // The pick numbers the count and lists the warehouse's book, the zero row included.
    d.choose(form->Combo1, QStringLiteral("01-总库"));
    const QString code = stocktakingCode(d.year(), d.period(), m_main);
    QCOMPARE(form->TxtID->text(), code);
    // Five rows are the heading, the three products and one more row at the bottom, which is not
    // stored as a line.
    QCOMPARE(grid->Rows(), 5);
    QCOMPARE(grid->TextMatrix(1, 0), QStringLiteral("P1"));
    QCOMPARE(grid->TextMatrix(3, 0), QStringLiteral("P3"));
    // The book quantity of P3 is zero and still listed here, unlike in the transfer form's pick
    // list, because a count may find goods the book does not have.
    QCOMPARE(grid->TextMatrix(3, 4), QStringLiteral("0"));

    typeCount(form, 1, QStringLiteral("8"));
    QCOMPARE(grid->TextMatrix(1, 5), QStringLiteral("8"));
    // The difference is count minus book, 8 - 10, and is shown with two decimals, while the count
    // in column 5 stays as typed.
    QCOMPARE(grid->TextMatrix(1, 6), QStringLiteral("-2.00"));
    QCOMPARE(grid->Row(), 1);
    QCOMPARE(grid->Col(), 5);
    // Space opens the editor on the cell's own text; what the clerk types replaces it.
    d.clickCell(grid, 3, 5);
    d.press(grid, Qt::Key_Space);
    QVERIFY(form->Txt_Edit->isVisible());
    QCOMPARE(form->Txt_Edit->text(), QStringLiteral("0"));
    d.type(form->Txt_Edit, QStringLiteral("1,250"));
    d.press(form->Txt_Edit, Qt::Key_Return);
    // The thousands separator is dropped from the count but used in the difference: "1,250"
    // becomes 1250, and 1250 - 0 is shown as 1,250.00.
    QCOMPARE(grid->TextMatrix(3, 5), QStringLiteral("1250"));
    QCOMPARE(grid->TextMatrix(3, 6), QStringLiteral("1,250.00"));
    // Typing on the book quantity opens nothing.
    d.clickCell(grid, 2, 4);
    d.press(grid, Qt::Key_7);
    QVERIFY(!form->Txt_Edit->isVisible());
    QCOMPARE(grid->TextMatrix(2, 4), QStringLiteral("4"));
    d.type(form->Txt_Remark, QStringLiteral("年末盘点"));
    d.screenshotIfAsked(QStringLiteral("stocktaking.png"));

    // One answer for each box, in order: the question whether the data is right, then the notice
    // that it is saved.
    d.answer({MsgBoxResult::Ok, MsgBoxResult::Ok});
    d.clickTool(form, QStringLiteral("存盘"));
    QCOMPARE(d.takeBoxes(), (QStringList{kCheck, kStocktakingSaved}));
    // Joining the fields with || checks the header in a single value. A NULL in one of them would
    // make the whole text NULL and fail the comparison. The name in Resp was not typed by the
    // test; the form supplies it.
    QCOMPARE(m_set
                 ->scalar(QStringLiteral("SELECT Resp || '|' || Remarks || '|' || InvId || '|' || iyear || '|' || "
                                         "iperiod FROM prdPdfile WHERE prdPdfileid = ?"),
                          {code})
                 .toString(),
             QStringLiteral("系统管理员|年末盘点|%1|%2|%3").arg(m_main).arg(d.year()).arg(d.period()));
    QCOMPARE(intValue(m_set->scalar(QStringLiteral("SELECT count(*) FROM prdPddetail WHERE prdPdfileid = ?"), {code})),
             3);
    QCOMPARE(storedCount(code, QStringLiteral("P1"), QStringLiteral("CurQty")), 8.0);
    QCOMPARE(storedCount(code, QStringLiteral("P1"), QStringLiteral("yingkQty")), -2.0);
    // An untouched row is stored with the book as its count.
    QCOMPARE(storedCount(code, QStringLiteral("P2"), QStringLiteral("CurQty")), 4.0);
    QCOMPARE(storedCount(code, QStringLiteral("P3"), QStringLiteral("CurQty")), 1250.0);
    // After a save the grid is back to its heading and one blank row, so the warehouse has to be
    // chosen again before the next count.
    QCOMPARE(grid->Rows(), 2);

    // A recount of the warehouse: "." drops a row, and the stored count gives way to the new one.
    d.choose(form->Combo1, QStringLiteral("01-总库"));
    QCOMPARE(grid->Rows(), 5);
    d.clickCell(grid, 2, 0);
    d.press(grid, Qt::Key_Period);
    QCOMPARE(grid->Rows(), 4);
    // P3 has moved up from row 3 into the place of the dropped P2, so row numbers used after a
    // deletion must allow for the shift.
    QCOMPARE(grid->TextMatrix(2, 0), QStringLiteral("P3"));
    typeCount(form, 1, QStringLiteral("9.5"));
    // One answer more than for the first save, since the question about counting again now comes
    // between the check and the notice.
    d.answer({MsgBoxResult::Ok, MsgBoxResult::Ok, MsgBoxResult::Ok});
    d.press(grid, Qt::Key_F5);
    QCOMPARE(d.takeBoxes(), (QStringList{kCheck, kRecount, kStocktakingSaved}));
    QCOMPARE(intValue(m_set->scalar(QStringLiteral("SELECT count(*) FROM prdPdfile"))), 1);
    // Two lines, not three or five: the dropped P2 is gone from the stored document too, and the
    // first count's lines are not kept beside the new ones.
    QCOMPARE(intValue(m_set->scalar(QStringLiteral("SELECT count(*) FROM prdPddetail"))), 2);
    QCOMPARE(storedCount(code, QStringLiteral("P1"), QStringLiteral("CurQty")), 9.5);
    // The row was not touched this time, so it takes the book quantity. That is still 0, which
    // shows that the 1250 saved before did not change the stock.
    QCOMPARE(storedCount(code, QStringLiteral("P3"), QStringLiteral("CurQty")), 0.0);
    // The remark of the first count is not carried over into the one that replaces it.
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT Remarks FROM prdPdfile")).toString(), QString());
}

// The transfer saved first takes one P1 from the branch into the main warehouse, which raises the
// main stock from 10 to 11; the quantities expected further down start from there. Its number
// belongs to January 2025, so the client's period has to be a later one for the numbers below to
// hold.
void TstStockFlow::transferThenList()
{
    // A transfer of an earlier period, which the list shows beside today's.
    QCOMPARE(
        saveTransfer(
            m_set->connString(),
            {QStringLiteral("Y25010001"), m_branch, m_main, QStringLiteral("李四"), QStringLiteral("2025-01-20"), {}},
            {{QStringLiteral("P1"), 1}}),
        SaveTransfer::Saved);
    ClientDriver &d = *m_driver;
    auto *form = qobject_cast<Frm_PrdYi *>(d.openFromMenu(QStringLiteral("移库管理")));
    QVERIFY(form);
    FlexGrid *grid = form->Msg_Detail;
    QVERIFY(form->Txt_FileNum->text().isEmpty());

    d.click(form->Txt_FileNum);
    // The number is Y, two digits each for year and period, and a four-digit counter: period 3 of
    // 2026 would give Y26030001. The field stays empty until it is clicked.
    const QString code =
        QStringLiteral("Y%1%2").arg(d.year() % 100, 2, 10, QLatin1Char('0')).arg(d.period(), 2, 10, QLatin1Char('0')) +
        QStringLiteral("0001");
    QCOMPARE(form->Txt_FileNum->text(), code);
    d.choose(form->DataCombo1, warehouseEntry(m_main, QStringLiteral("01"), QStringLiteral("总库")));
    d.choose(form->DataCombo2, warehouseEntry(m_branch, QStringLiteral("02"), QStringLiteral("分库")));

    // The pick proposes the whole stock; the zero row is not offered.
    d.clickCell(grid, 1, 0);
    d.press(grid, Qt::Key_F1);
    // P1 and P2 are offered; P3, with nothing in stock, is missing.
    QCOMPARE(form->MtrlHelp->Rows(), 4);
    QCOMPARE(form->MtrlHelp->TextMatrix(2, 0), QStringLiteral("P2"));
    QCOMPARE(form->MtrlHelp->TextMatrix(2, 4), QStringLiteral("4"));
    d.screenshotIfAsked(QStringLiteral("transfer-pick.png"));
    d.clickText(form->MtrlHelp, QStringLiteral("P1"));
    // Picking a product fills the current row and adds a blank one below it, so the grid grows
    // from two rows to three.
    QCOMPARE(grid->Rows(), 3);
    QCOMPARE(grid->TextMatrix(1, 4), QStringLiteral("11"));
    pickLine(form, 2, QStringLiteral("P2"));
    // P1 is picked a second time on purpose: the form accepts a repeated product, and the line is
    // then there to be deleted.
    pickLine(form, 3, QStringLiteral("P1"));
    QCOMPARE(grid->Rows(), 5);
    // Delete takes the repeated line without a question.
    d.clickCell(grid, 3, 1);
    d.press(grid, Qt::Key_Delete);
    QCOMPARE(grid->Rows(), 4);
    QCOMPARE(d.takeBoxes(), QStringList());

    // A typed digit opens the quantity editor with it; Enter opens it on the cell's own quantity.
    d.clickCell(grid, 1, 4);
    d.press(grid, Qt::Key_4);
    QVERIFY(form->TOther->isVisible());
    QCOMPARE(form->TOther->text(), QStringLiteral("4"));
    d.press(form->TOther, Qt::Key_Return);
    QCOMPARE(grid->TextMatrix(1, 4), QStringLiteral("4"));
    d.clickCell(grid, 2, 4);
    d.press(grid, Qt::Key_Return);
    QCOMPARE(form->TOther->text(), QStringLiteral("4"));
    // The text typed replaces the 4 that Enter brought in, so the cell ends as 1.5 and not 41.5.
    d.type(form->TOther, QStringLiteral("1.5"));
    d.press(form->TOther, Qt::Key_Return);
    QCOMPARE(grid->TextMatrix(2, 4), QStringLiteral("1.5"));
    d.type(form->Txt_Remark, QStringLiteral("调往分库"));
    d.screenshotIfAsked(QStringLiteral("transfer.png"));

    // A single answer is enough, because this save shows its closing notice without asking for
    // confirmation first.
    d.answer({MsgBoxResult::Ok});
    d.clickTool(form, QStringLiteral("存盘"));
    QCOMPARE(d.takeBoxes(), QStringList{kMoved});
    const QVariant id = m_set->scalar(QStringLiteral("SELECT id FROM Inv_YkFile WHERE fileid = ?"), {code});
    QVERIFY(!id.isNull());
    QCOMPARE(m_set
                 ->scalar(QStringLiteral("SELECT outinvid || '|' || ininvid || '|' || man || '|' || pctime || '|' || "
                                         "remark FROM Inv_YkFile WHERE id = ?"),
                          {id})
                 .toString(),
             QStringLiteral("%1|%2|系统管理员|%3|调往分库")
                 .arg(m_main)
                 .arg(m_branch)
                 .arg(QDate::currentDate().toString(Qt::ISODate)));
    // Detail lines are tied to the header by its id, not by the document number. There are two, as
    // the deleted line and the blank row are not stored.
    QCOMPARE(intValue(m_set->scalar(QStringLiteral("SELECT count(*) FROM Inv_YkDetail WHERE id = ?"), {id})), 2);
    // Main P1 goes 11 - 4 = 7 and main P2 goes 4 - 1.5 = 2.5. The branch held 2 of P1 after the
    // earlier transfer and now has 6; it had no P2 and now has 1.5.
    QCOMPARE(doubleValue(receiptfixture::stock(*m_set, m_main, QStringLiteral("P1"))), 7.0);
    QCOMPARE(doubleValue(receiptfixture::stock(*m_set, m_main, QStringLiteral("P2"))), 2.5);
    QCOMPARE(doubleValue(receiptfixture::stock(*m_set, m_branch, QStringLiteral("P1"))), 6.0);
    QCOMPARE(doubleValue(receiptfixture::stock(*m_set, m_branch, QStringLiteral("P2"))), 1.5);
    // The next transfer starts with the next number, the same date and warehouses.
    QCOMPARE(grid->Rows(), 2);
    QCOMPARE(form->Txt_Remark->toPlainText(), QString());
    // The first five characters, Y with year and period, stay the same and the counter moves on by
    // one.
    QCOMPARE(form->Txt_FileNum->text(), code.left(5) + QStringLiteral("0002"));
    QCOMPARE(form->DataCombo2->currentText(), warehouseEntry(m_branch, QStringLiteral("02"), QStringLiteral("分库")));

    // One warehouse on both sides is refused, by F5 as by the toolbar.
    d.choose(form->DataCombo2, warehouseEntry(m_main, QStringLiteral("01"), QStringLiteral("总库")));
    d.answer({MsgBoxResult::Ok});
    d.press(grid, Qt::Key_F5);
    QCOMPARE(d.takeBoxes(), QStringList{QStringLiteral("移入和移出库房不能相同！")});

    // A change of the date numbers by the server's day.
    d.click(form->DTP_Date);
    d.press(form->DTP_Date, Qt::Key_Up);
    // This second form of number has YK, a six-digit date and a three-digit counter: 9 March 2026
    // would give YK260309001. The date is today's, not the one the key press set.
    QCOMPARE(form->Txt_FileNum->text(),
             QStringLiteral("YK") + QDate::currentDate().toString(QStringLiteral("yyMMdd")) + QStringLiteral("001"));

    // The list spans the periods.
    d.queryWithOneCondition(form, QStringLiteral("移库单号"), QStringLiteral("like"), QStringLiteral("Y"));
    QVERIFY(form->MsgFind->isVisible());
    // Three transfer lines between the heading and one further row: one from the earlier transfer
    // and two from the one saved above.
    QCOMPARE(form->MsgFind->Rows(), 5);
    QStringList listed;
    for (int r = 1; r <= 3; ++r)
        listed << form->MsgFind->TextMatrix(r, 0) + QLatin1Char('|') + form->MsgFind->TextMatrix(r, 1) +
                      QLatin1Char('|') + form->MsgFind->TextMatrix(r, 5) + QLatin1Char('|') +
                      form->MsgFind->TextMatrix(r, 9);
    // Sorted so that the check does not depend on the order in which the list returns its rows.
    // The second part of each text is the code of the warehouse the goods left.
    listed.sort();
    QCOMPARE(listed, (QStringList{QStringLiteral("Y25010001|02|P1|1"), code + QStringLiteral("|01|P1|4"),
                                  code + QStringLiteral("|01|P2|1.5")}));
    d.screenshotIfAsked(QStringLiteral("transfer-list.png"));
    d.clickTool(form, QStringLiteral("返回"));
    QVERIFY(!form->MsgFind->isVisible());
    // Closing the list gives the focus back to the date field, which was the last one used before
    // the query.
    QCOMPARE(d.focusWidget(), form->DTP_Date);
    QCOMPARE(d.takeBoxes(), QStringList());
}

QTEST_MAIN(TstStockFlow)
#include "tst_stock_flow.moc"
