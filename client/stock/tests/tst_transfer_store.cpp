/*
 * Runs the stock transfer functions against a database that init() builds anew for each test and
 * each data row, so no case sees another's rows. Two seeded warehouses give the starting stock.
 * The functions under test get the connection string and open their own connections, while the
 * checks read the tables through m_set, so they see what was committed rather than what a call
 * reported. The data-driven cases pair with a function of the same name ending in _data, which Qt
 * Test runs first.
 */
#include <QTest>

#include "client/stock/tests/stock_fixture.h"
#include "client/stock/transfer_store.h"
#include "platform/db/db.h"
#include "schema/testing/testaccountset.h"

#include <memory>
#include <thread>

using namespace stock;

using namespace receiptfixture;

namespace {

// The expected figures rest on the seeded stock: the main warehouse has 10 of P1 and 4 of P2, the
// branch has 3 of P1 and no row for P2. P3 cannot be drawn from the main warehouse, which the
// short-stock case needs.
const QString kP1 = QStringLiteral("P1");
const QString kP2 = QStringLiteral("P2");
const QString kP3 = QStringLiteral("P3");

} // namespace

class TstTransferStore : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup() { m_set.reset(); }

    void transferCode_data();
    void transferCode();
    void warehouseEntriesCarryTheirIds();
    void sourceStockListsRowsAboveZero();
    void linesCheck_data();
    void linesCheck();
    void saveMovesTheStock_data();
    void saveMovesTheStock();
    void transferWithoutLinesStoresTheHeader();
    void refusedSaveLeavesNoTrace_data();
    void refusedSaveLeavesNoTrace();
    void twoDesksMovingTheLastUnits();
    void listSpansPeriods();

private:
    TransferHeader header(const QString &fileid = QStringLiteral("Y26030001")) const;
    qint64 count(const QString &table) const;
    // Returns the raw QVariant so that a missing balance row (null) can be told from a balance of
    // 0. The call is qualified because stock is also the name of a namespace opened above.
    QVariant qty(qint64 warehouse, const QString &prdCode) const
    {
        return receiptfixture::stock(*m_set, warehouse, prdCode);
    }

    std::unique_ptr<TestAccountSet> m_set;
    qint64 m_main = 0;
    qint64 m_branch = 0;
};

void TstTransferStore::init()
{
    m_set = std::make_unique<TestAccountSet>();
    const stockfixture::Warehouses w = stockfixture::seedWarehouses(*m_set);
    m_main = w.main;
    m_branch = w.branch;
}

// The values follow the field order of TransferHeader, with the main warehouse as source and the
// branch as target. saveMovesTheStock() repeats these literals in its query, so both must change
// together.
TransferHeader TstTransferStore::header(const QString &fileid) const
{
    return {fileid, m_main, m_branch, QStringLiteral("张三"), QStringLiteral("2026-03-20"), QStringLiteral("调拨")};
}

qint64 TstTransferStore::count(const QString &table) const
{
    // A table name cannot be bound as a query parameter, hence the concatenation.
    return intValue(m_set->scalar(QStringLiteral("SELECT count(*) FROM ") + table));
}

void TstTransferStore::transferCode_data()
{
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<QString>("expected");
    // Neither stored number begins with Y2603: one belongs to the period before, the other has a K
    // in second place. The highest serial stays 0 and the result is 0001.
    QTest::newRow("first of the period") << QStringList{"Y26020007", "YK260315001"} << "Y26030001";
    // The highest number is stored between two lower ones, so taking the last row or counting rows
    // would give a wrong answer.
    QTest::newRow("next") << QStringList{"Y26030001", "Y26030005", "Y26030002"} << "Y26030006";
    QTest::newRow("after 9999") << QStringList{"Y26039999"} << "Y260310000";
    // As text Y26039999 sorts above Y260310000; a text maximum would therefore return Y260310000 a
    // second time.
    QTest::newRow("numeric maximum past 9999") << QStringList{"Y26039999", "Y260310000"} << "Y260310001";
    QTest::newRow("serial that is no number ignored") << QStringList{"Y2603ABCD", "Y26030003"} << "Y26030004";
}

