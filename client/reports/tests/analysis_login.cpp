/*
 * Fills the shared PubVar with a fixed session, taking just the connection string and the business
 * date from the caller; no login form is run.
 */
#include "client/reports/tests/analysis_login.h"

#include "client/reports/tests/analysis_fixture.h"
#include "client/shell/procedures/pubvar.h"
#include "schema/testing/testaccountset.h"

using shell::PubVar;

namespace analysisfixture {

void logIn(const TestAccountSet &set, const QString &businessDate)
{
    PubVar.ConnString = set.connString();
    PubVar.CurYear = kYear;
    PubVar.CurPeriod = kPeriod;
    PubVar.BusinessDate = businessDate;
    // These dates are the bounds of kYear/kPeriod written out as text, so they must change
    // together with those constants.
    PubVar.PeriodFromDate = QStringLiteral("2010-03-01");
    PubVar.PeriodToDate = QStringLiteral("2010-03-31");
    PubVar.OperatorName = QStringLiteral("张三");
}

} // namespace analysisfixture
