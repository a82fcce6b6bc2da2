/*
 * Tests the functions that store and read stocktakings directly against a test database, without a
 * form. Each test starts from the same two warehouses and four products, set up by init(), and
 * adds the stock rows or documents it needs. Most of the work is on saveStocktaking(): its last
 * argument says whether the caller expects a stored document to be replaced, and the tests cover a
 * plain save, a replacement, an expectation that no longer holds, a failure halfway and several
 * threads saving at once. The others cover the document number, the warehouse list, the book
 * quantities and the two views.
 */
#include <QTest>

#include "client/purchase/tests/receipt_fixture.h"
#include "client/query/search_store.h"
#include "client/stock/stocktaking_store.h"
#include "platform/db/db.h"
#include "schema/testing/testaccountset.h"

#include <QMutex>

#include <memory>
#include <thread>
#include <vector>

using namespace stock;

using namespace receiptfixture;

class TstStocktakingStore : public QObject {
    Q_OBJECT
private slots:
    void init();
    // QtTest calls this after each test function and each data row, also when a check failed, so
    // no data passes from one test to the next.
    void cleanup() { m_set.reset(); }

    void code_data();
    void code();
    void warehousesAreTrimmedAndCarryTheirIds();
    void bookListsEveryProductWithAStockRow();
    void bookOfAnEmptyProductFile();
    void stockViewHasOneRowPerStockRow();
    void saveStoresHeaderAndLines();
    void saveOfManyLinesKeepsEveryLine();
    void recountReplacesTheWholeDocument();
    void answerThatNoLongerFitsWritesNothing_data();
    void answerThatNoLongerFitsWritesNothing();
    void failedSaveLeavesNothing();
    void desksSavingOneStocktakingAtOnce();
    void listViewJoinsHeaderWarehouseAndProduct();

private:
    StocktakingHeader header(const QString &remark = QStringLiteral("月末盘点")) const;
    int lineCount(const QString &code) const;

    std::unique_ptr<TestAccountSet> m_set;
    qint64 m_main = 0;
    qint64 m_branch = 0;
};

void TstStocktakingStore::init()
{
    m_set = std::make_unique<TestAccountSet>();
    // With the table emptied first, the two warehouses added here are the whole list, which the
    // checks on its size and order rely on.
    m_set->exec(QStringLiteral("DELETE FROM B_Deptment"));
    // The blanks around the code and after the name are deliberate: one test expects them trimmed,
    // and the list view test expects the code with its blanks.
    m_main = addWarehouse(*m_set, QStringLiteral(" 01 "), QStringLiteral("总库  "));
    m_branch = addWarehouse(*m_set, QStringLiteral("02"), QStringLiteral("分库"));
    // The products go in out of code order, P3 before P1, so that a book sorted by code cannot
    // come about just by the order of insertion.
    addProduct(*m_set, QStringLiteral("P3"), QStringLiteral("螺母"), QStringLiteral("M8"), QStringLiteral("个"));
    addProduct(*m_set, QStringLiteral("P1"), QStringLiteral("螺丝"), QStringLiteral("M6"), QStringLiteral("盒"));
    // The size is a typed NULL, not an empty text, so that the tests can show that readers turn it
    // into empty text.
    addProduct(*m_set, QStringLiteral("P2"), QStringLiteral("垫片"), QVariant(QMetaType::fromType<QString>()),
               QStringLiteral("袋"));
    addProduct(*m_set, QStringLiteral("P4"), QStringLiteral("弹簧"));
}

// Repeated calls give the same document number, as year, period and warehouse are fixed. Tests use
// this to address one document with different remarks. It reads m_main, so init() must have run.
StocktakingHeader TstStocktakingStore::header(const QString &remark) const
{
    StocktakingHeader h;
    h.code = stocktakingCode(2026, 3, m_main);
    h.pddate = QStringLiteral("2026-03-20");
    h.invId = m_main;
    h.resp = QStringLiteral("张三");
    h.remarks = remark;
    h.iyear = 2026;
    h.iperiod = 3;
    return h;
}

int TstStocktakingStore::lineCount(const QString &code) const
{
    return int(
        intValue(m_set->scalar(QStringLiteral("SELECT count(*) FROM prdPddetail WHERE prdPdfileid = ?"), {code})));
}

