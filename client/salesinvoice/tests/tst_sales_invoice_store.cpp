/*
 * Tests the checks made on an entered sales invoice and the way it is stored. The refusal tests
 * start from one valid entry, apply a change and compare what checkSalesInvoice() reports. The
 * storage tests turn an entry into an invoice with invoiceOf(), pass it to saveSalesInvoice() and
 * read header, lines and register state back with plain SQL. Further tests cover the pick lists
 * and the salesperson's name in the invoice view. They share m_set, which is built and seeded
 * again before each test and each data row; the exact row counts they compare rely on that.
 */
#include "client/salesinvoice/invoice_lines.h"
#include "client/salesinvoice/sales_invoice_store.h"
#include "client/salesinvoice/tests/sales_invoice_fixture.h"
#include "platform/db/db.h"

#include <QTest>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

using namespace salesinvoice;

using namespace SalesInvoiceFixture;

// Lets QtTest keep a std::function in a data column. The macro specializes a Qt template, so it
// has to stand at global scope, before the first addColumn or QFETCH with this type.
Q_DECLARE_METATYPE(std::function<void(SalesInvoiceEntry &)>)

namespace {

using Change = std::function<void(SalesInvoiceEntry &)>;

// Makes the database itself refuse a line of the given product, so that a save fails midway
// through its writes. The code is pasted into the trigger text, because a trigger body takes no
// bound parameters; it must therefore contain no quote.
void refuseLineOfProduct(const TestAccountSet &set, const QString &code)
{
    if (set.backend() == Backend::SQLite) {
        // SQLite carries condition and action in the trigger itself; RAISE(ABORT) turns the insert
        // into an error for the caller.
        set.exec(QStringLiteral("CREATE TRIGGER refuse_line BEFORE INSERT ON invoicedetail WHEN NEW.PrdCode = '") +
                 code + QStringLiteral("' BEGIN SELECT RAISE(ABORT, 'line refused'); END"));
        return;
    }
    // PostgreSQL needs a trigger function first. RETURN NEW lets lines of other products through;
    // a BEFORE trigger that returned NULL would silently drop them.
    set.exec(QStringLiteral("CREATE FUNCTION refuse_line() RETURNS trigger AS $$ BEGIN "
                            "IF NEW.PrdCode = '") +
             code +
             QStringLiteral("' THEN RAISE EXCEPTION 'line refused'; END IF; RETURN NEW; END $$ LANGUAGE plpgsql"));
    set.exec(QStringLiteral("CREATE TRIGGER refuse_line BEFORE INSERT ON invoicedetail "
                            "FOR EACH ROW EXECUTE FUNCTION refuse_line()"));
}

} // namespace

// QtTest runs the private slots as tests in the order declared, and a slot ending in _data
// supplies the rows for the test of the same name. init() and cleanup() run around each single row
// as well.
class TstSalesInvoiceStore : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void refusals_data();
    void refusals();
    void storesHeaderLinesAndMarksTheNumber();
    void registerMarks_data();
    void registerMarks();
    void takenNumberWritesNothing();
    void failingThirdLineLeavesNothing();
    void twoDesksSavingOneNumberStoreOne();
    void lists();
    void viewNamesSellerByCode_data();
    void viewNamesSellerByCode();

private:
    // Holds the account set from init() to cleanup(); a test may use it freely but must not keep
    // its connection string beyond its own run.
    std::unique_ptr<TestAccountSet> m_set;
};

void TstSalesInvoiceStore::init()
{
    m_set = std::make_unique<TestAccountSet>();
    seed(*m_set);
}

// QtTest calls this after a failed test too, so a broken run leaves no account set behind for the
// next one.
void TstSalesInvoiceStore::cleanup()
{
    m_set.reset();
}

