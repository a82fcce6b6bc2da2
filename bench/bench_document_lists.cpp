// Every document list a clerk opens, through its own form opened in the work area as the menu opens it: a period of
// 250,000 lines of stock-in, stock-out, sales order, purchase invoice and sales invoice, and of 100,000 payments and
// receipts. Each list is timed from "查询" answered (ShowList) until its rows are in, merged and painted with the
// events after it run: its first screenful and the whole. The floor is the same statement read by the engine itself
// (the SQLite library; libpq row by row as the server sends them), each field made into its text; on PostgreSQL the
// fastest of its two plans, as it stands and planned for its first rows, each read row by row and with the rows at
// hand taken from libpq together, as the list takes them. Resident memory is read before the form
// opens and after it closes, and its peak in between. Each list is also narrowed as the clerk narrows it in the query
// dialog: to one party, its code typed in lower case (the purchase invoice list, which has no party code field, by the
// vendor picked by name), and to one product. Unit and floor take turns over the rounds, after one untimed round; the
// medians are printed. The ratio is the median of each round's ratio, the unit's time over the floor's read next to it:
// a slow spell of the machine then weighs on both sides of a ratio instead of on one median. Last, each whole list is
// left while it fills: from a click on "返回" after its first screenful until the list is hidden and the events after
// it have run, when the form takes the clerk's input again, and on PostgreSQL until the server has ended its statement.
//
//   bench_document_lists [--rounds N] [--list stock-in ...]
//   TRADIVO_BENCH_PG=<ConnString> adds the PostgreSQL runs.

#include "bench/bench_support.h"
#include "bench/procstatus.h"
#include "client/purchase/purchaseforms.h"
#include "client/purchaseinvoice/purchaseinvoiceforms.h"
#include "client/query/search_store.h"
#include "client/query/searchbuilder.h"
#include "client/query/searchexchange.h"
#include "client/query/toolbarform.h"
#include "client/query/toolbarmember.h"
#include "client/sales/salesforms.h"
#include "client/salesinvoice/salesinvoiceforms.h"
#include "client/settlement/settlementforms.h"
#include "client/shell/procedures/pubvar.h"
#include "platform/ui/flexgrid.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/mdiarrange.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QFile>
#include <QMdiArea>
#include <QMouseEvent>
#include <QThread>
#include <QTimer>
#include <QToolBar>

#include <libpq-fe.h>
#include <sqlite3.h>

#include <cstring>
#include <malloc.h>
#include <unistd.h>

using shell::PubVar;

