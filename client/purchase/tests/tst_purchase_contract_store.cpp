/*
 * Runs the purchase contract store, and the numbering, product, party and list queries it works
 * with, against real database tables. Qt Test calls init and cleanup around each test function,
 * and around each row of a data-driven one, so the account set in m_set starts afresh and no
 * contract number or row carries over. A typical test saves through savePurchaseContract, then
 * reads the tables back with plain SQL through m_set or through the loading functions. Document
 * codes and line arithmetic are checked as pure text functions. Since rows are isolated, numbers
 * and codes can be written as literals, and the tests may run in any order.
 */
#include <QTest>

#include "client/purchase/contract_lines.h"
#include "client/document/document_numbering.h"
#include "client/document/party_tree_store.h"
#include "client/document/product_lookup_store.h"
#include "client/purchase/purchase_contract_store.h"
#include "client/query/search_store.h"
#include "client/query/toolbar_list_store.h"
#include "platform/db/db.h"
#include "platform/text/format.h"
#include "schema/testing/testaccountset.h"

#include <atomic>
#include <memory>
#include <thread>

using namespace purchase;

namespace {

// The defaults give contract P24030001. Only numid, iyear, iperiod and purCode follow the
// arguments; pctime stays 2024-03-15 even for period 4. sub and runfee are fixed too and don't
// match the totals of sampleLines, which the store accepts, so a test that checks amounts must set
// both itself.
ContractHeader sampleHeader(qint64 numid = 1, int year = 2024, int period = 3)
{
    ContractHeader h;
    h.iyear = year;
    h.iperiod = period;
    h.numid = numid;
    // Built from the same year, period and number as the header, so literals elsewhere, such as
    // P24030004 for number 4, can be used to void the contract or to name it in a receipt.
    h.purCode = document::documentCode(QStringLiteral("P"), year, period, numid);
    h.vencherId = QStringLiteral("V01010001");
    h.tUserName = QStringLiteral("张三");
    h.pctime = QStringLiteral("2024-03-15");
    h.venderseller = QStringLiteral("李四");
    h.buyseller = QStringLiteral("王五");
    h.runfee = 10;
    h.sub = 300;
    h.remark = QStringLiteral("first order");
    h.rate = 17;
    return h;
}

// Lines are A0001, A0002 and so on, with quantity 1 and both price and amount 10 × i: three lines
// come to 10, 20 and 30. Codes differ within one contract, which saving needs, because a repeated
// product makes it fail. The products have no master rows, and saving doesn't require them. The
// last value, the freight share, is 0.
QList<ContractLine> sampleLines(int n)
{
    QList<ContractLine> lines;
    for (int i = 1; i <= n; ++i)
        lines.append({QStringLiteral("A000%1").arg(i), 10.0 * i, 1, 10.0 * i, 0});
    return lines;
}

} // namespace

// Each slot named with the suffix _data fills the table for the slot of the same name without it,
// so the two must be renamed together and their column names and types must agree with the QFETCH
// calls.
class TstPurchaseContractStore : public QObject {
    Q_OBJECT
private slots:
    void init();
    // Qt Test also calls this after a failed check, so the account set is released even when a
    // test returns early.
    void cleanup() { m_set.reset(); }

    void documentCodes_data();
    void documentCodes();
    void numbering();

    void lineArithmetic_data();
    void lineArithmetic();
    void savesWorkedCases_data();
    void savesWorkedCases();
    void textsRoundTrip_data();
    void textsRoundTrip();
    void duplicateNumberRefused();
    void concurrentSavesOfOneNumber();
    void failingThirdLineLeavesNothing();

    void voidContract();
    void voidRefusedWhileAReceiptNamesIt_data();
    void voidRefusedWhileAReceiptNamesIt();

    void loadByNumberAndCode();
    void listIncludesVoidAndKeepsThePeriod();
    void productLookupByMnemonic_data();
    void productLookupByMnemonic();

    void partyTreeByProvinceAndCity();

private:
    void insertVendor(const QString &code, const QString &name, const QString &province, const QString &city);
    // Created by init and destroyed by cleanup. Held through a pointer so that each row can
    // replace the whole account set; test bodies may use it without a null check because init runs
    // first.
    std::unique_ptr<TestAccountSet> m_set;
};

