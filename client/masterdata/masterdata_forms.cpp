/*
 * Ties form names to their classes in FormRegistry and opens the forms by name.
 * registerMasterDataForms has to run first, because showMasterDataForm refuses a name the registry
 * does not hold. The two card functions pass through that same gate, then fetch the form back from
 * the registry and let it load the given code.
 */
#include "client/masterdata/masterdata_forms.h"

#include <QMdiArea>

#include "client/masterdata/code_table_editors.h"
#include "client/masterdata/frmcstm.h"
#include "client/masterdata/frmprd.h"
#include "client/masterdata/frmvendmgt.h"
#include "client/shell/accounts/limitmodule.h"
#include "platform/ui/formregistry.h"

namespace masterdata {

namespace {

// The factory captures nothing and creates the form without a parent; it runs when the registry
// calls it, not at registration.
template <class Form> void registerForm(const QString &name)
{
    FormRegistry::instance().registerForm(name, FormRegistry::Kind::MdiChild, [] { return new Form; });
}

// The forms the main window opens only with their right; the shortcuts ask the same.
bool guarded(const QString &formName)
{
    // Matched by exact name; a form absent from this list opens without a call to HasRight.
    static const QStringList rights{QStringLiteral("FrmPrd"),       QStringLiteral("FrmVendMGT"),
                                    QStringLiteral("FrmPrdClass"),  QStringLiteral("FrmCompany"),
                                    QStringLiteral("Frm_库房设置"), QStringLiteral("Frm_会计期设置")};
    return rights.contains(formName);
}

} // namespace

void registerMasterDataForms()
{
    // The names must agree letter for letter with those in guarded and in the card functions,
    // which look the forms up by them.
    registerForm<FrmPrd>(QStringLiteral("FrmPrd"));
    registerForm<Frmcstm>(QStringLiteral("Frmcstm"));
    registerForm<FrmVendMGT>(QStringLiteral("FrmVendMGT"));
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

bool showMasterDataForm(const QString &formName)
{
    FormRegistry &registry = FormRegistry::instance();
    if (!registry.isRegistered(formName))
        return false;
    if (guarded(formName) && !shell::HasRight(formName))
        return false;
    registry.show(formName);
    return true;
}

void showVendorCard(const QString &vencherId)
{
    if (!showMasterDataForm(QStringLiteral("FrmVendMGT")))
        return;
    // The cast yields null when there is no such form or it has another class; then no card is
    // loaded.
    if (auto *form = qobject_cast<FrmVendMGT *>(FormRegistry::instance().existing(QStringLiteral("FrmVendMGT"))))
        form->loadvendinfor(vencherId);
}

void showCustomerCard(const QString &cstmId)
{
    if (!showMasterDataForm(QStringLiteral("Frmcstm")))
        return;
    if (auto *form = qobject_cast<Frmcstm *>(FormRegistry::instance().existing(QStringLiteral("Frmcstm"))))
        form->loadvendinfor(cstmId);
}

} // namespace masterdata