void TstStocktakingStore::code_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("period");
    QTest::addColumn<qint64>("warehouse");
    QTest::addColumn<QString>("code");
    // The number is PD, two digits of the year, two of the period and the warehouse id filled up
    // to three digits: 2006, 8 and 7 give 06, 08 and 007.
    QTest::newRow("short id") << 2006 << 8 << qint64(7) << "PD0608007";
    QTest::newRow("two-digit id, period 12") << 2010 << 12 << qint64(15) << "PD1012015";
    // Three digits are a minimum for the id. 1500 is kept whole and the number grows to ten
    // characters, since cutting it would let two warehouses share a number.
    QTest::newRow("four-digit id") << 2006 << 3 << qint64(1500) << "PD06031500";
    // Just the last two digits of the year count, so 2100 is written as 00.
    QTest::newRow("year 2100") << 2100 << 1 << qint64(1) << "PD0001001";
}

void TstStocktakingStore::code()
{
    QFETCH(int, year);
    QFETCH(int, period);
    QFETCH(qint64, warehouse);
    QFETCH(QString, code);
    QCOMPARE(stocktakingCode(year, period, warehouse), code);
}

void TstStocktakingStore::warehousesAreTrimmedAndCarryTheirIds()
{
    const QList<StocktakingWarehouse> list = stocktakingWarehouses(m_set->connString());
    QCOMPARE(list.size(), 2);
    // The stored " 01 " and "总库  " are trimmed before they are joined with the hyphen.
    QCOMPARE(list[0].text, QStringLiteral("01-总库"));
    QCOMPARE(list[0].id, m_main);
    QCOMPARE(list[1].text, QStringLiteral("02-分库"));
    QCOMPARE(list[1].id, m_branch);
}

void TstStocktakingStore::bookListsEveryProductWithAStockRow()
{
    // Of the five stock rows set here, two belong in the book of the main warehouse: P1 and P3. A
    // quantity of zero is listed, while a missing quantity, another warehouse's row and a product
    // without a record are left out.
    setStock(*m_set, m_main, QStringLiteral("P3"), 12.5);
    setStock(*m_set, m_main, QStringLiteral("P1"), 0.0);
    setStock(*m_set, m_main, QStringLiteral("P4"), QVariant(QMetaType::fromType<double>())); // no quantity
    setStock(*m_set, m_branch, QStringLiteral("P2"), 7.0);                                   // another warehouse
    setStock(*m_set, m_main, QStringLiteral("GONE"), 3.0);                                   // no product row

    const WarehouseBook book = loadWarehouseBook(m_set->connString(), m_main);
    QVERIFY(!book.productFileEmpty);
    QCOMPARE(book.lines.size(), 2);
    // P1 comes first although its stock row was added after that of P3, so the lines are in order
    // of product code.
    QCOMPARE(book.lines[0].prdCode, QStringLiteral("P1"));
    QCOMPARE(book.lines[0].prdName, QStringLiteral("螺丝"));
    QCOMPARE(book.lines[0].guige, QStringLiteral("M6"));
    QCOMPARE(book.lines[0].unit, QStringLiteral("盒"));
    QCOMPARE(book.lines[0].qty, 0.0);
    QCOMPARE(book.lines[1].prdCode, QStringLiteral("P3"));
    QCOMPARE(book.lines[1].qty, 12.5);

    const WarehouseBook branch = loadWarehouseBook(m_set->connString(), m_branch);
    QCOMPARE(branch.lines.size(), 1);
    QCOMPARE(branch.lines[0].guige, QString()); // a product without a size (guige) shows empty text
    // An id without stock rows gives an empty list but leaves productFileEmpty false. A caller can
    // thus tell a warehouse with nothing in it from an account set that has no products.
    QVERIFY(loadWarehouseBook(m_set->connString(), 999).lines.isEmpty());
    QVERIFY(!loadWarehouseBook(m_set->connString(), 999).productFileEmpty);
}

void TstStocktakingStore::bookOfAnEmptyProductFile()
{
    m_set->exec(QStringLiteral("DELETE FROM B_PrdFile"));
    const WarehouseBook book = loadWarehouseBook(m_set->connString(), m_main);
    QVERIFY(book.productFileEmpty);
    QVERIFY(book.lines.isEmpty());
}

