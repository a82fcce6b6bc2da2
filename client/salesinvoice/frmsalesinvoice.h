#pragma once

#include "client/query/toolbarform.h"
#include "platform/ui/msgbox.h"

namespace document {
class FloatingCellEditor;
class LookupPanel;
} // namespace document
namespace Navorel {
class NavorelButton;
}
namespace document {
class PartyTreePicker;
}
class QCheckBox;
class QComboBox;
class QDateEdit;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTreeWidget;
class QTreeWidgetItem;
namespace stock {
class TypedKeyGridEditor;
}

namespace salesinvoice {

class InvoiceSheetPainter;
struct SalesInvoiceEntry;
struct StoredInvoice;

// "销售发票管理": the clerk takes a blank number of the invoice register, picks the salesperson and
// the customer, enters the lines and saves. Stored invoices of the period are opened by their number
// or from the list for viewing.
class FrmSalesInvoice : public query::ToolbarForm {
    Q_OBJECT
public:
    explicit FrmSalesInvoice(QWidget *parent = nullptr);
    ~FrmSalesInvoice() override;

    // Shows the next free number of the period in TxtID.
    void Getcode();
    // Empties the invoice; the number, date, group, clerk and rate stay.
    void ClearInvoice();
    // The view state: the invoice's inputs are locked, TxtID open for another number.
    void lockctr();
    // The entry state; TxtID is left as it is.
    void unlockctr();
    // Loads the invoice of that number of the current period for viewing.
    void GetInvocieFile(qint64 numid);
    // Shows the invoice of that id, of any period, for the sales settlement: the form is cleared and
    // locked and the toolbar's first seven buttons disabled.
    void GetinvoiceOrderID(qint64 id);
    // Voids the invoice shown after the clerk's confirmation.
    void del() override;
    // Posts the invoice shown: its stamp, its open item and the customer's goods.
    void SetAccToken(qint64 id);
    // Whether the customer's goods awaiting invoice cover every line on the form.
    bool GetGoodsFlag();
    // Writes the invoice shown into its print copy.
    void ModifyInvoice();
    // Checks what the clerk entered and stores the invoice.
    void SaveInvoice();
    // The recomputed totals boxes; a cell that is no number shows the error.
    void SumInvoice();
    // The tax rate's fraction taken off an amount, rounded to cents.
    static double notaxsub(double amount, double rate);

    QWidget *Picture1 = nullptr;
    QWidget *Picture2 = nullptr;
    QDateEdit *DTP1 = nullptr;
    QCheckBox *Check3 = nullptr;
    QLabel *LabFlag = nullptr;
    QLineEdit *TxtID = nullptr;
    QComboBox *Combo1 = nullptr;
    QComboBox *Text1 = nullptr;
    QLabel *Label38 = nullptr;
    QLineEdit *Text2 = nullptr;
    Navorel::NavorelButton *NavorelButton1 = nullptr;
    QLineEdit *txtEmp = nullptr;
    QLineEdit *Text4 = nullptr;
    Navorel::NavorelButton *NavorelButton2 = nullptr;
    QLineEdit *Text3 = nullptr;
    QPlainTextEdit *txtRemark = nullptr;
    QLabel *Label9 = nullptr;       // customer code
    QLabel *Label17 = nullptr;      // salesperson code
    QLabel *LabID = nullptr;        // id of the loaded invoice
    QLabel *lblInvoiceID = nullptr; // id of the print copy
    QGroupBox *Frame5 = nullptr;
    QLineEdit *TxtTaxRate = nullptr;
    QLineEdit *TxtYZFee = nullptr;
    QLineEdit *text6 = nullptr;
    QLineEdit *Text5 = nullptr;
    QLineEdit *daxie = nullptr;

    FlexGrid *fg2 = nullptr;
    document::FloatingCellEditor *txtedit = nullptr;
    stock::TypedKeyGridEditor *gridEditor = nullptr;

    document::PartyTreePicker *part5 = nullptr;
    QFrame *Pseller = nullptr;
    QLabel *Label2 = nullptr;
    QTreeWidget *TreeView2 = nullptr;
    document::LookupPanel *P_Vendor = nullptr;
    FlexGrid *MtrlHelp = nullptr;
    QFrame *part6 = nullptr;
    QLabel *Label6 = nullptr;
    QTreeWidget *tvwdb = nullptr;
    Navorel::NavorelButton *NavorelButton7 = nullptr;

    // The print panel.
    QFrame *Picture3 = nullptr;
    QDateEdit *DTPicker1 = nullptr;
    QPushButton *Command3 = nullptr;
    QLineEdit *txtFrom = nullptr;
    QLineEdit *txtTo = nullptr;
    QRadioButton *optPrintAll = nullptr;
    QRadioButton *Option2 = nullptr;
    QComboBox *Combo2 = nullptr;
    QComboBox *Combo3 = nullptr;
    QPushButton *Command2 = nullptr;
    QLineEdit *Text7 = nullptr;
    QLineEdit *Text8 = nullptr;
    QLineEdit *Text9 = nullptr;
    QCheckBox *Check1 = nullptr;
    QLineEdit *TxtDoc1 = nullptr;
    QCheckBox *Check2 = nullptr;
    QLineEdit *TxtDoc = nullptr;
    QPushButton *cmdPrint = nullptr;
    QPushButton *Command1 = nullptr;
    QPushButton *c = nullptr;
    QLabel *LabStatus = nullptr;

    int PrintGoOn = -1;

protected:
    void Save() override;
    bool deleteAllowed() override;
    void loadPickedRow(const QString &key) override;
    void extraButton(QAction *button) override;
    void afterReturn() override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void createControls();
    void createHeader();
    void createPanels();
    void createPrintPanel();
    void connectSignals();
    void Form_Load();
    void readPrintSettings();
    void writePrintSettings();
    void Command3_Click();
    void cmdPrint_Click();
    void Command1_Click();
    void c_Click();
    // False when the device could not start the invoice's page.
    bool PrintInvoice(InvoiceSheetPainter &printer, qint64 invoiceId, const QString &seller);
    void loadSellers();
    void fillNumbers();
    void Combo1_Click();
    void Check3_Click();
    void TxtID_Click();
    void TxtID_KeyPress();
    void TreeView1_DblClick(QTreeWidgetItem *node);
    void TreeView2_NodeClick(QTreeWidgetItem *node);
    void toggleSellerPanel();
    void showInvoice(const StoredInvoice &invoice, bool wholeHeader);
    void postFromToolbar();
    void TxtTaxRate_LostFocus();
    void TxtYZFee_LostFocus();

    // The line grid.
    void emptyLines();
    QStringList lineAt(int row) const;
    void setLine(int row, const QStringList &line);
    QList<QStringList> lineRows() const;
    bool fg2_KeyPress(int keyAscii);
    void fg2_KeyDown(int &keyCode);
    void deleteLines(bool sameProduct);
    void txtedit_Change();
    void txtedit_KeyPress(int &keyAscii);
    void txteditEnter();
    void lineCommitted(int row, int column, const QString &text);
    void commitNumber();
    void takeProduct(int lookupRow);
    void MtrlHelp_Click();
    // Runs a line step; a cell that is no number shows the error and leaves the line as it was.
    bool lineStep(int row, const std::function<void(QStringList &)> &step);

    SalesInvoiceEntry entry() const;
    void tell(const QString &text, MsgBoxIcon icon = MsgBoxIcon::Information) const;
    void showError(const QString &description) const;

    bool m_printing = false;
};

using frm_销售发票 = FrmSalesInvoice;

} // namespace salesinvoice