// Each row holds one change to the valid entry and the full answer expected for it. A row and
// column of -1 mean that the refusal points at no cell. Otherwise the row counts from 1 and the
// column from 0: a fault in e.rows[1][5] is reported as 2, 5.
void TstSalesInvoiceStore::refusals_data()
{
    QTest::addColumn<Change>("change");
    // Enum values travel as int, so neither the data table nor QCOMPARE needs the enum to be known
    // to the meta type system.
    QTest::addColumn<int>("refusal");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    const QString caption = QStringLiteral("销售发票管理");
    // The valid entry has a positive total, so setting the red flag alone is enough for the
    // refusal.
    QTest::newRow("red with a total above 0")
        << Change([](SalesInvoiceEntry &e) { e.red = true; }) << int(InvoiceRefusal::NotRed)
        << "您输入的不是红票请检查输入是否正确!" << caption << -1 << -1;
    // The total is negative here as a red invoice needs, which leaves the freight of 3 as the only
    // cause.
    QTest::newRow("red with freight") << Change([](SalesInvoiceEntry &e) {
        e.red = true;
        e.total = QStringLiteral("-5.00");
        e.freight = QStringLiteral("3");
    }) << int(InvoiceRefusal::NotRed) << "您输入的不是红票请检查输入是否正确!"
                                      << caption << -1 << -1;
    QTest::newRow("no salesperson") << Change([](SalesInvoiceEntry &e) { e.sellerCode.clear(); })
                                    << int(InvoiceRefusal::NoParties) << "业务员和或客户不正确！" << caption << -1
                                    << -1;
    QTest::newRow("no customer") << Change([](SalesInvoiceEntry &e) { e.customerCode.clear(); })
                                 << int(InvoiceRefusal::NoParties) << "业务员和或客户不正确！" << caption << -1 << -1;
    // Two faults at once: the expected NoNumber shows which check comes first.
    QTest::newRow("empty invoice number") << Change([](SalesInvoiceEntry &e) {
        e.invoiceCode.clear();
        e.rows[0][3].clear(); // the number is asked before any line
    }) << int(InvoiceRefusal::NoNumber) << "请输入发票号码!"
                                          << QString() << -1 << -1;
    // Column 5 is the line amount, and leaving it empty is reported with its cell.
    QTest::newRow("empty cell") << Change([](SalesInvoiceEntry &e) { e.rows[1][5].clear(); })
                                << int(InvoiceRefusal::EmptyCell) << "发票数据不完整,不能保存!" << QString() << 2 << 5;
    // Zero is recognized by value and not by spelling: "0.0" and, in the next row, "0.000000" both
    // count as 0.
    QTest::newRow("quantity 0.0") << Change([](SalesInvoiceEntry &e) { e.rows[1][3] = QStringLiteral("0.0"); })
                                  << int(InvoiceRefusal::ZeroQuantity) << "数量不能为0" << QString() << 2 << 3;
    QTest::newRow("price 0.000000") << Change([](SalesInvoiceEntry &e) { e.rows[0][4] = QStringLiteral("0.000000"); })
                                    << int(InvoiceRefusal::ZeroPrice) << "单价不能为0" << QString() << 1 << 4;
    // Total and freight not above 0 pass the red check; the positive line does not.
    QTest::newRow("red with a positive line") << Change([](SalesInvoiceEntry &e) {
        e.red = true;
        // The lines give -117 and 80, so the total is -37 and passes as red. Only the check of the
        // single lines can then find the positive quantity in row 2.
        e.rows = {line(QStringLiteral("A0001"), -10, 11.7), line(QStringLiteral("A0002"), 1, 80),
                  QStringList(InvoiceColumn::Count, QString())};
        // The header sums are taken from the new rows, so that they agree with the lines and the
        // sign stays the only fault.
        const InvoiceTotals t = SumInvoice(e.rows);
        e.total = t.total;
        e.tax = t.tax;
        e.net = t.net;
    }) << int(InvoiceRefusal::WrongSign) << "发票数据不完整,不能保存!"
                                              << QString() << 2 << 3;
    QTest::newRow("normal with a negative line")
        << Change([](SalesInvoiceEntry &e) { e.rows[1][3] = QStringLiteral("-2"); }) << int(InvoiceRefusal::WrongSign)
        << "发票数据不完整,不能保存!" << QString() << 2 << 3;
    // The last row of the grid is the one still open for entry. Once filled it is checked like the
    // others, here as row 3.
    QTest::newRow("negative line in the entry row")
        << Change([](SalesInvoiceEntry &e) { e.rows.last() = line(QStringLiteral("A0003"), -1, 1); })
        << int(InvoiceRefusal::WrongSign) << "发票数据不完整,不能保存!" << QString() << 3 << 3;
    QTest::newRow("rows 2 and 5 the same") << Change([](SalesInvoiceEntry &e) {
        // The entry row is taken off and put back at the end, so the added lines become rows 3, 4
        // and 5. Row 5 holds "A0002 " with a trailing blank and still counts as the product of row
        // 2. The message names the later row first.
        const QStringList entryRow = e.rows.takeLast();
        e.rows << line(QStringLiteral("A0003"), 1, 1) << line(QStringLiteral("B1"), 1, 1)
               << line(QStringLiteral("A0002 "), 1, 1) << entryRow;
    }) << int(InvoiceRefusal::Duplicate) << "第5行和第2行重复！"
                                           << QString() << -1 << -1;
    // A blank entry row is no line, so an invoice made of it alone is incomplete.
    QTest::newRow("entry row only") << Change([](SalesInvoiceEntry &e) {
        e.rows = {QStringList(InvoiceColumn::Count, QString())};
    }) << int(InvoiceRefusal::Incomplete)
                                    << "请检查业务员，开票人，客户名栏数据是否齐全!" << QString() << -1 << -1;
    QTest::newRow("no address") << Change([](SalesInvoiceEntry &e) { e.address.clear(); })
                                << int(InvoiceRefusal::Incomplete) << "请检查业务员，开票人，客户名栏数据是否齐全!"
                                << QString() << -1 << -1;
    // The document number has to be a whole number above 0; this row and the next try a fraction
    // and zero.
    QTest::newRow("number box 1.5") << Change([](SalesInvoiceEntry &e) { e.numberBox = QStringLiteral("1.5"); })
                                    << int(InvoiceRefusal::Incomplete) << "请检查业务员，开票人，客户名栏数据是否齐全!"
                                    << QString() << -1 << -1;
    QTest::newRow("number box 0") << Change([](SalesInvoiceEntry &e) { e.numberBox = QStringLiteral("0"); })
                                  << int(InvoiceRefusal::Incomplete) << "请检查业务员，开票人，客户名栏数据是否齐全!"
                                  << QString() << -1 << -1;
    // Unlike the freight, the total is not read by its leading number: "12元" is refused although
    // it starts with digits.
    QTest::newRow("total no number") << Change([](SalesInvoiceEntry &e) { e.total = QStringLiteral("12元"); })
                                     << int(InvoiceRefusal::Unreadable) << " 数据输入有错误或网络忙，请梢后..."
                                     << "操作提示" << -1 << -1;
    // Column 8 lies outside the empty cell check. Its blank shows up only when the amounts are
    // read, hence Unreadable and no cell position.
    QTest::newRow("empty amount without tax") << Change([](SalesInvoiceEntry &e) { e.rows[0][8].clear(); })
                                              << int(InvoiceRefusal::Unreadable) << " 数据输入有错误或网络忙，请梢后..."
                                              << "操作提示" << -1 << -1;
    // An empty tax rate is not taken as 0.
    QTest::newRow("empty rate") << Change([](SalesInvoiceEntry &e) { e.taxRate.clear(); })
                                << int(InvoiceRefusal::Unreadable) << " 数据输入有错误或网络忙，请梢后..."
                                << "操作提示" << -1 << -1;
    // The freight is read by its leading number ("30元" is 30), yet within the typed bound.
    for (const char *freight : {"1.7e308", "-1.7e308", "1e400元", "-1e400", "1e13"})
        QTest::addRow("freight %s", freight)
            << Change([freight](SalesInvoiceEntry &e) { e.freight = QString::fromUtf8(freight); })
            << int(InvoiceRefusal::Unreadable) << " 数据输入有错误或网络忙，请梢后..."
            << "操作提示" << -1 << -1;
}