void TstPurchaseContractStore::init()
{
    m_set = std::make_unique<TestAccountSet>();
}

// The short name goes to SXName and the full name is the short one with 公司 added, so 华东 is stored
// as 华东公司. Tests can therefore tell which of the two names a query returned.
void TstPurchaseContractStore::insertVendor(const QString &code, const QString &name, const QString &province,
                                            const QString &city)
{
    m_set->exec(QStringLiteral("INSERT INTO B_VercherDetail (VencherID, VencherName, SXName, ProviceName, CityName) "
                               "VALUES (?, ?, ?, ?, ?)"),
                {code, name + QStringLiteral("公司"), name, province, city});
}

// The code is the letter, two digits of the year, two of the period and the number padded to at
// least four digits. 2024, 11 and 12 give P24110012. The padding is a minimum and not a limit:
// 10000 keeps its five digits and makes the code one character longer.
void TstPurchaseContractStore::documentCodes_data()
{
    QTest::addColumn<QString>("letter");
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("period");
    QTest::addColumn<qint64>("numid");
    QTest::addColumn<QString>("code");
    QTest::newRow("first of March 2024") << "P" << 2024 << 3 << qint64(1) << "P24030001";
    QTest::newRow("period 11") << "P" << 2024 << 11 << qint64(12) << "P24110012";
    QTest::newRow("five digits") << "P" << 2024 << 11 << qint64(10000) << "P241110000";
    QTest::newRow("receipt letter") << "D" << 2026 << 3 << qint64(12) << "D26030012";
}

void TstPurchaseContractStore::documentCodes()
{
    QFETCH(QString, letter);
    QFETCH(int, year);
    QFETCH(int, period);
    QFETCH(qint64, numid);
    QFETCH(QString, code);
    QCOMPARE(document::documentCode(letter, year, period, numid), code);
}

// The next number is one above the highest used in that year and period, or 1 when there is none.
// With 1 and 7 saved the answer is 8, so the gap from 2 to 6 is not filled.
void TstPurchaseContractStore::numbering()
{
    const QString cs = m_set->connString();
    QCOMPARE(document::nextDocumentNumber(cs, document::NumberedDocument::PurchaseContract, 2024, 3), qint64(1));
    QCOMPARE(savePurchaseContract(cs, sampleHeader(1), sampleLines(1)), SaveContract::Saved);
    QCOMPARE(savePurchaseContract(cs, sampleHeader(7), sampleLines(1)), SaveContract::Saved);
    QCOMPARE(voidPurchaseContract(cs, 2024, 3, 7, document::documentCode(QStringLiteral("P"), 2024, 3, 7)),
             VoidContract::Voided);
    // A void contract keeps its number: it is never given again.
    QCOMPARE(document::nextDocumentNumber(cs, document::NumberedDocument::PurchaseContract, 2024, 3), qint64(8));
    // Another period, and the same period of another year, each count from 1, so both values must
    // take part in the lookup.
    QCOMPARE(document::nextDocumentNumber(cs, document::NumberedDocument::PurchaseContract, 2024, 4), qint64(1));
    QCOMPARE(document::nextDocumentNumber(cs, document::NumberedDocument::PurchaseContract, 2023, 3), qint64(1));
}

