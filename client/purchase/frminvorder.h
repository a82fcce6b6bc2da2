#pragma once

#include "client/document/warehousenoteform.h"

namespace purchase {

struct StoredReceipt;

// The stock-in receipt "入库单": goods received from a vendor against one purchase contract into one
// warehouse, numbered within the period, saved once, then viewed, listed, voided or posted.
class FrminvOrder : public document::WarehouseNoteForm {
    Q_OBJECT
public:
    explicit FrminvOrder(QWidget *parent = nullptr);

    void Getcode() override;
    void clearface() override;
    // Shows the first receipt made against the contract, of any period; "存盘" and "删除" stay off
    // until the form is closed. Called by the contract form.
    void Getinvid(const QString &purCode);
    // Fills the contract lookup panel with the valid contracts that have open lines.
    void LoadPur() override;

    QPlainTextEdit *remark = nullptr;

protected:
    void Save() override;
    void del() override;
    void codeBoxGotFocus() override;
    bool numberBoxRefusesApostrophe() const override { return false; }
    bool eventFilter(QObject *watched, QEvent *event) override;
    QStringList noteTypes() const override;
    bool showStored(qint64 numid) override;

private:
    void createControls();
    void connectSignals();
    void PurCode_Change();
    void Msg_Detail_KeyDown(int &keyCode, int shift);
    void showContractLines();
    void MtrlHelp_Click();
    void Tqty_Edit_KeyPress(int &keyAscii);
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    // The first refusal of the entered receipt, shown; the grid's current cell on an empty one.
    bool refusesIncompleteEntry();
    void showReceipt(const StoredReceipt &receipt);
};

} // namespace purchase
