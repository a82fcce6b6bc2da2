// The reports on 1,000,000 posted lines in one period (see report_bench.h):
//   stock_ledger         Frm_本期库存明细表 of one product
//   daily_stock_report   Frm_库存日报表 of one product on the period's 15th day
//   goods_ledger_pair    Frm_本期应付期货明细账 of the busiest vendor and one product
//   payables_busiest     Frm_本月应付账款明细账 of the busiest vendor
//   payables_balance     Frm_应付账款余额 over 50,000 open purchase invoices
//   reversed_invoices    Frm_本期冲回发票明细 of the busiest vendor and one product: the pair's
//                        reversal recalculated against a 100,000-row previous snapshot, then listed
//   province_sales       Frm_销售区域分析, the invoiced amounts per province
//   stock_value          Frm_库存物品余额表 over 10,000 products, each valued at its unit cost
//   profit_one_customer  Frm_本期销售利润分析 of one customer's lines of the period, valued
// For the analyses the unit is the list query and the cost lookups on one connection, as the form's
// list runs them; the floor reads the same rows from the base tables in one query (plus one cost
// query per product).
// unit: the ledger store and builder through the ConnString, as the form's load calls them; floor: the
// same rows by hand-written queries on the base tables; open: the form created and shown, its grid
// built. Goals: ratio at most 1.5, open under 1 s.
//
//   QT_QPA_PLATFORM=offscreen bench_reports [--benchmark_...]
//   TRADIVO_BENCH_PG=<ConnString of a PostgreSQL server> adds the PostgreSQL runs.

#include "bench/report_bench.h"

#include <QApplication>
#include <QHash>

#include "client/periodclose/reversal.h"
#include "client/query/search_store.h"
#include "client/query/searchexchange.h"
#include "client/query/toolbarmember.h"
#include "client/reports/balancereportform.h"
#include "client/reports/frmsalesbyprovince.h"
#include "client/reports/frmsalesprofit.h"
#include "client/reports/frmstockitembalance.h"
#include "client/reports/ledger_descriptor.h"
#include "client/reports/ledger_detail_store.h"
#include "client/reports/unit_costs.h"
#include "client/reports/ledger_store.h"
#include "client/reports/ledgerform.h"
#include "client/reports/storedrowsledger.h"
#include "client/shell/procedures/pubvar.h"
#include "platform/db/db.h"
#include "platform/ui/flexgrid.h"

using shell::PubVar;

