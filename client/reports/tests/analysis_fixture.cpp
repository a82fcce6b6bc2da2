/*
 * Puts single rows into a test account set through bound parameters, with no checks of its own.
 * The calls build on each other through the invoice id: addInvoice returns it, and addInvoiceLine
 * and addOpenItem take it, so the header comes first. Amounts passed as QVariant reach the
 * statement unchanged, and an invoice's total is not derived from its lines, so a test can set the
 * two apart.
 */
#include "client/reports/tests/analysis_fixture.h"

#include "schema/testing/testaccountset.h"

namespace analysisfixture {

// The one name is written to both CstmName and SXName, so a test cannot tell from the text which
// column a report shows.
void addCustomer(const TestAccountSet &set, const QString &code, const QString &name, const QVariant &province)
{
    set.exec(QStringLiteral("INSERT INTO B_CstmDetail (CstmID, CstmName, SXName, ProviceName) VALUES (?, ?, ?, ?)"),
             {code, name, name, province});
}

void addProduct(const TestAccountSet &set, const QString &code, const QString &name, const QString &guige,
                const QString &unit)
{
    set.exec(QStringLiteral("INSERT INTO B_PrdFile (PrdCode, PrdName, guige, unit) VALUES (?, ?, ?, ?)"),
             {code, name, guige, unit});
}

// The code follows from the number, so numid 2 gives FP2. RETURNING brings back the generated id
// in the same statement that inserts the row.
qint64 addInvoice(const TestAccountSet &set, const Invoice &i)
{
    return set
        .scalar(QStringLiteral("INSERT INTO InvoiceFile (iyear, iperiod, numid, InvoiceCode, cstmid, TotalSub, pctime, "
                               "Flag, CHECKflag) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?) RETURNING id"),
                {i.year, i.period, i.numid, QStringLiteral("FP%1").arg(i.numid), i.cstmid, i.totalSub, i.pctime, i.flag,
                 i.checkFlag})
        .toLongLong();
}

void addInvoiceLine(const TestAccountSet &set, qint64 invoiceId, const QString &prdCode, const QVariant &qty,
                    const QVariant &sub, const QVariant &jiae)
{
    set.exec(QStringLiteral("INSERT INTO invoicedetail (id, PrdCode, qty, sub, F_JiaE) VALUES (?, ?, ?, ?, ?)"),
             {invoiceId, prdCode, qty, sub, jiae});
}

// The same amount goes into FpSUB and RemSUB, so the item starts with its full amount open; a
// partly settled one cannot be made with this call.
void addOpenItem(const TestAccountSet &set, qint64 invoiceId, const QString &cstmid, const QVariant &remSub,
                 const QString &finishToken)
{
    set.exec(QStringLiteral("INSERT INTO InvoiceID_For_Fukuan (cstmid, Invoiceid, FpSUB, RemSUB, finishtoken) "
                            "VALUES (?, ?, ?, ?, ?)"),
             {cstmid, invoiceId, remSub, remSub, finishToken});
}

void setStock(const TestAccountSet &set, int warehouse, const QString &prdCode, const QVariant &qty)
{
    set.exec(QStringLiteral("INSERT INTO Inv_Status_QTY (Invid, PrdCode, Qty) VALUES (?, ?, ?)"),
             {warehouse, prdCode, qty});
}

void setPrereceived(const TestAccountSet &set, const QString &cstmid, const QVariant &sub)
{
    set.exec(QStringLiteral("INSERT INTO cstm_huik_remsub (cstmid, sub) VALUES (?, ?)"), {cstmid, sub});
}

// Quantities and sums are stored as 0 and only Price carries a value, so this row suits reports
// that read the unit price, not ones that add up stock.
void addCost(const TestAccountSet &set, int year, int period, const QString &prdCode, const QVariant &price)
{
    set.exec(QStringLiteral("INSERT INTO Acc_Prd_Sub (iyear, iperiod, prdcode, preqty, presub, CurQty, CurSub, Price) "
                            "VALUES (?, ?, ?, 0, 0, 0, 0, ?)"),
             {year, period, prdCode, price});
}

// Each call writes its own header in kYear/kPeriod for vendor V01, with a single line of quantity
// 1. Give each contract a different numid, as the code is built from it: 7 gives HT7.
void addContractLine(const TestAccountSet &set, qint64 numid, const QString &prdCode, double price, double rate)
{
    const QVariant id =
        set.scalar(QStringLiteral("INSERT INTO Proc_OrderFile (iyear, iperiod, numid, PurCode, VencherID, rate) "
                                  "VALUES (?, ?, ?, ?, ?, ?) RETURNING id"),
                   {kYear, kPeriod, numid, QStringLiteral("HT%1").arg(numid), QStringLiteral("V01"), rate});
    set.exec(QStringLiteral("INSERT INTO Proc_OrderDetail (Fileid, PrdCode, Price, Num) VALUES (?, ?, ?, 1)"),
             {id, prdCode, price});
}

} // namespace analysisfixture
