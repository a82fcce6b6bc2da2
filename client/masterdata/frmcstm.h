#pragma once

#include "client/masterdata/partyfileform.h"

namespace masterdata {

// The customer file "客户管理" over B_CstmDetail. Loading a card, from the list or from the stock-out
// note, turns off saving, deleting, printing and export until the form is closed.
class Frmcstm : public PartyFileForm {
    Q_OBJECT
public:
    explicit Frmcstm(QWidget *parent = nullptr);

    void loadvendinfor(const QString &code) override;

    QLineEdit *TCstmID = nullptr;
    QLineEdit *CstmName = nullptr;
    QPlainTextEdit *remark = nullptr;

protected:
    void Save() override;
    void del() override;
};

} // namespace masterdata