// Each row gives the typed texts, the cells they turn into, and the amount as worked out after
// editing the price and after editing the quantity. The two amounts are equal in value but can
// differ in text.
void TstPurchaseContractStore::lineArithmetic_data()
{
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<QString>("priceCell");
    QTest::addColumn<QString>("quantityCell");
    QTest::addColumn<QString>("amountByPrice");
    QTest::addColumn<QString>("amountByQuantity");
    QTest::newRow("12.5 x 3") << "12.5"
                              << "3"
                              << "12.5000"
                              << "3"
                              << "37.50"
                              << "37.50";
    // 12.5 × 1000 is the case that separates the two functions: after a price edit the amount
    // reads 12500.00, after a quantity edit 12,500.00. Amounts below a thousand look the same
    // either way. Code that reads an amount cell back must therefore accept the comma.
    QTest::newRow("12.5 x 1000 groups thousands") << "12.5"
                                                  << "1000"
                                                  << "12.5000"
                                                  << "1000"
                                                  << "12500.00"
                                                  << "12,500.00";
    QTest::newRow("no number reads 0") << "abc"
                                       << "x"
                                       << "0.0000"
                                       << "0"
                                       << "0.00"
                                       << "0.00";
    // Reading stops at the first character that can't belong to the number, so 8元 and 2.5kg become
    // 8 and 2.5, and the amount is 20.00. Text with no leading number counts as 0 and is not
    // refused.
    QTest::newRow("leading number") << "8元"
                                    << "2.5kg"
                                    << "8.0000"
                                    << "2.5"
                                    << "20.00"
                                    << "20.00";
    QTest::newRow("negative quantity") << "10"
                                       << "-3"
                                       << "10.0000"
                                       << "-3"
                                       << "-30.00"
                                       << "-30.00";
}

void TstPurchaseContractStore::lineArithmetic()
{
    QFETCH(QString, price);
    QFETCH(QString, quantity);
    QFETCH(QString, priceCell);
    QFETCH(QString, quantityCell);
    QFETCH(QString, amountByPrice);
    QFETCH(QString, amountByQuantity);
    QCOMPARE(typedPriceText(price), priceCell);
    QCOMPARE(typedQuantityText(quantity), quantityCell);
    // The amounts are computed from the expected cell texts and not from the typed ones, as the
    // cells already hold formatted values. This also keeps a formatting failure apart from an
    // arithmetic one.
    QCOMPARE(amountAfterPrice(priceCell, quantityCell), amountByPrice);
    QCOMPARE(amountAfterQuantity(priceCell, quantityCell), amountByQuantity);
}

void TstPurchaseContractStore::savesWorkedCases_data()
{
    QTest::addColumn<QStringList>("amounts");
    QTest::addColumn<QString>("freight");
    QTest::addColumn<QString>("total");
    QTest::addColumn<QStringList>("shares");
    QTest::newRow("100 and 200, freight 10") << QStringList{"100.00", "200.00"} << "10"
                                             << "300.00" << QStringList{"3.33", "6.67"};
    // Each share is rounded by itself, so three times 3.33 makes 9.99 and the remaining 0.01 is
    // not moved to a line. The sum of the shares may differ from the freight in the header.
    QTest::newRow("three of 100, freight 10") << QStringList{"100.00", "100.00", "100.00"} << "10"
                                              << "300.00" << QStringList{"3.33", "3.33", "3.33"};
    // Grouping commas must be understood in both the amounts and the freight: 1,000 × 1,000 /
    // 4,000 gives 250.00, and 1,000 × 3,000 / 4,000 gives 750.00.
    QTest::newRow("grouped amounts") << QStringList{"1,000.00", "3,000.00"} << "1,000"
                                     << "4,000.00" << QStringList{"250.00", "750.00"};
}

// Follows one contract from cell texts to stored numbers: the total comes first because each share
// is divided by it, then the shares and lines are built, saved and read back by the id that the
// save returns.
void TstPurchaseContractStore::savesWorkedCases()
{
    QFETCH(QStringList, amounts);
    QFETCH(QString, freight);
    QFETCH(QString, total);
    QFETCH(QStringList, shares);

    const double sum = linesTotal(amounts);
    QCOMPARE(Format(sum, QStringLiteral("#,##0.00")), total);
    QList<ContractLine> lines;
    for (int i = 0; i < amounts.size(); ++i) {
        const std::optional<QString> share = freightShareText(freight, amounts[i], sum);
        // QVERIFY returns from the test on failure, so the dereference in the next check is
        // reached only when a share exists.
        QVERIFY(share);
        QCOMPARE(*share, shares[i]);
        // Quantity 1 lets the amount serve as the price as well, which keeps price × quantity
        // equal to the amount in each line.
        lines.append({QStringLiteral("A000%1").arg(i + 1), *strictNumber(amounts[i]), 1, *strictNumber(amounts[i]),
                      *strictNumber(*share)});
    }
    ContractHeader h = sampleHeader();
    h.sub = sum;
    h.runfee = *strictNumber(freight);
    qint64 id = 0;
    QCOMPARE(savePurchaseContract(m_set->connString(), h, lines, &id), SaveContract::Saved);
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT sub FROM Proc_OrderFile WHERE id = ?"), {id}).toDouble(), sum);
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT Runfee FROM Proc_OrderFile WHERE id = ?"), {id}).toDouble(),
             h.runfee);
    // A newly saved contract is marked "Y" here, while its lines start with invFlag "N". The two
    // marks are independent: voiding changes the first and leaves the second.
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT flag FROM Proc_OrderFile WHERE id = ?"), {id}).toString(), "Y");
    for (int i = 0; i < lines.size(); ++i) {
        // The contract id and product code together pick out a single line, since a product can
        // occur only once in a contract.
        const QVariantList key{id, lines[i].prdCode};
        QCOMPARE(
            m_set->scalar(QStringLiteral("SELECT runfee FROM Proc_OrderDetail WHERE Fileid = ? AND PrdCode = ?"), key)
                .toDouble(),
            *strictNumber(shares[i]));
        QCOMPARE(
            m_set->scalar(QStringLiteral("SELECT invFlag FROM Proc_OrderDetail WHERE Fileid = ? AND PrdCode = ?"), key)
                .toString(),
            "N");
    }
}

