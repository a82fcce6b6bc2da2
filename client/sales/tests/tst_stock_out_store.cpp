/*
 * Exercises the store behind stock-out notes: numbering, saving with a stock check, voiding,
 * loading, the list view, and the order and stock lookups used while a note is entered. Saving
 * compares quantities with the stock but does not move it; that is left to posting. Notes come
 * either from saveStockOut, which needs enough stock first, or from the fixture's addNote, which
 * these tests also use with no stock row in place. Two flags carry a note's state: flag turns from
 * Y to N when it is voided, and CheckFlag is Y once it is posted.
 */
#include <QTest>

#include "client/masterdata/party_store.h"
#include "client/document/document_numbering.h"
#include "client/sales/stock_out_store.h"
#include "platform/db/db.h"
#include "receipt_fixture.h"
#include "schema/testing/testaccountset.h"
#include "stock_out_fixture.h"

#include <memory>

using namespace sales;

using namespace receiptfixture;
using namespace stockoutfixture;

namespace {

const QString kCustomer = QStringLiteral("C01010001");
const QString kOrder = QStringLiteral("S26030001");

} // namespace

// Both enums are used as test data columns, which QTest carries by metatype.
Q_DECLARE_METATYPE(SaveStockOut)
Q_DECLARE_METATYPE(VoidStockOut)

class TstStockOutStore : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void numbering();
    void stockCheck_data();
    void stockCheck();
    void refusedLaterLineStoresNothing();
    void numberTakenAlsoByVoidNote();
    void voiding_data();
    void voiding();
    void loadsVoidAndPostedNotesWithLinesInEntryOrder();
    void pickerListsApprovedOrdersWithOpenLines();
    void openLinesOfAnOrder();
    void stockFigureOfARow();
    void listShowsEveryLineVoidNotesIncluded();
    void customerOnANoteCannotBeDeleted();

private:
    std::unique_ptr<TestAccountSet> m_set;
    // Row id of the one warehouse, set again by init for each run.
    qint64 m_warehouse = 0;
};

// Runs before each test function and each data row. No sales order is added here, so the two tests
// about orders start from an empty list and create their own.
void TstStockOutStore::init()
{
    m_set = std::make_unique<TestAccountSet>();
    m_warehouse = addWarehouse(*m_set, QStringLiteral("01"), QStringLiteral("总库"));
    addCustomer(*m_set, kCustomer, QStringLiteral("杭州百货"));
    addProduct(*m_set, QStringLiteral("P1"), QStringLiteral("螺丝"));
    addProduct(*m_set, QStringLiteral("P2"), QStringLiteral("垫片"));
    addProduct(*m_set, QStringLiteral("P3"), QStringLiteral("螺母"));
}

void TstStockOutStore::cleanup()
{
    m_set.reset();
}

// The next number is the highest one used in the period plus one, not a count of notes: a single
// note numbered 11 leads to 12, even when it is void. April has no notes yet and starts at 1.
void TstStockOutStore::numbering()
{
    const QString cs = m_set->connString();
    QCOMPARE(document::nextDocumentNumber(cs, document::NumberedDocument::StockOut, 2026, 3), qint64(1));
    addNote(*m_set, noteHeader(11), {{QStringLiteral("P1"), 1}});
    QCOMPARE(voidStockOut(cs, 2026, 3, 11), VoidStockOut::Voided);
    // Void notes keep their number.
    QCOMPARE(document::nextDocumentNumber(cs, document::NumberedDocument::StockOut, 2026, 3), qint64(12));
    QCOMPARE(document::nextDocumentNumber(cs, document::NumberedDocument::StockOut, 2026, 4), qint64(1));
    // A code is the prefix, two digits of year, two of month, and the number padded to four
    // digits: 2006, 3 and 12 give D 06 03 0012. A number above 9999 is written in full, so the
    // code grows longer instead of losing a digit.
    QCOMPARE(document::documentCode(QStringLiteral("D"), 2006, 3, 12), QStringLiteral("D06030012"));
    QCOMPARE(document::documentCode(QStringLiteral("D"), 2026, 11, 10000), QStringLiteral("D261110000"));
}

