/*
 * Shows a lazily filled tree of provinces, cities and parties, and turns a click on a party into a
 * code and a name. loadvend must run first, since it adds the province roots; each later click on
 * a province or city without children reads the next level from the database. The node's tag
 * decides what a click does, and the node's text is both what the clerk sees and what the pick is
 * split from. A database failure ends in a message box and leaves the two boxes as they were.
 */
#include "client/document/partytreepicker.h"

#include "client/document/lookuppanel.h"
#include "client/document/navbuttons.h"
#include "client/shell/procedures/pubfunction.h"
#include "client/shell/procedures/pubvar.h"
#include "navbutton/navorelbutton.h"
#include "platform/db/db.h"
#include "platform/ui/clerkfocus.h"
#include "platform/ui/keys.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/twips.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QTreeWidget>

using shell::PubVar;

namespace document {

namespace {

// Three separate data slots on column 0 of a node: its tag, the name of its image and, on party
// nodes only, its key. They must stay distinct, or one value would overwrite another.
constexpr int kTagRole = Qt::UserRole;
constexpr int kImageRole = Qt::UserRole + 1;
constexpr int kKeyRole = Qt::UserRole + 2;

// The letter a party's code must start with for a click to pick it: "V11010001" is picked by a
// vendor picker but not by a customer picker.
QString partyLetter(masterdata::PartyKind kind)
{
    return kind == masterdata::PartyKind::Customer ? QStringLiteral("C") : QStringLiteral("V");
}

} // namespace

PartyTreePicker::PartyTreePicker(masterdata::PartyKind kind, const QString &captionName, QLineEdit *codeBox,
                                 QLineEdit *nameBox, QWidget *parent)
    : QFrame(parent), m_kind(kind), m_codeBox(codeBox), m_nameBox(nameBox)
{
    setObjectName(QStringLiteral("part5"));
    setFrameShape(QFrame::Box);
    QPalette p = palette();
    p.setColor(QPalette::Window, kLookupPanelColour);
    setPalette(p);
    // A child widget does not paint its own Window colour unless this is on, so the panel colour
    // set above would not show.
    setAutoFillBackground(true);

    caption = new QLabel(kind == masterdata::PartyKind::Customer ? QStringLiteral("[客户助选栏]")
                                                                 : QStringLiteral("[供应商助选栏]"),
                         this);
    caption->setObjectName(captionName);
    QPalette lp = caption->palette();
    lp.setColor(QPalette::WindowText, Qt::white);
    caption->setPalette(lp);

    NavorelButton4 = makeCloseButton(QStringLiteral("NavorelButton4"), this);
    connect(NavorelButton4, &Navorel::NavorelButton::Click, this, &QWidget::hide);

    // Filled before a node can be added, because setImage looks the icon up by name and an unknown
    // name gives an empty icon.
    m_images.insert(QStringLiteral("closed"), qApp->style()->standardIcon(QStyle::SP_DirClosedIcon));
    m_images.insert(QStringLiteral("open"), qApp->style()->standardIcon(QStyle::SP_DirOpenIcon));
    TreeView1 = new QTreeWidget(this);
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    TreeView1->setColumnCount(1);
    // The tree holds the focus, not the panel, so Escape and the loss of focus have to be caught
    // on the tree.
    TreeView1->installEventFilter(this);
    connect(TreeView1, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *node) { TreeView1_NodeClick(node); });
    connect(TreeView1, &QTreeWidget::itemExpanded, this, &PartyTreePicker::TreeView1_Expand);
    connect(TreeView1, &QTreeWidget::itemCollapsed, this, &PartyTreePicker::TreeView1_Collapse);
    // An explicit hide keeps the panel closed when the form around it is shown; it then takes
    // showPanel to open it.
    hide();
}

void PartyTreePicker::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    // The label ends at 45 + 255 = 300 twips, and the tree starts at 330, just below it. The 700
    // twips taken off the width keep the label clear of the close button.
    caption->setGeometry(twips(60), twips(45), width() - twips(700), twips(255));
    NavorelButton4->move(width() - NavorelButton4->width() - twips(45), twips(30));
    TreeView1->setGeometry(0, twips(330), width(), height() - twips(330));
}

QString PartyTreePicker::tagOf(const QTreeWidgetItem *node)
{
    return node ? node->data(0, kTagRole).toString() : QString();
}

QString PartyTreePicker::imageOf(const QTreeWidgetItem *node)
{
    return node ? node->data(0, kImageRole).toString() : QString();
}

// Keeps the image's name next to the icon, since imageOf could not tell from a QIcon which one is
// shown.
void PartyTreePicker::setImage(QTreeWidgetItem *node, const QString &image)
{
    node->setData(0, kImageRole, image);
    node->setIcon(0, m_images.value(image));
}

// A null parent makes a root node. The item belongs to its parent or to the tree, which deletes
// it.
QTreeWidgetItem *PartyTreePicker::addNode(QTreeWidgetItem *parent, const QString &text, const QString &tag)
{
    auto *node = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(TreeView1);
    node->setText(0, text);
    node->setData(0, kTagRole, tag);
    setImage(node, QStringLiteral("closed"));
    return node;
}

