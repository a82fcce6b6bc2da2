/*
 * Writes small month-end test data straight into a TestAccountSet's tables with bound values. The
 * document helpers insert a header, read its generated id back through RETURNING and hang one line
 * on that id; the snapshot, closing cost, reversal and awaiting-goods helpers insert a single row.
 * Stock documents and purchase invoices take the next number of their period, so repeated calls
 * give separate documents.
 */
#include "client/periodclose/tests/month_end_fixture.h"

#include "schema/testing/testaccountset.h"

namespace monthendfixture {

namespace {

// One above the highest numid of the period, or 1 when the period has no rows, because COALESCE
// turns the NULL maximum into 0. The first two documents of a period get 1 and 2.
qint64 nextNumber(const TestAccountSet &set, const char *table, int year, int period)
{
    // table is one of the fixture's own fixed names.
    return set
        .scalar(QStringLiteral("SELECT COALESCE(max(numid), 0) + 1 FROM %1 WHERE iyear = ? AND iperiod = ?")
                    .arg(QString::fromLatin1(table)),
                {year, period})
        .toLongLong();
}

// The header tables hold these letters for both questions, valid and posted.
const QString kYes = QStringLiteral("Y");
const QString kNo = QStringLiteral("N");

} // namespace

// The code is stored as the name too, so a test that shows product names finds the code in both
// columns.
void addProduct(const TestAccountSet &set, const QString &code)
{
    set.exec(QStringLiteral("INSERT INTO B_PrdFile (PrdCode, PrdName) VALUES (?, ?)"), {code, code});
}

namespace {

// A stock document of one line; the names come from the two callers' fixed texts.
void addStockDocument(const TestAccountSet &set, const char *header, const char *lines, const char *party, int year,
                      int period, const QString &prdCode, double qty, bool posted, bool valid)
{
    // Counted within the given header table, so receipts and stock-outs number separately.
    const qint64 numid = nextNumber(set, header, year, period);
    // Table and party column go into the text through arg because SQL cannot bind identifiers. The
    // party is always X1; valid becomes flag and posted becomes CheckFlag.
    const qint64 id =
        set.scalar(QStringLiteral(
                       "INSERT INTO %1 (iyear, iperiod, numid, %2, flag, CheckFlag) VALUES (?, ?, ?, 'X1', ?, ?) "
                       "RETURNING id")
                       .arg(QString::fromLatin1(header), QString::fromLatin1(party)),
                   {year, period, numid, valid ? kYes : kNo, posted ? kYes : kNo})
            .toLongLong();
    // The line's ID is the header's id, not a number of its own; it is what joins the two.
    set.exec(QStringLiteral("INSERT INTO %1 (ID, PrdCode, qty) VALUES (?, ?, ?)").arg(QString::fromLatin1(lines)),
             {id, prdCode, qty});
}

} // namespace

// Puts the fixed party X1 into VencherID; addVendorReceipt takes the vendor from the caller
// instead.
void addReceipt(const TestAccountSet &set, int year, int period, const QString &prdCode, double qty, bool posted,
                bool valid)
{
    addStockDocument(set, "Inv_InFile", "Inv_InDetail", "VencherID", year, period, prdCode, qty, posted, valid);
}

// Same shape as a receipt, but the fixed party X1 goes into CstmID.
void addStockOut(const TestAccountSet &set, int year, int period, const QString &prdCode, double qty, bool posted,
                 bool valid)
{
    addStockDocument(set, "Inv_OutFile", "Inv_OutDetail", "CstmID", year, period, prdCode, qty, posted, valid);
}

// Sets fpQty and Costsub for vendor V1 and no NoTaxPrice; addInvoiceLineTo sets NoTaxPrice and no
// Costsub, so the two suit different readers of the line.
void addPurchaseInvoice(const TestAccountSet &set, int year, int period, const QString &prdCode, double qty,
                        double costSub, bool posted)
{
    const qint64 numid = nextNumber(set, "PurInvoiceFile", year, period);
    // Reads 2024-5-1 for the first invoice of May 2024.
    const QString number = QStringLiteral("%1-%2-%3").arg(year).arg(period).arg(numid);
    const qint64 id =
        set.scalar(QStringLiteral(
                       "INSERT INTO PurInvoiceFile (iyear, iperiod, numid, PurInvoiceIDTrue, VendorID, Acctoken) "
                       "VALUES (?, ?, ?, ?, ?, ?) RETURNING ID"),
                   {year, period, numid, number, QStringLiteral("V1"), posted ? kYes : kNo})
            .toLongLong();
    set.exec(QStringLiteral("INSERT INTO PurInvoiceDetail (PurInvoiceID, M_code, fpQty, Costsub) VALUES (?, ?, ?, ?)"),
             {id, prdCode, qty, costSub});
}

// Each call makes a header of its own, so two calls for one period leave two headers there. ZgFile
// and PcTime are the same fixed texts whatever the period.
void addProvisional(const TestAccountSet &set, int year, int period, const QString &prdCode, double qty, double sub)
{
    const qint64 id = set.scalar(QStringLiteral("INSERT INTO pur_zg_file (iyear, iperiod, ZgFile, PcTime) "
                                                "VALUES (?, ?, ?, ?) RETURNING id"),
                                 {year, period, QStringLiteral("ZG"), QStringLiteral("2026-01-31")})
                          .toLongLong();
    // The price follows from the amount: sub 50 for qty 4 gives 12.5. A zero quantity stores price
    // 0 instead of dividing by it.
    set.exec(
        QStringLiteral("INSERT INTO pur_zg_detail (id, vencherid, prdcode, qty, price, sub) VALUES (?, ?, ?, ?, ?, ?)"),
        {id, QStringLiteral("V1"), prdCode, qty, qty != 0 ? sub / qty : 0, sub});
}

// Writes a finished reversal row for V1 without running the reversal. invocieID is always 1,
// whether or not the set has such an invoice.
void addReversal(const TestAccountSet &set, int year, int period, const QString &prdCode, double qty, double sub)
{
    set.exec(QStringLiteral("INSERT INTO Pur_Puinvoice_For_CH (iyear, iperiod, vencherID, Prdcode, qty, price, sub, "
                            "invocieID) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
             {year, period, QStringLiteral("V1"), prdCode, qty, qty != 0 ? sub / qty : 0, sub, 1});
}

// The row carries a quantity and no amount; addClosingCost writes the amounts to another table.
void addStockSnapshot(const TestAccountSet &set, int year, int period, const QString &prdCode, double qty)
{
    set.exec(QStringLiteral("INSERT INTO Acc_dept_prd (iyear, iperiod, prdcode, qty) VALUES (?, ?, ?, ?)"),
             {year, period, prdCode, qty});
}

// The opening quantity and amount are 0 and only the closing figures vary. The price is their
// quotient: 300 for 20 gives 15, and a zero quantity gives 0.
void addClosingCost(const TestAccountSet &set, int year, int period, const QString &prdCode, double qty, double curSub)
{
    set.exec(QStringLiteral("INSERT INTO Acc_Prd_Sub (iyear, iperiod, prdcode, preqty, presub, CurQty, CurSub, Price) "
                            "VALUES (?, ?, ?, 0, 0, ?, ?, ?)"),
             {year, period, prdCode, qty, curSub, qty != 0 ? curSub / qty : 0});
}

// Puts a further line on an existing invoice. Quantity and price stay QVariant up to the bind,
// which keeps NULL apart from 0.
void addInvoiceLineTo(const TestAccountSet &set, qint64 invoiceId, const QString &prdCode, const QVariant &qty,
                      const QVariant &price)
{
    set.exec(QStringLiteral("INSERT INTO PurInvoiceDetail (PurInvoiceID, M_code, fpQty, NoTaxPrice) "
                            "VALUES (?, ?, ?, ?)"),
             {invoiceId, prdCode, qty, price});
}

// The returned ID lets a test add more lines through addInvoiceLineTo or recognise the invoice in
// the rows a run writes.
qint64 addInvoiceLine(const TestAccountSet &set, int year, int period, const QString &vendor, const QString &prdCode,
                      const QVariant &qty, const QVariant &price, bool posted)
{
    const qint64 numid = nextNumber(set, "PurInvoiceFile", year, period);
    const qint64 id =
        set.scalar(QStringLiteral(
                       "INSERT INTO PurInvoiceFile (iyear, iperiod, numid, PurInvoiceIDTrue, VendorID, Acctoken) "
                       "VALUES (?, ?, ?, ?, ?, ?) RETURNING ID"),
                   {year, period, numid, QStringLiteral("N%1-%2-%3").arg(year).arg(period).arg(numid), vendor,
                    posted ? kYes : kNo})
            .toLongLong();
    addInvoiceLineTo(set, id, prdCode, qty, price);
    return id;
}

// A reversal reads the period before its own: for a run of period 5 the row belongs in period 4,
// and for period 1 in period 12 of the year before.
void addOpenGoods(const TestAccountSet &set, int year, int period, const QString &vendor, const QString &prdCode,
                  double qty)
{
    set.exec(QStringLiteral("INSERT INTO Acc_procure_Prd (iyear, iperiod, vencherid, prdcode, qty) "
                            "VALUES (?, ?, ?, ?, ?)"),
             {year, period, vendor, prdCode, qty});
}

// Numbered in the same Inv_InFile sequence as addReceipt, so both can be mixed in one period.
void addVendorReceipt(const TestAccountSet &set, int year, int period, const QString &vendor, const QString &prdCode,
                      double qty, bool posted, bool valid)
{
    const qint64 id = set.scalar(QStringLiteral("INSERT INTO Inv_InFile (iyear, iperiod, numid, VencherID, flag, "
                                                "CheckFlag) VALUES (?, ?, ?, ?, ?, ?) RETURNING id"),
                                 {year, period, nextNumber(set, "Inv_InFile", year, period), vendor, valid ? kYes : kNo,
                                  posted ? kYes : kNo})
                          .toLongLong();
    set.exec(QStringLiteral("INSERT INTO Inv_InDetail (ID, PrdCode, qty) VALUES (?, ?, ?)"), {id, prdCode, qty});
}

// The row has no year or period, unlike the snapshot row of addOpenGoods.
void addGoodsAwaitingInvoice(const TestAccountSet &set, const QString &vendor, const QString &prdCode,
                             const QVariant &qty)
{
    set.exec(QStringLiteral("INSERT INTO Prd_For_PurInvioce_Detail (VencherID, prdcode, qty) VALUES (?, ?, ?)"),
             {vendor, prdCode, qty});
}

// Every contract lies in period 1 of 2020, and numid counts over the whole table, so contracts
// differ in numid and id but not in period.
qint64 addContractLine(const TestAccountSet &set, const QString &vendor, const QString &prdCode, const QVariant &price,
                       const QVariant &rate, bool valid)
{
    const qint64 id =
        set.scalar(QStringLiteral("INSERT INTO Proc_OrderFile (iyear, iperiod, numid, PurCode, VencherID, rate, flag) "
                                  "VALUES (2020, 1, (SELECT COALESCE(max(numid), 0) + 1 FROM Proc_OrderFile), ?, ?, ?, "
                                  "?) RETURNING id"),
                   {QStringLiteral("C"), vendor, rate, valid ? kYes : kNo})
            .toLongLong();
    // The line's quantity is always 1; price comes from the caller here, while the tax rate sits
    // on the header.
    set.exec(QStringLiteral("INSERT INTO Proc_OrderDetail (Fileid, PrdCode, Price, Num) VALUES (?, ?, ?, 1)"),
             {id, prdCode, price});
    return id;
}

} // namespace monthendfixture
