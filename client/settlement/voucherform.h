#pragma once

#include "client/masterdata/party_store.h"
#include "client/document/document_numbering.h"
#include "client/query/toolbarform.h"
#include "client/settlement/voucher_store.h"
#include "platform/ui/msgbox.h"

#include <optional>

namespace Navorel {
class NavorelButton;
}
namespace document {
class PartyTreePicker;
}
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

namespace settlement {

// What a voucher form fixes about the frame beyond its toolbar row: its table, letter and party,
// its delete refusal and the captions and names of its own boxes.
struct VoucherDescriptor {
    document::NumberedDocument document = document::NumberedDocument::VendorPayment;
    QString letter;
    masterdata::PartyKind party = masterdata::PartyKind::Vendor;
    QString deleteRefusal;          // "删除" on a posted voucher
    bool deleteRefusesVoid = false; // ... and on a void one
    QString dateCaption;
    QString codeCaption;
    QString partyCodeCaption;
    QString partyNameCaption;
    QString sumCaption; // TxtSum
    QString balanceBox; // the second balance box's name
    QString balanceCaption;
    QString typeCaption; // DataCombo1; none without a caption
    QString amountBox;   // the amount box's name
    QString amountCaption;
    bool amountTyped = true; // whether entry mode opens the amount box

    // Where the boxes below the party's name stand, in twips inside Picture1: the second balance box,
    // the maker, the line across the panel, the amount and the poster.
    int balanceLeft = 1560;
    int balanceTop = 2280;
    int drawManTop = 2280;
    int lineTop = 2880;
    int amountTop = 3600;
    int posterTop = 4080;
};

// The frame of the single-amount vouchers: one party, one amount, numbered per period, saved once,
// then posted or voided. It lays out the common boxes, draws numbers, loads a voucher by number or
// from the list, switches between entry and view mode, voids, and posts the loaded voucher once.
// A member adds its own boxes, checks and save.
class VoucherForm : public query::ToolbarForm {
    Q_OBJECT
public:
    VoucherForm(const query::ToolbarMember &member, const VoucherDescriptor &descriptor, QWidget *parent = nullptr);

    const VoucherDescriptor &descriptor() const { return m_descriptor; }

    // The next number of the period and its code into TxtID and AccCode.
    void Getcode();
    // Loads the voucher of that number of the current period; empties the boxes when there is none.
    void GetID(qint64 numid);
    virtual void clearface();
    void lockctl();
    void unlockctl();
    void loadvend();

    QWidget *Picture1 = nullptr;
    QDateEdit *DTPicker1 = nullptr;
    QLineEdit *TxtID = nullptr;
    QLineEdit *AccCode = nullptr;
    QLineEdit *VencherID = nullptr;
    Navorel::NavorelButton *NavorelButton1 = nullptr;
    QLineEdit *VencherName = nullptr;
    QLineEdit *TxtSum = nullptr;
    QLineEdit *balanceBox = nullptr; // TxtRemsub or invoicesub
    QComboBox *DataCombo1 = nullptr;
    QLineEdit *DrawMan = nullptr;
    QLineEdit *amountBox = nullptr; // TxtFukuan or HuikSub
    QLabel *Label19 = nullptr;
    QLabel *Label20 = nullptr; // the poster
    QLabel *Label14 = nullptr; // "废"
    QLabel *Label21 = nullptr; // "该单据已记帐"
    QPushButton *Command3 = nullptr;
    document::PartyTreePicker *part5 = nullptr;

protected:
    void del() override;
    bool deleteAllowed() override;
    void loadPickedRow(const QString &key) override;

    // The member's columns of a loaded voucher.
    virtual void showStored(const StoredVoucher &voucher) { Q_UNUSED(voucher); }
    // The balances of a picked party.
    virtual void showPickedBalances(const QString &code) = 0;
    // Before the void: false stops it (the member has told why).
    virtual bool voidAllowed(const VoucherKey &key)
    {
        Q_UNUSED(key);
        return true;
    }
    // Between the posting's guard and its question.
    virtual void beforePostingQuestion() {}
    // The member's boxes that lockctl and unlockctl switch besides the frame's.
    virtual void setMemberInputsEnabled(bool enabled) { Q_UNUSED(enabled); }
    // The type list, read anew each time the form is activated; the forms without DataCombo1 have none.
    virtual QList<TypeEntry> typeEntries() const { return {}; }
    virtual QString typeEditor() const { return {}; }
    // Posts the loaded voucher as the clerk asked; true when it was posted.
    virtual bool postLoaded(const VoucherKey &key);
    // After the void statement: whether it voided the voucher; false keeps the boxes (told why).
    virtual bool voided(bool changed)
    {
        Q_UNUSED(changed);
        return true;
    }

    // The box text as an amount, in "#,##0.00"; "0.00" for nothing.
    static QString amountText(const std::optional<double> &value);
    // The key of a voucher of the current period with that number.
    VoucherKey keyOf(qint64 numid) const;
    // The number in TxtID as save and void read it.
    std::optional<qint64> numberForSave() const;
    void tell(const QString &text, MsgBoxIcon icon = MsgBoxIcon::Information) const;
    // After a save: a taken number told, or the message and the boxes cleared; TxtID keeps the number.
    void saved(SaveVoucher result);
    // Places a box with its caption label at left and top in twips inside Picture1.
    QLabel *place(QWidget *input, const QString &caption, int left, int top, int width, bool required = false);

    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void createControls();
    void connectSignals();
    void Form_Load();
    void Form_Activate();
    void startNewVoucher();
    void NavorelButton1_Click();
    void Command3_Click();
    void DataCombo1_DblClick();
    void setInputsEnabled(bool enabled);

    const VoucherDescriptor m_descriptor;
    std::optional<VoucherKey> m_loaded; // the valid unposted voucher shown, for posting
    bool m_activationHooked = false;
};

} // namespace settlement