// An invalid stock value means that no stock row exists. Only a quantity above 0 needs stock;
// returns and zero lines are saved without it.
void TstStockOutStore::stockCheck_data()
{
    QTest::addColumn<QVariant>("stock");
    QTest::addColumn<double>("qty");
    QTest::addColumn<SaveStockOut>("outcome");

    QTest::newRow("5 against 5") << QVariant(5.0) << 5.0 << SaveStockOut::Saved;
    QTest::newRow("5 against 4.5") << QVariant(4.5) << 5.0 << SaveStockOut::StockShort;
    // Saving tells a missing row (NoStock) from too small a balance (StockShort). Posting answers
    // StockShort in both cases.
    QTest::newRow("3 with no stock row") << QVariant() << 3.0 << SaveStockOut::NoStock;
    QTest::newRow("return of 2 with no stock row") << QVariant() << -2.0 << SaveStockOut::Saved;
    // Saving does not look at the customer's goods, so this note is accepted here although posting
    // refuses a 0 when the customer has no goods row.
    QTest::newRow("0 with no stock row") << QVariant() << 0.0 << SaveStockOut::Saved;
    QTest::newRow("decimals exact on paper") << QVariant(0.3) << 0.3 << SaveStockOut::Saved;
    // The posting would write -0.0000005 as a millionth below zero.
    QTest::newRow("half a millionth short") << QVariant(0.000003) << 0.0000035 << SaveStockOut::StockShort;
}

// Saves one line and checks that header and line are stored together or not at all. The local
// variable named stock hides the fixture function, which is why that one is called with its
// namespace.
void TstStockOutStore::stockCheck()
{
    QFETCH(QVariant, stock);
    QFETCH(double, qty);
    QFETCH(SaveStockOut, outcome);
    if (stock.isValid())
        setStock(*m_set, m_warehouse, QStringLiteral("P1"), stock);
    qint64 id = 0;
    // The product code is passed with spaces around it. It must still find the stock row of P1 and
    // be stored as P1.
    const StockOutSaveResult result =
        saveStockOut(m_set->connString(), noteHeader(1), m_warehouse, {{QStringLiteral(" P1 "), qty}}, &id);
    QCOMPARE(result.outcome, outcome);
    const bool saved = outcome == SaveStockOut::Saved;
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT count(*) FROM Inv_OutFile")).toInt(), saved ? 1 : 0);
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT count(*) FROM Inv_OutDetail")).toInt(), saved ? 1 : 0);
    if (saved) {
        QCOMPARE(m_set->scalar(QStringLiteral("SELECT PrdCode FROM Inv_OutDetail WHERE ID = ?"), {id}).toString(),
                 QStringLiteral("P1"));
        // YN| stands for valid, not posted, and nobody named as having posted it. Joining a NULL
        // would make the whole text NULL, so this also shows that CheckMan is stored as empty
        // text.
        QCOMPARE(m_set->scalar(QStringLiteral("SELECT flag || CheckFlag || '|' || CheckMan FROM Inv_OutFile")),
                 QVariant(QStringLiteral("YN|")));
    }
    // A shortage brings back the trimmed code and the product's name, although the caller passed
    // just a code.
    if (outcome == SaveStockOut::StockShort) {
        QCOMPARE(result.prdCode, QStringLiteral("P1"));
        QCOMPARE(result.prdName, QStringLiteral("螺丝"));
    }
    // Saving moves no stock.
    QCOMPARE(stock.isValid() ? receiptfixture::stock(*m_set, m_warehouse, QStringLiteral("P1")).toDouble() : 0.0,
             stock.isValid() ? stock.toDouble() : 0.0);
}

// The first two lines pass: 4 of 10, and a return that needs no stock row. The third wants 2 where
// 1 is in stock, so the header and the lines before it must not stay behind.
void TstStockOutStore::refusedLaterLineStoresNothing()
{
    setStock(*m_set, m_warehouse, QStringLiteral("P1"), 10.0);
    setStock(*m_set, m_warehouse, QStringLiteral("P2"), 1.0);
    const StockOutSaveResult result =
        saveStockOut(m_set->connString(), noteHeader(1), m_warehouse,
                     {{QStringLiteral("P1"), 4}, {QStringLiteral("P3"), -1}, {QStringLiteral("P2"), 2}});
    QCOMPARE(result.outcome, SaveStockOut::StockShort);
    // The line index counts from 0 and includes the return, so 2 is the third line.
    QCOMPARE(result.line, 2);
    QCOMPARE(result.prdName, QStringLiteral("垫片"));
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT count(*) FROM Inv_OutFile")).toInt(), 0);
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT count(*) FROM Inv_OutDetail")).toInt(), 0);
    // The same number saves once the stock allows it.
    QCOMPARE(saveStockOut(m_set->connString(), noteHeader(1), m_warehouse, {{QStringLiteral("P1"), 4}}).outcome,
             SaveStockOut::Saved);
}

