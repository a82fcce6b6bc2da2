#pragma once

#include "client/masterdata/masterfileform.h"

class QComboBox;
class QGroupBox;
class QStandardItemModel;
class QTableView;

namespace masterdata {

// The product file "产品管理" over B_PrdFile: the record boxes, the class list that proposes the
// next code of a class, and the grid of every product below the boxes.
class FrmPrd : public MasterFileForm {
    Q_OBJECT
public:
    explicit FrmPrd(QWidget *parent = nullptr);

    void LoadProvince(); // fills the class list
    void Getcode();
    void clearface() override;
    // Loads the product whose code stands in column 0 of the list's current row.
    void loadvendinfor();

    QGroupBox *Frame1 = nullptr;
    QComboBox *ClassName = nullptr;
    QLineEdit *PrdCode = nullptr;
    QLineEdit *FZCode = nullptr;
    QLineEdit *PrdName = nullptr;
    QLineEdit *guige = nullptr;
    QLineEdit *unit = nullptr;
    QLineEdit *unitiont = nullptr;
    QLineEdit *AvaDate = nullptr;
    QLineEdit *LCount = nullptr;
    QLineEdit *UCount = nullptr;
    QLineEdit *TxtcgPrice = nullptr;
    QLineEdit *TxtxsPrice = nullptr;
    QPlainTextEdit *remark = nullptr;
    QLabel *Label19 = nullptr;
    QGroupBox *Frame2 = nullptr;
    QTableView *DataGrid1 = nullptr;
    QStandardItemModel *Adodc1 = nullptr;

protected:
    void Save() override;
    void del() override;
    QLineEdit *keyBox() const override { return PrdCode; }
    void loadRecord(const QString &code) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void createControls();
    void connectSignals();
    void Form_Load();
    void refreshGrid();
    void ClassName_Click();
    void PrdName_Change();
    void normaliseNumber(QLineEdit *box);
    void Label19_Click();
    void DataGrid1_Click(const QModelIndex &index);

    bool m_loading = false; // the loader's class choice proposes a code without messages
};

} // namespace masterdata