void TstTransferStore::transferCode()
{
    QFETCH(QStringList, stored);
    QFETCH(QString, expected);
    for (const QString &number : stored)
        m_set->exec(QStringLiteral("INSERT INTO Inv_YkFile (fileid) VALUES (?)"), {number});
    QCOMPARE(nextTransferCode(m_set->connString(), 2026, 3), expected);
}

void TstTransferStore::warehouseEntriesCarryTheirIds()
{
    const QList<TransferWarehouse> entries = transferWarehouses(m_set->connString());
    QCOMPARE(entries.size(), 2);
    QCOMPARE(entries.at(0).id, m_main);
    // The id is padded with spaces to five characters, so id 1 becomes "1" and four spaces before
    // the first separator.
    QCOMPARE(entries.at(0).text, QString::number(m_main).leftJustified(5) + QStringLiteral("  |  01  |  总库"));
    QCOMPARE(entries.at(1).id, m_branch);
}

void TstTransferStore::sourceStockListsRowsAboveZero()
{
    const QList<StockPick> picks = sourceStock(m_set->connString(), m_main);
    QCOMPARE(picks.size(), 2);
    QCOMPARE(picks.at(0).prdCode, kP1);
    QCOMPARE(picks.at(0).prdName, QStringLiteral("螺丝"));
    QCOMPARE(picks.at(0).guige, QStringLiteral("M6"));
    QCOMPARE(picks.at(0).unit, QStringLiteral("盒"));
    QCOMPARE(picks.at(0).qty, 10.0);
    QCOMPARE(picks.at(1).prdCode, kP2);
    // The entries are sorted by id and the branch comes last, so an id 100 above it belongs to no
    // warehouse; the answer is an empty list, not an error.
    QVERIFY(sourceStock(m_set->connString(), m_branch + 100).isEmpty());
}

void TstTransferStore::linesCheck_data()
{
    QTest::addColumn<QList<QStringList>>("cells");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    const QStringList a{"P1", "螺丝", "M6", "盒", "5"};
    // The separator in "1,000.5" must be accepted as part of the number, and this line also serves
    // as the good neighbour in the failing cases.
    const QStringList b{"P2", "垫片", "D8", "袋", "1,000.5"};
    QTest::newRow("fit, group separators and zero")
        << QList<QStringList>{a, b, {"P3", "螺母", "M8", "个", "0"}} << "" << 0 << 0;
    QTest::newRow("no lines") << QList<QStringList>{} << "" << 0 << 0;
    QTest::newRow("empty quantity in the first of two")
        << QList<QStringList>{{"P1", "螺丝", "M6", "盒", " "}, b} << "第1行,第4列无数据！" << 1 << 4;
    QTest::newRow("empty unit") << QList<QStringList>{a, {"P2", "垫片", "D8", "", "1"}} << "第2行,第3列无数据！" << 2
                                << 3;
    QTest::newRow("quantity no number") << QList<QStringList>{a, {"P2", "垫片", "D8", "袋", "3个"}}
                                        << "第2行,第4列无数据！" << 2 << 4;
    QTest::newRow("negative quantity") << QList<QStringList>{{"P1", "螺丝", "M6", "盒", "-2"}} << "第1行,第4列无数据！"
                                       << 1 << 4;
    // P1 stands in rows 1 and 3, P2 in rows 2 and 5, the latter with a leading space. The scan
    // starts from row 1, so the pair 3 and 1 is reported and the P2 pair is not reached.
    QTest::newRow("repeated product, later row first")
        << QList<QStringList>{a, b, a, {"P3", "螺母", "M8", "个", "1"}, {" P2", "垫片", "D8", "袋", "1"}}
        << "第3行和第1行重复！" << 3 << 0;
}

