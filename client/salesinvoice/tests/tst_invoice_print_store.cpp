/*
 * Runs the invoice print queries and the storing of print copies against a test database. Helpers
 * write invoices and copies through the fixture, the functions under test reach the same database
 * by its connection string, and the results are compared or read back with plain SQL. Building and
 * seeding the database before each test and data row keeps them independent. The tests cover which
 * invoices of a day are chosen and in what order, what a sheet takes from a stored copy, and what
 * remains after a revision is refused.
 */
#include "client/salesinvoice/invoice_print_copy.h"
#include "client/salesinvoice/invoice_print_store.h"
#include "client/salesinvoice/tests/sales_invoice_fixture.h"

#include <QTest>

#include <functional>
#include <memory>

using namespace salesinvoice;

using namespace SalesInvoiceFixture;

namespace {

// The same day as the default of invoiceOn. Change both together, or the invoices fall outside the
// day that is asked for.
const QDate kDay(2024, 3, 15);

// An invoice of that number on that day; returns its id.
qint64 invoiceOn(const TestAccountSet &set, qint64 numid, const QString &code, const QString &day = "2024-03-15")
{
    const qint64 id = storeInvoice(set, numid, {{QStringLiteral("A0001"), 1}});
    // Code and day are set after storing, which lets a test enter codes out of order and so tell
    // the order of entry from the order of codes.
    set.exec(QStringLiteral("UPDATE InvoiceFile SET InvoiceCode = ?, pctime = ? WHERE id = ?"), {code, day, id});
    return id;
}

QStringList codes(const QList<InvoiceToPrint> &rows)
{
    QStringList list;
    for (const InvoiceToPrint &row : rows)
        list << row.invoiceCode;
    return list;
}

QStringList lineNames(const InvoiceSheet &sheet)
{
    QStringList names;
    for (const SheetLine &line : sheet.lines)
        names << line.name;
    return names;
}

// A revised copy of two lines, by that clerk.
PrintCopy revisedCopy(qint64 invoiceId, const QString &clerk)
{
    // The sums match the lines: 1 at 10 and 2 at 10 make 30, the tax at 0.17 is 5.1 and the sum
    // with tax 35.1.
    PrintCopy c;
    c.invoiceId = invoiceId;
    c.invoiceNumber = QStringLiteral("00000001");
    c.invoiceDate = QStringLiteral("2024-03-15");
    c.customerCode = kCustomer;
    c.sellerCode = kSellerCode;
    c.emp = clerk;
    c.taxSub = 5.1;
    c.fpSub = 35.1;
    c.remark = QStringLiteral("备注");
    c.lines = {{QStringLiteral("A0001"), 1, 10, 0.17}, {QStringLiteral("A0002"), 2, 10, 0.17}};
    return c;
}

using CopyChange = std::function<void(PrintCopy &)>;

} // namespace

// Lets a function travel through a QtTest data column. The macro has to stand outside any
// namespace, so it comes after the anonymous one closes.
Q_DECLARE_METATYPE(CopyChange)

class TstInvoicePrintStore : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void codeRangeOfADate();
    void selection_data();
    void selection();
    void sheetOfACopy();
    void blankHeader_data();
    void blankHeader();
    void copyWithoutLinesAndNoCopy();
    void ownCompany();
    void revisionsAfterARefusedValue_data();
    void revisionsAfterARefusedValue();

private:
    // QtTest calls init() and cleanup() around each data row too, so rows never see each other's
    // invoices.
    std::unique_ptr<TestAccountSet> m_set;
};

void TstInvoicePrintStore::init()
{
    m_set = std::make_unique<TestAccountSet>();
    seed(*m_set);
}

void TstInvoicePrintStore::cleanup()
{
    m_set.reset();
}