namespace {

using namespace largeset;

constexpr int kLines = 250000;
constexpr int kDocuments = kLines / kLinesPerDocument;
constexpr int kVouchers = 100000;
constexpr int kParties = 100;
constexpr int kSellers = 20;

// A period of every document kind, as a busy company's account set holds it.
class ListsBenchSet : public BenchAccountSet {
public:
    explicit ListsBenchSet(const ConnInfo &info) : BenchAccountSet(info)
    {
        Db db(connString());
        Transaction tx(db);
        createBenchCounters(db, kVouchers, kProducts);
        addBenchProducts(db);
        const QVariantList period{kYear, kPeriod};
        const QString date = QStringLiteral("'2026-03-' || substr('0' || CAST(1 + i % 28 AS TEXT), -2)");
        addStockInPeriod(db, kDocuments, kParties);
        db.exec(QStringLiteral("INSERT INTO B_CstmDetail (CstmID, CstmName, SXName, FZCode) SELECT 'C' || CAST(i AS "
                               "TEXT), '客户有限公司' || CAST(i AS TEXT), '客户' || CAST(i AS TEXT), 'c' || CAST(i AS "
                               "TEXT) FROM bench_n WHERE i < ?"),
                {kParties});
        db.exec(QStringLiteral("INSERT INTO B_SellerDetail (SellerCode, SellerName) SELECT CAST(i + 1 AS TEXT), "
                               "'业务员' || CAST(i AS TEXT) FROM bench_n WHERE i < ?"),
                {kSellers});
        const QString documents = QStringLiteral(" FROM bench_n WHERE i < ?");
        db.exec(QStringLiteral("INSERT INTO Inv_OutFile (iyear, iperiod, numid, INVID, Salecode, CstmID, TUserName, "
                               "OutClass, InvName, pctime, flag, CheckFlag) SELECT CAST(? AS INTEGER), CAST(? AS "
                               "INTEGER), i + 1, 'CK' || CAST(i + 1 AS TEXT), 'XS' || CAST(i % 977 AS TEXT), 'C' || "
                               "CAST(i % ? AS TEXT), '李四', '销售出库', '一号库房', ") +
                    date + QStringLiteral(", 'Y', 'Y'") + documents,
                period + QVariantList{kParties, kDocuments});
        db.exec(QStringLiteral("INSERT INTO Sale_SaleOrderFile (iyear, iperiod, NUMid, Orderid, Cstmid, SellerCode, "
                               "TaxRate, D_date, S_date, Flag, CHECKflag) SELECT CAST(? AS INTEGER), CAST(? AS "
                               "INTEGER), i + 1, 'DD' || CAST(i + 1 AS TEXT), 'C' || CAST(i % ? AS TEXT), CAST(1 + "
                               "i % ? AS TEXT), 17, ") +
                    date + QStringLiteral(", ") + date + QStringLiteral(", 'Y', 'Y'") + documents,
                period + QVariantList{kParties, kSellers, kDocuments});
        db.exec(QStringLiteral("INSERT INTO PurInvoiceFile (iyear, iperiod, numid, PurInvoiceIDTrue, PurInvoiceDate, "
                               "VendorID, FPType, FPClass, Taxratio, fptotal, Yunzafee, EMP, Vouchid, Acctoken) "
                               "SELECT CAST(? AS INTEGER), CAST(? AS INTEGER), i + 1, 'FP' || CAST(i + 1 AS TEXT), ") +
                    date +
                    QStringLiteral(", 'V' || CAST(i % ? AS TEXT), '01', 2, 17, 1000 + i % 997, 10, '开票员', i + 1, "
                                   "'N'") +
                    documents,
                period + QVariantList{kParties, kDocuments});
        db.exec(QStringLiteral("INSERT INTO InvoiceFile (iyear, iperiod, numid, InvoiceCode, sellercode, cstmid, Tax, "
                               "JiaE, ShuiE, TotalSub, pctime, LRman, fee, Flag, CHECKflag) SELECT CAST(? AS "
                               "INTEGER), CAST(? AS INTEGER), i + 1, 'KP' || CAST(i + 1 AS TEXT), CAST(1 + i % ? AS "
                               "TEXT), 'C' || CAST(i % ? AS TEXT), 17, 1000, 170, 1170, ") +
                    date + QStringLiteral(", '开票员', 0, 'Y', 'Y'") + documents,
                period + QVariantList{kSellers, kParties, kDocuments});
        // Ten lines a document, each of a product of its own.
        const QString lines = QStringLiteral(" JOIN bench_n k ON k.i < ? JOIN bench_prd p ON p.n = (f.numid * 10 + "
                                             "k.i) % ? WHERE f.iyear = ? AND f.iperiod = ?");
        const QVariantList lineValues = QVariantList{kLinesPerDocument, kProducts} + period;
        db.exec(QStringLiteral("INSERT INTO Inv_OutDetail (ID, PrdCode, qty) SELECT f.id, p.code, 1 + (f.numid + k.i) "
                               "% 5 FROM Inv_OutFile f") +
                    lines,
                lineValues);
        db.exec(QStringLiteral("INSERT INTO Sale_SaleOrderDetail (ID, PrdCode, NoTaxprice, qty, discount, Ssub) "
                               "SELECT f.id, p.code, 12.5, 1 + k.i % 4, 100, 12.5 * (1 + k.i % 4) FROM "
                               "Sale_SaleOrderFile f") +
                    lines,
                lineValues);
        db.exec(QStringLiteral("INSERT INTO PurInvoiceDetail (PurInvoiceID, M_code, fpQty, NoTaxPrice, TaxRatio, "
                               "Costsub, Taxsub, TotalSub, yzfee, PurRemQty, discount) SELECT f.ID, p.code, 1 + k.i % "
                               "6, 10, 17, 10 * (1 + k.i % 6), 1.7 * (1 + k.i % 6), 11.7 * (1 + k.i % 6), 1, 0, 100 "
                               "FROM PurInvoiceFile f") +
                    lines,
                lineValues);
        db.exec(QStringLiteral("INSERT INTO invoicedetail (id, PrdCode, qty, price, sub, F_JiaE, F_ShuiE) SELECT f.id, "
                               "p.code, 1 + k.i % 3, 20, 20 * (1 + k.i % 3), 20, 3.4 FROM InvoiceFile f") +
                    lines,
                lineValues);
        db.exec(QStringLiteral("INSERT INTO Pur_Fukuan_detail (iyear, iperiod, numid, FKCode, VencherID, pctime, sub, "
                               "LRMan, flag, CheckFlag, checkman) SELECT CAST(? AS INTEGER), CAST(? AS INTEGER), i + "
                               "1, 'FK' || CAST(i + 1 AS TEXT), 'V' || CAST(i % ? AS TEXT), ") +
                    date + QStringLiteral(", 100 + i % 991, '出纳', 'Y', 'Y', '会计'") + documents,
                period + QVariantList{kParties, kVouchers});
        db.exec(QStringLiteral("INSERT INTO HuiKuanDetail (iyear, iperiod, numid, PayCode, cstmid, pctime, LRMan, "
                               "PayType, HuikSub, flag, CheckFlag, checkman) SELECT CAST(? AS INTEGER), CAST(? AS "
                               "INTEGER), i + 1, 'HK' || CAST(i + 1 AS TEXT), 'C' || CAST(i % ? AS TEXT), ") +
                    date + QStringLiteral(", '出纳', '现金', 100 + i % 991, 'Y', 'Y', '会计'") + documents,
                period + QVariantList{kParties, kVouchers});
        db.exec(QStringLiteral("DROP TABLE bench_n"));
        db.exec(QStringLiteral("DROP TABLE bench_prd"));
        tx.commit();
        // The statistics such a load leaves: the server's own, and those SQLite's connections gather as they
        // close after lists of these tables were read.
        db.exec(db.backend() == Backend::PostgreSQL ? QStringLiteral("VACUUM ANALYZE") : QStringLiteral("ANALYZE"));
    }
};

// The list query of any form of the frame, as "查询" runs it once the dialog is answered.
struct ListStep : query::ToolbarForm {
    static void run(query::ToolbarForm *form) { (form->*(&ListStep::ShowList))(); }
};

struct ListCase {
    const char *label;
    QString member; // the form's name, as the menu opens it
    int rows;
    QString partyField; // the caption of the field that narrows the list to one party
    QString partyTyped; // what the clerk types or picks in the party's box
};

const QString kVendorCode = QStringLiteral("供应商编码");
const QString kCustomerCode = QStringLiteral("客户编码");
const QString kVendor = QStringLiteral("v7");
const QString kCustomer = QStringLiteral("c7");

QList<ListCase> listCases()
{
    return {
        {"stock-in", QStringLiteral("FrminvOrder"), kLines, kVendorCode, kVendor},
        {"stock-out", QStringLiteral("FrmOutInv"), kLines, kCustomerCode, kCustomer},
        {"sales order", QStringLiteral("FrmSaleOrder"), kLines, kCustomerCode, kCustomer},
        {"purchase invoice", QStringLiteral("FrmPurInvoice"), kLines, QStringLiteral("供应商"),
         QStringLiteral("V7  |  供应商有限公司7")},
        {"sales invoice", QStringLiteral("frm_销售发票"), kLines, kCustomerCode, kCustomer},
        {"payments", QStringLiteral("FrmFuKuan"), kVouchers, kVendorCode, kVendor},
        {"receipts", QStringLiteral("Frmhuikuan"), kVouchers, kCustomerCode, kCustomer},
    };
}

// The condition the query dialog builds when the clerk chooses the field of this caption, "=" and
// types or picks the text in the field's box.
query::SearchCondition typedCondition(const query::ToolbarMember &member, const QString &caption, const QString &typed)
{
    query::setSearchFields(member.searchFields);
    query::ClauseInput in;
    in.field = int(query::SearchFieldCaptions.indexOf(caption));
    in.fieldListText = caption;
    in.relation = QStringLiteral("=");
    in.vendorText = in.customerText = in.productText = in.value = typed;
    query::SearchCondition condition;
    if (in.field < 0 ||
        query::addSearchClause(condition, query::SearchJoin::And, in, query::SearchFieldNames,
                               query::SearchFieldCaptions, query::SearchFieldTypes) != query::ClauseOutcome::Added)
        throw DbError(QStringLiteral("the list has no field ") + caption);
    return condition;
}

// The process's resident memory in bytes.
qint64 residentBytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLongLong() * sysconf(_SC_PAGESIZE) : 0;
}

