#pragma once

#include "client/query/toolbarform.h"

class QFrame;

namespace reports {

// The frame of the balance reports: a member lists every row of its source as soon as it opens (its
// load method, which its factory calls after creating it; registered with registerSizableForm), in a
// sizable window whose columns share its width after each resize; "查询" narrows and sorts the list
// through frmsearch. The member's row of the member table fixes its caption, list, headings, search
// fields and totals.
class BalanceReportForm : public query::ToolbarForm {
    Q_OBJECT
public:
    explicit BalanceReportForm(const QString &form, QWidget *parent = nullptr);

    // The load method: every row, with SearchWhere set to the condition that keeps them all. A sort
    // that another list left behind applies only when it names one of this member's fields. A failing
    // list shows the trap message and leaves the grid cleared.
    void GetVendLeaveGoods();

    QFrame *Picture1 = nullptr;

protected:
    void resizeEvent(QResizeEvent *event) override;
};

// "本期应收期货余额": its load method has a name of its own.
class FrmSalesGoodsBalance : public BalanceReportForm {
    Q_OBJECT
public:
    explicit FrmSalesGoodsBalance(QWidget *parent = nullptr);
    void loaddata();

private:
    using BalanceReportForm::GetVendLeaveGoods;
};
using Frm_销售货物余额 = FrmSalesGoodsBalance;

// The sort a member's list opens with: the carried one when it names one of the member's search
// fields (letter case ignored), none otherwise.
query::SearchOrder openingOrder(const query::ToolbarMember &member, const query::SearchOrder &carried);

} // namespace reports