void TstSalesInvoiceStore::refusals()
{
    QFETCH(Change, change);
    QFETCH(int, refusal);
    QFETCH(QString, text);
    QFETCH(QString, title);
    QFETCH(int, row);
    QFETCH(int, column);
    // Each row starts from a new valid entry, so changes never add up between rows.
    SalesInvoiceEntry e = validEntry();
    change(e);
    const InvoiceCheck check = checkSalesInvoice(e, nullptr);
    QCOMPARE(int(check.refusal), refusal);
    QCOMPARE(check.text, text);
    QCOMPARE(check.title, title);
    QCOMPARE(check.row, row);
    QCOMPARE(check.column, column);
}

// Saves one invoice with untidy input and compares what the tables hold with what was entered. It
// then tries the same invoice number again under another document number.
void TstSalesInvoiceStore::storesHeaderLinesAndMarksTheNumber()
{
    SalesInvoiceEntry e = validEntry();
    // The blanks around both codes must be gone in the stored header, and "30元" must arrive as the
    // number 30.
    e.sellerCode = QStringLiteral(" S001 ");
    e.invoiceCode = QStringLiteral("00000001 ");
    e.freight = QStringLiteral("30元");
    qint64 id = 0;
    QCOMPARE(saveSalesInvoice(m_set->connString(), invoiceOf(e), &id), SaveInvoiceResult::Saved);
    QVERIFY(id > 0);
    // In SQL, || yields NULL as soon as one part is NULL. The match therefore also proves that
    // none of these columns was left NULL, CheckMan included, which has to be stored as an empty
    // text.
    QCOMPARE(m_set
                 ->scalar(QStringLiteral("SELECT iyear || '|' || iperiod || '|' || numid || '|' || InvoiceCode || '|' "
                                         "|| sellercode || '|' || cstmid || '|' || pctime || '|' || LRman || '|' || "
                                         "Flag || CHECKflag || '|' || CheckMan FROM InvoiceFile WHERE id = ?"),
                          {id})
                 .toString(),
             QStringLiteral("2024|3|1|00000001|S001|C33010001|2024-03-15|张三|YN|"));
    // Tax holds the rate, 17 percent, while ShuiE holds the tax amount.
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT Tax FROM InvoiceFile WHERE id = ?"), {id}).toDouble(), 17.0);
    // The lines come to 117 and 160, together 277. At 17 percent they split into 100 + 17 and
    // 136.75 + 23.25, which gives the net of 236.75 and the tax of 40.25 checked below. The
    // freight of 30 is kept apart in fee.
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT TotalSub FROM InvoiceFile WHERE id = ?"), {id}).toDouble(), 277.0);
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT ShuiE FROM InvoiceFile WHERE id = ?"), {id}).toDouble(), 40.25);
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT JiaE FROM InvoiceFile WHERE id = ?"), {id}).toDouble(), 236.75);
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT fee FROM InvoiceFile WHERE id = ?"), {id}).toDouble(), 30.0);
    // The entry had three rows; the blank entry row is not stored.
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT count(*) FROM invoicedetail WHERE id = ?"), {id}).toInt(), 2);
    // In the order entered, every value as the grid showed it.
    QCOMPARE(
        m_set->scalar(QStringLiteral("SELECT PrdCode FROM invoicedetail WHERE id = ? ORDER BY lineid LIMIT 1"), {id})
            .toString(),
        QStringLiteral("A0001"));
    // No invoice id is needed here, as the account set holds a single line of this product.
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT sub FROM invoicedetail WHERE PrdCode = 'A0002'")).toDouble(), 160.0);
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT F_JiaE FROM invoicedetail WHERE PrdCode = 'A0002'")).toDouble(),
             136.75);
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT F_ShuiE FROM invoicedetail WHERE PrdCode = 'A0002'")).toDouble(),
             23.25);
    QCOMPARE(registerState(*m_set, QStringLiteral("00000001")), QStringLiteral("已开"));
    // Its neighbour in the register must keep its state: only the number used is marked.
    QCOMPARE(registerState(*m_set, QStringLiteral("00000002")), QStringLiteral("领用"));
    // The register now holds the invoice number as used: under another document number it is refused.
    e.numberBox = QStringLiteral("2");
    QCOMPARE(saveSalesInvoice(m_set->connString(), invoiceOf(e)), SaveInvoiceResult::NumberTaken);
}

