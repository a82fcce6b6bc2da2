#pragma once

#include "client/settlement/voucherform.h"

class QPlainTextEdit;

namespace settlement {

// The payment to a vendor "付款单": an amount paid, its payment type and a remark. Posting raises the
// vendor's prepaid balance, which the purchase settlement later draws on.
class FrmFuKuan : public VoucherForm {
    Q_OBJECT
public:
    explicit FrmFuKuan(QWidget *parent = nullptr);

    void clearface() override;

    QLineEdit *TxtRemsub = nullptr;
    QLineEdit *TxtFukuan = nullptr;
    QPlainTextEdit *remark = nullptr;
    QPushButton *Command1 = nullptr; // "查看发票", hidden
    QPushButton *Command2 = nullptr; // "查看客户", without an action

protected:
    void Save() override;
    void showStored(const StoredVoucher &voucher) override;
    void showPickedBalances(const QString &code) override;
    void beforePostingQuestion() override;
    QList<TypeEntry> typeEntries() const override;
    QString typeEditor() const override { return QStringLiteral("FrmFuKuanClass"); }
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void createControls();
    void connectSignals();
    // TxtRemsub from the vendor in VencherID.
    void refreshPrepaid();
};

} // namespace settlement
