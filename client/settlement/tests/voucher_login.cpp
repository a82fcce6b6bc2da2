/*
 * Fills the global PubVar directly, without a login dialog. Year and period come from the
 * fixture's constants, so its default vouchers fall in the current period; the literal dates must
 * be kept in step with them.
 */
#include "voucher_login.h"

#include "client/shell/procedures/pubvar.h"
#include "schema/testing/testaccountset.h"
#include "voucher_fixture.h"

using shell::PubVar;

namespace voucherfixture {

void logIn(const TestAccountSet &set)
{
    PubVar.ConnString = set.connString();
    PubVar.CurYear = kYear;
    PubVar.CurPeriod = kPeriod;
    PubVar.BusinessDate = QStringLiteral("2024-03-15");
    PubVar.PeriodFromDate = QStringLiteral("2024-03-01");
    PubVar.PeriodToDate = QStringLiteral("2024-03-31");
    PubVar.OperatorName = QStringLiteral("张三");
    PubVar.LoginAccount = QStringLiteral("admin");
}

} // namespace voucherfixture
