/*
 * Builds the fixed table that gives each ledger form its headings, picks, opening balance and
 * source of movements. Small helpers fill a descriptor one group of fields at a time, and
 * buildTable appends the finished copies in order. The list is built once, on first use, and
 * lookups by form name walk it and return references into it. Fields that an entry does not set
 * keep the defaults of the struct.
 */
#include "client/reports/ledger_descriptor.h"

#include <QtGlobal>

namespace reports {

namespace {

// The headings as the forms have always stored them, blanks included.
const QString kGoodsPurchaseHeadings = QStringLiteral("单据日期 |单据编码|借方数量|贷方数量|结余  ");
// The bars separate the columns; the five headings match the 5 that columns() returns for a ledger
// with a date column.
const QString kQuantityHeadings = QStringLiteral("单据日期 |单据编码 |借方数量|贷方数量|结余  ");
const QString kAmountHeadings = QStringLiteral("单据日期 |单据编码 |借方金额|贷方金额|结余  ");
const QString kDailyHeadings = QStringLiteral("单据编码 |借方数量|贷方数量| 结余  ");

// The form name is the key that ledgerDescriptor compares, so it must equal the name the form asks
// for. Party, product and opening start out unset.
LedgerDescriptor ledger(const char *form, const QString &headings)
{
    LedgerDescriptor d;
    d.form = QString::fromUtf8(form);
    d.headings = headings;
    return d;
}

void opening(LedgerDescriptor &d, LedgerOpening rule, const char *table, const char *partyColumn, const char *column)
{
    d.opening = rule;
    d.snapshotTable = QString::fromUtf8(table);
    d.snapshotPartyColumn = QString::fromUtf8(partyColumn);
    d.snapshotColumn = QString::fromUtf8(column);
}

// All the names are plain strings, so swapping debit and credit would still compile but exchange
// the two columns.
void movements(LedgerDescriptor &d, const char *view, const char *partyColumn, const char *debit, const char *credit)
{
    d.movementView = QString::fromUtf8(view);
    d.movementPartyColumn = QString::fromUtf8(partyColumn);
    d.debitColumn = QString::fromUtf8(debit);
    d.creditColumn = QString::fromUtf8(credit);
}

QList<LedgerDescriptor> buildTable()
{
    QList<LedgerDescriptor> list;

    LedgerDescriptor goods = ledger("Frm_本期应付期货明细账", kGoodsPurchaseHeadings);
    goods.party = LedgerParty::Vendor;
    goods.product = true;
    // This is the one entry whose opening adds up several snapshot rows; the other monthly ledgers
    // with an opening take a single row.
    opening(goods, LedgerOpening::SnapshotSum, "Acc_procure_Prd", "vencherid", "qty");
    movements(goods, "Rep_PrdInvQTY_Total", "vencherid", "jqty", "dqty");
    // The list stores a copy, so a field set after this line would not reach the table.
    list << goods;

    // The four amount ledgers pick a party alone; product stays false for them.
    LedgerDescriptor payables = ledger("Frm_本月应付账款明细账", kAmountHeadings);
    payables.party = LedgerParty::Vendor;
    opening(payables, LedgerOpening::SnapshotFirstRow, "Acc_procure_sub", "vencherid", "sub");
    movements(payables, "Rep_Pur_YF_Total", "vencherid", "jsub", "dsub");
    list << payables;

    LedgerDescriptor prepaid = ledger("Frm_本月预付账款明细账", kAmountHeadings);
    prepaid.party = LedgerParty::Vendor;
    opening(prepaid, LedgerOpening::SnapshotFirstRow, "Acc_procure_Remsub", "vencherid", "remsub");
    movements(prepaid, "Rep_Pur_RemYF_Total", "vencherid", "jsub", "dsub");
    list << prepaid;

    LedgerDescriptor delivered = ledger("Frm_本月应收期货明细账", kQuantityHeadings);
    delivered.party = LedgerParty::Customer;
    delivered.product = true;
    // The snapshot and the view spell the customer column differently, which is why each gets its
    // own name.
    opening(delivered, LedgerOpening::SnapshotFirstRow, "Acc_Sale_prd", "cstmid", "qty");
    movements(delivered, "Rep_Sale_CstmPrd_Total", "CstmID", "jqty", "dqty");
    list << delivered;

    LedgerDescriptor receivables = ledger("Frm_本月应收账款明细账", kAmountHeadings);
    receivables.party = LedgerParty::Customer;
    opening(receivables, LedgerOpening::SnapshotFirstRow, "Acc_Sale_sub", "cstmid", "sub");
    movements(receivables, "Rep_Sale_CstmYF_Total", "CstmID", "jSUB", "dSUB");
    list << receivables;

    LedgerDescriptor received = ledger("Frm_本月预收明细表", kAmountHeadings);
    received.party = LedgerParty::Customer;
    opening(received, LedgerOpening::SnapshotFirstRow, "Acc_sale_remsub", "cstmid", "remsub");
    movements(received, "Rep_Sale_CstmRemYF_Total", "CstmID", "jSUB", "dSUB");
    list << received;

    LedgerDescriptor stock = ledger("Frm_本期库存明细表", kQuantityHeadings);
    // Stock is kept by product without a party, so neither source is given a party column.
    stock.product = true;
    opening(stock, LedgerOpening::SnapshotFirstRow, "Acc_dept_prd", "", "qty");
    movements(stock, "Rep_invprd_qty_Total", "", "jqty", "dqty");
    list << stock;

    LedgerDescriptor daily = ledger("Frm_库存日报表", kDailyHeadings);
    daily.product = true;
    // A snapshot of 100 with 30 received and 20 issued earlier in the period opens the day at 110.
    opening(daily, LedgerOpening::DayStart, "Acc_dept_prd", "", "qty");
    movements(daily, "Rep_invday_qty_Total", "", "jqty", "dqty");
    // Makes columns() return 4, in step with the four daily headings, which leave out the date.
    daily.byDay = true;
    list << daily;

    // The two ledgers of stored rows list them themselves (StoredRowsLedger).
    LedgerDescriptor reversed = ledger(
        "Frm_本期冲回发票明细", QStringLiteral("发票号|供应商名称|产品代码|产品名称|规格|单位|数量|价格 |冲回金额 "));
    // No opening or movements are set here, so the opening stays None and the view names stay
    // empty.
    reversed.party = LedgerParty::Vendor;
    reversed.product = true;
    list << reversed;

    LedgerDescriptor costing =
        ledger("Frm_月产品总账报表",
               QStringLiteral("产品编码|产品名称|规格|单位|上期结存|上期结余|发票入库|发票金额|暂估数量|"
                              "暂估金额|冲回数量|冲回金额|出库数量|出库金额|本期结存|本期结余|平均单价"));
    costing.product = true;
    list << costing;

    return list;
}

} // namespace

const QList<LedgerDescriptor> &ledgerDescriptors()
{
    // The static list is never changed after it is built, so references to its entries stay valid
    // for callers that keep them.
    static const QList<LedgerDescriptor> table = buildTable();
    return table;
}

const LedgerDescriptor &ledgerDescriptor(const QString &form)
{
    // The comparison is exact, letter case included.
    for (const LedgerDescriptor &d : ledgerDescriptors())
        if (d.form == form)
            return d;
    // qFatal does not return, so no fallback descriptor is needed.
    qFatal("unknown ledger form");
}

} // namespace reports