// A number is unique within its year and period, and voiding a note does not free it. The stock of
// 10 covers each attempt, so the refusals can come from the number alone.
void TstStockOutStore::numberTakenAlsoByVoidNote()
{
    setStock(*m_set, m_warehouse, QStringLiteral("P1"), 10.0);
    addNote(*m_set, noteHeader(3), {{QStringLiteral("P1"), 1}});
    QCOMPARE(saveStockOut(m_set->connString(), noteHeader(3), m_warehouse, {{QStringLiteral("P1"), 1}}).outcome,
             SaveStockOut::DuplicateNumber);
    QCOMPARE(voidStockOut(m_set->connString(), 2026, 3, 3), VoidStockOut::Voided);
    QCOMPARE(saveStockOut(m_set->connString(), noteHeader(3), m_warehouse, {{QStringLiteral("P1"), 1}}).outcome,
             SaveStockOut::DuplicateNumber);
    // Another period is free.
    StockOutHeader april = noteHeader(3);
    april.iperiod = 4;
    QCOMPARE(saveStockOut(m_set->connString(), april, m_warehouse, {{QStringLiteral("P1"), 1}}).outcome,
             SaveStockOut::Saved);
    // The void note of March and the new one of April; neither refused attempt left a header.
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT count(*) FROM Inv_OutFile")).toInt(), 2);
}

// state and flags hold flag followed by CheckFlag, before and after the call. Just the valid,
// unposted note changes, from YN to NN.
void TstStockOutStore::voiding_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<qint64>("numid");
    QTest::addColumn<VoidStockOut>("outcome");
    QTest::addColumn<QString>("flags");
    QTest::newRow("saved") << QStringLiteral("YN") << qint64(1) << VoidStockOut::Voided << QStringLiteral("NN");
    QTest::newRow("posted") << QStringLiteral("YY") << qint64(1) << VoidStockOut::VoidOrPosted << QStringLiteral("YY");
    QTest::newRow("void already") << QStringLiteral("NN") << qint64(1) << VoidStockOut::VoidOrPosted
                                  << QStringLiteral("NN");
    // Number 7 does not exist. Note 1 must keep its YN, so a wrong number does not touch another
    // note.
    QTest::newRow("unknown number") << QStringLiteral("YN") << qint64(7) << VoidStockOut::NotFound
                                    << QStringLiteral("YN");
}

void TstStockOutStore::voiding()
{
    QFETCH(QString, state);
    QFETCH(qint64, numid);
    QFETCH(VoidStockOut, outcome);
    QFETCH(QString, flags);
    // The line is a return, which needs no stock. The wanted state is then written straight into
    // the row, so the test does not depend on the posting code.
    const qint64 id = addNote(*m_set, noteHeader(1), {{QStringLiteral("P1"), -1}});
    m_set->exec(QStringLiteral("UPDATE Inv_OutFile SET flag = ?, CheckFlag = ? WHERE id = ?"),
                {state.left(1), state.mid(1), id});
    QCOMPARE(voidStockOut(m_set->connString(), 2026, 3, numid), outcome);
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT flag || CheckFlag FROM Inv_OutFile WHERE id = ?"), {id}).toString(),
             flags);
}

