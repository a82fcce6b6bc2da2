#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace accountadmin {

// The own company of an account set, its row of B_CstmInfor.
struct CompanyInfo {
    QString name;
    QString addr;
    QString postcode;
    QString tel;
    QString mobile;
    double saleTax = 0;
    double purTax = 0;
    bool hasSaleTax = false; // a rate without a value shows as an empty box
    bool hasPurTax = false;
};

// One accounting period's dates, "yyyy-MM-dd", both days inclusive.
struct PeriodDates {
    QString from;
    QString to;
};

enum class PeriodMode { CalendarMonths, EndOnDay };

// The last day of the month of that year as "yyyy-MM-dd"; empty when there is no such month.
QString GetMonthEnd(const QString &month, const QString &year);
// The twelve periods of a year: calendar months, or periods ending on the given day of each month
// (the last one on December 31). Nothing when the year is not four digits, the day not a whole
// number (also for calendar months), or a date does not exist.
std::optional<QList<PeriodDates>> periodsFor(const QString &year, PeriodMode mode, const QString &day);

// The first company row, when there is one. Throws DbError.
std::optional<CompanyInfo> loadCompanyInfo(const QString &connString);
// In one transaction: the company row replaced by this one (saved today), and the year's twelve
// periods replaced; other years keep theirs. Throws DbError.
void saveCompanyInfo(const QString &connString, const CompanyInfo &company, int year,
                     const QList<PeriodDates> &periods);

} // namespace accountadmin
