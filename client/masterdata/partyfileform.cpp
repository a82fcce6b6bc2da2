/*
 * Lays out one party's card, fills it from the store and hands its values back for saving or
 * deleting. Choosing a province loads its cities, and choosing a city proposes a code in m_key.
 * Loading a stored party runs the same two steps from code under m_loading, then puts the stored
 * code over the proposal. Combo1 must be filled by LoadProvince before a card is loaded, because
 * stored places are found by their text in the lists. m_placeUnlisted carries the result of that
 * search from the load to the save.
 */
#include "client/masterdata/partyfileform.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "client/shell/procedures/mdllogin.h"
#include "client/shell/procedures/pubvar.h"
#include "platform/db/db.h"
#include "platform/ui/twips.h"

using shell::PubVar;

namespace masterdata {

namespace {

// Positions and widths are in twips. A step of 420 leaves 120 between rows whose combo boxes are
// 300 high.
constexpr int kRowTop = 240;
constexpr int kRowStep = 420;
constexpr int kLeftLabel = 120;
constexpr int kLeftBox = 1320;
constexpr int kRightLabel = 5280;
constexpr int kRightBox = 6480;
constexpr int kBoxWidth = 3600;

// Rows count from 0, so row 2 starts at 240 + 2 * 420 = 1080.
int rowTop(int row)
{
    return kRowTop + row * kRowStep;
}

} // namespace

// m_card is set before the body runs because createControls reads sizes, labels and box names from
// it. The signals are connected last, as connect needs the widgets to exist. The province list
// stays empty until LoadProvince is called.
PartyFileForm::PartyFileForm(const Card &card, QWidget *parent) : MasterFileForm(card.form, parent), m_card(card)
{
    createControls();
    connectSignals();
}

void PartyFileForm::createControls()
{
    // The top 540 twips of the form stay outside Picture1, which takes the rest of the height.
    Picture1->setGeometry(0, twips(540), twips(m_card.width), twips(m_card.height - 540));

    // Each pair holds the left and right label of one row, so the order must match the rows in
    // which the combos and boxes are placed below.
    const QString labels[][2] = {
        {QStringLiteral("省份"), QStringLiteral("城市")},     {m_card.codeLabel, m_card.nameLabel},
        {QStringLiteral("辅助码"), m_card.addrLabel},         {QStringLiteral("联系人"), QStringLiteral("财务负责人")},
        {QStringLiteral("法人代表"), QStringLiteral("电话")}, {QStringLiteral("手机"), QStringLiteral("邮编")},
        {QStringLiteral("EMail"), QStringLiteral("网站")}};
    for (int r = 0; r < 7; ++r) {
        addLabel(Picture1, labels[r][0], kLeftLabel, rowTop(r));
        addLabel(Picture1, labels[r][1], kRightLabel, rowTop(r));
    }
    // Stars stand 30 twips right of their box: 1320 + 3600 + 30 = 4950 on the left, still short of
    // the right labels at 5280.
    const int leftStar = kLeftBox + kBoxWidth + 30;
    const int rightStar = kRightBox + kBoxWidth + 30;
    addStar(Picture1, leftStar, rowTop(0));
    addStar(Picture1, rightStar, rowTop(0));
    addStar(Picture1, leftStar, rowTop(1));
    addStar(Picture1, rightStar, rowTop(1));
    if (m_card.addrStar)
        addStar(Picture1, rightStar, rowTop(2));
    else
        addStar(Picture1, leftStar, rowTop(2));

    Combo1 = placeTwips(new QComboBox(Picture1), QStringLiteral("Combo1"), kLeftBox, rowTop(0), kBoxWidth, 300);
    Combo2 = placeTwips(new QComboBox(Picture1), QStringLiteral("Combo2"), kRightBox, rowTop(0), kBoxWidth, 300);

    m_key = addBox(Picture1, m_card.keyBox, kLeftBox, rowTop(1), kBoxWidth);
    m_name = addBox(Picture1, m_card.nameBox, kRightBox, rowTop(1), kBoxWidth);
    TxtFZCode = addBox(Picture1, QStringLiteral("TxtFZCode"), kLeftBox, rowTop(2), kBoxWidth);
    Addr = addBox(Picture1, QStringLiteral("Addr"), kRightBox, rowTop(2), kBoxWidth);
    GHLXR = addBox(Picture1, QStringLiteral("GHLXR"), kLeftBox, rowTop(3), kBoxWidth);
    CWLXR = addBox(Picture1, QStringLiteral("CWLXR"), kRightBox, rowTop(3), kBoxWidth);
    COMLXR = addBox(Picture1, QStringLiteral("COMLXR"), kLeftBox, rowTop(4), kBoxWidth);
    TelName = addBox(Picture1, QStringLiteral("TelName"), kRightBox, rowTop(4), kBoxWidth);
    Mobile = addBox(Picture1, QStringLiteral("Mobile"), kLeftBox, rowTop(5), kBoxWidth);
    PostCode = addBox(Picture1, QStringLiteral("PostCode"), kRightBox, rowTop(5), kBoxWidth);
    EMail = addBox(Picture1, QStringLiteral("EMail"), kLeftBox, rowTop(6), kBoxWidth);
    url = addBox(Picture1, QStringLiteral("url"), kRightBox, rowTop(6), kBoxWidth);

    const QString memoLabels[] = {QStringLiteral("产品介绍"), QStringLiteral("质量要求"), QStringLiteral("公司简介"),
                                  QStringLiteral("备注")};
    const QString memoNames[] = {QStringLiteral("PrdDetail"), QStringLiteral("GMP"), QStringLiteral("ComDetail"),
                                 m_card.remarkBox};
    QPlainTextEdit *memos[4] = {};
    // The free texts span both columns: 6480 + 3600 - 1320 = 8760 twips.
    const int memoWidth = kRightBox + kBoxWidth - kLeftBox;
    for (int i = 0; i < 4; ++i) {
        // The memos start where row 7 would, at 240 + 7 * 420 = 3180, and are 60 apart. With a
        // memoHeight of 600 the second one starts at 3840.
        const int top = rowTop(7) + i * (m_card.memoHeight + 60);
        addLabel(Picture1, memoLabels[i], kLeftLabel, top);
        memos[i] = addMemo(Picture1, memoNames[i], kLeftBox, top, memoWidth, m_card.memoHeight, m_card.memoScrollBars);
    }
    // The indexes follow memoNames, where GMP comes before ComDetail.
    PrdDetail = memos[0];
    GMP = memos[1];
    ComDetail = memos[2];
    m_remark = memos[3];

    setFixedSize(twips(m_card.width), twips(m_card.height));
}

void PartyFileForm::connectSignals()
{
    // activated is emitted for a choice by the user, not for setCurrentIndex, so code that selects
    // an entry has to call the click handler itself, as selectEntry does.
    connect(Combo1, &QComboBox::activated, this, [this] { Combo1_Click(); });
    connect(Combo2, &QComboBox::activated, this, [this] { Combo2_Click(); });
    // textChanged also fires for setText and clear, so loading or emptying the card refreshes the
    // mnemonic too.
    connect(m_name, &QLineEdit::textChanged, this, &PartyFileForm::name_Change);
}

// Appends to Combo1 without emptying it, so a second successful call would list the provinces
// twice.
void PartyFileForm::LoadProvince()
{
    QList<LookupEntry> provinces;
    if (!reportFailure([&] { provinces = provinceEntries(PubVar.ConnString); }))
        return;
    for (const LookupEntry &p : provinces)
        Combo1->addItem(p.name, p.id);
    // A combo box selects its first entry when it is filled from empty. Without this reset the
    // card would show a province nobody chose, with no cities loaded for it.
    Combo1->setCurrentIndex(-1);
}

// Combo2 must be empty on entry, which Combo1_Click sees to; the new cities would otherwise follow
// those of the previous province.
void PartyFileForm::Loadcity(int provinceId)
{
    QList<LookupEntry> cities;
    if (!reportFailure([&] { cities = cityEntries(PubVar.ConnString, provinceId); }))
        return;
    for (const LookupEntry &c : cities)
        Combo2->addItem(c.name, c.id);
    Combo2->setCurrentIndex(-1);
}

// The code is built from the province and the city, so a new province makes both the proposed code
// and the city list stale. They are cleared before the query, so a failed one leaves no old cities
// to pick.
void PartyFileForm::Combo1_Click()
{
    m_key->clear();
    Combo2->clear();
    if (Combo1->currentIndex() >= 0)
        Loadcity(Combo1->currentData().toInt());
}

void PartyFileForm::Combo2_Click()
{
    if (Combo1->currentIndex() >= 0 && Combo2->currentIndex() >= 0)
        Getcode(Combo1->currentData().toInt(), Combo2->currentData().toInt());
}

// Puts the next free code into the key box. During a load a database error or a full serial range
// ends quietly, because loadvendinfor writes the stored code over the proposal anyway; otherwise
// the clerk is told.
void PartyFileForm::Getcode(int provinceId, int cityId)
{
    std::optional<QString> code;
    if (m_loading) {
        try {
            code = nextPartyCode(PubVar.ConnString, m_card.kind, provinceId, cityId);
        } catch (const DbError &) {
            return;
        }
    } else if (!reportFailure([&] { code = nextPartyCode(PubVar.ConnString, m_card.kind, provinceId, cityId); })) {
        return;
    }
    if (!code) {
        if (!m_loading)
            info(QStringLiteral("该类别编码已满，不能再增加！"));
        return;
    }
    m_key->setText(*code);
}

// Runs on each change of the name and replaces whatever was typed into TxtFZCode by hand.
void PartyFileForm::name_Change()
{
    TxtFZCode->setText(shell::GetFZCode(m_name->text()));
}

// Leaves province, city and code as they are. TxtFZCode is not in the list because clearing a name
// that held text recomputes it through name_Change.
void PartyFileForm::clearface()
{
    m_name->clear();
    for (QLineEdit *box : {Addr, GHLXR, CWLXR, COMLXR, TelName, Mobile, PostCode, EMail, url})
        box->clear();
    for (QPlainTextEdit *memo : {PrdDetail, ComDetail, GMP, m_remark})
        memo->clear();
}

bool PartyFileForm::selectEntry(QComboBox *combo, const QString &text, void (PartyFileForm::*click)())
{
    // A stored name the list no longer holds selects nothing: the card must not show, nor a save
    // write, whatever was chosen before.
    const int index = combo->findText(text);
    // The handler runs only when the selection changes. Loading a second party of the same
    // province therefore keeps the cities already listed and costs no query.
    if (index != combo->currentIndex()) {
        combo->setCurrentIndex(index);
        if (index >= 0)
            (this->*click)();
    }
    return index >= 0;
}

// Order matters here: the province comes first because its handler fills the city list, then the
// city, then the code, since both handlers touch the key box. A failed read returns before
// anything on the card or its flags has changed.
void PartyFileForm::loadvendinfor(const QString &code)
{
    std::optional<PartyRecord> found;
    if (!reportFailure([&] { found = findParty(PubVar.ConnString, m_card.kind, code); }))
        return;
    m_placeUnlisted = false;
    if (!found) {
        clearface();
        return;
    }
    m_loading = true;
    const bool provinceListed = selectEntry(Combo1, found->ProviceName, &PartyFileForm::Combo1_Click);
    if (!provinceListed)
        Combo2->clear(); // the cities of another province
    // After an unlisted province the city list is empty, so the city is not found either and both
    // combos show nothing.
    const bool cityListed = selectEntry(Combo2, found->CityName, &PartyFileForm::Combo2_Click);
    m_loading = false;
    // A stored place that is blank counts as unlisted as well, unless the list has a blank entry.
    m_placeUnlisted = !provinceListed || !cityListed;
    // Must follow the city selection, which may have put a newly proposed code here.
    m_key->setText(found->code);
    m_name->setText(found->name); // the mnemonic follows the name, not the stored one
    Addr->setText(found->Addr);
    GHLXR->setText(found->GHLXR);
    CWLXR->setText(found->CWLXR);
    COMLXR->setText(found->COMLXR);
    TelName->setText(found->TelName);
    Mobile->setText(found->Mobile);
    PostCode->setText(found->PostCode);
    EMail->setText(found->EMail);
    url->setText(found->url);
    PrdDetail->setPlainText(found->PrdDetail);
    ComDetail->setPlainText(found->ComDetail);
    GMP->setPlainText(found->GMP);
    m_remark->setPlainText(found->Remark);
}

// Only the code is trimmed; the name goes out as typed, as the lookup by name expects. Province
// and city are stored as their texts, not their ids, which is why loading searches the lists by
// text. A combo without a selection gives an empty text.
PartyRecord PartyFileForm::readCard() const
{
    PartyRecord p;
    p.code = m_key->text().trimmed();
    p.name = m_name->text();
    p.FZCode = TxtFZCode->text();
    p.ProviceName = Combo1->currentText();
    p.CityName = Combo2->currentText();
    p.Addr = Addr->text();
    p.GHLXR = GHLXR->text();
    p.CWLXR = CWLXR->text();
    p.COMLXR = COMLXR->text();
    p.TelName = TelName->text();
    p.Mobile = Mobile->text();
    p.PostCode = PostCode->text();
    p.EMail = EMail->text();
    p.url = url->text();
    p.PrdDetail = PrdDetail->toPlainText();
    p.ComDetail = ComDetail->toPlainText();
    p.GMP = GMP->toPlainText();
    p.Remark = m_remark->toPlainText();
    return p;
}

void PartyFileForm::saveCard()
{
    // A card loaded with a place its lists no longer hold keeps it only until the clerk picks one:
    // saved without, it would rewrite the stored province or city.
    if (m_placeUnlisted && (Combo1->currentIndex() < 0 || Combo2->currentIndex() < 0)) {
        info(QStringLiteral("信息不全不能保存！"));
        return;
    }
    const PartyRecord p = readCard();
    const QString conn = PubVar.ConnString;
    const PartyKind k = m_card.kind;
    // Both cards ask the same question, the vendor's words on the customer card too.
    saveRecord(
        partyNameExists(conn, k, p.name), QStringLiteral("该供应商已经存在是否更新该信息!"),
        [&] { insertParty(conn, k, p); }, [&] { return updateParty(conn, k, p); });
}

void PartyFileForm::deleteCard(const QString &question, const QString &refusal)
{
    // The code is copied out of the box first, so a later change of the box cannot alter which
    // party the callback deletes.
    const QString code = m_key->text();
    const PartyKind k = m_card.kind;
    deleteRecord(question, refusal, [&] { return deleteParty(PubVar.ConnString, k, code); });
}

} // namespace masterdata