void TstInvoicePrintStore::codeRangeOfADate()
{
    // A day without invoices gives no range at all, rather than a range of blank codes.
    QVERIFY(!invoiceCodeRange(m_set->connString(), kDay));
    invoiceOn(*m_set, 1, QStringLiteral("00000010"));
    invoiceOn(*m_set, 2, QStringLiteral("00000002"));
    invoiceOn(*m_set, 3, QStringLiteral("00000007"));
    // The lowest code of all, but on the next day: it must not become the lower end.
    invoiceOn(*m_set, 4, QStringLiteral("00000001"), QStringLiteral("2024-03-16"));
    const std::optional<InvoiceCodeRange> range = invoiceCodeRange(m_set->connString(), kDay);
    QVERIFY(range);
    QCOMPARE(range->lowest, QStringLiteral("00000002"));
    QCOMPARE(range->highest, QStringLiteral("00000010"));
    QVERIFY(!invoiceCodeRange(m_set->connString(), QDate(2024, 3, 14)));
}

void TstInvoicePrintStore::selection_data()
{
    QTest::addColumn<bool>("all");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QStringList>("expected");
    // Printing all goes by ascending code, unlike a range, which goes by entry from the newest
    // back.
    QTest::newRow("all by number") << true << QString() << QString()
                                   << QStringList{QStringLiteral("00000002"), QStringLiteral("00000005"),
                                                  QStringLiteral("00000007"), QStringLiteral("00000009")};
    // Entered 7, 2, 9, 5: the range prints the newest first.
    QTest::newRow("range newest first") << false << QStringLiteral("00000002") << QStringLiteral("00000007")
                                        << QStringList{QStringLiteral("00000005"), QStringLiteral("00000002"),
                                                       QStringLiteral("00000007")};
    QTest::newRow("range trimmed") << false << QStringLiteral(" 00000009 ") << QStringLiteral("00000009 ")
                                   << QStringList{QStringLiteral("00000009")};
    // Seven zeros are a prefix of the eight-digit codes and sort before them as text. Up to
    // 00000006 that leaves 5 and 2.
    QTest::newRow("compared as texts") << false << QStringLiteral("0000000") << QStringLiteral("00000006")
                                       << QStringList{QStringLiteral("00000005"), QStringLiteral("00000002")};
    // The quote is part of the text to compare. The long text sorts just after 00000002, so that
    // invoice drops out and 5, 9 and 7 remain, newest first.
    QTest::newRow("quote in a box") << false << QStringLiteral("00000002' OR '1'='1") << QStringLiteral("00000009")
                                    << QStringList{QStringLiteral("00000005"), QStringLiteral("00000009"),
                                                   QStringLiteral("00000007")};
    QTest::newRow("empty range") << false << QStringLiteral("00000008") << QStringLiteral("00000003") << QStringList();
}

void TstInvoicePrintStore::selection()
{
    QFETCH(bool, all);
    QFETCH(QString, from);
    QFETCH(QString, to);
    invoiceOn(*m_set, 1, QStringLiteral("00000007"));
    invoiceOn(*m_set, 2, QStringLiteral("00000002"));
    const qint64 voided = invoiceOn(*m_set, 3, QStringLiteral("00000009"));
    const qint64 posted = invoiceOn(*m_set, 4, QStringLiteral("00000005"));
    // Its code lies between 2 and 7, but the other day keeps it out of the results.
    invoiceOn(*m_set, 5, QStringLiteral("00000003"), QStringLiteral("2024-03-16"));
    // Neither this flag nor the CHECKflag below keeps an invoice from printing: 00000009 and
    // 00000005 are among the expected codes.
    m_set->exec(QStringLiteral("UPDATE InvoiceFile SET Flag = 'N' WHERE id = ?"), {voided});
    m_set->exec(QStringLiteral("UPDATE InvoiceFile SET CHECKflag = 'Y' WHERE id = ?"), {posted});
    const QList<InvoiceToPrint> rows = invoicesToPrint(m_set->connString(), kDay, all, from, to);
    QTEST(codes(rows), "expected");
    // The caller goes on with the id, so it has to belong to the code in the same row.
    for (const InvoiceToPrint &row : rows)
        QCOMPARE(m_set->scalar(QStringLiteral("SELECT InvoiceCode FROM InvoiceFile WHERE id = ?"), {row.id}).toString(),
                 row.invoiceCode);
}

