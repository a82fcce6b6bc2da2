/*
 * Builds and inspects the data of the sales invoice tests. An invoice can be made in two ways:
 * validEntry and invoiceOf go through the form's checks, while storeInvoice fills the structure
 * itself and saves it unchecked. Both use the customer and seller that seed inserts. The remaining
 * helpers set or read the customer's goods, print copies, register states and the page count of a
 * PDF.
 */
#include "client/salesinvoice/tests/sales_invoice_fixture.h"

#include "client/salesinvoice/invoice_lines.h"
#include "client/salesinvoice/invoice_print_copy.h"
#include "platform/text/format.h"

#include <QFile>
#include <QRegularExpression>
#include <QTest>

using namespace salesinvoice;

namespace SalesInvoiceFixture {

const QString kCustomer = QStringLiteral("C33010001");
const QString kSellerCode = QStringLiteral("S001");
const int kYear = 2024;
const int kPeriod = 3;

void seed(const TestAccountSet &set)
{
    // Only the first customer's code is bound; the second has a NULL address, the others a filled
    // one.
    set.exec(QStringLiteral("INSERT INTO B_CstmDetail (CstmID, CstmName, SXName, ProviceName, CityName, Addr) VALUES "
                            "(?, '杭州百货公司', '杭百', '浙江', '杭州', '杭州市解放路1号'), "
                            "('C33010002', '西湖商行', '西湖', '浙江', '杭州', NULL), "
                            "('C31010001', '上海商城', '上商', '上海', '上海', '南京路2号')"),
             {kCustomer});
    set.exec(QStringLiteral("INSERT INTO B_PrdFile (PrdCode, PrdName, FZCode, guige, unit, xsPrice) VALUES "
                            "('A0001', '中天螺丝', 'ZTLS', 'M6', '盒', 11.7), "
                            "('A0002', '大中天', 'DZT', 'M8', '盒', 80), "
                            "('A0003', '垫片', 'DP', 'M6', '袋', 0)"));
    set.exec(QStringLiteral("INSERT INTO B_SellerDetail (SellerCode, SellerName) VALUES "
                            "('S001', '赵六'), ('S002', '钱七-东区'), ('X009', '孙八')"));
    // Number 00000001 exists in both groups, so a statement that forgot the group would touch two
    // rows. 00000003 is already '已开', so saving a normal invoice with it gives NumberTaken; the
    // other numbers can still be marked.
    set.exec(QStringLiteral("INSERT INTO 发票领用 (发票组, 发票代码, 状态) VALUES "
                            "('G1', '00000001', '领用'), ('G1', '00000002', '领用'), ('G1', '00000003', '已开'), "
                            "('G1', '00000004', '登记'), ('G2', '00000001', '领用')"));
}

QStringList line(const QString &code, double qty, double price)
{
    // The cells stand in the order of InvoiceColumn, so a change of the columns has to be followed
    // here.
    QStringList l = {code,
                     QStringLiteral("名称"),
                     QStringLiteral("M6/盒"),
                     plainNumber(qty),
                     plainNumber(price),
                     QStringLiteral("0"),
                     QStringLiteral("17"),
                     QStringLiteral("0"),
                     QStringLiteral("0")};
    // The figures come from the form's own line functions, so the tests do not repeat the
    // formulas.
    CalcLine(l);
    deriveFromAmount(l);
    return l;
}

SalesInvoiceEntry validEntry()
{
    SalesInvoiceEntry e;
    e.sellerCode = kSellerCode;
    e.customerCode = kCustomer;
    e.invoiceCode = QStringLiteral("00000001");
    e.group = QStringLiteral("G1");
    e.numberBox = QStringLiteral("1");
    e.sellerName = QStringLiteral("赵六");
    e.address = QStringLiteral("杭州市解放路1号");
    e.freight = QStringLiteral("0.00");
    e.taxRate = QStringLiteral("17");
    // The empty third row stands for the entry row. Without it checkCells would take the A0002
    // line for the entry row and leave it unchecked.
    e.rows = {line(QStringLiteral("A0001"), 10, 11.7), line(QStringLiteral("A0002"), 2, 80),
              QStringList(InvoiceColumn::Count, QString())};
    const InvoiceTotals t = SumInvoice(e.rows);
    e.tax = t.tax;
    e.total = t.total;
    e.net = t.net;
    return e;
}

// The login's values are set before the check, because checkSalesInvoice carries them over from
// the invoice passed in. After a refusal the test is marked as failed and the returned invoice
// holds nothing but these values.
SalesInvoice invoiceOf(const SalesInvoiceEntry &entry)
{
    SalesInvoice v;
    v.iyear = kYear;
    v.iperiod = kPeriod;
    v.pctime = QStringLiteral("2024-03-15");
    v.lrMan = QStringLiteral("张三");
    const InvoiceCheck check = checkSalesInvoice(entry, &v);
    if (check.refusal != InvoiceRefusal::None)
        QTest::qFail(qPrintable(QStringLiteral("refused: ") + check.text), __FILE__, __LINE__);
    return v;
}

// For numid 5 in period 3 the invoice number is F5 and the date 2024-03-15; a quantity of 4 is
// stored with an amount of 40. Net and tax stay 0, and the total is whatever the caller gives, not
// the sum of the lines. Seed puts no number of group G9 in the register, so the save marks none
// there.
qint64 storeInvoice(const TestAccountSet &set, qint64 numid, const QList<QPair<QString, double>> &lines, double total,
                    double fee, int period)
{
    SalesInvoice v;
    v.iyear = kYear;
    v.iperiod = period;
    v.numid = numid;
    v.invoiceCode = QStringLiteral("F%1").arg(numid);
    v.group = QStringLiteral("G9");
    v.sellerCode = kSellerCode;
    v.customerCode = kCustomer;
    v.taxRate = 17;
    v.total = total;
    v.fee = fee;
    v.pctime = QStringLiteral("2024-%1-15").arg(period, 2, 10, QLatin1Char('0'));
    v.lrMan = QStringLiteral("张三");
    for (const auto &[code, qty] : lines) {
        // One negative quantity makes the whole invoice red, whatever lines follow. Mixed signs,
        // which checkSigns would refuse, can be stored this way.
        v.red = v.red || qty < 0;
        v.lines.append({code, qty, 10, qty * 10, 0, 0});
    }
    qint64 id = 0;
    if (saveSalesInvoice(set.connString(), v, &id) != SaveInvoiceResult::Saved)
        QTest::qFail("invoice not stored", __FILE__, __LINE__);
    return id;
}

QVariant goods(const TestAccountSet &set, const QString &prdCode, const QString &customer)
{
    return set.scalar(QStringLiteral("SELECT qty FROM cstm_prd_qty_status WHERE cstmid = ? AND prdcode = ?"),
                      {customer, prdCode});
}

// A plain insert: it is meant for a customer and product that have no row yet and does not change
// an existing quantity.
void setGoods(const TestAccountSet &set, const QString &prdCode, double qty, const QString &customer)
{
    set.exec(QStringLiteral("INSERT INTO cstm_prd_qty_status (cstmid, prdcode, qty) VALUES (?, ?, ?)"),
             {customer, prdCode, qty});
}

// The number is built from the invoice's id, while storeInvoice builds it from numid, so the two
// texts differ whenever id and numid do. The rate is the fraction 0.17 here, not the 17 of the
// invoice header.
void storePrintCopy(const TestAccountSet &set, qint64 invoiceId, const QList<CopyLine> &lines,
                    const QString &sellerCode, const QString &customer)
{
    PrintCopy copy;
    copy.invoiceId = invoiceId;
    copy.invoiceNumber = QStringLiteral("F%1").arg(invoiceId);
    copy.invoiceDate = QStringLiteral("2024-03-15");
    copy.customerCode = customer;
    copy.sellerCode = sellerCode;
    copy.emp = QStringLiteral("张三");
    for (const CopyLine &line : lines)
        copy.lines.append({line.itemId, line.qty, line.price, 0.17});
    reviseInvoiceCopy(set.connString(), copy);
}

int pdfPages(const QString &path)
{
    QFile pdf(path);
    if (!pdf.open(QIODevice::ReadOnly))
        return -1;
    // Page objects, not the page tree ("/Type /Pages").
    static const QRegularExpression page(QStringLiteral("/Type\\s*/Page\\b(?!s)"));
    // Latin-1 turns each byte into one character, so binary parts do not disturb the search. Page
    // objects packed into compressed streams would not be counted.
    return int(QString::fromLatin1(pdf.readAll()).count(page));
}

// Looks in group G1 only; a number without a row there gives an empty text.
QString registerState(const TestAccountSet &set, const QString &number)
{
    return set.scalar(QStringLiteral("SELECT 状态 FROM 发票领用 WHERE 发票组 = 'G1' AND 发票代码 = ?"), {number})
        .toString();
}

} // namespace SalesInvoiceFixture
