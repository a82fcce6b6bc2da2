/*
 * Gives each code-table form its own C++ type over the shared CodeTableForm. The classes add no
 * state and override nothing: their constructors only pick the setup.
 */
#pragma once

#include "client/masterdata/codetableform.h"

namespace masterdata {

// The ten code-table editors, one class per form name.
class FrmPrdClass : public CodeTableForm {
public:
    explicit FrmPrdClass(QWidget *parent = nullptr);
};

class FrmSendType : public CodeTableForm {
public:
    explicit FrmSendType(QWidget *parent = nullptr);
};

class FrmSubOrderType : public CodeTableForm {
public:
    explicit FrmSubOrderType(QWidget *parent = nullptr);
};

class FrmPayType : public CodeTableForm {
public:
    explicit FrmPayType(QWidget *parent = nullptr);
};

class FrmFuKuanClass : public CodeTableForm {
public:
    explicit FrmFuKuanClass(QWidget *parent = nullptr);
};

class Frm_库房设置 : public CodeTableForm {
public:
    explicit Frm_库房设置(QWidget *parent = nullptr);
};

class FrmSeller : public CodeTableForm {
public:
    explicit FrmSeller(QWidget *parent = nullptr);
};

// The one editor whose setup names no key columns.
class FrmCompany : public CodeTableForm {
public:
    explicit FrmCompany(QWidget *parent = nullptr);
};

class Frm_套打公司信息设置 : public CodeTableForm {
public:
    explicit Frm_套打公司信息设置(QWidget *parent = nullptr);
};

// Its rows are keyed by two columns together, year and period, where the other keyed editors use a
// single column.
class Frm_会计期设置 : public CodeTableForm {
public:
    explicit Frm_会计期设置(QWidget *parent = nullptr);
};

} // namespace masterdata
