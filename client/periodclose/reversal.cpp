#include "client/periodclose/reversal.h"

#include "client/periodclose/row_writer.h"
#include "client/shell/procedures/shared_procedures_store.h"
#include "platform/db/db.h"
#include "platform/db/rows.h"
#include "platform/text/format.h"

#include <QHash>

namespace periodclose {

ReversalAllocation allocateReversal(const QList<ReversalLine> &lines, const QList<OpenGoods> &open)
{
    ReversalAllocation out;
    out.left = open;
    QHash<QString, qsizetype> index; // the first row of a pair counts, as the lookup takes the first
    for (qsizetype i = out.left.size() - 1; i >= 0; --i)
        index.insert(pairKey(out.left.at(i).vendorId, out.left.at(i).prdCode), i);

    for (const ReversalLine &line : lines) {
        const auto it = index.constFind(pairKey(line.vendorId, line.prdCode));
        OpenGoods *goods = it == index.cend() ? nullptr : &out.left[*it];
        const double openQty = goods ? goods->qty : 0;
        const double r = round15(line.qty > openQty ? openQty : line.qty);
        if (!(r > 0))
            continue;
        out.rows.append(
            {line.vendorId, line.prdCode, r, round15(line.noTaxPrice), round15(line.noTaxPrice * r), line.id});
        // Rounded as stored, so that decimal takes that use a quantity up leave exactly 0.
        goods->qty = round15(goods->qty - r);
    }
    return out;
}

ReversalResult runReversal(const QString &connString, int year, int period, const std::optional<ReversalPair> &pair,
                           const MonthEndProgress &progress)
{
    const shell::YearPeriod prev = shell::previousPeriod(year, period);
    const std::optional<ReversalPair> only =
        pair ? std::optional<ReversalPair>({pair->vendorId.trimmed(), pair->prdCode.trimmed()}) : std::nullopt;

    Db db(connString);
    Transaction tx(db);
    lockForWrite(db, PeriodTable::Reversal);

    QList<ReversalLine> lines;
    {
        QString sql = QStringLiteral("SELECT VendorID, prdcode, Qty, NoTaxPrice, id FROM CH_PurInvoice_Search "
                                     "WHERE iyear = ? AND iperiod = ?");
        QVariantList values{year, period};
        if (only) {
            sql += QStringLiteral(" AND VendorID = ? AND prdcode = ?");
            values << only->vendorId << only->prdCode;
        }
        lines = rows(db, sql + QStringLiteral(" ORDER BY id, DetailID"), values, [](const QSqlQuery &q) {
            return ReversalLine{textValue(q.value(0)), textValue(q.value(1)), doubleValue(q.value(2)),
                                doubleValue(q.value(3)), intValue(q.value(4))};
        });
    }
    if (lines.isEmpty()) {
        tx.commit();
        return {};
    }

    QList<OpenGoods> open;
    {
        // A pair's run reads and leaves only that pair's goods: nothing else reads the work table, and
        // copying a whole snapshot for one ledger would cost as much as the month-end's run.
        QString sql = QStringLiteral("SELECT vencherid, prdcode, qty FROM Acc_procure_Prd "
                                     "WHERE iyear = ? AND iperiod = ? AND qty > 0");
        QVariantList values{prev.year, prev.period};
        if (only) {
            sql += QStringLiteral(" AND vencherid = ? AND prdcode = ?");
            values << only->vendorId << only->prdCode;
        }
        open = rows(db, sql + QStringLiteral(" ORDER BY vencherid, prdcode"), values, [](const QSqlQuery &q) {
            return OpenGoods{textValue(q.value(0)), textValue(q.value(1)), doubleValue(q.value(2))};
        });
    }

    const ReversalAllocation allocation = allocateReversal(lines, open);
    ProgressSteps steps(progress, int(lines.size()));

    if (only)
        db.exec(QStringLiteral("DELETE FROM Pur_Puinvoice_For_CH WHERE iyear = ? AND iperiod = ? AND vencherID = ? "
                               "AND Prdcode = ?"),
                {year, period, only->vendorId, only->prdCode});
    else
        db.exec(QStringLiteral("DELETE FROM Pur_Puinvoice_For_CH WHERE iyear = ? AND iperiod = ?"), {year, period});
    db.exec(QStringLiteral("DELETE FROM Tmp_Prd_For_CH"));
    {
        RowWriter work(db, QStringLiteral("Tmp_Prd_For_CH"), QStringLiteral("iyear, iperiod, vencherid, prdcode, qty"),
                       5);
        for (const OpenGoods &g : allocation.left)
            work.add({prev.year, prev.period, g.vendorId, g.prdCode, g.qty});
        work.flush();
    }
    {
        RowWriter rows(db, QStringLiteral("Pur_Puinvoice_For_CH"),
                       QStringLiteral("iyear, iperiod, vencherID, Prdcode, qty, price, sub, invocieID"), 8);
        // The bar counts invoice lines, as the clerk sees them go by; rows are as many or fewer.
        const qsizetype total = allocation.rows.size();
        qsizetype reported = 0;
        for (qsizetype i = 0; i < total; ++i) {
            const ReversalRow &r = allocation.rows.at(i);
            rows.add({year, period, r.vendorId, r.prdCode, r.qty, r.price, r.sub, r.invoiceId});
            for (const qsizetype due = (i + 1) * lines.size() / total; reported < due; ++reported)
                steps.advance();
        }
        rows.flush();
        for (; reported < lines.size(); ++reported)
            steps.advance();
    }
    tx.commit();
    return {int(lines.size()), int(allocation.rows.size())};
}

} // namespace periodclose
