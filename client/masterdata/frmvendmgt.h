#pragma once

#include "client/masterdata/partyfileform.h"

namespace masterdata {

// The vendor file "供应商管理" over B_VercherDetail; the purchase documents show a vendor's card
// through loadvendinfor.
class FrmVendMGT : public PartyFileForm {
    Q_OBJECT
public:
    explicit FrmVendMGT(QWidget *parent = nullptr);

    QLineEdit *TVencherID = nullptr;
    QLineEdit *VencherName = nullptr;
    QPlainTextEdit *Remark = nullptr;

protected:
    void Save() override;
    void del() override;
};

} // namespace masterdata