void TstStocktakingStore::stockViewHasOneRowPerStockRow()
{
    setStock(*m_set, m_main, QStringLiteral("P1"), 4.0);
    setStock(*m_set, m_branch, QStringLiteral("P1"), 6.0);
    setStock(*m_set, m_main, QStringLiteral("GONE"), 3.0);
    // Two warehouses holding P1 make two rows, and the stock row whose product is unknown makes
    // the third. Unlike loadWarehouseBook(), the view does not drop it.
    QCOMPARE(intValue(m_set->scalar(QStringLiteral("SELECT count(*) FROM vw_Inv_Status_QTY"))), qint64(3));
    Db db(m_set->connString());
    QSqlQuery q = db.query();
    prepareOrThrow(q, QStringLiteral("SELECT invid, prdcode, prdname, unit, qty FROM vw_Inv_Status_QTY "
                                     "WHERE prdcode = ? AND invid = ?"));
    // The values follow the order of the placeholders, product first and warehouse second, not the
    // order of the selected columns.
    bindValues(q, {QStringLiteral("P1"), m_branch});
    execOrThrow(q);
    QVERIFY(q.next());
    QCOMPARE(intValue(q.value(0)), m_branch);
    QCOMPARE(q.value(2).toString(), QStringLiteral("螺丝"));
    QCOMPARE(q.value(3).toString(), QStringLiteral("盒"));
    QCOMPARE(doubleValue(q.value(4)), 6.0);
    QVERIFY(!q.next());
    q.finish();
    // The row of the unknown product is there with a NULL name, as the count above has already
    // shown that it exists.
    QVERIFY(m_set->scalar(QStringLiteral("SELECT prdname FROM vw_Inv_Status_QTY WHERE prdcode = 'GONE'")).isNull());
}

void TstStocktakingStore::saveStoresHeaderAndLines()
{
    // The remark holds a quote and an SQL comment mark. It has to come back unchanged, which works
    // when the text reaches the database as a value and not as part of the statement.
    const StocktakingHeader h = header(QStringLiteral("O'Brien -- 1 or 1=1"));
    QVERIFY(!stocktakingExists(m_set->connString(), h.code));
    // A line is given as product, count, book and difference. 1.234 - 1 would be 0.234, yet 0.23
    // is passed and expected back, so the save stores the caller's difference and does not work it
    // out again.
    QCOMPARE(saveStocktaking(m_set->connString(), h,
                             {{QStringLiteral(" P1 "), 1.234, 1, 0.23}, {QStringLiteral("P3"), 10, 10, 0}}, false),
             SaveStocktaking::Saved);
    QVERIFY(stocktakingExists(m_set->connString(), h.code));
    Db db(m_set->connString());
    QSqlQuery q = db.query();
    prepareOrThrow(q, QStringLiteral("SELECT Pddate, InvId, Resp, Remarks, iyear, iperiod FROM prdPdfile "
                                     "WHERE prdPdfileid = ?"));
    bindValues(q, {h.code});
    execOrThrow(q);
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("2026-03-20"));
    QCOMPARE(intValue(q.value(1)), m_main);
    QCOMPARE(q.value(2).toString(), QStringLiteral("张三"));
    QCOMPARE(q.value(3).toString(), h.remarks);
    QCOMPARE(intValue(q.value(4)), qint64(2026));
    QCOMPARE(intValue(q.value(5)), qint64(3));
    q.finish();
    prepareOrThrow(q, QStringLiteral("SELECT prdcode, CurQty, ZhangmQty, yingkQty FROM prdPddetail "
                                     "WHERE prdPdfileid = ? ORDER BY prdcode"));
    bindValues(q, {h.code});
    execOrThrow(q);
    QVERIFY(q.next());
    // The blanks around the product code given as " P1 " are gone in the stored line.
    QCOMPARE(q.value(0).toString(), QStringLiteral("P1"));
    QCOMPARE(doubleValue(q.value(1)), 1.234);
    QCOMPARE(doubleValue(q.value(2)), 1.0);
    QCOMPARE(doubleValue(q.value(3)), 0.23);
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("P3"));
    QVERIFY(!q.next());
    q.finish();
}

