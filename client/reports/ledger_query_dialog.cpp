/*
 * Lets the clerk pick a party and a product and passes their codes to a ledger through PubVar.
 * Typing in a picker refills its list from the database. OK looks up PubVar.ReportMenuCaption
 * among the family's entries to learn which picks are required and which ledger to open, so that
 * caption must be set before the dialog is constructed. The codes are stored before the ledger is
 * reloaded or shown, because it reads them from PubVar.
 */
#include "client/reports/ledger_query_dialog.h"

#include <QComboBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "client/query/search_store.h"
#include "client/query/searchexchange.h"
#include "client/reports/ledgerform.h"
#include "client/shell/procedures/pubfunction.h"
#include "client/shell/procedures/pubvar.h"
#include "platform/db/db.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/twips.h"

using shell::PubVar;

namespace reports {

namespace {

const QString kTitle = QStringLiteral("帐务查询");

LedgerQueryEntry entry(const char *caption, bool party, bool product, const char *ledger)
{
    return {QString::fromUtf8(caption), party, product, QString::fromUtf8(ledger)};
}

// Captions are compared exactly with PubVar.ReportMenuCaption, and a ledger's name may differ from
// its caption: 本期应付账款明细账 opens Frm_本月应付账款明细账. A caption listed in productOffCaptions must belong
// to an entry with product false, or OK would demand a pick from a disabled picker.
QList<LedgerQueryFamily> buildFamilies()
{
    LedgerQueryFamily purchase;
    purchase.form = QStringLiteral("Frm_采购查询");
    purchase.party = LedgerParty::Vendor;
    purchase.partyLabel = QStringLiteral("供应商");
    purchase.entries = {entry("本期应付期货明细账", true, true, "Frm_本期应付期货明细账"),
                        entry("本期应付账款明细账", true, false, "Frm_本月应付账款明细账"),
                        entry("本期预付账款明细账", true, false, "Frm_本月预付账款明细账"),
                        entry("本期冲回发票", true, true, "Frm_本期冲回发票明细")};
    purchase.productOffCaptions = {QStringLiteral("本期预付账款明细账"), QStringLiteral("本期应付账款明细账")};

    LedgerQueryFamily sales;
    sales.form = QStringLiteral("Frm_销售查询");
    sales.party = LedgerParty::Customer;
    sales.partyLabel = QStringLiteral("客户名称");
    sales.entries = {entry("本期应收期货明细账", true, true, "Frm_本月应收期货明细账"),
                     entry("本期应收账款明细账", true, false, "Frm_本月应收账款明细账"),
                     entry("本期预收账款明细账", true, false, "Frm_本月预收明细表")};
    sales.productOffCaptions = {QStringLiteral("本期预收账款明细账"), QStringLiteral("本期应收账款明细账")};

    // Stock leaves party at None and productOffCaptions empty, so it gets no DataCombo1 and its
    // product picker stays enabled.
    LedgerQueryFamily stock;
    stock.form = QStringLiteral("Frm_库存查询");
    stock.entries = {entry("本月库存明细账", false, true, "Frm_本期库存明细表"),
                     entry("库存日报表", false, true, "Frm_库存日报表"),
                     entry("月产品总账报表", false, true, "Frm_月产品总账报表")};
    return {purchase, sales, stock};
}

QComboBox *newPicker(QWidget *parent, const char *name)
{
    auto *combo = new QComboBox(parent);
    combo->setObjectName(QString::fromUtf8(name));
    combo->setEditable(true);
    // The list is refilled as the clerk types; a typed text is never added to it.
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->setMaxVisibleItems(12);
    return combo;
}

} // namespace

// Built on the first call and kept for the life of the program, so references to it stay valid.
const QList<LedgerQueryFamily> &ledgerQueryFamilies()
{
    static const QList<LedgerQueryFamily> families = buildFamilies();
    return families;
}

LedgerQueryDialog::LedgerQueryDialog(const LedgerQueryFamily &family, QWidget *parent)
    : QDialog(parent), m_family(family)
{
    // The order matters: connectSignals and Form_Load both use the pickers that createControls
    // makes.
    createControls();
    connectSignals();
    Form_Load();
}

void LedgerQueryDialog::createControls()
{
    setObjectName(m_family.form);
    setWindowTitle(kTitle);
    resize(twips(5400), twips(2700));

    Frame1 = new QFrame(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setFrameShape(QFrame::StyledPanel);
    Frame1->setGeometry(twips(120), twips(120), twips(5160), twips(1500));
    const bool hasParty = m_family.party != LedgerParty::None;
    // The product row follows the party row at 240 + 600 = 840 twips; without a party it sits at
    // 240 + 300 = 540, nearer the middle of the frame.
    int top = twips(240);
    if (hasParty) {
        Label1 = new QLabel(m_family.partyLabel, Frame1);
        Label1->setObjectName(QStringLiteral("Label1"));
        Label1->setGeometry(twips(120), top, twips(1000), twips(300));
        DataCombo1 = newPicker(Frame1, "DataCombo1");
        DataCombo1->setGeometry(twips(1200), top - twips(30), twips(3800), twips(360));
        top += twips(600);
    } else {
        top += twips(300);
    }
    Label2 = new QLabel(QStringLiteral("产品编码"), Frame1);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setGeometry(twips(120), top, twips(1000), twips(300));
    DataCombo2 = newPicker(Frame1, "DataCombo2");
    DataCombo2->setGeometry(twips(1200), top - twips(30), twips(3800), twips(360));

    Frame2 = new QFrame(this);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    Frame2->setFrameShape(QFrame::StyledPanel);
    Frame2->setGeometry(twips(120), twips(1740), twips(5160), twips(780));
    const QList<std::pair<const char *, const char *>> buttons = {
        {"Command1", "确定"}, {"Command2", "重置"}, {"Command3", "取消"}};
    QList<QPushButton *> made;
    for (int i = 0; i < buttons.size(); ++i) {
        auto *b = new QPushButton(QString::fromUtf8(buttons[i].second), Frame2);
        b->setObjectName(QString::fromUtf8(buttons[i].first));
        // Push buttons in a QDialog are auto-default; without this, Enter in a picker would press
        // one of them.
        b->setAutoDefault(false);
        // The left edges fall at 480, 2040 and 3600 twips, so the last button ends at 4800, inside
        // the frame's 5160.
        b->setGeometry(twips(480 + i * 1560), twips(180), twips(1200), twips(420));
        made << b;
    }
    // The indexes follow the order of the buttons list above.
    Command1 = made[0];
    Command2 = made[1];
    Command3 = made[2];
}

void LedgerQueryDialog::connectSignals()
{
    for (QComboBox *combo : {DataCombo1, DataCombo2}) {
        if (!combo)
            continue;
        connect(combo, &QComboBox::editTextChanged, this, [this, combo] { DataCombo_Change(combo); });
        // Keys reach the text through the combo or straight into its line edit.
        combo->installEventFilter(this);
        combo->lineEdit()->installEventFilter(this);
    }
    connect(Command1, &QPushButton::clicked, this, &LedgerQueryDialog::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &LedgerQueryDialog::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &LedgerQueryDialog::Command3_Click);
}

void LedgerQueryDialog::Form_Load()
{
    // The search order is shared outside this dialog, so each load puts it back to its default.
    query::SearchOrderBy = query::SearchOrder{};
    DataCombo2->setEnabled(!m_family.productOffCaptions.contains(PubVar.ReportMenuCaption));
}

bool LedgerQueryDialog::eventFilter(QObject *watched, QEvent *event)
{
    // The apostrophe key is refused in the pickers; a pasted one is only a character of the pattern.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->text() == QStringLiteral("'"))
        return true;
    return QDialog::eventFilter(watched, event);
}

// Looks up the typed text and replaces the picker's list with the matches, leaving the text and
// cursor as the clerk had them.
void LedgerQueryDialog::DataCombo_Change(QComboBox *combo)
{
    // The signal also fires when code changes the text, so the refill below would otherwise start
    // further lookups.
    if (m_refilling)
        return;
    const QString text = combo->currentText();
    // An entry just taken from the list keeps the list it came from.
    if (combo->findText(text, Qt::MatchExactly) >= 0)
        return;
    // The last case needs no check for None: without a party DataCombo1 does not exist, and
    // DataCombo2 is the only picker that gets here.
    const query::SearchFieldKind kind = combo == DataCombo2                     ? query::SearchFieldKind::Product
                                        : m_family.party == LedgerParty::Vendor ? query::SearchFieldKind::Vendor
                                                                                : query::SearchFieldKind::Customer;
    QStringList entries;
    try {
        entries = query::searchLookupEntries(PubVar.ConnString, kind, text);
    } catch (const DbError &e) {
        MsgBox(e.description(), MsgBoxButtons::Ok, MsgBoxIcon::Information, kTitle);
        // Nothing has been cleared yet, so a failed lookup leaves the old list and the typed text
        // in place.
        return;
    }
    // Clearing the list also clears the text, and adding items to an empty combo selects the first
    // one. The typed text is therefore put back last, and then the cursor, which setEditText moves
    // to the end; otherwise typing in the middle of a word would jump.
    m_refilling = true;
    QLineEdit *edit = combo->lineEdit();
    const int cursor = edit->cursorPosition();
    combo->clear();
    combo->addItems(entries);
    combo->setEditText(text);
    edit->setCursorPosition(cursor);
    m_refilling = false;
}

void LedgerQueryDialog::Command1_Click()
{
    const QString caption = PubVar.ReportMenuCaption;
    const LedgerQueryEntry *chosen = nullptr;
    for (const LedgerQueryEntry &e : m_family.entries)
        if (e.caption == caption) {
            chosen = &e;
            break;
        }
    // With a caption outside this family, OK does nothing and the dialog stays open.
    if (!chosen)
        return;
    const QString bar = QStringLiteral("|");
    // A pick counts as taken when its text contains the bar that SplitField splits on below; a
    // half-typed search text without one is refused. A picker the entry does not require is not
    // looked at.
    const bool partyTaken = !chosen->party || (DataCombo1 && DataCombo1->currentText().contains(bar));
    const bool productTaken = !chosen->product || DataCombo2->currentText().contains(bar);
    if (!partyTaken || !productTaken) {
        MsgBox(QStringLiteral("查询不完整!"), MsgBoxButtons::Ok, MsgBoxIcon::Information, kTitle);
        return;
    }
    // Only the codes this entry uses are written; the others in PubVar keep their earlier values.
    if (chosen->party) {
        const QString code = shell::SplitField(DataCombo1->currentText(), bar, 1);
        if (m_family.party == LedgerParty::Vendor)
            PubVar.QueryVendorCode = code;
        else
            PubVar.QueryCustomerCode = code;
    }
    if (chosen->product)
        PubVar.QueryProductCode = shell::SplitField(DataCombo2->currentText(), bar, 1);

    // accept() runs done(), which can unload this dialog, so the ledger's name is copied first and
    // no member is used afterwards.
    const QString ledger = chosen->ledgerForm;
    accept();
    FormRegistry &forms = FormRegistry::instance();
    // An open ledger shows the new picks, not the rows of the earlier ones.
    if (auto *open = qobject_cast<LedgerForm *>(forms.existing(ledger)))
        open->reload();
    forms.show(ledger);
}

void LedgerQueryDialog::Command2_Click()
{
    // Emptying a picker that held text also runs DataCombo_Change, which looks up the list for the
    // empty text.
    if (DataCombo1)
        DataCombo1->setEditText(QString());
    DataCombo2->setEditText(QString());
}

void LedgerQueryDialog::Command3_Click()
{
    // The query codes in PubVar stay as they were, and no ledger is opened.
    reject();
}

void LedgerQueryDialog::done(int result)
{
    QDialog::done(result);
    // Every way out unloads the dialog, so that its next showing loads afresh.
    FormRegistry &forms = FormRegistry::instance();
    // The registry is asked for the instance under this name first, so a dialog created outside it
    // does not unload another one.
    if (forms.existing(objectName()) == this)
        forms.unload(objectName());
}

} // namespace reports
