#pragma once

#include "client/purchaseinvoice/matching_allocation.h"
#include "client/query/toolbarform.h"

namespace document {
class LookupPanel;
}
namespace Navorel {
class NavorelButton;
}
class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;

namespace purchaseinvoice {

// The receipt matching "钩稽入库": a posted invoice's open line matched against the receipts it pays
// for, one save per line, and the list of the matchings stored.
class Frmgj : public query::ToolbarForm {
    Q_OBJECT
public:
    explicit Frmgj(QWidget *parent = nullptr);

    // The matched-records list for the condition in SearchWhere: "查询" and the settlement vouchers,
    // which set SearchWhere first and ask HasRight("Frmgj") before they call it.
    void query_by_con();
    // The list runs whatever the dialog returned: after Cancel with the condition from before.
    void FindData() override;
    // Rewrites the remaining row of Msg_Detail from the allocation, which sums the matched rows.
    void SubCount();

    QDateEdit *D_Date = nullptr;
    QLineEdit *T_Name = nullptr;
    QLineEdit *T_PurID = nullptr;
    Navorel::NavorelButton *NavorelButton1 = nullptr;
    QLineEdit *T_Vendor = nullptr;
    QCheckBox *Check1 = nullptr;
    QLabel *Label6 = nullptr;
    QLabel *Label7 = nullptr;  // the chosen invoice's header id
    QLabel *Label13 = nullptr; // its vendor code
    FlexGrid *Msg_PurDetail = nullptr;
    FlexGrid *Msg_Invoice = nullptr;
    FlexGrid *Msg_Detail = nullptr;
    document::LookupPanel *P_Vendor = nullptr;
    FlexGrid *Msg_Vendor = nullptr;
    Navorel::NavorelButton *NavorelButton3 = nullptr;

protected:
    void Save() override;
    FlexGrid *detailGrid() const override { return Msg_Detail; }
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void createControls();
    void connectSignals();
    void initface();
    void NavorelButton1_Click();
    void Msg_Vendor_DblClick();
    void Msg_Vendor_KeyPress(int keyAscii);
    void Msg_PurDetail_Click();
    void Msg_Invoice_DblClick();
    void Check1_Click();
    void T_PurID_DblClick();
    void SaveData();
    // Shows the rows of the allocation in Msg_Detail, the remaining row last.
    void showAllocation();
    MatchLine currentLine() const;
    MatchReceipt currentReceipt() const;
    void fillReceipts(const QString &prdCode);
    void tell(const QString &text);

    MatchingAllocation m_allocation;
};

} // namespace purchaseinvoice