void TstTransferStore::linesCheck()
{
    QFETCH(QList<QStringList>, cells);
    QFETCH(QString, text);
    QFETCH(int, row);
    QFETCH(int, column);
    const TransferLinesCheck check = checkTransferLines(cells);
    QCOMPARE(check.text, text);
    QCOMPARE(check.row, row);
    QCOMPARE(check.column, column);
}

void TstTransferStore::saveMovesTheStock_data()
{
    QTest::addColumn<QString>("prdCode");
    QTest::addColumn<double>("moved");
    QTest::addColumn<double>("sourceAfter");
    QTest::addColumn<double>("targetAfter");
    // The branch already has 3 of P1, so 4.5 moved leaves 10 - 4.5 = 5.5 in the source and 3 + 4.5
    // = 7.5 in the target. For P2 the target row has to be created by the save.
    QTest::newRow("target with a row") << kP1 << 4.5 << 5.5 << 7.5;
    QTest::newRow("target without a row") << kP2 << 1.0 << 3.0 << 1.0;
    QTest::newRow("the whole stock") << kP2 << 4.0 << 0.0 << 4.0;
}

void TstTransferStore::saveMovesTheStock()
{
    QFETCH(QString, prdCode);
    QFETCH(double, moved);
    QFETCH(double, sourceAfter);
    QFETCH(double, targetAfter);

    QCOMPARE(saveTransfer(m_set->connString(), header(), {{prdCode, moved}}), SaveTransfer::Saved);

    QCOMPARE(qty(m_main, prdCode).toDouble(), sourceAfter);
    QCOMPARE(qty(m_branch, prdCode).toDouble(), targetAfter);
    // Finding the header by all its values proves that each went into its own column, above all
    // that source and target were not swapped. The id then leads to the detail row.
    const QVariant id = m_set->scalar(QStringLiteral("SELECT id FROM Inv_YkFile WHERE fileid = 'Y26030001' AND "
                                                     "outinvid = ? AND ininvid = ? AND man = '张三' AND "
                                                     "pctime = '2026-03-20' AND remark = '调拨'"),
                                      {m_main, m_branch});
    QVERIFY(!id.isNull());
    QCOMPARE(doubleValue(m_set->scalar(QStringLiteral("SELECT qty FROM Inv_YkDetail WHERE id = ? AND Prdcode = ?"),
                                       {id, prdCode})),
             moved);
}

void TstTransferStore::transferWithoutLinesStoresTheHeader()
{
    QCOMPARE(saveTransfer(m_set->connString(), header(), {}), SaveTransfer::Saved);
    QCOMPARE(count(QStringLiteral("Inv_YkFile")), 1);
    QCOMPARE(count(QStringLiteral("Inv_YkDetail")), 0);
}

void TstTransferStore::refusedSaveLeavesNoTrace_data()
{
    QTest::addColumn<QList<TransferLine>>("lines");
    QTest::addColumn<bool>("numberTaken");
    QTest::addColumn<int>("expected");
    // P1 and P2 are in stock and their falls come before that of P3, so two balances have already
    // changed when the third is refused. The unchanged figures at the end show that they were
    // rolled back.
    QTest::newRow("third line short") << QList<TransferLine>{{kP1, 2}, {kP2, 1}, {kP3, 1}} << false
                                      << int(SaveTransfer::StockShort);
    QTest::newRow("above the stock") << QList<TransferLine>{{kP1, 10.5}} << false << int(SaveTransfer::StockShort);
    // A quantity of 0 takes nothing away, yet the product must have a row in the source warehouse.
    QTest::newRow("no source row, even for 0")
        << QList<TransferLine>{{QStringLiteral("P9"), 0}} << false << int(SaveTransfer::StockShort);
    QTest::newRow("number taken") << QList<TransferLine>{{kP1, 1}} << true << int(SaveTransfer::NumberTaken);
}