// Texts that would change the statement if they were joined into the SQL, plus one outside ASCII.
// They must come back character for character.
void TstPurchaseContractStore::textsRoundTrip_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("plain") << QStringLiteral("first order");
    QTest::newRow("quote and dash") << QStringLiteral("O'Brien -- 1 or 1=1");
    QTest::newRow("statement") << QStringLiteral("x'); DROP TABLE Proc_OrderFile; --");
    QTest::newRow("chinese") << QStringLiteral("北京分公司");
}

void TstPurchaseContractStore::textsRoundTrip()
{
    QFETCH(QString, text);
    ContractHeader h = sampleHeader();
    h.remark = text;
    h.buyseller = text;
    // No vendor has this code, yet the save is expected to succeed: the vendor code is stored as
    // given and not checked against the vendor table.
    h.vencherId = text;
    qint64 id = 0;
    QCOMPARE(savePurchaseContract(m_set->connString(), h, sampleLines(2), &id), SaveContract::Saved);
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT remark FROM Proc_OrderFile WHERE id = ?"), {id}).toString(), text);
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT buyseller FROM Proc_OrderFile WHERE id = ?"), {id}).toString(), text);
    // Besides the texts, both lines must be there, so the header and detail tables still exist and
    // were filled normally.
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT count(*) FROM Proc_OrderDetail WHERE Fileid = ?"), {id}).toInt(), 2);
}

// The refused save differs from the first in its remark and has two lines instead of one. Counts
// that stay at one header and one line show that the second attempt neither added nor replaced
// anything. A taken number is reported as a result value and not as an exception.
void TstPurchaseContractStore::duplicateNumberRefused()
{
    const QString cs = m_set->connString();
    QCOMPARE(savePurchaseContract(cs, sampleHeader(3), sampleLines(1)), SaveContract::Saved);
    ContractHeader again = sampleHeader(3);
    again.remark = QStringLiteral("second");
    QCOMPARE(savePurchaseContract(cs, again, sampleLines(2)), SaveContract::DuplicateNumber);
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT count(*) FROM Proc_OrderFile")).toInt(), 1);
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT count(*) FROM Proc_OrderDetail")).toInt(), 1);
    // The same number in another period is another contract.
    QCOMPARE(savePurchaseContract(cs, sampleHeader(3, 2024, 4), sampleLines(1)), SaveContract::Saved);
}

