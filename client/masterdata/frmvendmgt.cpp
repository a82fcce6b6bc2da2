/*
 * Supplies the vendor variant of the shared party form: vendorCard gives the names, labels and
 * sizes as data, and the constructor hands that card to PartyFileForm before it touches a box.
 * Saving and deleting add the vendor's own required texts and messages, then go through the base's
 * saveCard and deleteCard.
 */
#include "client/masterdata/frmvendmgt.h"

#include <QLineEdit>

namespace masterdata {

namespace {

PartyFileForm::Card vendorCard()
{
    PartyFileForm::Card c;
    c.kind = PartyKind::Vendor;
    c.form = QStringLiteral("FrmVendMGT");
    c.keyBox = QStringLiteral("TVencherID");
    c.nameBox = QStringLiteral("VencherName");
    c.remarkBox = QStringLiteral("Remark");
    c.codeLabel = QStringLiteral("供应商编码");
    c.nameLabel = QStringLiteral("供应商名称");
    c.addrLabel = QStringLiteral("供应商地址");
    c.width = 11250;
    c.height = 6735;
    c.memoHeight = 480;
    c.memoScrollBars = false;
    c.addrStar = false;
    return c;
}

} // namespace

FrmVendMGT::FrmVendMGT(QWidget *parent) : PartyFileForm(vendorCard(), parent)
{
    // These three point at the base's own boxes, so Save reads the widgets the base works on.
    TVencherID = m_key;
    VencherName = m_name;
    Remark = m_remark;
    LoadProvince();
}

void FrmVendMGT::Save()
{
    // No trap of its own: a failure reaches the toolbar's message.
    if (!requireFilled({TVencherID->text().trimmed(), VencherName->text()}))
        return;
    saveCard();
}

void FrmVendMGT::del()
{
    deleteCard(QStringLiteral("您确信删除该供应商！"), QStringLiteral("该供应商存在帐务不能删除!"));
}

} // namespace masterdata
