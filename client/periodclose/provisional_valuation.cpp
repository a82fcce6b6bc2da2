#include "client/periodclose/provisional_valuation.h"

#include "client/periodclose/row_writer.h"
#include "client/shell/procedures/shared_procedures_store.h"
#include "platform/db/db.h"
#include "platform/db/rows.h"
#include "platform/text/format.h"

#include <QHash>

#include <charconv>
#include <cmath>

namespace periodclose {

namespace {

double oneFigure(const QSqlQuery &q, int at)
{
    return doubleValue(q.value(at));
}

// The value of a text this unit wrote itself (a plain number, or Format's with digit grouping), as
// the clerk reads it in the grid.
double shownValue(QString text)
{
    // Every row reads a few of these: plain ASCII figures go through from_chars, which rounds as
    // toDouble does; anything else takes toDouble's way.
    char plain[64] = {};
    int size = 0;
    for (const QChar c : std::as_const(text)) {
        if (c == QLatin1Char(','))
            continue;
        if (c.unicode() >= 0x80 || size == int(sizeof plain)) {
            size = 0;
            break;
        }
        plain[size++] = char(c.unicode());
    }
    if (size > 0) {
        double value = 0;
        const auto [end, error] = std::from_chars(plain, plain + size, value);
        if (error == std::errc() && end == plain + size && std::isfinite(value))
            return value;
    }
    return text.remove(QLatin1Char(',')).toDouble();
}

// A quantity's plain text, and its value as shownValue reads that text.
QString shownNumber(double value, double *shown)
{
    const QString text = plainNumber(value, shown);
    if (!std::isfinite(*shown))
        *shown = shownValue(text);
    return text;
}

} // namespace

QString valuationFormatString()
{
    return QStringLiteral("客户编码|客户名称|产品编码|名称|规格|单位|上期余数|本期余数|本期入库|本期开票|本期暂估|"
                          "暂估单价|暂估金额");
}

QStringList valuationFigures(double preQty, double qty, double inQty, double invoiceQty, double price)
{
    double preShown = 0;
    double currentShown = 0;
    double receivedShown = 0;
    double invoicedShown = 0;
    const QString pre = shownNumber(preQty, &preShown);
    const QString current = shownNumber(qty, &currentShown);
    const QString received = shownNumber(inQty, &receivedShown);
    const QString invoiced = shownNumber(invoiceQty, &invoicedShown);
    // The grid's texts are compared, as the clerk sees them.
    const bool fromReceived = preShown > invoicedShown;
    const QString priceText = Format(round15(price), QStringLiteral("#,##0.000000"));
    // Round on the 15-digit product: 3 x 1.005 is 3.015 to the clerk and gives 3.02.
    const double provisionalShown = fromReceived ? receivedShown : currentShown;
    const QString amount = Format(round15(provisionalShown * shownValue(priceText)), QStringLiteral("#,##0.00"));
    return {pre, current, received, invoiced, fromReceived ? received : current, priceText, amount};
}

QString valuationTotal(const QList<QStringList> &rows)
{
    double sum = 0;
    for (const QStringList &row : rows)
        if (const std::optional<double> amount = strictFigure(row.value(kValuationColumns - 1)))
            sum += *amount;
    return Format(round15(sum), QStringLiteral("#,##0.00"));
}

Valuation valuate(const QString &connString, int year, int period, PriceSource priceSource,
                  const MonthEndProgress &progress)
{
    struct Pending {
        QStringList names; // vendor code and name, product code, name, size, unit
        double qty = 0;
    };
    Db db(connString);
    const QList<Pending> pending =
        rows(db,
             QStringLiteral("SELECT VencherID, VencherName, prdcode, prdname, guige, unit, QTY "
                            "FROM ZG_Prd_Search ORDER BY ID"),
             {}, [](const QSqlQuery &q) {
                 Pending p;
                 for (int c = 0; c < 6; ++c)
                     p.names.append(textValue(q.value(c)));
                 p.qty = doubleValue(q.value(6));
                 return p;
             });
    Valuation out;
    if (pending.isEmpty()) {
        out.total = valuationTotal({});
        return out;
    }

    const shell::YearPeriod prev = shell::previousPeriod(year, period);
    const QVariantList current{year, period};
    const auto perPair = [&](const char *sql, const QVariantList &at) {
        return readFirstByKey(db, QString::fromLatin1(sql), at, 2, oneFigure);
    };
    const auto preQty = perPair("SELECT vencherid, prdcode, qty FROM Acc_procure_Prd WHERE iyear = ? AND iperiod = ?",
                                {prev.year, prev.period});
    const auto inQty =
        perPair("SELECT vencherid, prdcode, qty FROM ZG_InvQTY WHERE iyear = ? AND iperiod = ?", current);
    const auto invoiceQty =
        perPair("SELECT VendorID, prdcode, qty FROM ZG_InvocieCurQTY WHERE iyear = ? AND iperiod = ?", current);
    // Any contract line, void ones too, and any period's cost: the largest id wins.
    const QHash<QString, double> prices =
        priceSource == PriceSource::Contract
            ? readFirstByKey(
                  db, QStringLiteral("SELECT VencherID, PrdCode, Price, rate FROM VW_Pur_Detail ORDER BY id DESC"), {},
                  2,
                  [](const QSqlQuery &q, int at) {
                      return shell::netOfTax(doubleValue(q.value(at)), doubleValue(q.value(at + 1)));
                  })
            : readFirstByKey(db, QStringLiteral("SELECT prdcode, Price FROM Acc_Prd_Sub ORDER BY id DESC"), {}, 1,
                             oneFigure);

    ProgressSteps steps(progress, int(pending.size()));
    out.rows.reserve(pending.size());
    double sum = 0;
    for (const Pending &p : pending) {
        const QString key = pairKey(p.names.at(0), p.names.at(2));
        const double price = prices.value(priceSource == PriceSource::Contract ? key : p.names.at(2));
        out.rows.append(p.names +
                        valuationFigures(preQty.value(key), p.qty, inQty.value(key), invoiceQty.value(key), price));
        sum += shownValue(out.rows.last().at(kValuationColumns - 1));
        steps.advance();
    }
    // The amounts are this unit's own texts: none to skip, as valuationTotal does for typed ones.
    out.total = Format(round15(sum), QStringLiteral("#,##0.00"));
    return out;
}

} // namespace periodclose