void TstStocktakingStore::saveOfManyLinesKeepsEveryLine()
{
    QList<StocktakingLine> lines;
    // The codes run from M000 to M249 with counts 0 to 249 against a book of 1, so no two lines
    // carry the same count.
    for (int i = 0; i < 250; ++i)
        lines.append({QStringLiteral("M%1").arg(i, 3, 10, QLatin1Char('0')), double(i), 1, double(i - 1)});
    const StocktakingHeader h = header();
    QCOMPARE(saveStocktaking(m_set->connString(), h, lines, false), SaveStocktaking::Saved);
    QCOMPARE(lineCount(h.code), 250);
    // The counts add up to 249 * 250 / 2 = 31125. Together with the number of lines this also
    // notices a line stored with the wrong count, which counting rows alone would miss.
    QCOMPARE(doubleValue(m_set->scalar(QStringLiteral("SELECT sum(CurQty) FROM prdPddetail"))), 249.0 * 250 / 2);
    QCOMPARE(doubleValue(m_set->scalar(QStringLiteral("SELECT yingkQty FROM prdPddetail WHERE prdcode = 'M249'"))),
             248.0);
}

void TstStocktakingStore::recountReplacesTheWholeDocument()
{
    const StocktakingHeader first = header(QStringLiteral("第一次"));
    saveStocktaking(m_set->connString(), first,
                    {{QStringLiteral("P1"), 1, 1, 0}, {QStringLiteral("P2"), 2, 2, 0}, {QStringLiteral("P3"), 3, 3, 0}},
                    false);
    // A count of the other warehouse in the same period. Its number differs from the first in the
    // warehouse part alone, so a deletion that took in too much would show at the end of the test.
    StocktakingHeader other = header();
    other.code = stocktakingCode(2026, 3, m_branch);
    other.invId = m_branch;
    saveStocktaking(m_set->connString(), other, {{QStringLiteral("P1"), 5, 5, 0}}, false);

    StocktakingHeader second = header(QStringLiteral("第二次"));
    second.pddate = QStringLiteral("2026-03-25");
    // The new document has one line, for a product the first one did not have. Any of P1, P2 or P3
    // left behind would make the line count below wrong.
    QCOMPARE(saveStocktaking(m_set->connString(), second, {{QStringLiteral("P4"), 8, 6, 2}}, true),
             SaveStocktaking::Saved);
    QCOMPARE(
        intValue(m_set->scalar(QStringLiteral("SELECT count(*) FROM prdPdfile WHERE prdPdfileid = ?"), {first.code})),
        qint64(1));
    QCOMPARE(
        m_set->scalar(QStringLiteral("SELECT Remarks FROM prdPdfile WHERE prdPdfileid = ?"), {first.code}).toString(),
        QStringLiteral("第二次"));
    QCOMPARE(lineCount(first.code), 1);
    QCOMPARE(
        m_set->scalar(QStringLiteral("SELECT prdcode FROM prdPddetail WHERE prdPdfileid = ?"), {first.code}).toString(),
        QStringLiteral("P4"));
    QCOMPARE(lineCount(other.code), 1); // another warehouse's count stays
}

void TstStocktakingStore::answerThatNoLongerFitsWritesNothing_data()
{
    QTest::addColumn<bool>("storedBefore");
    QTest::addColumn<bool>("replace");
    // The caller was told that no document exists and saves as new, but one has been stored since.
    QTest::newRow("appeared meanwhile") << true << false;
    // The caller was told to replace a document, but there is none any more.
    QTest::newRow("vanished meanwhile") << false << true;
}

void TstStocktakingStore::answerThatNoLongerFitsWritesNothing()
{
    QFETCH(bool, storedBefore);
    QFETCH(bool, replace);
    const StocktakingHeader h = header(QStringLiteral("其他柜台"));
    if (storedBefore)
        saveStocktaking(m_set->connString(), h, {{QStringLiteral("P1"), 1, 1, 0}}, false);
    // The refused save brings two lines where the stored document has one, so the line count below
    // tells which of them is in the table.
    QCOMPARE(saveStocktaking(m_set->connString(), header(QStringLiteral("本柜台")),
                             {{QStringLiteral("P2"), 2, 2, 0}, {QStringLiteral("P3"), 3, 3, 0}}, replace),
             SaveStocktaking::ChangedMeanwhile);
    QCOMPARE(lineCount(h.code), storedBefore ? 1 : 0);
    QCOMPARE(stocktakingExists(m_set->connString(), h.code), storedBefore);
}