// Covers what a save does to the register for each state a number can be in. A normal invoice
// marks a registered number as used and is refused if it is used already. One missing from the
// register is saved and adds no entry. A red invoice neither asks the register nor changes it.
void TstSalesInvoiceStore::registerMarks_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<bool>("red");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("state"); // afterwards
    QTest::newRow("issued number") << "00000002" << false << int(SaveInvoiceResult::Saved) << "已开";
    QTest::newRow("used number") << "00000003" << false << int(SaveInvoiceResult::NumberTaken) << "已开";
    QTest::newRow("registered, not issued") << "00000004" << false << int(SaveInvoiceResult::Saved) << "已开";
    QTest::newRow("not in the register") << "00000099" << false << int(SaveInvoiceResult::Saved) << "";
    QTest::newRow("red leaves the register") << "00000002" << true << int(SaveInvoiceResult::Saved) << "领用";
    QTest::newRow("red on a used number") << "00000003" << true << int(SaveInvoiceResult::Saved) << "已开";
}

void TstSalesInvoiceStore::registerMarks()
{
    QFETCH(QString, number);
    QFETCH(bool, red);
    QFETCH(int, result);
    QFETCH(QString, state);
    SalesInvoiceEntry e = validEntry();
    e.invoiceCode = number;
    if (red) {
        e.red = true;
        // A red invoice needs negative quantities, and its sums are computed again so that header
        // and lines agree.
        e.rows = {line(QStringLiteral("A0001"), -3, 11.7), QStringList(InvoiceColumn::Count, QString())};
        const InvoiceTotals t = SumInvoice(e.rows);
        e.total = t.total;
        e.tax = t.tax;
        e.net = t.net;
    }
    QCOMPARE(int(saveSalesInvoice(m_set->connString(), invoiceOf(e))), result);
    QCOMPARE(registerState(*m_set, number), state);
    // A refused save must leave no header behind, so the expected count is 0 for NumberTaken and 1
    // otherwise.
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT count(*) FROM InvoiceFile")).toInt(),
             result == int(SaveInvoiceResult::Saved) ? 1 : 0);
    // The other group's row of the same number is never touched.
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT 状态 FROM 发票领用 WHERE 发票组 = 'G2'")).toString(),
             QStringLiteral("领用"));
}