void PartyTreePicker::reportFailure(const QString &description)
{
    // Titled with the form's caption: inside the main window the form is no window of its own, so
    // window() would name the main window.
    QString title;
    for (const QWidget *w = parentWidget(); w && title.isEmpty(); w = w->parentWidget())
        title = w->windowTitle();
    MsgBox(description, MsgBoxButtons::Ok, MsgBoxIcon::Information, title);
}

void PartyTreePicker::loadvend()
{
    TreeView1->clear();
    // clear() has deleted the items these keys point to. Keys left behind would also make a reload
    // skip those parties as already listed.
    m_partyKeys.clear();
    try {
        for (const QString &province : partyProvinces(PubVar.ConnString, m_kind))
            addNode(nullptr, province, QLatin1String(kProvinceTag));
    } catch (const DbError &e) {
        reportFailure(e.description());
    }
}

void PartyTreePicker::showPanel()
{
    show();
    raise();
}

void PartyTreePicker::TreeView1_Expand(QTreeWidgetItem *node)
{
    if (tagOf(node) == QLatin1String(kProvinceTag))
        setImage(node, QStringLiteral("open"));
}

void PartyTreePicker::TreeView1_Collapse(QTreeWidgetItem *node)
{
    if (tagOf(node) == QLatin1String(kProvinceTag))
        setImage(node, QStringLiteral("closed"));
}

// Fills the clicked node first and evaluates the pick afterwards, so a click on a province or city
// both loads its children and, unless switched off, empties the boxes.
void PartyTreePicker::TreeView1_NodeClick(QTreeWidgetItem *node)
{
    if (!node)
        return;
    const QString tag = tagOf(node);
    try {
        // Having no children stands for "not read yet": a filled node is not asked again until
        // loadvend, while one left empty by a failure is read again at the next click.
        if (tag == QLatin1String(kProvinceTag) && node->childCount() == 0) {
            setImage(node, QStringLiteral("open"));
            for (const QString &city : partyCities(PubVar.ConnString, m_kind, node->text(0)))
                addNode(node, city.trimmed(), QLatin1String(kCityTag));
        } else if (tag == QLatin1String(kCityTag) && node->childCount() == 0) {
            setImage(node, QStringLiteral("open"));
            // The city's name alone is not enough for the query, so the province is taken from the
            // parent node.
            const QString province = node->parent() ? node->parent()->text(0) : QString();
            for (const PartyEntry &party : partiesOfCity(PubVar.ConnString, m_kind, province, node->text(0))) {
                // Node keys are unique in the tree: a party is never listed twice.
                const QString key = QStringLiteral("B") + party.code;
                // One code can come back in several rows, for example with two addresses, or under
                // a second city. The first one listed stays and the later ones are skipped.
                if (m_partyKeys.contains(key))
                    continue;
                QString text = party.code + QLatin1Char('|') + party.shortName.trimmed();
                if (m_addressNodes)
                    text += QLatin1Char('|') + party.address.trimmed();
                QTreeWidgetItem *child = addNode(node, text, QLatin1String(kPartyTag));
                child->setData(0, kKeyRole, key);
                m_partyKeys.insert(key, child);
            }
        }
    } catch (const DbError &e) {
        reportFailure(e.description());
        return;
    }

    // Only party nodes pick; a province or city whose name happens to start with the letter does not.
    const QString text = node->text(0);
    if (tag == QLatin1String(kPartyTag) && text.startsWith(partyLetter(m_kind))) {
        // Fields count from 1: "V31010001|华东" gives the code V31010001 and the name 华东.
        const QString code = shell::SplitField(text, QStringLiteral("|"), 1);
        const QString name = shell::SplitField(text, QStringLiteral("|"), 2);
        const QString address = m_addressNodes ? shell::SplitField(text, QStringLiteral("|"), 3) : QString();
        if (m_codeBox)
            m_codeBox->setText(code);
        if (m_nameBox)
            m_nameBox->setText(name);
        // Boxes first, then hide, then the signal: a slot connected to picked finds the boxes
        // filled and the panel closed.
        hide();
        emit picked(code, name, address);
    } else if (m_otherNodesClear) {
        if (m_codeBox)
            m_codeBox->clear();
        if (m_nameBox)
            m_nameBox->clear();
        emit unpicked();
    }
}

// Hides the panel on Escape or when isClerkFocusOut accepts the loss of focus. The event is still
// passed on, so the tree handles it as usual.
bool PartyTreePicker::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == TreeView1) {
        if (event->type() == QEvent::KeyPress && vbKeyCode(static_cast<QKeyEvent *>(event)) == vbKey::Escape)
            hide();
        else if (event->type() == QEvent::FocusOut && isClerkFocusOut(static_cast<QFocusEvent *>(event), TreeView1))
            hide();
    }
    return QFrame::eventFilter(watched, event);
}

} // namespace document