void TstStocktakingStore::failedSaveLeavesNothing()
{
    const StocktakingHeader h = header();
    saveStocktaking(m_set->connString(), h, {{QStringLiteral("P1"), 1, 1, 0}}, false);
    // A line the table refuses fails the replacement after the old document was deleted.
    m_set->exec(QStringLiteral("CREATE TABLE refuse_p9 (x INTEGER)"));
    Db db(m_set->connString());
    // Both branches set up the same refusal of product P9 in the language of their database. In
    // SQLite, ABORT undoes the failing statement but leaves the transaction open, so the earlier
    // steps of the save are undone only if the save itself rolls back.
    if (m_set->backend() == Backend::SQLite)
        db.exec(QStringLiteral("CREATE TRIGGER refuse_p9 BEFORE INSERT ON prdPddetail WHEN NEW.prdcode = 'P9' "
                               "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    else {
        // RETURN NEW matters for the other products: a row trigger that runs before the insert and
        // returns NULL would silently skip the row, and P2 would be missing without an error.
        db.exec(QStringLiteral("CREATE FUNCTION refuse_p9() RETURNS trigger AS $$ BEGIN IF NEW.prdcode = 'P9' THEN "
                               "RAISE EXCEPTION 'refused'; END IF; RETURN NEW; END $$ LANGUAGE plpgsql"));
        db.exec(QStringLiteral("CREATE TRIGGER refuse_p9 BEFORE INSERT ON prdPddetail FOR EACH ROW "
                               "EXECUTE FUNCTION refuse_p9()"));
    }
    // P2 passes the trigger and P9 does not, so the save fails on a document that is partly
    // acceptable. Neither the new remark nor P2 may remain.
    QVERIFY_THROWS_EXCEPTION(DbError,
                             saveStocktaking(m_set->connString(), header(QStringLiteral("新")),
                                             {{QStringLiteral("P2"), 2, 2, 0}, {QStringLiteral("P9"), 1, 1, 0}}, true));
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT Remarks FROM prdPdfile WHERE prdPdfileid = ?"), {h.code}).toString(),
             h.remarks);
    // The old document must be whole: its remark, its single line and the product P1 on that line.
    QCOMPARE(lineCount(h.code), 1);
    QCOMPARE(
        m_set->scalar(QStringLiteral("SELECT prdcode FROM prdPddetail WHERE prdPdfileid = ?"), {h.code}).toString(),
        QStringLiteral("P1"));
}

