/*
 * Numbers documents, totals grid columns and checks dates against the accounting period, leaving
 * the SQL to the shared store. The connection and the period limits are read from PubVar, so it
 * must be filled first. A DbError from the store ends here: its text is shown, and the caller gets
 * an empty number or a locked period.
 */
#include "client/shell/procedures/pubfunction.h"

#include "client/shell/procedures/pubvar.h"
#include "client/shell/procedures/shared_procedures_store.h"
#include "platform/db/db.h"
#include "platform/ui/flexgrid.h"
#include "platform/text/format.h"
#include "platform/ui/msgbox.h"

#include <QDateTime>

namespace shell {

namespace {

// The date in the short-date form; empty when the text is no date.
QString shortDate(const QString &text)
{
    // The second pattern takes a text with a time, such as 2024-03-05 14:30:00, and drops the
    // time.
    QDate date = parseDate(text);
    if (!date.isValid())
        date = QDateTime::fromString(text.trimmed(), QStringLiteral("yyyy-MM-dd HH:mm:ss")).date();
    return date.isValid() ? dateText(date) : QString();
}

} // namespace

QString NextDocNumber(const QString &field, const QString &table, QString &prefix)
{
    // Written back before the database is asked, so the caller's prefix is upper-case even after a
    // failure.
    prefix = prefix.toUpper();
    try {
        const QString digits = serverDateDigits(PubVar.ConnString);
        if (digits.isEmpty())
            return {};
        return nextDocNumberForDate(PubVar.ConnString, field, table, prefix, digits);
    } catch (const DbError &e) {
        MsgBox(e.description(), MsgBoxButtons::Ok, MsgBoxIcon::None, {});
        return {};
    }
}

double SumColumn(const FlexGrid &grid, int column)
{
    double sum = 0;
    if (column < 0 || column >= grid.Cols())
        return sum;
    // With 5 rows, rows 1 to 3 are added; with 2 or fewer the loop does not run.
    for (int r = 1; r <= grid.Rows() - 2; ++r)
        if (const std::optional<double> value = strictFigure(grid.TextMatrix(r, column)))
            sum += *value;
    return sum;
}

bool IsPeriodLocked(qint16 classId, qint16 year, qint16 period, const QString &documentDate)
{
    // A text that is no date cannot lie inside the period.
    const QString date = shortDate(documentDate);
    // The dates are compared as text, which follows the calendar as long as both sides are written
    // year first with padded zeros. The two limits themselves lie inside the period.
    if (date.isEmpty() || date < PubVar.PeriodFromDate || date > PubVar.PeriodToDate) {
        MsgBox(QStringLiteral("所选日期不在本会计期内！"), MsgBoxButtons::Ok, MsgBoxIcon::Information,
               QStringLiteral("提示"));
        return true;
    }
    try {
        return isClassLocked(PubVar.ConnString, classId, year, period);
    } catch (const DbError &e) {
        MsgBox(e.description(), MsgBoxButtons::Ok, MsgBoxIcon::Information, QStringLiteral("提示"));
        return true;
    }
}

} // namespace shell
