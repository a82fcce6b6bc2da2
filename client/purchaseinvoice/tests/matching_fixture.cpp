/*
 * Fills a test account set in steps: seedMasters writes warehouse, vendors, products and
 * contracts, postedReceipt books goods in against a contract, and postedInvoice saves an invoice
 * and posts it. The order matters, because a receipt names a contract and a warehouse, and posting
 * an invoice takes its quantities off the goods received from that vendor. A refused step ends the
 * program through qFatal, so a broken setup cannot be mistaken for a failing check.
 */
#include "matching_fixture.h"

#include "client/document/document_numbering.h"
#include "client/purchase/receipt_posting.h"
#include "client/purchase/tests/receipt_fixture.h"
#include "client/purchaseinvoice/purchase_invoice_posting.h"
#include "schema/testing/testaccountset.h"

#include <QtGlobal>

using namespace purchaseinvoice;

namespace matchingfixture {

const QString kVendor = QStringLiteral("V01010001");
const QString kVendor2 = QStringLiteral("V01010002");

namespace {

// Any vendor other than kVendor gets the second contract, so a third vendor would need a branch
// here and a contract in seedMasters.
QString contractOf(const QString &vendor)
{
    return vendor == kVendor ? QStringLiteral("P26030001") : QStringLiteral("P26030002");
}

} // namespace

void seedMasters(const TestAccountSet &set)
{
    using namespace receiptfixture;
    addWarehouse(set, QStringLiteral("01"), QStringLiteral("总库"));
    addVendor(set, kVendor, QStringLiteral("华东机电"));
    addVendor(set, kVendor2, QStringLiteral("北方五金"));
    addProduct(set, QStringLiteral("P1"), QStringLiteral("螺丝"), QStringLiteral("M6"), QStringLiteral("盒"));
    addProduct(set, QStringLiteral("P2"), QStringLiteral("垫片"), QStringLiteral("D8"), QStringLiteral("包"));
    for (const QString &vendor : {kVendor, kVendor2})
        addContract(set, contractOf(vendor), vendor, {{QStringLiteral("P1"), 1000}, {QStringLiteral("P2"), 1000}});
}

QString postedReceipt(const TestAccountSet &set, qint64 numid, const QList<Goods> &lines, const QString &pctime,
                      const QString &vendor)
{
    purchase::ReceiptHeader h = receiptfixture::receiptHeader(numid, contractOf(vendor), vendor);
    h.pctime = pctime;
    QList<purchase::ReceiptLine> stored;
    for (const Goods &g : lines)
        stored.append({g.prdCode, g.qty});
    purchase::ReceiptPosting posting;
    posting.receiptId = receiptfixture::addReceipt(set, h, stored);
    // The database assigns the warehouse id, so it is looked up by the code seedMasters used.
    // Without that row the id would read as 0.
    posting.warehouseId = set.scalar(QStringLiteral("SELECT id FROM B_Deptment WHERE deptcode = '01'")).toLongLong();
    posting.checkMan = QStringLiteral("王保管");
    if (purchase::postReceipt(set.connString(), posting).outcome != purchase::PostReceipt::Posted)
        qFatal("the fixture's receipt was refused");
    return h.invId;
}

// Five pieces give a cost of 50, tax of 8.5 and a total of 58.5. The discount stays 0, so the open
// quantity starts equal to qty.
InvoiceLine invoiceLine(const QString &prdCode, double qty)
{
    InvoiceLine line;
    line.mCode = prdCode;
    line.fpQty = qty;
    line.noTaxPrice = 10;
    line.taxRatio = 17;
    line.costSub = qty * 10;
    line.taxSub = qty * 1.7;
    line.totalSub = qty * 11.7;
    return line;
}

qint64 postedInvoice(const TestAccountSet &set, const QString &number, const QList<InvoiceLine> &lines,
                     const QString &vendor)
{
    InvoiceHeader h;
    h.iyear = 2026;
    h.iperiod = 3;
    h.purInvoiceIdTrue = number;
    h.purInvoiceDate = QStringLiteral("2026-03-20");
    h.vendorId = vendor;
    h.fpType = QStringLiteral("01");
    h.taxRatio = 17;
    // The header total is the sum of the line totals, so header and lines agree when the invoice
    // is posted.
    for (const InvoiceLine &l : lines)
        h.fptotal += l.totalSub;
    qint64 id = 0;
    if (saveInvoice(set.connString(), h, lines, std::nullopt, &id) != SaveInvoice::Saved)
        qFatal("the fixture's invoice was refused");
    if (postPurchaseInvoice(set.connString(), id, QStringLiteral("李会计")).outcome != PostInvoice::Posted)
        qFatal("the fixture's invoice was not posted");
    return id;
}

// The product alone picks the line, so an invoice should name it once. A missing line reads as 0,
// just like one fully matched.
double openQty(const TestAccountSet &set, qint64 invoiceId, const QString &prdCode)
{
    return set
        .scalar(QStringLiteral("SELECT PurRemQty FROM PurInvoiceDetail WHERE PurInvoiceID = ? AND M_code = ?"),
                {invoiceId, prdCode})
        .toDouble();
}

} // namespace matchingfixture
