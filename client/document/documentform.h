#pragma once

#include "client/document/document_numbering.h"
#include "client/query/toolbarform.h"
#include "platform/ui/msgbox.h"

#include <optional>

class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace document {

class DetailGridEditing;
class FloatingCellEditor;
class LookupPanel;

// The names a member gives the frame's controls, and whether it has the maker box and the void stamp.
struct DocumentLayout {
    QString numberBox = QStringLiteral("ID");
    QString datePicker = QStringLiteral("DTPicker1");
    QString detailFrame = QStringLiteral("Frame2");
    QString lookupCaption = QStringLiteral("Label11");
    bool makerAndStamp = true;
};

// The frame of the business-document windows: a header of input boxes over a detail grid, on the
// toolbar frame whose list lies over both. It lays out the body, the header frame with the number
// box, date, maker and void stamp, the detail frame with its grid, the two floating editors and the
// product lookup panel, and it handles the number box, the code box and the grid's editing keys. A
// member adds its own boxes and implements the document's steps.
class DocumentForm : public query::ToolbarForm {
    Q_OBJECT
public:
    explicit DocumentForm(const query::ToolbarMember &member, QWidget *parent = nullptr,
                          const DocumentLayout &layout = {});

    // Puts the next number of the period and its code into the number and code boxes.
    virtual void Getcode() = 0;
    // Loads the document of that number of the current period; empties the form when there is none.
    virtual void Getpur(qint64 numid) = 0;
    // Empties the member's header boxes and the grid.
    virtual void clearface() = 0;

    // The number box's value: its leading number rounded to a whole number, halves to the even one;
    // 0 when it has none or it is beyond the range of a document number.
    static qint64 numberBoxValue(const QString &text);
    // The number box as saving and voiding read it: a whole number from 1 on, nothing else.
    static std::optional<qint64> strictDocumentNumber(const QString &text);
    // Refuses a document whose boxes do not read (a number box such as "12abc", a price that is no
    // number): the taken-number message when the number box's leading number names a stored document
    // of the period, as the free-number test reads it, else the refusal given. Throws DbError.
    void refuseUnreadable(NumberedDocument document, const QString &refusal) const;

    QWidget *Picture1 = nullptr;
    QGroupBox *Frame1 = nullptr;
    QGroupBox *Frame2 = nullptr;
    QLineEdit *ID = nullptr;
    QDateEdit *DTPicker1 = nullptr;
    QLineEdit *TUserName = nullptr; // none without maker and stamp
    QLabel *Label14 = nullptr;      // the void stamp; none without maker and stamp
    FlexGrid *Msg_Detail = nullptr;
    FloatingCellEditor *Txt_Edit = nullptr;
    FloatingCellEditor *Tqty_Edit = nullptr;
    LookupPanel *P_Vendor = nullptr;
    QLabel *Label11 = nullptr;
    FlexGrid *MtrlHelp = nullptr;
    DetailGridEditing *detailEditing = nullptr;

protected:
    // The code box ("合同号", "入库单号"), made by the member; its focus starts a new document.
    void setCodeBox(QLineEdit *box);
    QLineEdit *codeBox() const { return m_codeBox; }

    // A new document starts: the stamp is hidden first. The contract then clears and numbers the form.
    virtual void startNewDocument();
    // The code box takes the focus; by default the same as the number box.
    virtual void codeBoxGotFocus() { startNewDocument(); }
    // Enter in a non-empty number box.
    virtual void numberBoxEnter() { Getpur(numberBoxValue(numberBoxText())); }
    // Whether the number box drops the apostrophe key (the contract's does).
    virtual bool numberBoxRefusesApostrophe() const { return true; }
    // A mouse click in the number box (the receipt starts a new document on it).
    virtual void numberBoxClicked() {}
    // Whether the focus moved into the number or code box starts a new document; the sales order
    // starts one on a click only.
    virtual bool focusStartsNewDocument() const { return true; }

    QString numberBoxText() const;
    // The detail grid's headings and column count from one format text.
    void setDetailHeadings(const QString &format, int columns);
    // Rows set to 1 and then 2: the headings and one empty entry row.
    void emptyDetailGrid();
    void showVoidStamp(bool shown);
    // The member's message box: the form's caption as title.
    void tell(const QString &text, MsgBoxIcon icon = MsgBoxIcon::Information) const;
    // The save's line checks, each refusal shown under the title given: a product met twice (the
    // entry row takes part, so a line without a code is its duplicate), then the first empty cell
    // above the entry row, which becomes the current cell.
    bool refusesDuplicateOrEmptyLines(const QString &title);

    // Lays a header input out in the header frame's grid of rows and three columns, with its caption
    // label before it and, for a required input, a red "*" after it. Returns the caption label.
    QLabel *placeField(QWidget *input, const QString &caption, int row, int column, bool required = false);
    QLineEdit *addBox(const QString &name);
    // A member button under the detail frame, from the left in twips.
    QPushButton *addButton(const QString &name, const QString &caption, int left);

    // Each time the form becomes the active window, the first showing included: a member refills
    // its lookup lists here.
    virtual void Form_Activate() {}

    bool eventFilter(QObject *watched, QEvent *event) override;
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void createControls(const DocumentLayout &layout);
    bool m_activationWatched = false;
    QLineEdit *m_codeBox = nullptr;
    QWidget *m_lastField = nullptr;
    QList<QPair<QPushButton *, int>> m_memberButtons; // with their left edge in twips
};

} // namespace document