// Two threads save the same number at once, and exactly one must win; the other gets an ordinary
// result and not a DbError. Five rounds with a new number each give the overlap several chances to
// occur. Which thread wins is left open.
void TstPurchaseContractStore::concurrentSavesOfOneNumber()
{
    const QString cs = m_set->connString();
    for (qint64 numid = 1; numid <= 5; ++numid) {
        std::atomic<int> ready{0};
        // Both start as Saved, so a thread that throws would look like a winner. That is why the
        // errors are checked before the results are counted.
        SaveContract results[2] = {SaveContract::Saved, SaveContract::Saved};
        QString errors[2];
        // Runs on the worker threads and captures the round's locals by reference, so both threads
        // must be joined before the round ends. Outcomes are only recorded here: a check macro
        // would merely return from the lambda, and an exception leaving a thread would end the
        // process.
        auto save = [&](int who) {
            ++ready;
            // Holds each thread until the other has started too; otherwise the first save could be
            // finished before the second begins, and the test would only repeat the plain
            // duplicate case.
            while (ready.load() < 2)
                std::this_thread::yield();
            try {
                ContractHeader h = sampleHeader(numid);
                h.remark = QStringLiteral("clerk %1").arg(who);
                results[who] = savePurchaseContract(cs, h, sampleLines(3));
            } catch (const DbError &e) {
                errors[who] = e.description();
            }
        };
        std::thread a(save, 0);
        std::thread b(save, 1);
        // Joining also makes the workers' writes to results and errors visible here, so the arrays
        // need no lock. Each thread writes only its own element.
        a.join();
        b.join();
        QVERIFY2(errors[0].isEmpty() && errors[1].isEmpty(), qPrintable(errors[0] + errors[1]));
        QCOMPARE(int(results[0] == SaveContract::Saved) + int(results[1] == SaveContract::Saved), 1);
        QCOMPARE(m_set->scalar(QStringLiteral("SELECT count(*) FROM Proc_OrderFile WHERE numid = ?"), {numid}).toInt(),
                 1);
        // Exactly three lines means the winner's lines are complete and none of the loser's were
        // attached to the same contract.
        QCOMPARE(m_set
                     ->scalar(QStringLiteral("SELECT count(*) FROM Proc_OrderDetail d JOIN Proc_OrderFile f "
                                             "ON f.id = d.Fileid WHERE f.numid = ?"),
                              {numid})
                     .toInt(),
                 3);
    }
}

// A contract is saved as a whole or not at all. The third line repeats the first product, since
// trailing blanks don't make a code different, and the save throws. Neither the header nor the two
// valid lines may remain, and number 1 must be usable again at once.
void TstPurchaseContractStore::failingThirdLineLeavesNothing()
{
    QList<ContractLine> lines = sampleLines(3);
    lines[2].prdCode = lines[0].prdCode + QStringLiteral("  "); // the same product once trimmed
    QVERIFY_THROWS_EXCEPTION(DbError, savePurchaseContract(m_set->connString(), sampleHeader(), lines));
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT count(*) FROM Proc_OrderFile")).toInt(), 0);
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT count(*) FROM Proc_OrderDetail")).toInt(), 0);
    // The number is still free afterwards.
    QCOMPARE(savePurchaseContract(m_set->connString(), sampleHeader(), sampleLines(3)), SaveContract::Saved);
}

// Contract number 2 exists in periods 3 and 4, so a void that looked at the number alone would hit
// both.
void TstPurchaseContractStore::voidContract()
{
    const QString cs = m_set->connString();
    qint64 id = 0;
    QCOMPARE(savePurchaseContract(cs, sampleHeader(2), sampleLines(2), &id), SaveContract::Saved);
    QCOMPARE(savePurchaseContract(cs, sampleHeader(2, 2024, 4), sampleLines(1)), SaveContract::Saved);
    QCOMPARE(voidPurchaseContract(cs, 2024, 3, 2, QStringLiteral("P24030002")), VoidContract::Voided);
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT flag FROM Proc_OrderFile WHERE id = ?"), {id}).toString(), "N");
    // Only that period's contract, and the lines keep their completion mark.
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT count(*) FROM Proc_OrderFile WHERE flag = 'Y'")).toInt(), 1);
    // Two lines of the voided contract plus one of the other make three.
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT count(*) FROM Proc_OrderDetail WHERE invFlag = 'N'")).toInt(), 3);
    // A number never saved changes nothing.
    QCOMPARE(voidPurchaseContract(cs, 2024, 3, 99, QStringLiteral("P24030099")), VoidContract::Voided);
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT count(*) FROM Proc_OrderFile WHERE flag = 'Y'")).toInt(), 1);
}

