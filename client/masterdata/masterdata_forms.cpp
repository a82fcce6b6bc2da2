#include "client/masterdata/masterdata_forms.h"

#include <QMdiArea>

#include "client/masterdata/code_table_editors.h"
#include "platform/ui/formregistry.h"

namespace {

template <class Form> void registerForm(const QString &name)
{
    FormRegistry::instance().registerForm(name, FormRegistry::Kind::MdiChild, [] { return new Form; });
}

} // namespace

void registerMasterDataForms()
{
    registerForm<FrmPrdClass>(QStringLiteral("FrmPrdClass"));
    registerForm<FrmSendType>(QStringLiteral("FrmSendType"));
    registerForm<FrmSubOrderType>(QStringLiteral("FrmSubOrderType"));
    registerForm<FrmPayType>(QStringLiteral("FrmPayType"));
    registerForm<FrmFuKuanClass>(QStringLiteral("FrmFuKuanClass"));
    registerForm<Frm_库房设置>(QStringLiteral("Frm_库房设置"));
    registerForm<FrmSeller>(QStringLiteral("FrmSeller"));
    registerForm<FrmCompany>(QStringLiteral("FrmCompany"));
    registerForm<Frm_套打公司信息设置>(QStringLiteral("Frm_套打公司信息设置"));
    registerForm<Frm_会计期设置>(QStringLiteral("Frm_会计期设置"));
}
