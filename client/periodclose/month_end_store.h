#pragma once

#include <QString>

#include <functional>

namespace periodclose {

// The database work of the month-end form: the seven snapshots and the weighted-average costing.
// Each run is one transaction on its own connection that takes its table's write lock before it
// reads, checks its refusal inside, and commits all or nothing. A database failure throws DbError; a
// refusal is the return value.

// Reports how far a run has come: done of total items; total 0 when there is nothing to do.
using MonthEndProgress = std::function<void(int done, int total)>;

// One per snapshot button, each writing its own table from its own view.
enum class SnapshotKind {
    PayableGoods,    // Command1: Acc_pur_prd -> Acc_procure_Prd, closes purchasing
    Payables,        // Command2: Acc_Pur_Invoice -> Acc_procure_sub
    Stock,           // Command3: acc_dept_sumqty -> Acc_dept_prd, closes the stock
    ReceivableGoods, // Command4: Acc_Sale_prdqty -> Acc_Sale_prd, closes sales
    Receivables,     // Command5: Acc_Sale_InvoiceSub -> Acc_Sale_sub
    AdvanceReceipts, // Command6: Acc_Sale_cstmremsub -> Acc_sale_remsub
    AdvancePayments, // Command7: Acc_pur_remsub -> Acc_procure_Remsub
};

enum class SnapshotOutcome { Taken, AlreadyTaken };

struct SnapshotResult {
    SnapshotOutcome outcome = SnapshotOutcome::Taken;
    int rows = 0; // 0: the view was empty, nothing written, the period still open for this snapshot
};

// Copies the view's rows under the year and period, each figure as round15 gives it; refused when the
// table already holds a row of the period.
SnapshotResult takeSnapshot(const QString &connString, SnapshotKind kind, int year, int period,
                            const MonthEndProgress &progress = {});

// One product's figures of a period, as the costing reads them.
struct CostFigures {
    double preQty = 0;     // the previous period's stock snapshot
    double preSub = 0;     // the previous period's closing amount (Acc_Prd_Sub.CurSub)
    double invoiceQty = 0; // posted purchase invoices
    double invoiceSub = 0;
    double zgQty = 0; // the provisional entry
    double zgSub = 0;
    double chQty = 0; // reversed invoice lines
    double chSub = 0;
    double inQty = 0;  // received into stock
    double outQty = 0; // issued from stock
    double endQty = 0; // the period's stock snapshot
};

struct UnitCost {
    double curOutSub = 0; // the issues valued at the average unit cost
    double sub = 0;       // closing amount
    double price = 0;     // closing amount / closing quantity, 0 for no closing quantity
};

// The weighted average over opening, invoiced and provisional goods less the reversed ones, in full
// double precision; the average itself is neither rounded nor kept.
UnitCost unitCost(const CostFigures &f);
// Opening + received - issued meets the closing quantity within 0.0000005: double sums of decimal
// quantities never meet exactly.
bool quantitiesBalance(const CostFigures &f);

enum class CostingOutcome { Saved, NotSnapshotted, AlreadyCosted, Unbalanced };

struct CostingResult {
    CostingOutcome outcome = CostingOutcome::Saved;
    QString prdCode; // Unbalanced: the first product in code order whose quantities do not meet
    int products = 0;
};

// Costs every product of the product master for the period: replaces the period's PrdHs_Detail rows
// and writes Acc_Prd_Sub. Needs the period's stock snapshot and refuses a costed period. Period 1
// opens from period 12 of the year before. An empty product master writes nothing.
CostingResult runCosting(const QString &connString, int year, int period, const MonthEndProgress &progress = {});

} // namespace periodclose