void TstTransferStore::refusedSaveLeavesNoTrace()
{
    QFETCH(QList<TransferLine>, lines);
    QFETCH(bool, numberTaken);
    QFETCH(int, expected);
    if (numberTaken)
        m_set->exec(QStringLiteral("INSERT INTO Inv_YkFile (fileid) VALUES ('Y26030001')"));
    // Taken after the optional insert, since in the case of the taken number one header is there
    // before the save and must still be the only one.
    const qint64 headers = count(QStringLiteral("Inv_YkFile"));

    QCOMPARE(int(saveTransfer(m_set->connString(), header(), lines)), expected);

    QCOMPARE(count(QStringLiteral("Inv_YkFile")), headers);
    QCOMPARE(count(QStringLiteral("Inv_YkDetail")), 0);
    QCOMPARE(qty(m_main, kP1).toDouble(), 10.0);
    QCOMPARE(qty(m_main, kP2).toDouble(), 4.0);
    QCOMPARE(qty(m_branch, kP1).toDouble(), 3.0);
    QVERIFY(qty(m_branch, kP2).isNull());
}

// Both transfers want all 4 units of P2 but have different numbers, so the loser must fail on
// stock and not on its number. Which thread wins is left open; the checks count one of each
// result.
void TstTransferStore::twoDesksMovingTheLastUnits()
{
    SaveTransfer first = SaveTransfer::Saved;
    SaveTransfer second = SaveTransfer::Saved;
    const QString conn = m_set->connString();
    const TransferHeader a = header(QStringLiteral("Y26030001"));
    const TransferHeader b = header(QStringLiteral("Y26030002"));
    std::thread one([&] { first = saveTransfer(conn, a, {{kP2, 4}}); });
    std::thread two([&] { second = saveTransfer(conn, b, {{kP2, 4}}); });
    // Both threads write their result through a reference to a local, so they must be joined
    // before the results are read and before the function ends.
    one.join();
    two.join();

    QCOMPARE(QList<SaveTransfer>({first, second}).count(SaveTransfer::Saved), 1);
    QCOMPARE(QList<SaveTransfer>({first, second}).count(SaveTransfer::StockShort), 1);
    QCOMPARE(qty(m_main, kP2).toDouble(), 0.0);
    QCOMPARE(qty(m_branch, kP2).toDouble(), 4.0);
    QCOMPARE(count(QStringLiteral("Inv_YkFile")), 1);
}

void TstTransferStore::listSpansPeriods()
{
    QCOMPARE(saveTransfer(m_set->connString(), header(QStringLiteral("Y26020001")), {{kP1, 1}}), SaveTransfer::Saved);
    // The lines go in as P2, P1 and come back as P1, P2 because of the ORDER BY. This number also
    // has another form than nextTransferCode() gives: saving and listing do not depend on the
    // pattern.
    QCOMPARE(saveTransfer(m_set->connString(), header(QStringLiteral("YK260315001")), {{kP2, 2}, {kP1, 1}}),
             SaveTransfer::Saved);

    Db db(m_set->connString());
    QSqlQuery q = db.query();
    QVERIFY(q.exec(QStringLiteral("SELECT fileid, outdept, indept, man, pctime, Prdcode, PrdName, guige, unit, qty "
                                  "FROM Inv_YK_Search ORDER BY fileid, Prdcode")));
    QStringList rows;
    while (q.next()) {
        QStringList fields;
        // The bound of 10 matches the columns of the SELECT; a column added there needs a higher
        // bound and longer expected rows.
        for (int c = 0; c < 10; ++c)
            fields << q.value(c).toString();
        rows << fields.join(QLatin1Char('|'));
    }
    QCOMPARE(rows, QStringList({"Y26020001|01|02|张三|2026-03-20|P1|螺丝|M6|盒|1",
                                "YK260315001|01|02|张三|2026-03-20|P1|螺丝|M6|盒|1",
                                "YK260315001|01|02|张三|2026-03-20|P2|垫片|D8|袋|2"}));
}

QTEST_GUILESS_MAIN(TstTransferStore)
#include "tst_transfer_store.moc"
