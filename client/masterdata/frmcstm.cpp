/*
 * Sets up the customer version of the party card form by handing PartyFileForm its captions,
 * control names and sizes. Loading a card first turns off four of the form's actions, and saving
 * and deleting go through the base form's helpers.
 */
#include "client/masterdata/frmcstm.h"

#include <QAction>
#include <QLineEdit>

#include "client/query/searchexchange.h"
#include "platform/db/db.h"

namespace masterdata {

namespace {

PartyFileForm::Card customerCard()
{
    PartyFileForm::Card c;
    c.kind = PartyKind::Customer;
    c.form = QStringLiteral("Frmcstm");
    c.keyBox = QStringLiteral("TCstmID");
    c.nameBox = QStringLiteral("CstmName");
    c.remarkBox = QStringLiteral("remark");
    c.codeLabel = QStringLiteral("客户编码");
    c.nameLabel = QStringLiteral("客户名称");
    c.addrLabel = QStringLiteral("客户地址");
    c.width = 11160;
    c.height = 7650;
    c.memoHeight = 600;
    c.memoScrollBars = true;
    c.addrStar = true;
    return c;
}

} // namespace

Frmcstm::Frmcstm(QWidget *parent) : PartyFileForm(customerCard(), parent)
{
    // These are second names for the base form's own boxes, not separate controls, so both sides
    // see the same text.
    TCstmID = m_key;
    CstmName = m_name;
    remark = m_remark;
    LoadProvince();
    query::SearchWhere.clear();
}

void Frmcstm::loadvendinfor(const QString &code)
{
    // The actions go off before the base loads the card, so they stay off even when loading fails.
    // An index without an action is skipped.
    for (int index : {1, 2, 4, 5})
        if (QAction *button = actionByIndex(index))
            button->setEnabled(false);
    PartyFileForm::loadvendinfor(code);
}

void Frmcstm::Save()
{
    // The code is trimmed for this check, so a code of blanks counts as empty.
    if (!requireFilled({TCstmID->text().trimmed(), CstmName->text(), Addr->text()}))
        return;
    // The customer's save traps its own failures: the transaction is rolled back, the card kept.
    reportFailure([this] { saveCard(); });
}

void Frmcstm::del()
{
    deleteCard(QStringLiteral("您确信删除该客户！"), QStringLiteral("该客户存在帐务不能删除!"));
}

} // namespace masterdata
