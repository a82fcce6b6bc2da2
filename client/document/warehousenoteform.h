#pragma once

#include "client/document/documentform.h"
#include "client/shell/accounts/limitmodule.h"
#include "platform/ui/formregistry.h"

#include <QLineEdit>

#include <functional>

namespace Navorel {
class NavorelButton;
}
class QComboBox;
class QPlainTextEdit;

namespace document {

// The captions and names that tell the stock-in receipt and the stock-out note apart.
struct WarehouseNoteLayout {
    QString caption;       // the title of its questions: "入库单"
    QString codeCaption;   // the code box's caption: "入库单号"
    QString typeCaption;   // "入库方式"
    QString manCaption;    // "入库人"
    QString sourceCaption; // the contract or order code box's: "合同号"
    QString remarkName;    // the remark box's objectName
    QString pickerCaption; // the source picker's caption: "[合同助选栏]"
    QString sourceButton;  // Command1: "查看合同"
    QString partyButton;   // Command2: "供应商"
    NumberedDocument document = NumberedDocument::StockInReceipt;
};

// What a stored note shows in the header boxes and the poster's label.
struct ShownWarehouseNote {
    qint64 id = 0;
    QString invId;
    QString pctime;
    QString sourceCode; // the contract or order code
    QString tUserName;
    QString partyId; // the vendor or customer
    QString rkMan;
    QString remark;
    QString invName;
    QString typeName;
    QString flag;
    QString checkFlag;
    QString checkMan;
};

// The frame of the warehouse notes ("入库单", "出库单"): goods moved into or out of one warehouse
// against one source document (a contract or an order), numbered within the period, saved once, then
// viewed, listed, voided or posted. It holds the header boxes, the source picker, the member buttons
// and the poster's label, and the steps both notes take alike.
class WarehouseNoteForm : public DocumentForm {
    Q_OBJECT
public:
    WarehouseNoteForm(const query::ToolbarMember &member, const WarehouseNoteLayout &layout, QWidget *parent = nullptr);

    void Getcode() override;
    void Getpur(qint64 numid) override;
    // Empties the header boxes and the grid.
    void clearface() override;
    // Fills the warehouse and note-type lists.
    void loadclass();
    // Fills the source picker with the source documents that have open lines.
    virtual void LoadPur() = 0;
    void lockctr();
    void unlockctr();

    QLineEdit *INVID = nullptr;
    QComboBox *Combo1 = nullptr; // warehouses, each entry carrying its id
    QComboBox *Combo2 = nullptr; // note types
    QLineEdit *RKMan = nullptr;
    QLineEdit *PurCode = nullptr;   // the source document's code
    QLineEdit *VencherID = nullptr; // hidden: the source's vendor or customer
    Navorel::NavorelButton *NavorelButton1 = nullptr;
    LookupPanel *Picture2 = nullptr;
    QLabel *Label2 = nullptr;
    FlexGrid *MSFlexGrid1 = nullptr;
    QLabel *Label3 = nullptr;
    QLabel *Label10 = nullptr; // the poster's name
    QPushButton *Command1 = nullptr;
    QPushButton *Command2 = nullptr;
    QPushButton *Command3 = nullptr;

protected:
    static constexpr int kColumns = 5;
    static constexpr int kQtyColumn = 4;

    // The header boxes up to the source picker; then the member adds its own panels.
    void createNoteFields();
    // The detail headings, the member buttons and the poster's label.
    void createNoteButtons();
    // The form's first state; calls loadclass().
    void loadNote();
    QPlainTextEdit *remarkBox() const { return m_remark; }
    // The note types of Combo2; throws DbError.
    virtual QStringList noteTypes() const = 0;
    // Loads the stored note of that number of the current period and shows it; false when there is
    // none. Throws DbError.
    virtual bool showStored(qint64 numid) = 0;
    // Empties the grid and the poster's name, then shows what showFound shows, or empties the note
    // when it finds nothing; a database failure is told.
    void showLoaded(const std::function<bool()> &showFound);
    void showNoteHeader(const ShownWarehouseNote &note);
    template <class Line> void showNoteLines(const QList<Line> &lines)
    {
        for (const Line &line : lines)
            appendShownLine(line.prdCode, line.prdName, line.guige, line.unit, line.qty);
    }
    // Empties the shown note after a number that names none, and hides the post button.
    void emptyShownNote();
    // A source document was picked from Picture2 into PurCode and VencherID.
    virtual void sourcePicked() {}
    // The picker's grid emptied, with its headings, for LoadPur.
    void startPickerGrid(const QString &headings);
    void appendPickerRow(const QString &date, const QString &code, const QString &partyId, const QString &partyName);
    // Copies the picked line of a lines panel into the detail grid's current row, opening a new entry
    // row when the last one was filled; false when the click hit no line.
    bool takePickedLine(FlexGrid *lines);
    // Asks before voiding, under the note's caption.
    bool confirmsVoid() const;
    // Refuses a save whose line holds a quantity that is no typed figure, as the toolbar's trap tells a
    // failed save, and makes that quantity the current cell.
    void refuseQuantity(int row);
    // Opens the source document's form when there is a code and the right to it.
    template <class Form> Form *openSourceForm(const QString &formName)
    {
        if (PurCode->text().isEmpty() || !shell::HasRight(formName))
            return nullptr;
        FormRegistry &registry = FormRegistry::instance();
        auto *form = registry.form<Form>(formName);
        if (!form)
            return nullptr;
        registry.show(formName);
        return form;
    }

    bool deleteAllowed() override;
    void loadPickedRow(const QString &key) override;
    void startNewDocument() override;
    void numberBoxEnter() override;
    void numberBoxClicked() override { startNewDocument(); }
    void resizeEvent(QResizeEvent *event) override;

    qint64 m_shownId = 0; // the stored note shown, for posting

private:
    // Empties the receiver, source, party and remark boxes and the grid.
    void clearEntry();
    void setInputsEnabled(bool enabled);
    void NavorelButton1_Click();
    void MSFlexGrid1_Click();
    void appendShownLine(const QString &prdCode, const QString &prdName, const QString &guige, const QString &unit,
                         double qty);

    WarehouseNoteLayout m_layout;
    QPlainTextEdit *m_remark = nullptr;
};

} // namespace document
