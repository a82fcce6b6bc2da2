#pragma once

#include "client/reports/ledger_descriptor.h"

#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>

class QComboBox;
class QFrame;
class QLabel;
class QPushButton;

namespace reports {

// One report entry a query dialog handles: its menu caption, the pickers that must hold a list entry
// and the ledger it opens.
struct LedgerQueryEntry {
    QString caption;
    bool party = false;
    bool product = false;
    QString ledgerForm;
};

// A family of ledgers with its dialog: the party it picks (none for stock), the party picker's label,
// the entries in the order OK compares them, the captions that turn the product picker off, and
// whether "重置" empties the pickers.
struct LedgerQueryFamily {
    QString form;
    LedgerParty party = LedgerParty::None;
    QString partyLabel;
    QList<LedgerQueryEntry> entries;
    QStringList productOffCaptions;
};

// The three families: purchase, sales and stock.
const QList<LedgerQueryFamily> &ledgerQueryFamilies();

// "帐务查询": the dialog in which the clerk picks the vendor or customer and the product of a ledger
// before it opens. Each showing after an unload is a fresh instance; OK and cancel unload it.
class LedgerQueryDialog : public QDialog {
    Q_OBJECT
public:
    explicit LedgerQueryDialog(const LedgerQueryFamily &family, QWidget *parent = nullptr);

    QFrame *Frame1 = nullptr;
    QFrame *Frame2 = nullptr;
    QLabel *Label1 = nullptr; // nullptr in the stock dialog, as its picker
    QComboBox *DataCombo1 = nullptr;
    QLabel *Label2 = nullptr;
    QComboBox *DataCombo2 = nullptr;
    QPushButton *Command1 = nullptr;
    QPushButton *Command2 = nullptr;
    QPushButton *Command3 = nullptr;

    void done(int result) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void createControls();
    void connectSignals();
    void Form_Load();
    void DataCombo_Change(QComboBox *combo);
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();

    const LedgerQueryFamily m_family;
    bool m_refilling = false;
};

} // namespace reports