// Void and posted notes can still be opened. The lines come back as they were entered, P3 before
// P1, not sorted by product code.
void TstStockOutStore::loadsVoidAndPostedNotesWithLinesInEntryOrder()
{
    setStock(*m_set, m_warehouse, QStringLiteral("P3"), 10.0);
    setStock(*m_set, m_warehouse, QStringLiteral("P1"), 10.0);
    StockOutHeader h = noteHeader(1);
    // Quotes, dashes and SQL words in the remark must come back unchanged, so the text has to
    // reach the database as a value.
    h.remark = QStringLiteral("O'Brien -- 1 or 1=1");
    qint64 id = 0;
    QCOMPARE(
        saveStockOut(m_set->connString(), h, m_warehouse, {{QStringLiteral("P3"), 2}, {QStringLiteral("P1"), 1.5}}, &id)
            .outcome,
        SaveStockOut::Saved);
    addNote(*m_set, noteHeader(2), {{QStringLiteral("P1"), 1}});
    // Marks the note posted by writing the columns directly; no balance moves.
    m_set->exec(QStringLiteral("UPDATE Inv_OutFile SET CheckFlag = 'Y', CheckMan = '赵会计' WHERE numid = 1"));
    QCOMPARE(voidStockOut(m_set->connString(), 2026, 3, 2), VoidStockOut::Voided);

    const std::optional<StoredStockOut> posted = loadStockOut(m_set->connString(), 2026, 3, 1);
    QVERIFY(posted);
    QCOMPARE(posted->id, id);
    QCOMPARE(posted->header.invId, QStringLiteral("D26030001"));
    QCOMPARE(posted->header.saleCode, kOrder);
    QCOMPARE(posted->header.cstmId, kCustomer);
    QCOMPARE(posted->header.invName, QStringLiteral("01-总库"));
    QCOMPARE(posted->header.outClass, QStringLiteral("销售出库"));
    QCOMPARE(posted->header.remark, h.remark);
    // Joining flag, checkFlag and checkMan checks the three at once: valid, posted, and by whom.
    QCOMPARE(posted->flag + posted->checkFlag + posted->checkMan, QStringLiteral("YY赵会计"));
    const QList<StoredStockOutLine> lines = stockOutLines(m_set->connString(), id);
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines.at(0).prdCode, QStringLiteral("P3"));
    QCOMPARE(lines.at(0).prdName, QStringLiteral("螺母"));
    QCOMPARE(lines.at(0).guige, QStringLiteral("G-P3"));
    QCOMPARE(lines.at(0).unit, QStringLiteral("件"));
    QCOMPARE(lines.at(1).qty, 1.5);

    const std::optional<StoredStockOut> voided = loadStockOut(m_set->connString(), 2026, 3, 2);
    QVERIFY(voided);
    QCOMPARE(voided->flag + voided->checkFlag + voided->checkMan, QStringLiteral("NN"));
    // The number alone does not find a note. Number 1 exists in March, but not in April.
    QVERIFY(!loadStockOut(m_set->connString(), 2026, 4, 1));
}

// An order is listed when it is approved and has at least one open line. S26030002 qualifies with
// one of its two lines closed, S26030003 is not approved, and the single line of S26030004 is
// closed.
void TstStockOutStore::pickerListsApprovedOrdersWithOpenLines()
{
    addCustomer(*m_set, QStringLiteral("C01010002"), QStringLiteral("宁波商场"));
    addSalesOrder(*m_set, QStringLiteral("S26030002"), QStringLiteral("C01010002"),
                  {{QStringLiteral("P1"), 1}, {QStringLiteral("P2"), 2, QStringLiteral("Y")}});
    addSalesOrder(*m_set, kOrder, kCustomer, {{QStringLiteral("P1"), 1}, {QStringLiteral("P2"), 2}});
    addSalesOrder(*m_set, QStringLiteral("S26030003"), kCustomer, {{QStringLiteral("P1"), 1}}, QStringLiteral("N"));
    addSalesOrder(*m_set, QStringLiteral("S26030004"), kCustomer, {{QStringLiteral("P1"), 1, QStringLiteral("Y")}});
    const QList<OpenSalesOrder> orders = openSalesOrders(m_set->connString());
    // The first order has two open lines and still appears once. The result is sorted by order
    // number, since S26030002 was added before it.
    QCOMPARE(orders.size(), 2);
    QCOMPARE(orders.at(0).orderId, kOrder);
    QCOMPARE(orders.at(0).cstmId, kCustomer);
    QCOMPARE(orders.at(0).cstmName, QStringLiteral("杭州百货"));
    QCOMPARE(orders.at(0).dDate, QStringLiteral("2026-03-02"));
    QCOMPARE(orders.at(1).orderId, QStringLiteral("S26030002"));
}