// What blocks the void is the contract code stored in a receipt. A void receipt blocks it just as
// a valid one does, and so does a receipt booked in period 5 for a contract of period 3, so
// neither flag nor period may narrow the search.
void TstPurchaseContractStore::voidRefusedWhileAReceiptNamesIt_data()
{
    QTest::addColumn<QString>("receiptFlag");
    QTest::addColumn<int>("receiptPeriod");
    QTest::newRow("valid receipt") << "Y" << 3;
    QTest::newRow("void receipt") << "N" << 3;
    QTest::newRow("receipt of another period") << "Y" << 5;
}

void TstPurchaseContractStore::voidRefusedWhileAReceiptNamesIt()
{
    QFETCH(QString, receiptFlag);
    QFETCH(int, receiptPeriod);
    const QString cs = m_set->connString();
    QCOMPARE(savePurchaseContract(cs, sampleHeader(4), sampleLines(1)), SaveContract::Saved);
    // The receipt is inserted by hand, and PurCode is its only link to the contract: P24030004 is
    // the code sampleHeader builds for number 4.
    m_set->exec(QStringLiteral(
                    "INSERT INTO Inv_InFile (iyear, iperiod, numid, INVID, PurCode, flag) VALUES (?, ?, ?, ?, ?, ?)"),
                {2024, receiptPeriod, 1, QStringLiteral("D24030001"), QStringLiteral("P24030004"), receiptFlag});
    QCOMPARE(voidPurchaseContract(cs, 2024, 3, 4, QStringLiteral("P24030004")), VoidContract::NamedByReceipt);
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT flag FROM Proc_OrderFile WHERE numid = 4")).toString(), "Y");
}

void TstPurchaseContractStore::loadByNumberAndCode()
{
    const QString cs = m_set->connString();
    // The code must equal the vencherId of sampleHeader, as the vendor name in the loaded contract
    // is found through it.
    insertVendor(QStringLiteral("V01010001"), QStringLiteral("华东"), QStringLiteral("上海"), QStringLiteral("上海"));
    m_set->exec(
        QStringLiteral("INSERT INTO B_PrdFile (PrdCode, PrdName, guige, unit) VALUES ('A0002', '螺丝', 'M6', '盒')"));
    ContractHeader h = sampleHeader(5);
    // A0002 is deliberately entered before A0001, so loading in product code order would fail the
    // checks below. Only A0002 has a product row.
    QList<ContractLine> lines = {{QStringLiteral("A0002"), 12.5, 3, 37.5, 3.33},
                                 {QStringLiteral("A0001"), 2, 4, 8, 6.67}};
    QCOMPARE(savePurchaseContract(cs, h, lines), SaveContract::Saved);

    std::optional<LoadedContract> c = loadContractByNumber(cs, 2024, 3, 5);
    QVERIFY(c);
    QCOMPARE(c->purCode, QStringLiteral("P24030005"));
    QCOMPARE(c->vencherName, QStringLiteral("华东公司"));
    // Loaded numbers are texts without padding: the rate reads 17 and the price 12.5, not 12.5000
    // as in an edited price cell.
    QCOMPARE(c->rate, QStringLiteral("17"));
    QCOMPARE(c->flag, QStringLiteral("Y"));
    QCOMPARE(c->lines.size(), 2);
    // Lines in the order entered; a product without a master row shows empty texts.
    QCOMPARE(c->lines[0].prdCode, QStringLiteral("A0002"));
    QCOMPARE(c->lines[0].prdName, QStringLiteral("螺丝"));
    QCOMPARE(c->lines[0].price, QStringLiteral("12.5"));
    QCOMPARE(c->lines[0].runfee, QStringLiteral("3.33"));
    QCOMPARE(c->lines[1].prdName, QString());

    // Number 5 exists only in period 3, and number 6 not at all. Both lookups give an empty
    // optional, so a missing contract is a normal answer and not an error.
    QVERIFY(!loadContractByNumber(cs, 2024, 4, 5));
    QVERIFY(!loadContractByNumber(cs, 2024, 3, 6));
    std::optional<LoadedContract> byCode = loadContractByCode(cs, QStringLiteral("P24030005"));
    QVERIFY(byCode);
    QCOMPARE(byCode->id, c->id);
    // The whole text is compared as one code, so it matches nothing even though a contract exists.
    QVERIFY(!loadContractByCode(cs, QStringLiteral("' OR '1'='1")));
}

