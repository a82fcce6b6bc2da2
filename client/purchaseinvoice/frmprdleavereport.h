#pragma once

#include "client/query/toolbarform.h"

namespace purchaseinvoice {

// The goods awaiting invoice report "应付货物余额报表": per vendor and product, the goods delivered
// and not yet invoiced. The purchase invoice opens it for its vendor; the main menu has no entry.
class FrmPrdLeaveReport : public query::ToolbarForm {
    Q_OBJECT
public:
    explicit FrmPrdLeaveReport(QWidget *parent = nullptr);

    // Lists the vendor's goods awaiting invoice; the condition stays for the next list.
    void GetVendLeaveGoods(const QString &vendorCode);
};

} // namespace purchaseinvoice
