#include "client/periodclose/provisional_valuation.h"

#include "client/periodclose/pair_key.h"
#include "client/periodclose/row_writer.h"
#include "client/shell/procedures/shared_procedures_store.h"
#include "platform/db/db.h"
#include "platform/db/rows.h"
#include "platform/text/format.h"

#include <QHash>

#include <charconv>
#include <cmath>
#include <utility>
#include <vector>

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

namespace {

// Appends valuationFigures' seven texts to row; the amount's value as its text reads.
double appendFigures(QStringList &row, double preQty, double qty, double inQty, double invoiceQty, double price)
{
    // Previous remainder, current remainder, received, invoiced. A row's quantities often repeat: an
    // equal one shares the text already made (0 and -0 both read "0").
    const double figures[4] = {preQty, qty, inQty, invoiceQty};
    QString texts[4];
    double shown[4] = {};
    for (int i = 0; i < 4; ++i) {
        int same = 0;
        while (same < i && figures[same] != figures[i])
            ++same;
        if (same < i) {
            texts[i] = texts[same];
            shown[i] = shown[same];
        } else {
            texts[i] = shownNumber(figures[i], &shown[i]);
        }
        row.append(texts[i]);
    }
    // The grid's texts are compared, as the clerk sees them.
    const bool fromReceived = shown[0] > shown[3];
    row.append(texts[fromReceived ? 2 : 1]);
    const QString priceText = Format(round15(price), QStringLiteral("#,##0.000000"));
    row.append(priceText);
    // Round on the 15-digit product: 3 x 1.005 is 3.015 to the clerk and gives 3.02.
    const double provisionalShown = shown[fromReceived ? 2 : 1];
    const QString amount = Format(round15(provisionalShown * shownValue(priceText)), QStringLiteral("#,##0.00"));
    row.append(amount);
    return shownValue(amount);
}

// What the period's reads give one vendor's product: each the first row a read gives for the pair.
struct PairFigures {
    double preQty = 0;
    double inQty = 0;
    double invoiceQty = 0;
    double price = 0; // the contract's, net of tax
};

// The valuation's pairs: each pair's figures once, however many of its rows the view lists. The key
// is written into one string kept from row to row, so a row looked up allocates nothing.
class Pairs {
public:
    // The pair's place in figures, added when new.
    qsizetype add(const QString &vendor, const QString &prdCode)
    {
        pairKeyInto(m_key, vendor, prdCode);
        // One search for a new pair as for a known one: most pairs are listed once.
        const qsizetype known = m_at.size();
        qsizetype &at = m_at[m_key];
        if (m_at.size() != known) {
            at = figures.size();
            figures.append(PairFigures());
        }
        return at;
    }

    // Reads vendor, product and the columns figure takes into field, the first row of each pair;
    // pairs the valuation does not list are passed over.
    template <typename Figure>
    void read(Db &db, const QString &sql, const QVariantList &values, double PairFigures::*field, Figure figure)
    {
        std::vector<bool> seen(size_t(figures.size()));
        db::forEachRow(db, sql, values, [&](const QSqlQuery &q) {
            pairKeyInto(m_key, textValue(q.value(0)), textValue(q.value(1)));
            const auto it = m_at.constFind(m_key);
            if (it == m_at.cend() || seen[size_t(*it)])
                return;
            seen[size_t(*it)] = true;
            figures[*it].*field = figure(q, 2);
        });
    }

    QList<PairFigures> figures;

private:
    QHash<QString, qsizetype> m_at;
    QString m_key;
};

} // namespace

QStringList valuationFigures(double preQty, double qty, double inQty, double invoiceQty, double price)
{
    QStringList out;
    out.reserve(7);
    appendFigures(out, preQty, qty, inQty, invoiceQty, price);
    return out;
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
    // Each row's six names go straight into its row of the valuation, the figures after them.
    struct Pending {
        qsizetype pair = 0;
        double qty = 0;
    };
    Db db(connString);
    Valuation out;
    Pairs pairs;
    QList<Pending> pending;
    db::forEachRow(db,
                   QStringLiteral("SELECT VencherID, VencherName, prdcode, prdname, guige, unit, QTY "
                                  "FROM ZG_Prd_Search ORDER BY ID"),
                   {}, [&](const QSqlQuery &q) {
                       QStringList row;
                       row.reserve(kValuationColumns);
                       for (int c = 0; c < 6; ++c)
                           row.append(textValue(q.value(c)));
                       pending.append(Pending{pairs.add(row.at(0), row.at(2)), doubleValue(q.value(6))});
                       out.rows.append(std::move(row));
                   });
    if (pending.isEmpty()) {
        out.total = valuationTotal({});
        return out;
    }

    const shell::YearPeriod prev = shell::previousPeriod(year, period);
    const QVariantList current{year, period};
    pairs.read(db,
               QStringLiteral("SELECT vencherid, prdcode, qty FROM Acc_procure_Prd WHERE iyear = ? AND iperiod = ?"),
               {prev.year, prev.period}, &PairFigures::preQty, oneFigure);
    pairs.read(db, QStringLiteral("SELECT vencherid, prdcode, qty FROM ZG_InvQTY WHERE iyear = ? AND iperiod = ?"),
               current, &PairFigures::inQty, oneFigure);
    pairs.read(db,
               QStringLiteral("SELECT VendorID, prdcode, qty FROM ZG_InvocieCurQTY WHERE iyear = ? AND iperiod = ?"),
               current, &PairFigures::invoiceQty, oneFigure);
    // Any contract line, void ones too, and any period's cost: the largest id wins.
    QHash<QString, double> averagePrices;
    if (priceSource == PriceSource::Contract)
        pairs.read(db, QStringLiteral("SELECT VencherID, PrdCode, Price, rate FROM VW_Pur_Detail ORDER BY id DESC"), {},
                   &PairFigures::price, [](const QSqlQuery &q, int at) {
                       return shell::netOfTax(doubleValue(q.value(at)), doubleValue(q.value(at + 1)));
                   });
    else
        averagePrices = db::readFirstByKey(
            db, QStringLiteral("SELECT prdcode, Price FROM Acc_Prd_Sub ORDER BY id DESC"), {}, oneFigure);

    ProgressSteps steps(progress, int(pending.size()));
    double sum = 0;
    for (qsizetype i = 0; i < pending.size(); ++i) {
        QStringList &row = out.rows[i];
        const PairFigures &f = pairs.figures.at(pending.at(i).pair);
        const double price = priceSource == PriceSource::Contract ? f.price : averagePrices.value(row.at(2));
        sum += appendFigures(row, f.preQty, pending.at(i).qty, f.inQty, f.invoiceQty, price);
        steps.advance();
    }
    // The amounts are this unit's own texts: none to skip, as valuationTotal does for typed ones.
    out.total = Format(round15(sum), QStringLiteral("#,##0.00"));
    return out;
}

} // namespace periodclose