// The list has one row for each contract line, not for each contract. Period 3 yields two rows for
// number 1 and one for the void number 2, three in all.
void TstPurchaseContractStore::listIncludesVoidAndKeepsThePeriod()
{
    const QString cs = m_set->connString();
    QCOMPARE(savePurchaseContract(cs, sampleHeader(1), sampleLines(2)), SaveContract::Saved);
    QCOMPARE(savePurchaseContract(cs, sampleHeader(2), sampleLines(1)), SaveContract::Saved);
    QCOMPARE(savePurchaseContract(cs, sampleHeader(1, 2024, 4), sampleLines(3)), SaveContract::Saved);
    QCOMPARE(voidPurchaseContract(cs, 2024, 3, 2, QStringLiteral("P24030002")), VoidContract::Voided);

    // The contract's list as the frame runs it: an OR inside the condition must not reach past the
    // period filter, and void contracts are listed.
    const QString listSelect = query::toolbarListSelect(QStringLiteral("FrmPurOrder"));
    // Asks for number 1 or number 2. Number 1 also exists in period 4 with three lines, so if that
    // half of the condition escaped the period filter, six rows would come back instead of three.
    query::SearchCondition where;
    where.append({query::SearchJoin::And,
                  QStringLiteral("VW_Pur_Detail.numid"),
                  query::SearchFieldKind::Plain,
                  query::SearchRelation::Equal,
                  QStringLiteral("1"),
                  {}});
    where.append({query::SearchJoin::Or,
                  QStringLiteral("VW_Pur_Detail.numid"),
                  query::SearchFieldKind::Plain,
                  query::SearchRelation::Equal,
                  QStringLiteral("2"),
                  {}});
    // The true beside the sort column gives descending order: number 2 is expected in the first
    // row and number 1 in the last.
    const QList<QVariantList> rows = query::runListQuery(
        cs, query::listQuerySql(listSelect, where, true, 2024, 3, {QStringLiteral("VW_Pur_Detail.numid"), true}));
    QCOMPARE(rows.size(), 3);
    QCOMPARE(rows[0].size(), 12);
    QCOMPARE(rows[0][0].toInt(), 2);
    QCOMPARE(rows[0][2].toString(), QStringLiteral("P24030002"));
    QCOMPARE(rows[2][0].toInt(), 1);
}

// The typed text is looked for anywhere in FZCode, ignoring case, so ZT finds both ZTLS and DZT.
// The expected codes are compared in order.
void TstPurchaseContractStore::productLookupByMnemonic_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("codes");
    QTest::newRow("anywhere in the code") << "ZT" << QStringList{"A0001", "A0003"};
    QTest::newRow("lower case") << "zt" << QStringList{"A0001", "A0003"};
    // Were the percent sign a wildcard, Z% would match each code containing a Z and return A0001
    // and A0003 as well; taken literally it finds only Z%B.
    QTest::newRow("percent is a character") << "Z%" << QStringList{"A0004"};
    QTest::newRow("quote is a character") << "Z'" << QStringList{};
    QTest::newRow("no match") << "Q" << QStringList{};
}

void TstPurchaseContractStore::productLookupByMnemonic()
{
    QFETCH(QString, text);
    QFETCH(QStringList, codes);
    const QString insert =
        QStringLiteral("INSERT INTO B_PrdFile (PrdCode, PrdName, FZCode, guige, unit) VALUES (?, ?, ?, ?, ?)");
    // The name is stored with a trailing blank so that the check at the end can show that the
    // lookup returns it trimmed.
    m_set->exec(insert, {QStringLiteral("A0001"), QStringLiteral("中天螺丝 "), QStringLiteral("ZTLS"),
                         QStringLiteral("M6"), QStringLiteral("盒")});
    m_set->exec(insert, {QStringLiteral("A0002"), QStringLiteral("螺母"), QStringLiteral("LM"), QString(), QString()});
    m_set->exec(insert,
                {QStringLiteral("A0003"), QStringLiteral("大中天"), QStringLiteral("DZT"), QString(), QString()});
    m_set->exec(insert, {QStringLiteral("A0004"), QStringLiteral("百分"), QStringLiteral("Z%B"), QString(), QString()});
    QStringList found;
    const QList<document::ProductMatch> matches = document::productsByMnemonic(m_set->connString(), text);
    for (const document::ProductMatch &m : matches)
        found.append(m.prdCode);
    QCOMPARE(found, codes);
    // Applies only to the rows that find A0001; the others have no such first match, and reading
    // matches[0] from an empty list would be out of range.
    if (!matches.isEmpty() && matches[0].prdCode == QLatin1String("A0001")) {
        QCOMPARE(matches[0].prdName, QStringLiteral("中天螺丝"));
        QCOMPARE(matches[0].guige, QStringLiteral("M6"));
    }
}