namespace {

using Set = ReportBenchSet;

// A product the busiest vendor delivers: its receipts and invoices are the vendor's.
const QString kProduct = productCode(10);
const QString kVendor = Set::partyVendor(0);

// Fills the period and day from the set, so the cases differ only in party and product. An empty
// party or product marks a ledger that is not narrowed by it, as with the stock ledger, which
// passes a product alone.
reports::LedgerRequest requestOf(const QString &party, const QString &product)
{
    reports::LedgerRequest r;
    r.party = party;
    r.product = product;
    r.year = Set::kYear;
    r.period = Set::kPeriod;
    r.day = Set::day();
    return r;
}

// Runs the two halves of a ledger without a window: loadLedger() reads through the connection
// string, then buildLedgerRows() turns the result into display rows. Fewer than three rows counts
// as a failed run, so a ledger that found next to nothing cannot pass as a fast one.
bool unitOf(const Set *set, const char *form, const reports::LedgerRequest &request)
{
    const reports::LedgerDescriptor &ledger = reports::ledgerDescriptor(QString::fromUtf8(form));
    return reports::buildLedgerRows(ledger, reports::loadLedger(set->connString(), ledger, request)).size() >= 3;
}

bool openOf(const Set *set, const char *form, const reports::LedgerRequest &request)
{
    // The form's constructor receives only the descriptor, so connection, period, day and filters
    // go through the global PubVar and must be set before the form is created.
    PubVar.ConnString = set->connString();
    PubVar.CurYear = qint16(request.year);
    PubVar.CurPeriod = qint16(request.period);
    PubVar.BusinessDate = request.day;
    // The request does not say whether its party is a vendor or a customer, so the code is put in
    // both places. An empty party also clears what an earlier case left there.
    PubVar.QueryVendorCode = request.party;
    PubVar.QueryCustomerCode = request.party;
    PubVar.QueryProductCode = request.product;
    // The form is a local object, so it is destroyed on return and each run builds its window and
    // grid anew.
    reports::LedgerForm ledger(reports::ledgerDescriptor(QString::fromUtf8(form)));
    ledger.show();
    return ledger.MsgFind->Rows() >= 4;
}

// Takes the statements from the same descriptor and request that the unit uses, each with its
// bound values, so the plans examined belong to the SQL of the ledger and not to a copy kept by
// hand.
QList<PlanQuery> plansOf(const char *form, const reports::LedgerRequest &request)
{
    QList<PlanQuery> plans;
    for (const reports::LedgerStatement &s :
         reports::ledgerStatements(reports::ledgerDescriptor(QString::fromUtf8(form)), request))
        plans.append({s.sql, s.values});
    return plans;
}

// The floors: the rows each ledger shows, read from the document tables themselves.
const QString kPosted = QStringLiteral(" AND f.flag = 'Y' AND f.CheckFlag = 'Y'");

bool stockFloor(const Set *set)
{
    const QString c = set->connString();
    // The opening quantity is the balance stored for the period before, hence kPeriod - 1.
    qint64 rows =
        readAll(c, QStringLiteral("SELECT qty FROM Acc_dept_prd WHERE prdcode = ? AND iyear = ? AND iperiod = ?"),
                {kProduct, Set::kYear, Set::kPeriod - 1});
    // Receipts and issues are put into separate quantity columns with 0 in the other. UNION ALL is
    // needed because plain UNION would merge two equal lines of one document. The positions in
    // ORDER BY sort the combined result by date and then by document number. Each half has its own
    // placeholders, so product, year and period are bound twice.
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
    // The opening row and the movements are counted together, so the opening balance alone, a
    // single row, is not enough to pass.
    return rows > 1;
}

// Rebuilds one day in three steps: the stored balance of the period before, the sums received and
// issued earlier in this period, and the documents of the day itself. Together these give what is
// needed for an opening quantity on that day.
bool dailyFloor(const Set *set)
{
    const QString c = set->connString();
    readAll(c, QStringLiteral("SELECT qty FROM Acc_dept_prd WHERE prdcode = ? AND iyear = ? AND iperiod = ?"),
            {kProduct, Set::kYear, Set::kPeriod - 1});
    // The same query runs for receipts and for issues; only the joined tables change, and both
    // keep the aliases d and f that the rest of the text uses. The period condition matters beside
    // the date: earlier periods are already contained in the stored balance and would otherwise
    // count twice.
    for (const char *table : {"Inv_InDetail d JOIN Inv_InFile f", "Inv_OutDetail d JOIN Inv_OutFile f"})
        readAll(c,
                QStringLiteral("SELECT sum(d.qty) FROM ") + QString::fromLatin1(table) +
                    QStringLiteral(" ON f.id = d.ID WHERE d.PrdCode = ? AND f.iyear = ? AND f.iperiod = ? AND "
                                   "f.pctime < ?") +
                    kPosted,
                {kProduct, Set::kYear, Set::kPeriod, Set::day()});
    // The comparison is now equality, where the sums above used less than. A document of the day
    // is therefore listed here and is not part of the amounts brought forward.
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

// Follows goods received but not yet invoiced for one vendor and product: receipts fill the first
// quantity column, posted purchase invoices the second.
bool goodsFloor(const Set *set)
{
    const QString c = set->connString();
    readAll(c,
            QStringLiteral("SELECT sum(qty) FROM Acc_procure_Prd WHERE vencherid = ? AND prdcode = ? AND iyear = ? "
                           "AND iperiod = ?"),
            {kVendor, kProduct, Set::kYear, Set::kPeriod - 1});
    // Receipts with an empty PurCode are left out, so only those tied to a contract count as goods
    // awaiting an invoice. Invoices have their own posting mark, Acctoken, and so do not use the
    // kPosted condition.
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
    // Only movements are counted here; the opening sum was read separately and cannot make an
    // empty period pass.
    return rows > 0;
}

// Reads the vendor's stored balance of the period before, then its invoices and payments merged by
// date. An invoice counts with its total plus Yunzafee, in one column, and a payment with SUB in
// the other.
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

// Binds one ledger to its three measured ways and its plans. The lambdas copy the request but keep
// form as a bare pointer, so callers must pass text that outlives the case, as the string literals
// in ledgerCases() do.
ReportCase ledgerCase(const char *name, const char *form, const reports::LedgerRequest &request,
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

// The balance report's open items: one per purchase invoice of the period and as many again of the
// period before, half of them partly settled. Written once per set, before the first run.
void ensureOpenItems(const Set *set)
{
    Db db(set->connString());
    // Existing items mean the set is ready. The unit, the floor and the form all call this
    // function, so whichever runs first does the writing and later calls cost one count.
    if (intValue(db.scalar(QStringLiteral("SELECT count(*) FROM PurInvoiceID_For_Fukuan"))) > 0)
        return;
    // The check above looks only at the second table. Committing both inserts together keeps the
    // invoice copies from being stored without their items, which would make a later call copy the
    // invoices again.
    Transaction tx(db);
    // Copies the period's invoices into the period before. The added B keeps their numbers apart
    // from the originals, and Acctoken is set to Y whatever the original held.
    db.exec(QStringLiteral("INSERT INTO PurInvoiceFile (iyear, iperiod, numid, PurInvoiceIDTrue, VendorID, "
                           "PurInvoiceDate, fptotal, Yunzafee, Acctoken) SELECT iyear, iperiod - 1, numid, "
                           "PurInvoiceIDTrue || 'B', VendorID, PurInvoiceDate, fptotal, Yunzafee, 'Y' "
                           "FROM PurInvoiceFile WHERE iyear = ? AND iperiod = ?"),
            {Set::kYear, Set::kPeriod});
    // Runs after the copying, so originals and copies both get an item. ID % 2 is 1 for odd ids,
    // which leaves 40 less: a total of 1000 stays at 1000 for invoice 8 and becomes 960 for
    // invoice 9.
    db.exec(QStringLiteral("INSERT INTO PurInvoiceID_For_Fukuan (VendorID, PurInvoiceID, FpSUB, RemSUB, finishtoken) "
                           "SELECT VendorID, ID, fptotal + Yunzafee, fptotal + Yunzafee - 40 * (ID % 2), 'N' "
                           "FROM PurInvoiceFile"));
    tx.commit();
}

// Sets the session values that the lists and forms read. PubVar is shared by the cases, so the
// empty defaults matter: they clear a vendor or product that an earlier case selected.
void logIn(const Set *set, const QString &vendor = {}, const QString &product = {})
{
    PubVar.ConnString = set->connString();
    PubVar.CurYear = qint16(Set::kYear);
    PubVar.CurPeriod = qint16(Set::kPeriod);
    PubVar.BusinessDate = Set::day();
    PubVar.QueryVendorCode = vendor;
    PubVar.QueryProductCode = product;
}

const QString kPayablesForm = QStringLiteral("Frm_应付账款余额");

ReportCase payablesBalanceCase()
{
    const query::ToolbarMember &member = query::toolbarMember(kPayablesForm);
    // The period filter is off, because open items of both periods belong to the balance. The
    // statement is built once here; the unit runs it and the plan check receives the same text and
    // values.
    const query::BoundSql list = query::listQuerySql(member.select, query::SearchCondition::all(), false, 0, 0, {});
    ReportCase c;
    c.name = QStringLiteral("payables_balance");
    c.unit = [list](const Set *set) {
        ensureOpenItems(set);
        return query::runListQuery(set->connString(), list).size() >= 50000;
    };
    // Kept row by row, as the list keeps what it shows.
    c.floor = [](const Set *set) {
        ensureOpenItems(set);
        // Settled items are excluded by finishtoken and by a remainder of zero. The left join
        // keeps an item even if its vendor has no master record, so a gap there cannot lower the
        // count.
        return keepAll(set->connString(),
                       QStringLiteral("SELECT o.VendorID, v.VencherName, f.PurInvoiceIDTrue, f.PurInvoiceDate, "
                                      "o.RemSUB FROM PurInvoiceID_For_Fukuan o "
                                      "JOIN PurInvoiceFile f ON f.ID = o.PurInvoiceID "
                                      "LEFT JOIN B_VercherDetail v ON v.VencherID = o.VendorID "
                                      "WHERE o.finishtoken = 'N' AND o.RemSUB <> 0"),
                       {}) >= 50000;
    };
    c.open = [](const Set *set) {
        ensureOpenItems(set);
        logIn(set, {}, {});
        // The sort order is a global as well; clearing it keeps an order chosen elsewhere from
        // changing the list that is timed.
        query::SearchOrderBy = {};
        reports::BalanceReportForm form(kPayablesForm);
        form.GetVendLeaveGoods();
        form.show();
        // The grid has three rows beyond its data, so 50,000 items need at least 50,003 rows.
        return form.MsgFind->Rows() >= 50003;
    };
    c.plans = {{list.text, list.values}};
    return c;
}

ReportCase reversedInvoicesCase()
{
    ReportCase c;
    c.name = QStringLiteral("reversed_invoices");
    c.unit = [](const Set *set) {
        // The recalculation must come first, since the listing reads the rows it stores. Passing a
        // pair limits the work to one vendor and one product.
        periodclose::runReversal(set->connString(), Set::kYear, Set::kPeriod,
                                 periodclose::ReversalPair{kVendor, kProduct});
        return !reports::reversedInvoiceLines(set->connString(), kVendor, kProduct, Set::kYear, Set::kPeriod).isEmpty();
    };
    // By hand: the pair's lines and its open goods, its reversal rows replaced in one transaction, then
    // the listing from the base tables.
    c.floor = [](const Set *set) {
        // The two reads that follow stand for the input of a recalculation: the pair's posted
        // invoice lines in order, and its positive open goods at the end of the period before.
        const QString conn = set->connString();
        readAll(conn,
                QStringLiteral("SELECT f.VendorID, d.M_code, d.fpQty, d.NoTaxPrice, f.ID FROM PurInvoiceFile f "
                               "JOIN PurInvoiceDetail d ON d.PurInvoiceID = f.ID WHERE f.iyear = ? AND f.iperiod = ? "
                               "AND f.VendorID = ? AND d.M_code = ? AND f.Acctoken = 'Y' ORDER BY f.ID, d.ID"),
                {Set::kYear, Set::kPeriod, kVendor, kProduct});
        readAll(conn,
                QStringLiteral("SELECT qty FROM Acc_procure_Prd WHERE iyear = ? AND iperiod = ? AND vencherid = ? "
                               "AND prdcode = ? AND qty > 0"),
                {Set::kYear, Set::kPeriod - 1, kVendor, kProduct});
        {
            // The braces end the connection and its transaction before the listing, which goes
            // through the connection string again and reads the committed row.
            Db db(conn);
            Transaction tx(db);
            // Deleting first keeps repeated runs from piling up rows for the pair, so the listing
            // does not grow from one run to the next.
            db.exec(QStringLiteral("DELETE FROM Pur_Puinvoice_For_CH WHERE iyear = ? AND iperiod = ? AND vencherID = ? "
                                   "AND Prdcode = ?"),
                    {Set::kYear, Set::kPeriod, kVendor, kProduct});
            // The row holds constants and is not computed from the reads above; the floor measures
            // the cost of the database work, for which one written row is enough.
            db.exec(QStringLiteral("INSERT INTO Pur_Puinvoice_For_CH (iyear, iperiod, vencherID, Prdcode, qty, price, "
                                   "sub, invocieID) VALUES (?, ?, ?, ?, 3, 0, 0, 1)"),
                    {Set::kYear, Set::kPeriod, kVendor, kProduct});
            tx.commit();
        }
        // The left joins keep the stored row in the result even when no invoice, vendor or product
        // matches it, so the check for more than zero rows depends only on the row just written.
        return readAll(conn,
                       QStringLiteral("SELECT f.PurInvoiceIDTrue, v.VencherName, c.Prdcode, p.PrdName, p.guige, "
                                      "p.unit, c.qty, c.price, c.sub FROM Pur_Puinvoice_For_CH c "
                                      "LEFT JOIN PurInvoiceFile f ON f.ID = c.invocieID "
                                      "LEFT JOIN B_VercherDetail v ON v.VencherID = c.vencherID "
                                      "LEFT JOIN B_PrdFile p ON p.PrdCode = c.Prdcode "
                                      "WHERE c.Prdcode = ? AND c.vencherID = ? AND c.iyear = ? AND c.iperiod = ?"),
                       {kProduct, kVendor, Set::kYear, Set::kPeriod}) > 0;
    };
    c.open = [](const Set *set) {
        // This form takes its vendor and product from PubVar, so both are passed here, unlike in
        // the analyses, which log in without them.
        logIn(set, kVendor, kProduct);
        reports::FrmReversedInvoices form;
        form.show();
        return form.MsgFind->Rows() >= 4;
    };
    // Covers the listing only; the statements of the recalculation are not among these plans.
    c.plans = {{QStringLiteral("SELECT PurInvoiceIDTrue, VencherName, Prdcode, PrdName, guige, unit, qty, price, sub "
                               "FROM CH_Invoice_Search WHERE Prdcode = ? AND vencherID = ? AND iyear = ? AND "
                               "iperiod = ?"),
                {kProduct, kVendor, Set::kYear, Set::kPeriod}}};
    return c;
}

// A customer of an ordinary share of the sales.
const QString kCustomer = Set::customerCode(1);

// One clause on the customer column, shared by the unit and by the opened form, so that both
// narrow the profit list in the same way.
query::SearchCondition customerCondition()
{
    query::SearchClause clause;
    clause.expression = QStringLiteral("Rep_Prdinvoicesub.cstmid");
    clause.value = kCustomer;
    query::SearchCondition condition;
    condition.append(clause);
    return condition;
}

// The member's list query as its list runs it; the rows read.
QList<QVariantList> listOf(const char *form, const query::SearchCondition &where)
{
    // Connection, year and period come from PubVar, so logIn() has to run before this. Whether the
    // period applies and how the rows are ordered is taken from the member itself; the empty
    // SearchOrder adds no order of the user's.
    const query::ToolbarMember &m = query::toolbarMember(QString::fromUtf8(form));
    return query::runListQuery(PubVar.ConnString,
                               query::listQuerySql(m.select, where, m.periodFilter, PubVar.CurYear, PubVar.CurPeriod,
                                                   query::SearchOrder{}, m.listOrder));
}

// The unit cost of each row's product (column `column`) on one connection, as the valuation asks.
bool costsOf(const QList<QVariantList> &rows, int column)
{
    // The sum has no meaning of its own. It uses the looked-up costs, and DoNotOptimize keeps the
    // compiler from dropping the work as unused.
    double sum = 0;
    reports::withUnitCosts(PubVar.ConnString, PubVar.CurYear, PubVar.CurPeriod, reports::CostPeriod::Previous,
                           [&](const reports::CostLookup &cost) {
                               // The lookup is asked once per row, repeated products included, as
                               // a list asks for the cost of each line it values.
                               for (const QVariantList &row : rows)
                                   sum += cost(row.value(column).toString());
                           });
    benchmark::DoNotOptimize(sum);
    return !rows.isEmpty();
}

// The profit list opened without its whole-period load, narrowed to one customer as "查询" does.
class ProfitList : public reports::FrmSalesProfit {
public:
    bool listOne()
    {
        // ShowList() receives no arguments, so the condition and order must be in the query
        // globals before it is called.
        query::SearchWhere = customerCondition();
        query::SearchOrderBy = {};
        ShowList();
        // With three rows that are not data, more than three means that the customer has at least
        // one line.
        return MsgFind->Rows() > 3;
    }
};

QList<ReportCase> analysisCases()
{
    ReportCase province;
    province.name = QStringLiteral("province_sales");
    province.unit = [](const Set *set) {
        logIn(set);
        return !listOf("Frm_销售区域分析", query::SearchCondition::all()).isEmpty();
    };
    province.floor = [](const Set *set) {
        // Groups directly on the base tables. Invoices whose customer has no detail record stay in
        // the result under a null province, because of the left join. No period is given, so the
        // posted invoices of the whole set are summed.
        return readAll(set->connString(),
                       QStringLiteral("SELECT c.ProviceName, sum(f.TotalSub) FROM InvoiceFile f "
                                      "LEFT JOIN B_CstmDetail c ON c.CstmID = f.cstmid "
                                      "WHERE f.CHECKflag = 'Y' AND f.Flag = 'Y' GROUP BY c.ProviceName"),
                       {}) > 0;
    };
    province.open = [](const Set *set) {
        logIn(set);
        reports::Frm_销售区域分析 form;
        form.GetVendLeaveGoods();
        form.show();
        return form.MsgFind->Rows() > 3;
    };

    ReportCase stock;
    stock.name = QStringLiteral("stock_value");
    stock.unit = [](const Set *set) {
        logIn(set);
        // Column 0 of this list holds the product code, which is what the cost lookup needs.
        return costsOf(listOf("Frm_库存物品余额表", query::SearchCondition::all()), 0);
    };
    stock.floor = [](const Set *set) {
        Db db(set->connString());
        // Stock is stored per warehouse and product; grouping adds the warehouses together, so a
        // product appears once and is valued once.
        QSqlQuery q = preparedStatement(db, QStringLiteral("SELECT s.PrdCode, p.PrdName, p.guige, p.unit, sum(s.Qty) "
                                                           "FROM Inv_Status_QTY s LEFT JOIN B_PrdFile p "
                                                           "ON p.PrdCode = s.PrdCode "
                                                           "GROUP BY s.PrdCode, p.PrdName, p.guige, p.unit"));
        execOrThrow(q);
        QStringList codes;
        while (q.next()) {
            codes << q.value(0).toString();
            // The other four columns are fetched as well, so the floor also pays for reading the
            // values a list would show.
            for (int c = 1; c < 5; ++c)
                benchmark::DoNotOptimize(q.value(c));
        }
        q.finish();
        // Both statements are prepared once and then only rebound for each product, which keeps
        // parsing out of a loop over thousands of codes.
        QSqlQuery cost = preparedStatement(
            db, QStringLiteral("SELECT Price FROM Acc_Prd_Sub WHERE prdcode = ? AND iyear = ? AND iperiod = ?"));
        // Sorting by contract id downwards and taking one row yields the price of the most
        // recently created contract with this product.
        QSqlQuery contract = preparedStatement(
            db, QStringLiteral("SELECT Price, rate FROM Proc_OrderDetail d JOIN Proc_OrderFile f ON f.id = d.Fileid "
                               "WHERE d.PrdCode = ? ORDER BY f.id DESC LIMIT 1"));
        for (const QString &code : codes) {
            bindValues(cost, {code, Set::kYear, Set::kPeriod - 1});
            execOrThrow(cost);
            // A missing row and a stored price of 0 are treated alike: both lead to the contract
            // lookup below.
            const double price = cost.next() ? cost.value(0).toDouble() : 0;
            cost.finish();
            if (price == 0) {
                bindValues(contract, {code});
                execOrThrow(contract);
                if (contract.next())
                    benchmark::DoNotOptimize(contract.value(0));
                contract.finish();
            }
        }
        // Requires exactly one row per product of the set, so a missing or doubled product fails
        // the run.
        return codes.size() == Set::kProducts;
    };
    stock.open = [](const Set *set) {
        logIn(set);
        reports::Frm_库存物品余额表 form;
        form.GetVendLeaveGoods();
        form.show();
        // Each product takes one grid row beside the three that are not data, so 10,000 products
        // make 10,003.
        return form.MsgFind->Rows() == Set::kProducts + 3;
    };

    ReportCase profit;
    profit.name = QStringLiteral("profit_one_customer");
    profit.unit = [](const Set *set) {
        logIn(set);
        // In this list the product code is in column 2, after the customer's code and name.
        return costsOf(listOf("Frm_本期销售利润分析", customerCondition()), 2);
    };
    // The customer's lines kept, then each line's unit cost of the period before, or else its product's
    // last purchase price, as the list's valuation reads them: each product's once.
    profit.floor = [](const Set *set) {
        Db db(set->connString());
        // The rows are kept in memory before valuing, as the two price statements below use the
        // same connection while the list is worked through.
        const QList<QVariantList> rows =
            keepEveryRow(db,
                         QStringLiteral("SELECT f.cstmid, c.CstmName, d.PrdCode, p.PrdName, p.guige, p.unit, d.qty, "
                                        "d.sub, d.F_JiaE FROM invoicedetail d JOIN InvoiceFile f ON f.id = d.id "
                                        "LEFT JOIN B_CstmDetail c ON c.CstmID = f.cstmid "
                                        "LEFT JOIN B_PrdFile p ON p.PrdCode = d.PrdCode "
                                        "WHERE f.CHECKflag = 'Y' AND f.Flag = 'Y' AND f.cstmid = ? AND f.iyear = ? "
                                        "AND f.iperiod = ? ORDER BY d.lineid"),
                         {kCustomer, Set::kYear, Set::kPeriod});
        QSqlQuery stored = preparedStatement(
            db, QStringLiteral("SELECT Price FROM Acc_Prd_Sub WHERE prdcode = ? AND iyear = ? AND iperiod = ?"));
        QSqlQuery last = preparedStatement(
            db, QStringLiteral("SELECT Price, rate FROM VW_Pur_Detail WHERE PrdCode = ? ORDER BY id DESC LIMIT 1"));
        QHash<QString, double> known;
        double sum = 0;
        for (const QVariantList &row : rows) {
            const QString code = row.value(2).toString();
            // A customer's lines repeat products, so a price found once is reused. Two lines of
            // one product therefore cost one lookup, not two.
            if (const auto it = known.constFind(code); it != known.cend()) {
                sum += *it;
                continue;
            }
            bindValues(stored, {code, Set::kYear, Set::kPeriod - 1});
            execOrThrow(stored);
            double price = stored.next() ? stored.value(0).toDouble() : 0;
            stored.finish();
            if (price == 0) {
                bindValues(last, {code});
                execOrThrow(last);
                // The purchase price includes the percentage in rate, which is divided out: a
                // price of 117 at a rate of 17 gives 117 / 1.17 = 100. A product without any
                // purchase is valued at 0.
                price = last.next() ? last.value(0).toDouble() / (1 + last.value(1).toDouble() / 100) : 0;
                last.finish();
            }
            // A price of 0 is remembered too, so a product for which nothing was found is not
            // searched again on its next line.
            known.insert(code, price);
            sum += price;
        }
        benchmark::DoNotOptimize(sum);
        return !rows.isEmpty();
    };
    profit.open = [](const Set *set) {
        logIn(set);
        ProfitList form;
        // The window is shown first and filled afterwards, so the time covers the opening as well
        // as the narrowed list.
        form.show();
        return form.listOne();
    };
    return {province, stock, profit};
}

} // namespace

int main(int argc, char **argv)
{
    // The forms are widgets and need a QApplication, not merely a QCoreApplication; it must exist
    // before the first one is created and outlive them.
    QApplication app(argc, argv);
    // The cases are handed over as a function, so they are built when runReportBenchmarks() asks
    // for them. The chain appends single cases and the list of analyses alike, and this order is
    // the order of the cases.
    return runReportBenchmarks(
        argc, argv, [] { return ledgerCases() << payablesBalanceCase() << reversedInvoicesCase() << analysisCases(); });
}