// The closed line P1 is left out, and the rest keep the order of entry, P3 before P2. The space
// after the order number must not prevent the match.
void TstStockOutStore::openLinesOfAnOrder()
{
    addSalesOrder(
        *m_set, kOrder, kCustomer,
        {{QStringLiteral("P3"), 3}, {QStringLiteral("P1"), 1, QStringLiteral("Y")}, {QStringLiteral("P2"), 2.5}});
    const QList<OpenOrderLine> lines = openOrderLines(m_set->connString(), kOrder + QStringLiteral(" "));
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines.at(0).prdCode, QStringLiteral("P3"));
    QCOMPARE(lines.at(0).prdName, QStringLiteral("螺母"));
    // The quantity comes as text without needless decimals: 3 rather than 3.0, while 2.5 keeps its
    // fraction.
    QCOMPARE(lines.at(0).qty, QStringLiteral("3"));
    QCOMPARE(lines.at(1).prdCode, QStringLiteral("P2"));
    QCOMPARE(lines.at(1).qty, QStringLiteral("2.5"));
    // The whole string is taken as an order number, which matches nothing, so no lines come back.
    QVERIFY(openOrderLines(m_set->connString(), QStringLiteral("' OR '1'='1")).isEmpty());
}

// A missing stock row gives no figure, while a row holding 0 gives a figure of 0, so a caller can
// tell the two apart. The row counts for its own warehouse only.
void TstStockOutStore::stockFigureOfARow()
{
    QVERIFY(!stockFigure(m_set->connString(), m_warehouse, QStringLiteral("P1")));
    setStock(*m_set, m_warehouse, QStringLiteral("P1"), 0.0);
    const std::optional<StockFigure> figure = stockFigure(m_set->connString(), m_warehouse, QStringLiteral("P1"));
    QVERIFY(figure);
    QCOMPARE(figure->qty, 0.0);
    QCOMPARE(figure->unit, QStringLiteral("件"));
    QVERIFY(!stockFigure(m_set->connString(), m_warehouse + 1, QStringLiteral("P1")));
}

// The view has one row for each note line, void notes included: two lines of note 1 and one of
// note 2 make 3.
void TstStockOutStore::listShowsEveryLineVoidNotesIncluded()
{
    setStock(*m_set, m_warehouse, QStringLiteral("P1"), 10.0);
    addNote(*m_set, noteHeader(1), {{QStringLiteral("P1"), 1}, {QStringLiteral("P2"), -1}});
    addNote(*m_set, noteHeader(2), {{QStringLiteral("P1"), 2}});
    QCOMPARE(voidStockOut(m_set->connString(), 2026, 3, 2), VoidStockOut::Voided);
    QCOMPARE(
        m_set->scalar(QStringLiteral("SELECT count(*) FROM VW_Prd_OutInv WHERE iyear = 2026 AND iperiod = 3")).toInt(),
        3);
    // The columns are joined into one text, so a single comparison covers them. A NULL in one of
    // them would make the whole result NULL and fail the test.
    QCOMPARE(
        m_set
            ->scalar(QStringLiteral("SELECT InvName || '|' || invID || '|' || outClass || '|' || cstmname || '|' || "
                                    "saleCode || '|' || TUserName || '|' || PrdName || '|' || guige || '|' || "
                                    "unit || '|' || checkflag FROM VW_Prd_OutInv WHERE numid = 2"))
            .toString(),
        QStringLiteral("01-总库|D26030002|销售出库|杭州百货|S26030001|张三|螺丝|G-P1|件|N"));
    // A return keeps its negative sign in the list.
    QCOMPARE(
        m_set->scalar(QStringLiteral("SELECT QTY FROM VW_Prd_OutInv WHERE numid = 1 AND PrdCode = 'P2'")).toDouble(),
        -1.0);
}

// The customer named on a note is refused as in use. The second customer, on no note, is deleted,
// which shows that the refusal comes from the note.
void TstStockOutStore::customerOnANoteCannotBeDeleted()
{
    addCustomer(*m_set, QStringLiteral("C01010002"), QStringLiteral("宁波商场"));
    addNote(*m_set, noteHeader(1), {{QStringLiteral("P1"), -1}});
    QCOMPARE(masterdata::deleteParty(m_set->connString(), masterdata::PartyKind::Customer, kCustomer),
             masterdata::DeleteOutcome::InUse);
    QCOMPARE(masterdata::deleteParty(m_set->connString(), masterdata::PartyKind::Customer, QStringLiteral("C01010002")),
             masterdata::DeleteOutcome::Deleted);
}

// The store needs no widgets, so a QCoreApplication is enough.
QTEST_GUILESS_MAIN(TstStockOutStore)
#include "tst_stock_out_store.moc"