void TstInvoicePrintStore::sheetOfACopy()
{
    const qint64 id = invoiceOn(*m_set, 1, QStringLiteral("00000001"));
    // A second salesperson filed under the same code must not double anything; the copy's code is
    // found trimmed.
    m_set->exec(QStringLiteral("INSERT INTO B_SellerDetail (SellerCode, SellerName) VALUES ('S001', '赵六二')"));
    // The copy's lines are stored out of product order, and the sheet is expected to keep the
    // order of storing.
    storePrintCopy(
        *m_set, id,
        {{QStringLiteral("A0002"), 2, 80}, {QStringLiteral("A0001"), 3, 12.5}, {QStringLiteral("A0003"), 1, 0.1}},
        QStringLiteral("S001 "));
    const std::optional<InvoiceSheet> sheet = invoiceSheet(m_set->connString(), id);
    QVERIFY(sheet);
    QCOMPARE(sheet->date, QDate(2024, 3, 15));
    QCOMPARE(sheet->buyer, QStringLiteral("杭州百货公司"));
    QCOMPARE(sheet->buyerAccount, QString());
    QCOMPARE(sheet->buyerBank, QString());
    QCOMPARE(sheet->clerk, QStringLiteral("张三"));
    QCOMPARE(sheet->salesperson, QStringLiteral("赵六"));
    QCOMPARE(lineNames(*sheet),
             (QStringList{QStringLiteral("大中天"), QStringLiteral("中天螺丝"), QStringLiteral("垫片")}));
    QCOMPARE(sheet->lines[1].guige, QStringLiteral("M6"));
    QCOMPARE(sheet->lines[1].unit, QStringLiteral("盒"));
    QCOMPARE(*sheet->lines[1].qty, 3.0);
    QCOMPARE(*sheet->lines[1].price, 12.5);
    QCOMPARE(*sheet->lines[1].amount, 37.5);
    // 2 * 80 + 3 * 12.5 + 1 * 0.1 = 160 + 37.5 + 0.1.
    QCOMPARE(sheet->total, 197.6);

    // A line whose product has gone is left out of the lines but stays in the total; a NULL price
    // prints nothing.
    m_set->exec(QStringLiteral("UPDATE invoicedetailTemp SET ItemID = 'GONE' WHERE ItemID = 'A0003'"));
    m_set->exec(QStringLiteral("UPDATE invoicedetailTemp SET fpPrice = NULL WHERE ItemID = 'A0001'"));
    const std::optional<InvoiceSheet> changed = invoiceSheet(m_set->connString(), id);
    QCOMPARE(lineNames(*changed), (QStringList{QStringLiteral("大中天"), QStringLiteral("中天螺丝")}));
    QVERIFY(!changed->lines[1].price);
    QVERIFY(!changed->lines[1].amount);
    // The line without a product still counts its 0.1, while the line without a price adds
    // nothing: 160 + 0.1.
    QCOMPARE(changed->total, 160.1);
}

void TstInvoicePrintStore::blankHeader_data()
{
    QTest::addColumn<QString>("seller");
    QTest::addColumn<QString>("customer");
    // One missing party is enough to blank the whole header, including the date, the clerk and the
    // party that is filed. Lines and total do not depend on it.
    QTest::newRow("salesperson not filed") << QStringLiteral("S404") << kCustomer;
    QTest::newRow("customer not filed") << kSellerCode << QStringLiteral("C404");
}

void TstInvoicePrintStore::blankHeader()
{
    QFETCH(QString, seller);
    QFETCH(QString, customer);
    const qint64 id = invoiceOn(*m_set, 1, QStringLiteral("00000001"));
    storePrintCopy(*m_set, id, {{QStringLiteral("A0001"), 3, 12.5}}, seller, customer);
    const std::optional<InvoiceSheet> sheet = invoiceSheet(m_set->connString(), id);
    QVERIFY(sheet);
    // An invalid date stands for a blank one, so a caller must test it before formatting.
    QVERIFY(!sheet->date.isValid());
    QCOMPARE(sheet->buyer, QString());
    QCOMPARE(sheet->clerk, QString());
    QCOMPARE(sheet->salesperson, QString());
    QCOMPARE(lineNames(*sheet), QStringList{QStringLiteral("中天螺丝")});
    QCOMPARE(sheet->total, 37.5);
}