void TstSalesInvoiceStore::takenNumberWritesNothing()
{
    QCOMPARE(saveSalesInvoice(m_set->connString(), invoiceOf(validEntry())), SaveInvoiceResult::Saved);
    SalesInvoiceEntry again = validEntry();
    // The invoice number is a free one, so only the repeated document number can cause the
    // refusal.
    again.invoiceCode = QStringLiteral("00000002");
    QCOMPARE(saveSalesInvoice(m_set->connString(), invoiceOf(again)), SaveInvoiceResult::NumberTaken);
    // The refused save must not have used up its invoice number; the April save below still needs
    // it.
    QCOMPARE(registerState(*m_set, QStringLiteral("00000002")), QStringLiteral("领用"));
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT count(*) FROM InvoiceFile")).toInt(), 1);
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT count(*) FROM invoicedetail")).toInt(), 2);
    // The number is per period: March's 1 leaves April's free.
    SalesInvoice april = invoiceOf(again);
    april.iperiod = 4;
    QCOMPARE(saveSalesInvoice(m_set->connString(), april), SaveInvoiceResult::Saved);
}

// Proves that header, lines and register mark stand or fall together: when one line fails, the
// whole save is rolled back and the error reaches the caller as DbError.
void TstSalesInvoiceStore::failingThirdLineLeavesNothing()
{
    refuseLineOfProduct(*m_set, QStringLiteral("A0003"));
    SalesInvoiceEntry e = validEntry();
    // Index 2 lies before the blank entry row. The two valid lines come first, so the failure hits
    // a save that has already written something.
    e.rows.insert(2, line(QStringLiteral("A0003"), 1, 2));
    QVERIFY_THROWS_EXCEPTION(DbError, saveSalesInvoice(m_set->connString(), invoiceOf(e)));
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT count(*) FROM InvoiceFile")).toInt(), 0);
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT count(*) FROM invoicedetail")).toInt(), 0);
    QCOMPARE(registerState(*m_set, QStringLiteral("00000001")), QStringLiteral("领用"));
    // The connection is fit for the next save.
    e.rows.removeAt(2);
    // The trigger is still in place, but without A0003 it refuses nothing.
    QCOMPARE(saveSalesInvoice(m_set->connString(), invoiceOf(e)), SaveInvoiceResult::Saved);
}

