/*
 * Works out the twelve accounting periods of a year as pairs of date texts, and reads or replaces
 * the company row together with the periods of one year. periodsFor gives a full list or nothing,
 * so a caller checks its result before handing the list to saveCompanyInfo, which writes whatever
 * periods it gets. Dates leave here as text in the one format kDate.
 */
#include "accountadmin/company_store.h"

#include "platform/db/db.h"
#include "platform/db/rows.h"

#include <QDate>
#include <QRegularExpression>

namespace accountadmin {

namespace {

const QString kDate = QStringLiteral("yyyy-MM-dd");

std::optional<QString> dateText(int year, int month, int day)
{
    const QDate d(year, month, day);
    if (!d.isValid())
        return std::nullopt;
    return d.toString(kDate);
}

} // namespace

QString GetMonthEnd(const QString &month, const QString &year)
{
    bool monthOk = false;
    bool yearOk = false;
    const int m = month.trimmed().toInt(&monthOk);
    const int y = year.trimmed().toInt(&yearOk);
    if (!monthOk || !yearOk || m < 1 || m > 12)
        return {};
    // The first of the next month less one day, so QDate settles the month's length and leap
    // years: month 2 of 2008 gives 2008-03-01, then 2008-02-29. December is apart because there is
    // no month 13.
    if (m < 12)
        return QDate(y, m + 1, 1).addDays(-1).toString(kDate);
    return QDate(y, 12, 31).toString(kDate);
}

std::optional<QList<PeriodDates>> periodsFor(const QString &year, PeriodMode mode, const QString &day)
{
    static const QRegularExpression fourDigits(QStringLiteral("^[0-9]{4}$"));
    static const QRegularExpression wholeNumber(QStringLiteral("^[0-9]{1,9}$"));
    // At most nine digits keep the day within an int, so the conversions below cannot overflow.
    if (!fourDigits.match(year.trimmed()).hasMatch() || !wholeNumber.match(day.trimmed()).hasMatch())
        return std::nullopt;
    const int y = year.trimmed().toInt();
    const int d = day.trimmed().toInt();
    QList<PeriodDates> periods;
    for (int p = 1; p <= 12; ++p) {
        std::optional<QString> from;
        std::optional<QString> to;
        if (mode == PeriodMode::CalendarMonths) {
            from = dateText(y, p, 1);
            to = GetMonthEnd(QString::number(p), QString::number(y));
        } else {
            // A period starts the day after the previous one ended. With day 25, period 2 runs
            // from January 26 to February 25, and period 12 from November 26 to December 31. Day
            // 28 needs a February 29 to start period 3, so it gives nothing outside leap years;
            // day 0 fails at once.
            from = p == 1 ? dateText(y, 1, 1) : dateText(y, p - 1, d + 1);
            to = p == 12 ? dateText(y, 12, 31) : dateText(y, p, d);
        }
        // GetMonthEnd reports failure as an empty text, not as nullopt, hence the third test.
        if (!from || !to || to->isEmpty())
            return std::nullopt;
        periods.append({*from, *to});
    }
    return periods;
}

std::optional<CompanyInfo> loadCompanyInfo(const QString &connString)
{
    Db db(connString);
    // The lambda reads by position, so its indexes must follow the order of the SELECT list.
    return db::firstRow(
        db, QStringLiteral("SELECT CstmName, addr, postcode, Tel, mobile, saletax, PurTax FROM B_CstmInfor"), {},
        [](const QSqlQuery &q) {
            CompanyInfo c;
            c.name = textValue(q.value(0));
            c.addr = textValue(q.value(1));
            c.postcode = textValue(q.value(2));
            c.tel = textValue(q.value(3));
            c.mobile = textValue(q.value(4));
            c.hasSaleTax = !q.value(5).isNull();
            c.saleTax = doubleValue(q.value(5));
            c.hasPurTax = !q.value(6).isNull();
            c.purTax = doubleValue(q.value(6));
            return c;
        });
}

void saveCompanyInfo(const QString &connString, const CompanyInfo &c, int year, const QList<PeriodDates> &periods)
{
    Db db(connString);
    Transaction tx(db);
    db.exec(QStringLiteral("DELETE FROM B_CstmInfor"));
    db.exec(QStringLiteral("INSERT INTO B_CstmInfor (CstmName, addr, postcode, Tel, mobile, saletax, PurTax, pctime) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
            {c.name, c.addr, c.postcode, c.tel, c.mobile, c.saleTax, c.purTax, QDate::currentDate().toString(kDate)});
    // Only the chosen year: the periods of earlier years keep their documents reachable.
    db.exec(QStringLiteral("DELETE FROM AccDateSet WHERE iyear = ?"), {year});
    for (int p = 0; p < periods.size(); ++p)
        db.exec(QStringLiteral("INSERT INTO AccDateSet (iyear, iperiod, FromDate, ToDate) VALUES (?, ?, ?, ?)"),
                {year, p + 1, periods[p].from, periods[p].to});
    // Reached only when no statement threw, so the deletions are not committed without their
    // replacements.
    tx.commit();
}

} // namespace accountadmin