void TstInvoicePrintStore::copyWithoutLinesAndNoCopy()
{
    const qint64 id = invoiceOn(*m_set, 1, QStringLiteral("00000001"));
    // No copy gives no sheet, whereas a copy without lines gives a sheet with a blank header and a
    // total of 0. Callers can tell the two apart.
    QVERIFY(!invoiceSheet(m_set->connString(), id));
    storePrintCopy(*m_set, id, {});
    const std::optional<InvoiceSheet> sheet = invoiceSheet(m_set->connString(), id);
    QVERIFY(sheet);
    QCOMPARE(sheet->buyer, QString());
    QVERIFY(sheet->lines.isEmpty());
    QCOMPARE(sheet->total, 0.0);
}

void TstInvoicePrintStore::ownCompany()
{
    // Seeding may have filed a company, so the table is emptied first. Without a row the name is
    // empty and nothing is thrown.
    m_set->exec(QStringLiteral("DELETE FROM B_CstmInfor"));
    QCOMPARE(ownCompanyName(m_set->connString()), QString());
    m_set->exec(QStringLiteral("INSERT INTO B_CstmInfor (CstmName) VALUES ('本公司')"));
    QCOMPARE(ownCompanyName(m_set->connString()), QStringLiteral("本公司"));
}

void TstInvoicePrintStore::revisionsAfterARefusedValue_data()
{
    QTest::addColumn<CopyChange>("refused");
    // A text of one NUL character. The changes below capture it by value because they run after
    // this function has returned.
    const QString nul(QChar(0));
    QTest::newRow("NUL in the clerk box") << CopyChange([nul](PrintCopy &c) { c.emp = QStringLiteral("张") + nul; });
    QTest::newRow("NUL in the remark") << CopyChange([nul](PrintCopy &c) { c.remark += nul; });
    // The bad value sits in the second line, behind a header and a first line that are acceptable.
    QTest::newRow("NUL in a line's product")
        << CopyChange([nul](PrintCopy &c) { c.lines[1].itemId = QStringLiteral("A0002") + nul; });
}

void TstInvoicePrintStore::revisionsAfterARefusedValue()
{
    QFETCH(CopyChange, refused);
    const qint64 id = invoiceOn(*m_set, 1, QStringLiteral("00000001"));
    const qint64 other = invoiceOn(*m_set, 2, QStringLiteral("00000002"));
    // Stores a good copy first, so there is something that the refused revision could damage.
    reviseInvoiceCopy(m_set->connString(), revisedCopy(id, QStringLiteral("张三")));

    PrintCopy bad = revisedCopy(id, QStringLiteral("李四"));
    refused(bad);
    QVERIFY_THROWS_EXCEPTION(DbError, reviseInvoiceCopy(m_set->connString(), bad));
    // The refused revision leaves the earlier clerk in place.
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT Emp FROM invoicefileTemp WHERE InvoiceID = ?"), {id}).toString(),
             QStringLiteral("张三"));

    // Every later revision is stored, of this invoice or another.
    for (const qint64 invoice : {id, other, id}) {
        reviseInvoiceCopy(m_set->connString(), revisedCopy(invoice, QStringLiteral("王五")));
        QCOMPARE(
            m_set->scalar(QStringLiteral("SELECT Emp FROM invoicefileTemp WHERE InvoiceID = ?"), {invoice}).toString(),
            QStringLiteral("王五"));
        // Still two lines after repeated revisions: a revision replaces the lines of the copy
        // instead of adding to them.
        QCOMPARE(m_set->scalar(QStringLiteral("SELECT count(*) FROM invoicedetailTemp WHERE InvoiceID = ?"), {invoice})
                     .toInt(),
                 2);
    }
}

QTEST_MAIN(TstInvoicePrintStore)
#include "tst_invoice_print_store.moc"
