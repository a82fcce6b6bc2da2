// The reports on 1,000,000 posted lines in one period (see report_bench.h):
//   stock_ledger         Frm_本期库存明细表 of one product
//   daily_stock_report   Frm_库存日报表 of one product on the period's 15th day
//   goods_ledger_pair    Frm_本期应付期货明细账 of the busiest vendor and one product
//   payables_busiest     Frm_本月应付账款明细账 of the busiest vendor
// unit: the ledger store and builder through the ConnString, as the form's load calls them; floor: the
// same rows by hand-written queries on the base tables; open: the form created and shown, its grid
// built. Goals: ratio at most 1.5, open under 1 s.
//
//   QT_QPA_PLATFORM=offscreen bench_reports [--benchmark_...]
//   TRADIVO_BENCH_PG=<ConnString of a PostgreSQL server> adds the PostgreSQL runs.

#include "bench/report_bench.h"

#include <QApplication>

#include "client/reports/ledger_descriptor.h"
#include "client/reports/ledger_store.h"
#include "client/reports/ledgerform.h"
#include "client/shell/pubvar.h"
#include "platform/ui/flexgrid.h"

namespace {

using Set = ReportBenchSet;

// A product the busiest vendor delivers: its receipts and invoices are the vendor's.
const QString kProduct = productCode(10);
const QString kVendor = Set::partyVendor(0);

LedgerRequest requestOf(const QString &party, const QString &product)
{
    LedgerRequest r;
    r.party = party;
    r.product = product;
    r.year = Set::kYear;
    r.period = Set::kPeriod;
    r.day = Set::day();
    return r;
}

bool unitOf(const Set *set, const char *form, const LedgerRequest &request)
{
    const LedgerDescriptor &ledger = ledgerDescriptor(QString::fromUtf8(form));
    return buildLedgerRows(ledger, loadLedger(set->connString(), ledger, request)).size() >= 3;
}

bool openOf(const Set *set, const char *form, const LedgerRequest &request)
{
    PubVar.ConnString = set->connString();
    PubVar.CurYear = qint16(request.year);
    PubVar.CurPeriod = qint16(request.period);
    PubVar.BusinessDate = request.day;
    PubVar.QueryVendorCode = request.party;
    PubVar.QueryCustomerCode = request.party;
    PubVar.QueryProductCode = request.product;
    LedgerForm ledger(ledgerDescriptor(QString::fromUtf8(form)));
    ledger.show();
    return ledger.MsgFind->Rows() >= 4;
}

QList<PlanQuery> plansOf(const char *form, const LedgerRequest &request)
{
    QList<PlanQuery> plans;
    for (const LedgerStatement &s : ledgerStatements(ledgerDescriptor(QString::fromUtf8(form)), request))
        plans.append({s.sql, s.values});
    return plans;
}

// The floors: the rows each ledger shows, read from the document tables themselves.
const QString kPosted = QStringLiteral(" AND f.flag = 'Y' AND f.CheckFlag = 'Y'");

bool stockFloor(const Set *set)
{
    const QString c = set->connString();
    qint64 rows =
        readAll(c, QStringLiteral("SELECT qty FROM Acc_dept_prd WHERE prdcode = ? AND iyear = ? AND iperiod = ?"),
                {kProduct, Set::kYear, Set::kPeriod - 1});
    rows += readAll(
        c,
        QStringLiteral("SELECT f.pctime, f.INVID, d.qty, 0 FROM Inv_InDetail d JOIN Inv_InFile f ON f.id = d.ID "
                       "WHERE d.PrdCode = ? AND f.iyear = ? AND f.iperiod = ?") +
            kPosted +
            QStringLiteral(" UNION ALL SELECT f.pctime, f.INVID, 0, d.qty FROM Inv_OutDetail d "
                           "JOIN Inv_OutFile f ON f.id = d.ID WHERE d.PrdCode = ? AND f.iyear = ? AND "
                           "f.iperiod = ?") +
            kPosted + QStringLiteral(" ORDER BY 1, 2"),
        {kProduct, Set::kYear, Set::kPeriod, kProduct, Set::kYear, Set::kPeriod});
    return rows > 1;
}

bool dailyFloor(const Set *set)
{
    const QString c = set->connString();
    readAll(c, QStringLiteral("SELECT qty FROM Acc_dept_prd WHERE prdcode = ? AND iyear = ? AND iperiod = ?"),
            {kProduct, Set::kYear, Set::kPeriod - 1});
    for (const char *table : {"Inv_InDetail d JOIN Inv_InFile f", "Inv_OutDetail d JOIN Inv_OutFile f"})
        readAll(c,
                QStringLiteral("SELECT sum(d.qty) FROM ") + QString::fromLatin1(table) +
                    QStringLiteral(" ON f.id = d.ID WHERE d.PrdCode = ? AND f.iyear = ? AND f.iperiod = ? AND "
                                   "f.pctime < ?") +
                    kPosted,
                {kProduct, Set::kYear, Set::kPeriod, Set::day()});
    readAll(c,
            QStringLiteral("SELECT f.INVID, d.qty, 0 FROM Inv_InDetail d JOIN Inv_InFile f ON f.id = d.ID "
                           "WHERE d.PrdCode = ? AND f.pctime = ?") +
                kPosted +
                QStringLiteral(" UNION ALL SELECT f.INVID, 0, d.qty FROM Inv_OutDetail d JOIN Inv_OutFile f "
                               "ON f.id = d.ID WHERE d.PrdCode = ? AND f.pctime = ?") +
                kPosted + QStringLiteral(" ORDER BY 1"),
            {kProduct, Set::day(), kProduct, Set::day()});
    return true;
}

bool goodsFloor(const Set *set)
{
    const QString c = set->connString();
    readAll(c,
            QStringLiteral("SELECT sum(qty) FROM Acc_procure_Prd WHERE vencherid = ? AND prdcode = ? AND iyear = ? "
                           "AND iperiod = ?"),
            {kVendor, kProduct, Set::kYear, Set::kPeriod - 1});
    const qint64 rows = readAll(
        c,
        QStringLiteral("SELECT f.pctime, f.INVID, d.qty, 0 FROM Inv_InDetail d JOIN Inv_InFile f ON f.id = d.ID "
                       "WHERE f.VencherID = ? AND d.PrdCode = ? AND f.iyear = ? AND f.iperiod = ? AND "
                       "f.PurCode <> ''") +
            kPosted +
            QStringLiteral(" UNION ALL SELECT f.PurInvoiceDate, f.PurInvoiceIDTrue, 0, d.fpQty FROM PurInvoiceDetail d "
                           "JOIN PurInvoiceFile f ON f.ID = d.PurInvoiceID WHERE f.VendorID = ? AND d.M_code = ? AND "
                           "f.iyear = ? AND f.iperiod = ? AND f.Acctoken = 'Y' ORDER BY 1, 2"),
        {kVendor, kProduct, Set::kYear, Set::kPeriod, kVendor, kProduct, Set::kYear, Set::kPeriod});
    return rows > 0;
}

bool payablesFloor(const Set *set)
{
    const QString c = set->connString();
    readAll(c, QStringLiteral("SELECT sub FROM Acc_procure_sub WHERE vencherid = ? AND iyear = ? AND iperiod = ?"),
            {kVendor, Set::kYear, Set::kPeriod - 1});
    const qint64 rows =
        readAll(c,
                QStringLiteral("SELECT PurInvoiceDate, PurInvoiceIDTrue, fptotal + Yunzafee, 0 FROM PurInvoiceFile "
                               "WHERE VendorID = ? AND iyear = ? AND iperiod = ? AND Acctoken = 'Y' "
                               "UNION ALL SELECT pctime, PayCode, 0, SUB FROM pur_acc_detail WHERE VencherID = ? AND "
                               "iyear = ? AND iperiod = ? AND flag = 'Y' AND CheckFlag = 'Y' ORDER BY 1, 2"),
                {kVendor, Set::kYear, Set::kPeriod, kVendor, Set::kYear, Set::kPeriod});
    return rows > 0;
}

ReportCase ledgerCase(const char *name, const char *form, const LedgerRequest &request,
                      const std::function<bool(const Set *)> &floor)
{
    ReportCase c;
    c.name = QString::fromLatin1(name);
    c.unit = [form, request](const Set *set) { return unitOf(set, form, request); };
    c.floor = floor;
    c.open = [form, request](const Set *set) { return openOf(set, form, request); };
    c.plans = plansOf(form, request);
    return c;
}

QList<ReportCase> ledgerCases()
{
    return {ledgerCase("stock_ledger", "Frm_本期库存明细表", requestOf({}, kProduct), stockFloor),
            ledgerCase("daily_stock_report", "Frm_库存日报表", requestOf({}, kProduct), dailyFloor),
            ledgerCase("goods_ledger_pair", "Frm_本期应付期货明细账", requestOf(kVendor, kProduct), goodsFloor),
            ledgerCase("payables_busiest", "Frm_本月应付账款明细账", requestOf(kVendor, {}), payablesFloor)};
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    return runReportBenchmarks(argc, argv, [] { return ledgerCases(); });
}
