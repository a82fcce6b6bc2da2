#pragma once

#include "client/query/searchcondition.h"

#include <QDialog>

class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace query {

// The query-condition dialog "查询条件". It offers the fields of SearchFieldNames/SearchFieldCaptions,
// builds a condition clause by clause, and leaves the outcome in the exchange (searchexchange.h):
// OK with a condition sets SearchWhere and SearchAccepted = -1; Cancel, Esc and the close box set
// SearchAccepted = 0 and leave SearchWhere. A sort direction click writes SearchOrderBy at once.
class frmsearch : public QDialog {
    Q_OBJECT
public:
    explicit frmsearch(QWidget *parent = nullptr);

    // The condition built so far in this showing.
    const SearchCondition &condition() const { return m_condition; }

    void reject() override; // Cancel, Esc and the close box

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void createControls();
    void connectSignals();
    void Form_Load();
    void Form_Activate();
    void Combo1_Click();
    void Combo2_Click();
    void Combo3_Click();
    void Option_Click(bool descending);
    void refreshLookup(QComboBox *combo, SearchFieldKind kind);
    void addClause(SearchJoin join);
    void Command3_Click();
    void Command4_Click();
    void Command5_Click();
    void showTexts();
    bool Combo2_KeyDown();
    bool DTP1_KeyDown();
    SearchFieldKind chosenKind() const;
    void placeValueBox(int width);
    void placeDatePicker(int width, bool longFormat);

    QGroupBox *Frame1 = nullptr;
    QLabel *Label2 = nullptr;
    QComboBox *Combo1 = nullptr;
    QLabel *Label3 = nullptr;
    QComboBox *Combo2 = nullptr;
    QLabel *DTPLabel1 = nullptr;
    QLineEdit *DjId = nullptr;
    QLineEdit *Text4 = nullptr;
    QDateEdit *DTP1 = nullptr;
    QDateEdit *DTP2 = nullptr;
    QComboBox *DCVendor = nullptr;
    QComboBox *DCCstm = nullptr;
    QComboBox *DCPrd = nullptr;
    QComboBox *Combo4 = nullptr;
    QPushButton *Command1 = nullptr;
    QPushButton *Command2 = nullptr;
    QLabel *Label1 = nullptr;
    QGroupBox *Frame3 = nullptr;
    QPlainTextEdit *Text1 = nullptr;
    QPlainTextEdit *Text3 = nullptr;
    QLineEdit *Text2 = nullptr;
    QGroupBox *Frame2 = nullptr;
    QComboBox *Combo3 = nullptr;
    QRadioButton *Option1 = nullptr;
    QRadioButton *Option2 = nullptr;
    QPushButton *Command5 = nullptr;
    QPushButton *Command3 = nullptr;
    QPushButton *Command4 = nullptr;

    SearchCondition m_condition;
    int m_field = -1; // the chosen field; none counts as the first
    int m_sortField = -1;
    bool m_activated = false;
};

} // namespace query
