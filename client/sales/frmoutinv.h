#pragma once

#include "client/document/warehousenoteform.h"

namespace sales {

struct StoredStockOut;

// The stock-out note "出库单": goods issued from one warehouse against whole open lines of one
// approved sales order, numbered within the period, saved once, then viewed, listed, voided or posted.
class FrmOutInv : public document::WarehouseNoteForm {
    Q_OBJECT
public:
    explicit FrmOutInv(QWidget *parent = nullptr);

    // Fills the order picker with the approved orders that have open lines.
    void LoadPur() override;
    // Fills the order-lines panel with the open lines of the order and shows it.
    void GetSaleOrder(const QString &orderCode);

    QPlainTextEdit *Remark = nullptr;
    document::LookupPanel *Picture3 = nullptr;
    QLabel *Label19 = nullptr;
    FlexGrid *MSGrid = nullptr;

protected:
    void Save() override;
    void del() override;
    // The number box's focus starts nothing; the code box's renumbers (eventFilter).
    bool focusStartsNewDocument() const override { return false; }
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    QStringList noteTypes() const override;
    bool showStored(qint64 numid) override;
    // Nothing is shown that could be posted.
    void sourcePicked() override { emptyDetailGrid(); }

private:
    void createControls();
    void connectSignals();
    void MSGrid_Click();
    void Msg_Detail_KeyDown(int &keyCode, int shift);
    void showStock();
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    // The first refusal of the entered note, shown; the grid's current cell on an empty one.
    bool refusesIncompleteEntry();
};

} // namespace sales