// The peak of the process's resident memory from now on starts at what it holds now.
void restartResidentPeak()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

// The paints of a list's grid: the first with rows, and whether one came after a moment.
class Paints : public QObject {
public:
    Paints(FlexGrid *grid, const QElapsedTimer &clock) : m_grid(grid), m_clock(clock) {}
    qint64 first = -1;
    bool since = false;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            since = true;
            if (first < 0 && m_grid->Rows() > 2)
                first = m_clock.nsecsElapsed();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    FlexGrid *m_grid;
    const QElapsedTimer &m_clock;
};

struct UnitRun {
    double firstScreen = 0; // seconds
    double whole = 0;
    qint64 residentBefore = 0;
    qint64 residentPeak = 0;
    qint64 residentAfter = 0;
    bool ok = false;
};

// Opens the form in the work area as the menu does, lists the period, waits until the list is painted
// with every event after it run, then unloads the form as "退出" does and lets the events delete it.
// The list's form opened in the work area as the menu opens it, its condition set after its load (which empties it).
query::ToolbarForm *openListForm(const ListCase &list, const query::SearchCondition &condition)
{
    FormRegistry &registry = FormRegistry::instance();
    registry.show(list.member);
    auto *form = qobject_cast<query::ToolbarForm *>(registry.existing(list.member));
    if (!form)
        throw DbError(QStringLiteral("no list form ") + list.member);
    QApplication::processEvents();
    query::SearchWhere = condition;
    query::SearchOrderBy = {};
    return form;
}