// Walks the tree one level at a time: provinces, then the cities of one province, then the vendors
// of one city. An account set without vendors gives an empty list of provinces.
void TstPurchaseContractStore::partyTreeByProvinceAndCity()
{
    const QString cs = m_set->connString();
    QVERIFY(document::partyProvinces(cs, masterdata::PartyKind::Vendor).isEmpty());
    // This city has a trailing blank and the next vendor's has none. They must form one city node,
    // and choosing it must find both vendors. 朝阳 also occurs under 辽宁, so a city name alone
    // doesn't identify a node.
    insertVendor(QStringLiteral("V11010001"), QStringLiteral("京朝"), QStringLiteral("北京"), QStringLiteral("朝阳 "));
    insertVendor(QStringLiteral("V11010002"), QStringLiteral("京朝二"), QStringLiteral("北京"), QStringLiteral("朝阳"));
    insertVendor(QStringLiteral("V21130001"), QStringLiteral("辽朝"), QStringLiteral("辽宁"), QStringLiteral("朝阳"));
    insertVendor(QStringLiteral("V21010001"), QStringLiteral("沈"), QStringLiteral("辽宁"), QStringLiteral("沈阳"));
    insertVendor(QStringLiteral("V31010001"), QStringLiteral("O'Neil"), QStringLiteral("上'海"),
                 QStringLiteral("浦'东"));

    // Provinces come back once each and sorted, not in the order of insertion. The extra
    // parentheses are needed because the preprocessor would otherwise split the braced list at its
    // commas into more macro arguments.
    QCOMPARE(document::partyProvinces(cs, masterdata::PartyKind::Vendor), (QStringList{"上'海", "北京", "辽宁"}));
    QCOMPARE(document::partyCities(cs, masterdata::PartyKind::Vendor, QStringLiteral("北京")), QStringList{"朝阳"});
    QCOMPARE(document::partyCities(cs, masterdata::PartyKind::Vendor, QStringLiteral("辽宁")),
             (QStringList{"朝阳", "沈阳"}));

    const QList<document::PartyEntry> beijing =
        document::partiesOfCity(cs, masterdata::PartyKind::Vendor, QStringLiteral("北京"), QStringLiteral("朝阳"));
    QCOMPARE(beijing.size(), 2);
    QCOMPARE(beijing[0].code, QStringLiteral("V11010001"));
    QCOMPARE(beijing[1].shortName, QStringLiteral("京朝二"));
    const QList<document::PartyEntry> liaoning =
        document::partiesOfCity(cs, masterdata::PartyKind::Vendor, QStringLiteral("辽宁"), QStringLiteral("朝阳"));
    // Only the vendor in 辽宁 may appear; a search by city alone would return three.
    QCOMPARE(liaoning.size(), 1);
    QCOMPARE(liaoning[0].code, QStringLiteral("V21130001"));
    // Apostrophes in names are only values.
    QCOMPARE(
        document::partiesOfCity(cs, masterdata::PartyKind::Vendor, QStringLiteral("上'海"), QStringLiteral("浦'东"))
            .size(),
        1);
}

// Supplies main with a core application and no GUI, so no display is needed. The .moc include
// after it is required because the Q_OBJECT class is defined in this source file and not in a
// header.
QTEST_GUILESS_MAIN(TstPurchaseContractStore)
#include "tst_purchase_contract_store.moc"