// Two connections compete for the same year, period and document number. Whichever way the backend
// makes the second writer wait, that save must end as NumberTaken and write neither lines nor a
// register mark.
void TstSalesInvoiceStore::twoDesksSavingOneNumberStoreOne()
{
    // The other desk has written number 1 and not committed yet when this save starts.
    std::atomic<bool> written{false};
    // Fetched before the thread starts, so the rival needs nothing from m_set.
    const QString connString = m_set->connString();
    std::thread rival([&] {
        Db conn(connString);
        Transaction tx(conn);
        conn.exec(
            QStringLiteral("INSERT INTO InvoiceFile (iyear, iperiod, numid, InvoiceCode) VALUES (2024, 3, 1, 'R')"));
        // Set after the insert but before the commit: the main thread starts its save while the
        // rival's row is still uncommitted. The pause keeps the transaction open long enough for
        // the two to overlap.
        written = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(700));
        tx.commit();
    });
    while (!written)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    SaveInvoiceResult result = SaveInvoiceResult::Saved;
    // A std::thread destroyed while joinable ends the program, so the rival is joined on the
    // exception path too. For the same reason the QCOMPAREs, which return on failure, come after
    // the join.
    try {
        result = saveSalesInvoice(connString, invoiceOf(validEntry()));
    } catch (...) {
        rival.join();
        throw;
    }
    rival.join();
    QCOMPARE(result, SaveInvoiceResult::NumberTaken);
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT count(*) FROM InvoiceFile")).toInt(), 1);
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT count(*) FROM invoicedetail")).toInt(), 0);
    QCOMPARE(registerState(*m_set, QStringLiteral("00000001")), QStringLiteral("领用"));
}

void TstSalesInvoiceStore::lists()
{
    m_set->exec(QStringLiteral("INSERT INTO 发票领用 (发票组, 发票代码, 状态) VALUES (' G3 ', '7', '领用'), "
                               "('G4', '8', '挂失')"));
    // Group codes are trimmed, so ' G3 ' is listed as G3. G4 is left out because its only number
    // is not in the issued state.
    QCOMPARE(invoiceGroups(m_set->connString()), (QStringList{"G1", "G2", "G3"}));
    // Only the issued numbers of the group, in order.
    QCOMPARE(availableInvoiceNumbers(m_set->connString(), QStringLiteral(" G1")),
             (QStringList{"00000001", "00000002"}));
    QCOMPARE(availableInvoiceNumbers(m_set->connString(), QStringLiteral("G3")), QStringList{"7"});
    // The text is compared as one whole value, quotes included, so it matches no group and the
    // list is empty.
    QCOMPARE(availableInvoiceNumbers(m_set->connString(), QStringLiteral("G1' OR '1'='1")), QStringList());
    const QList<SellerEntry> sellers = invoiceSellers(m_set->connString());
    QCOMPARE(sellers.size(), 3);
    QCOMPARE(sellers[0].code + sellers[0].name, QStringLiteral("S001赵六"));
    QCOMPARE(sellers[2].code, QStringLiteral("X009"));
    m_set->exec(QStringLiteral("INSERT INTO ComBanksSet (BankName, BankNo) VALUES ('工商银行', '111'), "
                               "('建设银行', '222')"));
    const QList<BankAccount> banks = companyBankAccounts(m_set->connString());
    QCOMPARE(banks.size(), 2);
    QCOMPARE(banks[1].name + banks[1].number, QStringLiteral("建设银行222"));
}

