#pragma once

#include "client/settlement/settlementform.h"

namespace settlement {

// The sales settlement "销售结算": a posted sales invoice of the customer, settled whole out of the
// customer's pre-received balance. Posting lowers the balance and closes the invoice's open item.
class FrmAccSaleOrder : public SettlementForm {
    Q_OBJECT
public:
    explicit FrmAccSaleOrder(QWidget *parent = nullptr);

    void clearface() override;

    QLineEdit *invoicesub = nullptr;

protected:
    void Save() override;
    void showStored(const StoredVoucher &voucher) override;
    void showPickedBalances(const QString &code) override;
    void setMemberInputsEnabled(bool enabled) override;
    bool voided(bool changed) override;
    bool postLoaded(const VoucherKey &key) override;
    QList<OpenInvoice> openInvoiceList(const QString &party) const override;
    std::optional<double> invoiceOpenAmount(qint64 invoiceId) const override;
    double proposedAmount(double openAmount) const override { return openAmount; }
    void showInvoice(qint64 invoiceId) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // TxtSum from the customer in VencherID; the balance, nothing when the customer has no row.
    std::optional<double> refreshPrereceived();
};

} // namespace settlement
