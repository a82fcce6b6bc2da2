#pragma once

#include "client/settlement/voucherform.h"

namespace settlement {

// The receipt from a customer "销售回款": an amount received and its receipt type. Posting raises the
// customer's pre-received balance, which the sales settlement later consumes.
class Frmhuikuan : public VoucherForm {
    Q_OBJECT
public:
    explicit Frmhuikuan(QWidget *parent = nullptr);

    void clearface() override;

    QLineEdit *invoicesub = nullptr;
    QLineEdit *HuikSub = nullptr;
    QPushButton *Command1 = nullptr; // "查看发票", hidden
    QPushButton *Command2 = nullptr; // "查看配货", hidden

protected:
    void Save() override;
    void showStored(const StoredVoucher &voucher) override;
    void showPickedBalances(const QString &code) override;
    bool voidAllowed(const VoucherKey &key) override;
    void setMemberInputsEnabled(bool enabled) override;
    QList<TypeEntry> typeEntries() const override;
    QString typeEditor() const override { return QStringLiteral("FrmPayType"); }
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void createControls();
    // TxtSum from the customer in VencherID.
    void refreshPrereceived();
    void TxtSum_DblClick();
    // The amount box's checks: false when its text is no number (told, and reset to "0.00").
    bool HuikSub_Check();
};

} // namespace settlement