void TstStocktakingStore::desksSavingOneStocktakingAtOnce()
{
    // Each desk counts the same warehouse in the same period and saves as the form does: it asks
    // whether the count is stored, saves it as new or as a replacement, and asks again when that
    // answer no longer fits. Desk d writes d + 2 lines counting d each.
    constexpr int kDesks = 4;
    // Ten saves per desk make the threads overlap again and again, first on creating the document
    // and then on replacing it.
    constexpr int kSaves = 10;
    const QString cs = m_set->connString();
    QMutex mutex;
    QStringList failures;
    std::vector<std::thread> desks;
    for (int d = 0; d < kDesks; ++d)
        desks.emplace_back([&, d] {
            // Header and lines belong to the thread. The connection string is shared but just
            // read, and the failure list is the one thing the threads write in common.
            StocktakingHeader h = header();
            h.resp = QStringLiteral("desk%1").arg(d);
            QList<StocktakingLine> lines;
            for (int i = 0; i < d + 2; ++i)
                lines.append({QStringLiteral("P%1").arg(i), double(d), 1, double(d - 1)});
            // An exception that left the thread function would end the whole program, so a
            // database error is noted here and reported by the main thread.
            try {
                // The question is asked anew in every round. If two desks both find no document,
                // one can store it while the other gets ChangedMeanwhile, asks again and then
                // saves as a replacement.
                for (int n = 0; n < kSaves; ++n)
                    while (saveStocktaking(cs, h, lines, stocktakingExists(cs, h.code)) != SaveStocktaking::Saved) {
                    }
            } catch (const DbError &e) {
                QMutexLocker lock(&mutex);
                failures << e.description();
            }
        });
    // All threads must be joined before the list is read, which is why the comparison below needs
    // no lock. A std::thread destroyed while still joinable would also end the program.
    for (std::thread &desk : desks)
        desk.join();
    QCOMPARE(failures, QStringList());
    // One document, whole: the lines of the desk its header names, and no other.
    const QString code = header().code;
    QCOMPARE(intValue(m_set->scalar(QStringLiteral("SELECT count(*) FROM prdPdfile"))), qint64(1));
    const QString resp =
        m_set->scalar(QStringLiteral("SELECT Resp FROM prdPdfile WHERE prdPdfileid = ?"), {code}).toString();
    // Checked before the number is cut off, because toInt() gives 0 for text that is not a number,
    // and 0 is a valid desk.
    QVERIFY(resp.startsWith(QStringLiteral("desk")));
    const int d = resp.mid(4).toInt();
    // With "desk2" in the header, d is 2 and exactly four lines must be there. The total and the
    // lines of this document are both compared, so lines under another number would show too.
    QCOMPARE(intValue(m_set->scalar(QStringLiteral("SELECT count(*) FROM prdPddetail"))), qint64(d + 2));
    QCOMPARE(lineCount(code), d + 2);
    // A line left over from another desk would carry that desk's count, since each desk writes its
    // own number as the quantity.
    QCOMPARE(intValue(m_set->scalar(QStringLiteral("SELECT count(*) FROM prdPddetail WHERE CurQty <> ?"), {d})),
             qint64(0));
}

void TstStocktakingStore::listViewJoinsHeaderWarehouseAndProduct()
{
    saveStocktaking(m_set->connString(), header(), {{QStringLiteral("P2"), 12.5, 10, 2.5}}, false);
    StocktakingHeader earlier = header();
    // The same warehouse one period earlier. The query below asks for period 3 of 2026, so this
    // document must not appear in the result.
    earlier.iperiod = 2;
    earlier.code = stocktakingCode(2026, 2, m_main);
    saveStocktaking(m_set->connString(), earlier, {{QStringLiteral("P1"), 1, 1, 0}}, false);

    const query::SearchCondition where = query::SearchCondition::all();
    const QList<QVariantList> rows = query::runListQuery(
        m_set->connString(),
        query::listQuerySql(
            QStringLiteral("SELECT prdPdfileid, Pddate,deptcode,Resp, prdcode,prdname,guige,unit,zhangmqty, "
                           "CurQty,yingkqty,remarks FROM prdpdsearch "),
            where, true, 2026, 3, {}));
    QCOMPARE(rows.size(), 1);
    const QVariantList &r = rows[0];
    QCOMPARE(r[0].toString(), stocktakingCode(2026, 3, m_main));
    QCOMPARE(r[1].toString(), QStringLiteral("2026-03-20"));
    // The view passes the warehouse code on with its blanks, unlike the warehouse list, which
    // trims it.
    QCOMPARE(r[2].toString(), QStringLiteral(" 01 "));
    QCOMPARE(r[3].toString(), QStringLiteral("张三"));
    QCOMPARE(r[4].toString(), QStringLiteral("P2"));
    QCOMPARE(r[5].toString(), QStringLiteral("垫片"));
    // P2 has a NULL size, which reads as empty text here.
    QCOMPARE(r[6].toString(), QString());
    QCOMPARE(r[7].toString(), QStringLiteral("袋"));
    // The select names the book quantity before the count, the reverse of the order in which a
    // line is passed to saveStocktaking().
    QCOMPARE(doubleValue(r[8]), 10.0);
    QCOMPARE(doubleValue(r[9]), 12.5);
    QCOMPARE(doubleValue(r[10]), 2.5);
    QCOMPARE(r[11].toString(), QStringLiteral("月末盘点"));
}

QTEST_MAIN(TstStocktakingStore)
#include "tst_stocktaking_store.moc"
