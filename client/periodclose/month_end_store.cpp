/*
 * Closes an accounting period in the database, in two steps that build on each other. A snapshot
 * copies the current figures of one view into a period table. Costing then needs the stock
 * snapshot of the same period, adds the previous period's closing figures and this period's
 * movements, and writes an average cost per product. Each run works in one transaction under a
 * table lock and refuses a period that already has rows, so a result other than success leaves
 * before the commit.
 */
#include "client/periodclose/month_end_store.h"

#include "client/periodclose/row_writer.h"
#include "client/shell/procedures/shared_procedures_store.h"
#include "platform/db/db.h"
#include "platform/db/dialect.h"
#include "platform/db/rows.h"
#include "platform/text/format.h"

#include <QHash>
#include <QList>
#include <QVariantList>

#include <cmath>

namespace periodclose {

namespace {

// What a snapshot reads and writes; names fixed here, never from input.
struct SnapshotShape {
    PeriodTable lock;
    const char *table;
    const char *view;
    // Selected by position into `columns`, so both lists must keep the same order even where the
    // names differ, as with VendorID going into vencherid.
    const char *keys;    // the view's key columns
    const char *figure;  // the view's figure
    const char *columns; // the table's columns after iyear and iperiod: the keys, then the figure
};

SnapshotShape snapshotShape(SnapshotKind kind)
{
    switch (kind) {
    case SnapshotKind::PayableGoods:
        return {PeriodTable::Purchase,    "Acc_procure_Prd", "Acc_pur_prd", "VencherID, prdcode", "qty",
                "vencherid, prdcode, qty"};
    case SnapshotKind::Payables:
        return {PeriodTable::Payables, "Acc_procure_sub", "Acc_Pur_Invoice", "VendorID", "remsub", "vencherid, sub"};
    case SnapshotKind::Stock:
        return {PeriodTable::Stock, "Acc_dept_prd", "acc_dept_sumqty", "prdcode", "qty", "prdcode, qty"};
    case SnapshotKind::ReceivableGoods:
        return {PeriodTable::Sale, "Acc_Sale_prd", "Acc_Sale_prdqty", "cstmid, prdcode", "qty", "cstmid, prdcode, qty"};
    case SnapshotKind::Receivables:
        return {PeriodTable::Receivables, "Acc_Sale_sub", "Acc_Sale_InvoiceSub", "cstmid", "remsub", "cstmid, sub"};
    case SnapshotKind::AdvanceReceipts:
        return {
            PeriodTable::AdvanceReceipts, "Acc_sale_remsub", "Acc_Sale_cstmremsub", "cstmid", "sub", "cstmid, remsub"};
    case SnapshotKind::AdvancePayments:
        return {PeriodTable::AdvancePayments, "Acc_procure_Remsub", "Acc_pur_remsub", "VencherID", "sub",
                "vencherid, remsub"};
    }
    return {};
}

// The table name is joined into the SQL text, so callers may pass only names fixed in the code. No
// matching row gives a null scalar, hence false.
bool periodHasRows(Db &db, const QString &table, int year, int period)
{
    return !db.scalar(QStringLiteral("SELECT 1 FROM ") + table +
                          QStringLiteral(" WHERE iyear = ? AND iperiod = ? LIMIT 1"),
                      {year, period})
                .isNull();
}

// A quantity and its amount, or one figure with `second` left at 0. A product absent from a result
// reads as 0 and 0.
struct Pair {
    double first = 0;
    double second = 0;
};

} // namespace

// Year and period only label the rows: the view is read without a period condition, so the
// snapshot holds the figures as they stand when it is taken. If the view is empty the result is
// Taken with 0 rows, and the same period can be taken again.
SnapshotResult takeSnapshot(const QString &connString, SnapshotKind kind, int year, int period,
                            const MonthEndProgress &progress)
{
    const SnapshotShape shape = snapshotShape(kind);
    const QString table = QString::fromLatin1(shape.table);
    Db db(connString);
    Transaction tx(db);
    // Locked before the check, so that a second run waiting on the same lock finds the first one's
    // rows instead of adding its own.
    lockForWrite(db, shape.lock);
    if (periodHasRows(db, table, year, period))
        return {SnapshotOutcome::AlreadyTaken, 0};

    // One statement inside the engine: the view's rows are never carried through the client. Each
    // figure is rounded as round15 rounds it in the client, and a NULL figure is written as 0.
    const QString figure = QStringLiteral("COALESCE(") + QString::fromLatin1(shape.figure) + QStringLiteral(", 0)");
    // Kept on the connection: a statement freed after a refused row, before the rollback, could not be
    // freed on PostgreSQL.
    const int rows = db::changedRows(
        db.prepared(QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (iyear, iperiod, ") +
                    QString::fromLatin1(shape.columns) +
                    QStringLiteral(") SELECT CAST(? AS INTEGER), CAST(? AS INTEGER), ") +
                    QString::fromLatin1(shape.keys) + QStringLiteral(", ") + Dialect::round15(db.backend(), figure) +
                    QStringLiteral(" FROM ") + QString::fromLatin1(shape.view)),
        {year, period});
    if (rows > 0) {
        // The clerk's bar counts the rows written, in the same steps as when they went one by one,
        // before the commit as then.
        ProgressSteps steps(progress, rows);
        for (int i = 0; i < rows; ++i)
            steps.advance();
    }
    tx.commit();
    return {SnapshotOutcome::Taken, rows};
}

// Weighted average over opening stock and receipts. Opening 10 for 100, invoiced 20 for 260 and zg
// 10 for 140, with ch at 0, give 40 for 500, an average of 12.5. With 16 going out, curOutSub is
// 200, sub is 300, and an endQty of 24 gives a price of 12.5.
UnitCost unitCost(const CostFigures &f)
{
    const double baseQty = ((f.preQty + f.invoiceQty) + f.zgQty) - f.chQty;
    const double baseSub = ((f.invoiceSub + f.preSub) + f.zgSub) - f.chSub;
    // With a base quantity of zero or less the average is 0: the goods going out carry no cost and
    // the whole base amount stays in `sub`.
    const double average = baseQty > 0 ? baseSub / baseQty : 0;
    UnitCost c;
    c.curOutSub = average * f.outQty;
    // Taken as the remainder, so that outgoing and closing amounts together make up the base
    // amount.
    c.sub = baseSub - average * f.outQty;
    c.price = f.endQty != 0 ? c.sub / f.endQty : 0;
    return c;
}

// Opening plus incoming must equal outgoing plus closing: 10 + 30 - 16 - 24 = 0 passes, a closing
// 23 leaves 1 and fails. The tolerance absorbs floating-point residue, as in 0.1 + 0.2 - 0.3.
bool quantitiesBalance(const CostFigures &f)
{
    return std::fabs((f.inQty + f.preQty) - f.outQty - f.endQty) < 0.0000005;
}

CostingResult runCosting(const QString &connString, int year, int period, const MonthEndProgress &progress)
{
    Db db(connString);
    Transaction tx(db);
    lockForWrite(db, PeriodTable::Costing);
    // The closing quantities come from the stock snapshot, so that has to be taken first; one that
    // wrote no rows counts as not taken.
    if (!periodHasRows(db, QStringLiteral("Acc_dept_prd"), year, period))
        return {CostingOutcome::NotSnapshotted, {}, 0};
    if (periodHasRows(db, QStringLiteral("Acc_Prd_Sub"), year, period))
        return {CostingOutcome::AlreadyCosted, {}, 0};

    const QStringList products =
        db::column(db, QStringLiteral("SELECT PrdCode FROM B_PrdFile ORDER BY PrdCode"), {}, textValue);
    // Nothing is written to Acc_Prd_Sub here, so the period can still be costed later.
    if (products.isEmpty()) {
        tx.commit();
        return {CostingOutcome::Saved, {}, 0};
    }

    // Opening quantities are the previous period's stock snapshot, opening amounts its costed
    // CurSub; where that period has no rows, products open at 0.
    const shell::YearPeriod prev = shell::previousPeriod(year, period);
    const QVariantList current{year, period};
    const QVariantList previous{prev.year, prev.period};
    const auto read = [&](const char *sql, const QVariantList &at, bool two) {
        // The first row the server gives for a product counts.
        return db::readFirstByKey(db, QString::fromLatin1(sql), at, [two](const QSqlQuery &q, int figure) {
            return Pair{doubleValue(q.value(figure)), two ? doubleValue(q.value(figure + 1)) : 0};
        });
    };
    const auto preQty = read("SELECT prdcode, qty FROM Acc_dept_prd WHERE iyear = ? AND iperiod = ?", previous, false);
    const auto preSub =
        read("SELECT prdcode, CurSub FROM Acc_Prd_Sub WHERE iyear = ? AND iperiod = ?", previous, false);
    const auto in =
        read("SELECT prdcode, qty FROM VW_InvPrdSUB_Search WHERE iyear = ? AND iperiod = ?", current, false);
    const auto invoice =
        read("SELECT prdcode, qty, sub FROM PrdHS_invoice_qty_sub WHERE iyear = ? AND iperiod = ?", current, true);
    const auto zg =
        read("SELECT prdcode, qty, sub FROM PrdHS_zg_prd_sub_qty WHERE iyear = ? AND iperiod = ?", current, true);
    const auto ch =
        read("SELECT prdcode, QTY, sub FROM PrdHS_CH_qty_sub WHERE iyear = ? AND iperiod = ?", current, true);
    const auto out = read("SELECT prdcode, qty FROM VW_OutPrd_qty WHERE iyear = ? AND iperiod = ?", current, false);
    const auto end = read("SELECT prdcode, qty FROM Acc_dept_prd WHERE iyear = ? AND iperiod = ?", current, false);

    // Acc_Prd_Sub alone decides whether a period is costed, so detail rows may already exist and
    // are replaced. The deletion belongs to the transaction and takes effect only with the commit.
    db.exec(QStringLiteral("DELETE FROM PrdHs_Detail WHERE iyear = ? AND iperiod = ?"), current);
    RowWriter detail(db, QStringLiteral("PrdHs_Detail"),
                     QStringLiteral("iyear, iperiod, prdcode, Preqty, presub, curinvoiceqty, curinvoicesub, curzgqty, "
                                    "curzgsub, curchqty, curchsub, curoutqty, curoutsub, qty, sub, price"),
                     16);
    RowWriter closing(db, QStringLiteral("Acc_Prd_Sub"),
                      QStringLiteral("iyear, iperiod, prdcode, preqty, presub, CurQty, CurSub, Price"), 8);
    ProgressSteps steps(progress, int(products.size()));
    for (const QString &code : products) {
        CostFigures f;
        f.preQty = preQty.value(code).first;
        f.preSub = preSub.value(code).first;
        f.invoiceQty = invoice.value(code).first;
        f.invoiceSub = invoice.value(code).second;
        f.zgQty = zg.value(code).first;
        f.zgSub = zg.value(code).second;
        f.chQty = ch.value(code).first;
        f.chSub = ch.value(code).second;
        f.inQty = in.value(code).first;
        f.outQty = out.value(code).first;
        f.endQty = end.value(code).first;
        // The first unbalanced product, in code order, ends the whole run uncommitted; its code
        // goes back to the caller.
        if (!quantitiesBalance(f))
            return {CostingOutcome::Unbalanced, code, 0};
        const UnitCost c = unitCost(f);
        // Values follow the writer's column list by position. Rounding happens only here, after
        // the cost was worked out from unrounded figures.
        detail.add({year, period, code, round15(f.preQty), round15(f.preSub), round15(f.invoiceQty),
                    round15(f.invoiceSub), round15(f.zgQty), round15(f.zgSub), round15(f.chQty), round15(f.chSub),
                    round15(f.outQty), round15(c.curOutSub), round15(f.endQty), round15(c.sub), round15(c.price)});
        closing.add({year, period, code, round15(f.preQty), round15(f.preSub), round15(f.endQty), round15(c.sub),
                     round15(c.price)});
        steps.advance();
    }
    // Both writers must hand over the rows they still hold before the commit.
    detail.flush();
    closing.flush();
    tx.commit();
    return {CostingOutcome::Saved, {}, int(products.size())};
}

} // namespace periodclose
