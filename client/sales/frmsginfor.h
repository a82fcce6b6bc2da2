#pragma once

#include <QWidget>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace sales {

// The shipping information "发货信息" of the sales order being edited: consignee, address, province,
// city, post code and telephone. It exchanges them with the order only through the shared fields
// PubVar.SGOwer ... SGTel: OK writes them, cancel empties them, and the order's save reads them.
class FrmSGInfor : public QWidget {
    Q_OBJECT
public:
    explicit FrmSGInfor(QWidget *parent = nullptr);

    QWidget *Picture1 = nullptr;
    QLineEdit *TxtID = nullptr; // the order's number, shown only
    QLineEdit *Ower = nullptr;
    QPlainTextEdit *Addr = nullptr;
    QComboBox *Priovice = nullptr; // each entry carrying its provinceid
    QComboBox *City = nullptr;     // each entry carrying its CityID
    QLineEdit *PostCode = nullptr;
    QLineEdit *Tel = nullptr;
    QPushButton *Command1 = nullptr;
    QPushButton *Command2 = nullptr;

private:
    void createControls();
    void Form_Load();
    void Priovice_Click(int index);
    void Command1_Click();
    void Command2_Click();
    void tell(const QString &text);
};

} // namespace sales
