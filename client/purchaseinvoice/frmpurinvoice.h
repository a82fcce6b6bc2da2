#pragma once

#include "client/document/documentform.h"
#include "client/purchaseinvoice/invoice_lines.h"

#include <optional>

namespace Navorel {
class NavorelButton;
}
namespace document {
class PartyTreePicker;
class ProductLookupEntry;
} // namespace document
class QCheckBox;
class QComboBox;
class QRadioButton;
namespace stock {
class TypedKeyGridEditor;
}

namespace purchaseinvoice {

class BuyerPanel;

// The purchase invoice "采购发票管理": a vendor's invoice for goods already received, its lines with
// amounts that follow the invoice's class and rate, saved within the period and replaced on request.
class FrmPurInvoice : public document::DocumentForm {
    Q_OBJECT
public:
    explicit FrmPurInvoice(QWidget *parent = nullptr);
    ~FrmPurInvoice() override;

    // Shows the next number of the period in TxtID.
    void Getcode() override;
    // Enter in the number box: loading an invoice by its number.
    void Getpur(qint64 numid) override;
    void clearface() override { ClearInvoice(); }
    void ClearInvoice();
    void lockctr();
    void unlockctr();
    void loadvend();
    void SaveInvoice();
    // The list runs whatever the dialog returned: after Cancel with the condition from before.
    void FindData() override;
    // Loads the stored invoice of that id: header, date, type, rate and lines. Shows no window; a
    // caller that shows the form asks HasRight("FrmPurInvoice") first.
    void GetFile(qint64 id);
    // Loads the invoice of that number in the current period; nothing when there is none.
    void GetPurInvoiceInfor(qint64 numid);

    // The controls under the invoice's own names (the frame's number box, date, lines area, caption).
    QLineEdit *TxtID = nullptr;
    QDateEdit *DTP1 = nullptr;
    QWidget *Picture2 = nullptr;
    QLabel *Label9 = nullptr;

    QCheckBox *Check1 = nullptr;
    QLineEdit *Text8 = nullptr;
    QLineEdit *Text3 = nullptr;
    QLineEdit *Label3 = nullptr; // the vendor's name, read-only
    Navorel::NavorelButton *Button1 = nullptr;
    QLineEdit *Text1 = nullptr;
    QRadioButton *Option1 = nullptr;
    QRadioButton *Option2 = nullptr;
    QComboBox *Combo2 = nullptr;
    QComboBox *Combo1 = nullptr;
    QLabel *Label13 = nullptr;
    QLineEdit *Text4 = nullptr;
    QLineEdit *text6 = nullptr;
    QLabel *Label16 = nullptr;
    QLineEdit *Text5 = nullptr;
    QLabel *invoiceid = nullptr;
    Navorel::NavorelButton *NavorelButton1 = nullptr;
    document::FloatingCellEditor *Text7 = nullptr;
    QPushButton *Command1 = nullptr;
    QPushButton *Command2 = nullptr;
    document::PartyTreePicker *part5 = nullptr;
    BuyerPanel *Pseller = nullptr;
    stock::TypedKeyGridEditor *gridEditor = nullptr;
    document::ProductLookupEntry *productEntry = nullptr;

protected:
    void Save() override { SaveInvoice(); }
    void del() override;
    void loadPickedRow(const QString &key) override;
    // "返回" leaves the list for an empty invoice.
    void afterReturn() override { ClearInvoice(); }
    void extraButton(QAction *button) override;
    FlexGrid *detailGrid() const override { return Msg_Detail; }
    void numberBoxClicked() override;
    void numberBoxEnter() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void createControls();
    void connectSignals();
    void Form_Load();
    void dropLines();
    // What the view mode disables.
    QList<QWidget *> lockedInputs() const;
    void Combo2_Click();
    // The rates of the type code into Combo1, none chosen.
    void fillRates(const QString &typeCode);
    void text6_LostFocus();
    void Text3_KeyDown(int keyCode);
    void TreeView1_DblClick();
    void Tqty_Edit_KeyPress(int &keyAscii);
    void Text7_KeyPress(int &keyAscii);
    void Command1_Click();
    void Command2_Click();
    void aduit();
    void showVendorPanel(bool focusTree);
    // The totals row, the total box and the freight shares, from the lines as they stand.
    void refreshTotals();
    LineCells rowCells(int row) const;
    void setRowCells(int row, const LineCells &cells);
    InvoiceClass invoiceClass() const;
    // The first refusal of what the clerk entered, shown; false when there is none.
    bool refusesEntry();
    std::optional<InvoiceHeader> readHeader() const;
    std::optional<QList<InvoiceLine>> readLines() const;
    void saveFailed();
};

} // namespace purchaseinvoice
