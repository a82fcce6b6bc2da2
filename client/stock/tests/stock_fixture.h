#pragma once

#include "client/purchase/tests/receipt_fixture.h"
#include "client/shell/procedures/pubvar.h"
#include "schema/testing/testaccountset.h"

// The account-set contents and the login the stock tests share.
namespace stockfixture {

struct Warehouses {
    qint64 main = 0;
    qint64 branch = 0;
};

// The only warehouses "01 总库" and "02 分库", and the products P1 螺丝, P2 垫片 and P3 螺母. The
// main warehouse holds 10 P1, 4 P2 and p3 of P3 (a row even at 0), the branch 3 P1.
inline Warehouses seedWarehouses(const TestAccountSet &set, double p3 = 0)
{
    using namespace receiptfixture;
    set.exec(QStringLiteral("DELETE FROM B_Deptment"));
    const Warehouses w{addWarehouse(set, QStringLiteral("01"), QStringLiteral("总库")),
                       addWarehouse(set, QStringLiteral("02"), QStringLiteral("分库"))};
    addProduct(set, QStringLiteral("P1"), QStringLiteral("螺丝"), QStringLiteral("M6"), QStringLiteral("盒"));
    addProduct(set, QStringLiteral("P2"), QStringLiteral("垫片"), QStringLiteral("D8"), QStringLiteral("袋"));
    addProduct(set, QStringLiteral("P3"), QStringLiteral("螺母"), QStringLiteral("M8"), QStringLiteral("个"));
    setStock(set, w.main, QStringLiteral("P1"), 10.0);
    setStock(set, w.main, QStringLiteral("P2"), 4.0);
    setStock(set, w.main, QStringLiteral("P3"), p3);
    setStock(set, w.branch, QStringLiteral("P1"), 3.0);
    return w;
}

// What the login leaves for the form tests: period 2026/3, the date 2026-03-15, the operator 张三.
inline void logIn(const TestAccountSet &set)
{
    shell::PubVar.ConnString = set.connString();
    shell::PubVar.CurYear = 2026;
    shell::PubVar.CurPeriod = 3;
    shell::PubVar.BusinessDate = QStringLiteral("2026-03-15");
    shell::PubVar.OperatorName = QStringLiteral("张三");
}

} // namespace stockfixture
