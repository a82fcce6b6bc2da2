#pragma once

#include "client/settlement/voucherform.h"
#include "client/shell/accounts/limitmodule.h"
#include "platform/ui/formregistry.h"

#include <QList>

#include <optional>

class FlexGrid;
namespace document {
class LookupPanel;
}

namespace settlement {

// The frame of the two settlement vouchers: a posted invoice of the party, picked from the open-invoice
// panel P_Vendor, settled out of the party's balance. The pick is kept beside the boxes, so a save
// stores the invoice and its party as picked and an amount the clerk left as proposed exactly, never as
// read back from the boxes' two decimals.
class SettlementForm : public VoucherForm {
    Q_OBJECT
public:
    SettlementForm(const query::ToolbarMember &member, const VoucherDescriptor &descriptor, QWidget *parent = nullptr);

    void clearface() override;

    // What both settlements fix of the frame: letter "A", captions, the amount box and the layout.
    static VoucherDescriptor settlementDescriptor(document::NumberedDocument document, masterdata::PartyKind party);

    QLineEdit *Text2 = nullptr; // the invoice's number
    Navorel::NavorelButton *NavorelButton2 = nullptr;
    QLabel *Label12 = nullptr;          // the invoice's id, hidden
    QLineEdit *TxtInvoiceSub = nullptr; // the invoice's open amount
    QLineEdit *AccSub = nullptr;        // the amount settled
    QPushButton *Command1 = nullptr;    // "查看发票"
    QPushButton *Command2 = nullptr;    // "查看配货", hidden
    document::LookupPanel *P_Vendor = nullptr;
    FlexGrid *Msg_Vendor = nullptr;
    Navorel::NavorelButton *NavorelButton3 = nullptr;

protected:
    // The picked invoice, or the loaded voucher's.
    struct PickedInvoice {
        qint64 id = 0;
        QString party;
        double openAmount = 0;
        double proposal = 0; // the amount proposed at the pick
    };

    // The party's open invoices for the picker.
    virtual QList<OpenInvoice> openInvoiceList(const QString &party) const = 0;
    // One invoice's open amount now, shown when a voucher is loaded.
    virtual std::optional<double> invoiceOpenAmount(qint64 invoiceId) const = 0;
    // The amount proposed for a picked invoice.
    virtual double proposedAmount(double openAmount) const = 0;
    // Opens the invoice's own form on it.
    virtual void showInvoice(qint64 invoiceId) = 0;

    void showStored(const StoredVoucher &voucher) override;
    void setMemberInputsEnabled(bool enabled) override;

    const std::optional<PickedInvoice> &picked() const { return m_picked; }
    // The voucher the boxes make for a save: the picked invoice of the party now chosen and the amount
    // as proposed or typed; nothing, after "信息不全!", when one of them is missing or the invoice is
    // another party's, or after "请输入数字" when the amount is no number.
    std::optional<SettlementVoucher> voucherToSave() const;
    // The invoice's own form, shown, when the clerk holds its right.
    template <class Form> Form *openInvoiceForm(const QString &name)
    {
        if (!shell::HasRight(name))
            return nullptr;
        FormRegistry::instance().show(name);
        return FormRegistry::instance().form<Form>(name);
    }

private:
    void createControls();
    void connectSignals();
    void NavorelButton2_Click();
    void Msg_Vendor_Click();
    void Command1_Click();
    std::optional<SettlementVoucher> completeVoucher() const;

    std::optional<PickedInvoice> m_picked;
    QList<OpenInvoice> m_listed; // the picker's rows, from grid row 1 on
};

} // namespace settlement
