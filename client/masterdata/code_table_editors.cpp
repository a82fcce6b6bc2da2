/*
 * Builds each editor by handing the CodeTableForm base the setup that codeTableSetup finds under
 * the class's form name. The result is dereferenced at once, so each name here must match an entry
 * of the setup list exactly; an unknown name gives a null pointer. The constructors do nothing
 * more, and the editors differ only by their setups.
 */
#include "client/masterdata/code_table_editors.h"

namespace masterdata {

FrmPrdClass::FrmPrdClass(QWidget *parent) : CodeTableForm(*codeTableSetup(QStringLiteral("FrmPrdClass")), parent) {}

FrmSendType::FrmSendType(QWidget *parent) : CodeTableForm(*codeTableSetup(QStringLiteral("FrmSendType")), parent) {}

FrmSubOrderType::FrmSubOrderType(QWidget *parent)
    : CodeTableForm(*codeTableSetup(QStringLiteral("FrmSubOrderType")), parent)
{
}

FrmPayType::FrmPayType(QWidget *parent) : CodeTableForm(*codeTableSetup(QStringLiteral("FrmPayType")), parent) {}

FrmFuKuanClass::FrmFuKuanClass(QWidget *parent)
    : CodeTableForm(*codeTableSetup(QStringLiteral("FrmFuKuanClass")), parent)
{
}

Frm_库房设置::Frm_库房设置(QWidget *parent) : CodeTableForm(*codeTableSetup(QStringLiteral("Frm_库房设置")), parent) {}

FrmSeller::FrmSeller(QWidget *parent) : CodeTableForm(*codeTableSetup(QStringLiteral("FrmSeller")), parent) {}

FrmCompany::FrmCompany(QWidget *parent) : CodeTableForm(*codeTableSetup(QStringLiteral("FrmCompany")), parent) {}

Frm_套打公司信息设置::Frm_套打公司信息设置(QWidget *parent)
    : CodeTableForm(*codeTableSetup(QStringLiteral("Frm_套打公司信息设置")), parent)
{
}

Frm_会计期设置::Frm_会计期设置(QWidget *parent)
    : CodeTableForm(*codeTableSetup(QStringLiteral("Frm_会计期设置")), parent)
{
}

} // namespace masterdata