void TstSalesInvoiceStore::viewNamesSellerByCode_data()
{
    QTest::addColumn<QString>("sellerCode"); // a null text stores NULL
    QTest::addColumn<QString>("sellerName");
    // An empty but not null text, unlike QString(). The difference matters when it serves as a
    // code: it is stored as '' and not as NULL.
    const QString none = QString(QLatin1String(""));
    QTest::newRow("one salesperson") << kSellerCode << QStringLiteral("赵六");
    QTest::newRow("code filed twice") << QStringLiteral("T2") << QStringLiteral("Alice");
    QTest::newRow("code without a salesperson") << QStringLiteral("NOBODY") << none;
    QTest::newRow("no code") << QString() << none;
    QTest::newRow("empty code") << none << QStringLiteral("Empty");
}

// Each line of the view carries its salesperson's name once, the least name when the code is filed
// twice, '' when there is none; a salesperson without a code names no invoice without one.
void TstSalesInvoiceStore::viewNamesSellerByCode()
{
    QFETCH(QString, sellerCode);
    QFETCH(QString, sellerName);
    // A null QString becomes an invalid QVariant, which is bound as NULL.
    const QVariant code = sellerCode.isNull() ? QVariant() : QVariant(sellerCode);
    m_set->exec(QStringLiteral("INSERT INTO B_SellerDetail (SellerCode, SellerName) VALUES "
                               "('T2', 'Bob'), ('T2', 'Alice'), ('T2', NULL), (NULL, 'Nobody'), ('', 'Empty')"));
    // Invoice 1 has two lines and invoice 2, inserted below, has none. An invoice without lines
    // must still appear once in the view, hence the expected counts of 2 and 1.
    const qint64 id = storeInvoice(*m_set, 1, {{QStringLiteral("A0001"), 1}, {QStringLiteral("A0002"), 2}});
    m_set->exec(QStringLiteral("UPDATE InvoiceFile SET sellercode = ? WHERE id = ?"), {code, id});
    m_set->exec(QStringLiteral("INSERT INTO InvoiceFile (iyear, iperiod, numid, sellercode) VALUES (?, ?, 2, ?)"),
                {kYear, kPeriod, code});

    const QString viewLines = QStringLiteral("SELECT count(*) FROM vw_invoiceFile WHERE numid = ? AND sellername = ?");
    QCOMPARE(m_set->scalar(viewLines, {1, sellerName}).toInt(), 2);
    QCOMPARE(m_set->scalar(viewLines, {2, sellerName}).toInt(), 1);
    // The same rows as a lookup per line gives.
    QCOMPARE(m_set
                 ->scalar(QStringLiteral("SELECT count(*) FROM vw_invoiceFile v JOIN InvoiceFile f ON f.id = v.id "
                                         "WHERE v.sellername = COALESCE((SELECT min(s.SellerName) FROM "
                                         "B_SellerDetail s WHERE s.SellerCode = f.sellercode), '')"))
                 .toInt(),
             3);
    // The counts above look at one name only. A plain join would also return T2's lines under
    // 'Bob' and NULL, giving 9 rows instead of 3, and this total would show it.
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT count(*) FROM vw_invoiceFile")).toInt(), 3);
}

// These tests open no widgets, so an application object without a GUI is enough. The .moc include
// is needed because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TstSalesInvoiceStore)
#include "tst_sales_invoice_store.moc"
