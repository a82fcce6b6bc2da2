#include "client/periodclose/reversal.h"

#include "client/periodclose/pair_key.h"
#include "client/periodclose/row_writer.h"
#include "client/shell/procedures/shared_procedures_store.h"
#include "platform/db/db.h"
#include "platform/db/rows.h"
#include "platform/text/format.h"

#include <QHash>

namespace periodclose {

namespace {

// The allocation one line at a time, so that the run allocates the lines as it reads them and never
// keeps them.
class Allocator {
public:
    explicit Allocator(const QList<OpenGoods> &open)
    {
        m_out.left = open;
        // The first row of a pair counts, as the lookup takes the first.
        for (qsizetype i = m_out.left.size() - 1; i >= 0; --i)
            m_index.insert(pairKey(m_out.left.at(i).vendorId, m_out.left.at(i).prdCode), i);
    }

    void take(const ReversalLine &line)
    {
        pairKeyInto(m_key, line.vendorId, line.prdCode);
        const auto it = m_index.constFind(m_key);
        OpenGoods *goods = it == m_index.cend() ? nullptr : &m_out.left[*it];
        const double openQty = goods ? goods->qty : 0;
        const double r = round15(line.qty > openQty ? openQty : line.qty);
        if (!(r > 0))
            return;
        m_out.rows.append(
            {line.vendorId, line.prdCode, r, round15(line.noTaxPrice), round15(line.noTaxPrice * r), line.id});
        // Rounded as stored, so that decimal takes that use a quantity up leave exactly 0.
        goods->qty = round15(goods->qty - r);
    }

    const ReversalAllocation &result() const { return m_out; }

private:
    ReversalAllocation m_out;
    QHash<QString, qsizetype> m_index;
    QString m_key;
};

} // namespace

ReversalAllocation allocateReversal(const QList<ReversalLine> &lines, const QList<OpenGoods> &open)
{
    Allocator allocator(open);
    for (const ReversalLine &line : lines)
        allocator.take(line);
    return allocator.result();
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
        open = db::rows(db, sql + QStringLiteral(" ORDER BY vencherid, prdcode"), values, [](const QSqlQuery &q) {
            return OpenGoods{textValue(q.value(0)), textValue(q.value(1)), doubleValue(q.value(2))};
        });
    }

    // The open goods first, so that each invoice line is allocated as it is read.
    Allocator allocator(open);
    qsizetype lineCount = 0;
    {
        QString sql = QStringLiteral("SELECT VendorID, prdcode, Qty, NoTaxPrice, id FROM CH_PurInvoice_Search "
                                     "WHERE iyear = ? AND iperiod = ?");
        QVariantList values{year, period};
        if (only) {
            sql += QStringLiteral(" AND VendorID = ? AND prdcode = ?");
            values << only->vendorId << only->prdCode;
        }
        db::forEachRow(db, sql + QStringLiteral(" ORDER BY id, DetailID"), values, [&](const QSqlQuery &q) {
            allocator.take({textValue(q.value(0)), textValue(q.value(1)), doubleValue(q.value(2)),
                            doubleValue(q.value(3)), intValue(q.value(4))});
            ++lineCount;
        });
    }
    if (lineCount == 0) {
        tx.commit();
        return {};
    }

    const ReversalAllocation &allocation = allocator.result();
    ProgressSteps steps(progress, int(lineCount));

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
            for (const qsizetype due = (i + 1) * lineCount / total; reported < due; ++reported)
                steps.advance();
        }
        rows.flush();
        for (; reported < lineCount; ++reported)
            steps.advance();
    }
    tx.commit();
    return {int(lineCount), int(allocation.rows.size())};
}

} // namespace periodclose
