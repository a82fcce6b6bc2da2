#pragma once

#include "client/document/documentform.h"

#include <optional>

namespace Navorel {
class NavorelButton;
}
namespace document {
class PartyTreePicker;
}
class QPlainTextEdit;
class QTreeWidget;

namespace purchase {

class ContractLineEntry;
struct ContractHeader;
struct ContractLine;
struct LoadedContract;

// The purchase contract "采购合同": what the company agreed to buy from one vendor, numbered within
// the period, saved once, then viewed, listed or voided.
class FrmPurOrder : public document::DocumentForm {
    Q_OBJECT
public:
    explicit FrmPurOrder(QWidget *parent = nullptr);

    void Getcode() override;
    void Getpur(qint64 numid) override;
    void clearface() override;
    // Shows a contract of any period by its code, for viewing: "存盘" and "删除" stay off until the
    // form is closed. Called by the stock-in form.
    void GetpurOrder(const QString &purCode);

    QLineEdit *PurCode = nullptr;
    QLineEdit *VencherName = nullptr;
    QLineEdit *VencherID = nullptr;
    QLineEdit *buyseller = nullptr;
    QLineEdit *venderseller = nullptr;
    QLineEdit *Text7 = nullptr;
    QLineEdit *Text8 = nullptr;
    QLineEdit *TxtRate = nullptr;
    QPlainTextEdit *Remark = nullptr;
    Navorel::NavorelButton *NavorelButton1 = nullptr;
    document::PartyTreePicker *part5 = nullptr;
    QPushButton *Command1 = nullptr;
    QPushButton *Command2 = nullptr;
    ContractLineEntry *lineEntry = nullptr;

protected:
    void Save() override;
    void del() override;
    bool deleteAllowed() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void createControls();
    void connectSignals();
    void Form_Load();
    void Command1_Click();
    void Command2_Click();
    void TxtRate_DblClick();
    // The first refusal of the entered contract, with the grid's current cell on an empty one.
    bool refusesIncompleteEntry();
    std::optional<ContractHeader> readHeader() const;
    std::optional<QList<ContractLine>> readLines() const;
    void showContract(const LoadedContract &contract, bool setRate);
    void emptyHeader();
};

} // namespace purchase