UnitRun listThroughTheForm(const ListCase &list, const query::SearchCondition &condition, qint64 rows)
{
    UnitRun run;
    // What the floor's read freed is given back first: the memory before is the process's own.
    malloc_trim(0);
    restartResidentPeak();
    run.residentBefore = residentBytes();
    {
        query::ToolbarForm *form = openListForm(list, condition);
        QElapsedTimer clock;
        Paints paints(form->MsgFind, clock);
        form->MsgFind->viewport()->installEventFilter(&paints);
        clock.start();
        ListStep::run(form);
        paints.since = false;
        const QDeadlineTimer deadline(10000);
        while (!paints.since && !deadline.hasExpired())
            QApplication::processEvents(QEventLoop::AllEvents, 50);
        QApplication::processEvents();
        run.whole = clock.nsecsElapsed() / 1e9;
        run.firstScreen = (paints.first < 0 ? clock.nsecsElapsed() : paints.first) / 1e9;
        run.ok = paints.since && form->MsgFind->Rows() == rows + 2 && form->listShown();
        form->MsgFind->viewport()->removeEventFilter(&paints);
        FormRegistry::instance().unload(list.member);
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
    run.residentAfter = residentBytes();
    run.residentPeak = qint64(processStatusKib("VmHWM")) * 1024;
    return run;
}

// A click of the left button on the widget, posted as the window system would deliver it.
void postClick(QWidget *widget)
{
    const QPointF at = QRectF(widget->rect()).center();
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
        QCoreApplication::postEvent(
            widget, new QMouseEvent(type, at, widget->mapToGlobal(at), Qt::LeftButton,
                                    type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier));
}

// Lists the period through the form and, once its first screenful shows, clicks "返回": the seconds from the click
// until the list is hidden with the events after it run, or a negative time when the list was not left while it
// filled.
double leaveWhileFilling(const ListCase &list, qint64 rows)
{
    query::ToolbarForm *form = openListForm(list, query::SearchCondition::all());
    QElapsedTimer clock;
    QTimer firstScreenful;
    QObject::connect(&firstScreenful, &QTimer::timeout, [&] {
        if (!form->filling() || form->MsgFind->Rows() <= 2)
            return;
        firstScreenful.stop();
        postClick(form->Toolbar1->widgetForAction(form->closeAction()));
        clock.start();
    });
    firstScreenful.start(0);
    ListStep::run(form);
    const QDeadlineTimer deadline(10000);
    while (clock.isValid() && form->listShown() && !deadline.hasExpired())
        QApplication::processEvents();
    QApplication::processEvents();
    const double seconds = clock.isValid() ? clock.nsecsElapsed() / 1e9 : -1;
    const bool left = !form->listShown() && form->MsgFind->Rows() < rows + 2;
    FormRegistry::instance().unload(list.member);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return left ? seconds : -1;
}

// The statement read by the engine itself, on a connection of its own opened once; on PostgreSQL also as
// the list takes its rows ahead, on a connection from the pool.
class RawReader {
public:
    explicit RawReader(const ConnInfo &info)
    {
        if (info.backend == Backend::SQLite) {
            // Without the connection's mutex, as the program opens its own: otherwise every field read
            // would lock and unlock it, a cost the list does not pay.
            if (sqlite3_open_v2(info.sqliteFile().toUtf8().constData(), &m_lite,
                                SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK)
                throw DbError(QStringLiteral("the raw read cannot open the account set"));
            return;
        }
        const QByteArray host = info.host().toUtf8();
        const QByteArray port = QByteArray::number(info.port());
        const QByteArray name = info.catalog.toUtf8();
        const QByteArray user = info.user.toUtf8();
        const QByteArray password = info.password.toUtf8();
        const char *keys[] = {"host", "port", "dbname", "user", "password", nullptr};
        const char *values[] = {host.constData(), port.constData(),     name.constData(),
                                user.constData(), password.constData(), nullptr};
        m_pg = PQconnectdbParams(keys, values, 0);
        if (PQstatus(m_pg) != CONNECTION_OK)
            throw DbError(QString::fromUtf8(PQerrorMessage(m_pg)));
        m_db = std::make_unique<Db>(info);
    }
    ~RawReader()
    {
        sqlite3_close(m_lite);
        PQfinish(m_pg);
    }
    RawReader(const RawReader &) = delete;
    RawReader &operator=(const RawReader &) = delete;

    // Whether the statement can also be read with its rows taken as a list takes them.
    bool readsAhead() const { return m_db != nullptr; }
    // The rows read, each field made into its text; ahead, with the rows taken from libpq as a list
    // takes them, those at hand together. Throws DbError when the engine refuses the statement.
    qint64 read(const query::BoundSql &sql, bool ahead = false)
    {
        if (m_lite)
            return readSqliteRows(m_lite, sql.text, sql.values);
        return ahead ? readPostgresRowsAhead(*m_db, sql.text, sql.values)
                     : streamPostgresRows(m_pg, sql.text, sql.values);
    }

    // How long the set's other sessions still run a statement, up to 10 s: a list left while it fills
    // has its statement end on the server too. None on SQLite.
    double serverRunsOn() const
    {
        if (!m_pg)
            return 0;
        QElapsedTimer clock;
        clock.start();
        const char *running = "SELECT count(*) FROM pg_stat_activity WHERE datname = current_database() AND "
                              "state = 'active' AND pid <> pg_backend_pid()";
        while (clock.elapsed() < 10000) {
            PGresult *r = PQexec(m_pg, running);
            const bool ran = PQresultStatus(r) == PGRES_TUPLES_OK && std::strcmp(PQgetvalue(r, 0, 0), "0") != 0;
            PQclear(r);
            if (!ran)
                break;
            QThread::msleep(1);
        }
        return clock.nsecsElapsed() / 1e9;
    }

private:
    sqlite3 *m_lite = nullptr;
    PGconn *m_pg = nullptr;
    std::unique_ptr<Db> m_db; // the list's own way of reading, on a connection from the pool
};

double median(QList<double> v)
{
    std::sort(v.begin(), v.end());
    return v.isEmpty() ? 0 : v.at(v.size() / 2);
}

// The list under one condition: rows is how many it holds, -1 when the raw read is to count them. The
// floor reads the statement as it stands and planned for its first rows, as the list runs it on
// PostgreSQL (on SQLite the two are one), there also with the rows taken ahead; the fastest read is the floor.
bool runList(const BenchBackend &backend, RawReader &raw, const ListCase &list, const QString &what,
             const query::SearchCondition &condition, qint64 rows, int rounds)
{
    const query::ToolbarMember &member = query::toolbarMember(list.member);
    QList<query::BoundSql> plans{
        query::listQuerySql(member.select, condition, member.periodFilter, kYear, kPeriod, {}, member.listOrder)};
    const query::BoundSql firstRows = query::listQuerySql(member.select, condition, member.periodFilter, kYear, kPeriod,
                                                          {}, member.listOrder, backend.info.backend);
    if (firstRows.text != plans[0].text)
        plans.append(firstRows);
    // Each plan read in turn and with its rows taken ahead, as the list takes them.
    const qsizetype ways = raw.readsAhead() ? 2 : 1;
    const qsizetype planCount = plans.size();
    for (qsizetype p = 0; p < planCount * (ways - 1); ++p)
        plans.append(plans[p]);
    const auto readsAhead = [&](qsizetype plan) { return plan >= planCount; };
    if (rows < 0)
        rows = raw.read(plans[0]);
    QList<double> firstScreen, whole, stays, peaks;
    QList<QList<double>> read(plans.size());
    qint64 before = 0;
    qint64 after = 0;
    bool ok = rows > 0;
    // The first round warms the caches up and is not counted.
    for (int round = 0; round <= rounds; ++round)
        for (int turn = 0; turn < 2; ++turn) {
            if ((round + turn) % 2 == 0) {
                const UnitRun run = listThroughTheForm(list, condition, rows);
                ok = run.ok && ok;
                if (round == 0)
                    continue;
                firstScreen.append(run.firstScreen);
                whole.append(run.whole);
                stays.append(double(run.residentAfter - run.residentBefore));
                peaks.append(double(run.residentPeak - run.residentBefore));
                before = run.residentBefore;
                after = run.residentAfter;
            } else {
                for (qsizetype p = 0; p < plans.size(); ++p) {
                    // Each round gives the other plan the first read.
                    const qsizetype plan = (p + round) % plans.size();
                    QElapsedTimer clock;
                    clock.start();
                    ok = raw.read(plans[plan], readsAhead(plan)) == rows && ok;
                    if (round > 0)
                        read[plan].append(clock.nsecsElapsed() / 1e9);
                }
            }
        }
    QList<double> planTimes;
    for (const QList<double> &times : read)
        planTimes.append(median(times));
    const qsizetype fastest = std::min_element(planTimes.begin(), planTimes.end()) - planTimes.begin();
    QList<double> ratios;
    for (qsizetype r = 0; r < whole.size() && r < read[fastest].size(); ++r)
        if (read[fastest][r] > 0)
            ratios.append(whole[r] / read[fastest][r]);
    const double unit = median(whole);
    const double floor = planTimes[fastest];
    const double ratio = median(ratios);
    const double first = median(firstScreen);
    // A narrowed list is a screenful or a few: it is wanted whole at once.
    const double peak = median(peaks);
    const bool met = condition.clauses().isEmpty()
                         ? first < 0.1 && unit < 1.0 && ratio <= 1.5 && peak <= 50e6 && median(stays) <= 10e6
                         : unit <= 0.1;
    QStringList reads;
    for (qsizetype p = 0; p < plans.size(); ++p)
        reads << QStringLiteral("%1%2 %3")
                     .arg(p % planCount == 0 ? QStringLiteral("as it stands") : QStringLiteral("for its first rows"),
                          readsAhead(p) ? QStringLiteral(" taken ahead") : QString())
                     .arg(planTimes[p] * 1e3, 0, 'f', 1);
    const QString planned =
        plans.size() > 1 ? QStringLiteral(" (%1 ms)").arg(reads.join(QStringLiteral(", "))) : QString();
    std::printf("%-10s %-16s %-8s %6lld rows  first screenful %6.1f ms  whole %7.1f ms  raw read %7.1f ms%s  ratio "
                "%5.2f  resident %6.1f -> %6.1f MB, peak +%5.1f MB, stays %5.1f MB%s%s\n",
                qPrintable(backend.name), list.label, qPrintable(what), rows, first * 1e3, unit * 1e3, floor * 1e3,
                qPrintable(planned), ratio, before / 1e6, after / 1e6, peak / 1e6, median(stays) / 1e6,
                met ? "" : "  (over a target)", ok ? "" : "  (rows missing)");
    std::fflush(stdout);
    return ok;
}

bool runLeave(const BenchBackend &backend, const RawReader &raw, const ListCase &list, int rounds)
{
    QList<double> times;
    QList<double> serverTimes;
    bool ok = true;
    for (int round = 0; round <= rounds; ++round) {
        const double seconds = leaveWhileFilling(list, list.rows);
        const double server = raw.serverRunsOn();
        ok = seconds >= 0 && ok;
        if (round > 0) {
            times.append(seconds);
            serverTimes.append(server);
        }
    }
    const auto slowestOf = [](const QList<double> &v) {
        return v.isEmpty() ? 0 : *std::max_element(v.begin(), v.end());
    };
    const double slowest = slowestOf(times);
    const double serverSlowest = slowestOf(serverTimes);
    std::printf("%-10s %-16s left while it fills: 返回 until the form takes input %6.1f ms, slowest %6.1f ms; "
                "the server's statement runs on %6.1f ms, slowest %6.1f ms%s%s\n",
                qPrintable(backend.name), list.label, median(times) * 1e3, slowest * 1e3, median(serverTimes) * 1e3,
                serverSlowest * 1e3, slowest <= 0.1 && serverSlowest <= 1.0 ? "" : "  (over a target)",
                ok ? "" : "  (not left while it filled)");
    std::fflush(stdout);
    return ok;
}

// The list whole, then narrowed to one party and to one product as the clerk types them, then left while it fills.
bool runConditions(const BenchBackend &backend, RawReader &raw, const ListCase &list, int rounds)
{
    const query::ToolbarMember &member = query::toolbarMember(list.member);
    bool ok = runList(backend, raw, list, QStringLiteral("whole"), query::SearchCondition::all(), list.rows, rounds);
    ok = runList(backend, raw, list, QStringLiteral("party"), typedCondition(member, list.partyField, list.partyTyped),
                 -1, rounds) &&
         ok;
    // The vouchers have no products.
    const QString product = QStringLiteral("产品编码");
    if (std::any_of(member.searchFields.begin(), member.searchFields.end(),
                    [&](const query::SearchField &f) { return f.caption == product; }))
        ok = runList(backend, raw, list, QStringLiteral("product"),
                     typedCondition(member, product, productCode(42).toLower()), -1, rounds) &&
             ok;
    return runLeave(backend, raw, list, rounds) && ok;
}

bool runBackend(const BenchBackend &backend, int rounds, const QStringList &only)
{
    ListsBenchSet set(backend.info);
    PubVar.ConnString = set.connString();
    PubVar.CurYear = qint16(kYear);
    PubVar.CurPeriod = qint16(kPeriod);
    RawReader raw(set.info());
    bool ok = true;
    for (const ListCase &list : listCases())
        if (only.isEmpty() || only.contains(QString::fromUtf8(list.label)))
            ok = runConditions(backend, raw, list, rounds) && ok;
    return ok;
}

} // namespace

int main(int argc, char **argv)
{
    keepHeapForReuse(); // as the client starts
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    int rounds = 3;
    QStringList only;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--rounds") == 0)
            rounds = std::max(1, std::atoi(argv[i + 1]));
        if (std::strcmp(argv[i], "--list") == 0)
            only.append(QString::fromUtf8(argv[i + 1]));
    }
    // A work area the size of the recommended 1024 x 768 screen, as the main window's.
    QMdiArea workArea;
    makeWorkArea(&workArea);
    workArea.resize(1024, 768);
    workArea.show();
    FormRegistry::instance().setMdiArea(&workArea);
    purchase::registerPurchaseForms();
    sales::registerSalesForms();
    purchaseinvoice::registerPurchaseInvoiceForms();
    salesinvoice::registerSalesInvoiceForms();
    settlement::registerSettlementForms();
    return exitCodeOf([&] {
        QTemporaryDir dir;
        std::printf(
            "medians of %d rounds after one untimed; targets: first screenful < 100 ms, whole < 1 s and "
            "<= 1.5x the raw read, a peak <= 50 MB over the memory before, <= 10 MB staying after the form closes; "
            "narrowed lists whole <= 100 ms; a list left while it fills takes input again <= 100 ms after the click\n",
            rounds);
        bool ok = true;
        for (const BenchBackend &backend : benchBackends(dir.path(), QStringLiteral("bench_document_lists")))
            ok = runBackend(backend, rounds, only) && ok;
        return ok ? 0 : 3;
    });
}
