#pragma once

#include "client/settlement/settlementform.h"

namespace settlement {

// The purchase settlement "采购结算": a posted purchase invoice of the vendor, settled in whole or in
// part out of the vendor's prepaid balance. Posting lowers the invoice's open amount and the balance.
class FrmAccPurInvoice : public SettlementForm {
    Q_OBJECT
public:
    explicit FrmAccPurInvoice(QWidget *parent = nullptr);

    void clearface() override;

    QLineEdit *TxtRemsub = nullptr;

protected:
    void Save() override;
    void showStored(const StoredVoucher &voucher) override;
    void showPickedBalances(const QString &code) override;
    bool postLoaded(const VoucherKey &key) override;
    QList<OpenInvoice> openInvoiceList(const QString &party) const override;
    std::optional<double> invoiceOpenAmount(qint64 invoiceId) const override;
    double proposedAmount(double openAmount) const override;
    void showInvoice(qint64 invoiceId) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // TxtRemsub from the vendor in VencherID.
    void refreshPrepaid();
    // TxtSum: the vendor's open invoices, "0" when there are none.
    void showOpenInvoices(const QString &code);
};

} // namespace settlement
