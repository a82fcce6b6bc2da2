/*
 * Writes a login's values into the global PubVar, so a form built afterwards starts as if a clerk
 * had logged in; call it again after replacing the account set, whose connection text it copies.
 */
#include "client/salesinvoice/tests/sales_invoice_login.h"

#include "client/salesinvoice/tests/sales_invoice_fixture.h"
#include "client/shell/procedures/pubvar.h"

using shell::PubVar;

namespace SalesInvoiceFixture {

void logIn(const TestAccountSet &set)
{
    PubVar.ConnString = set.connString();
    PubVar.CurYear = qint16(kYear);
    PubVar.CurPeriod = qint16(kPeriod);
    PubVar.BusinessDate = QStringLiteral("2024-03-15");
    PubVar.PeriodFromDate = QStringLiteral("2024-03-01");
    PubVar.PeriodToDate = QStringLiteral("2024-03-31");
    PubVar.OperatorName = QStringLiteral("张三");
    PubVar.LoginAccount = QStringLiteral("admin");
    PubVar.SaleTaxRate = 0.17;
}

} // namespace SalesInvoiceFixture
