/*
 * Shows a two-level tree in which groups load up front and buyers load on demand. open() rebuilds
 * the roots, and TreeView2_NodeClick either fills the clicked group or ends the pick on a buyer.
 * What a node is and which icon it shows are kept in item data roles, because the handlers receive
 * just the node. finished() is emitted for a picked buyer that still exists and for Esc, in both
 * cases after the panel is hidden.
 */
#include "client/purchaseinvoice/buyerpanel.h"

#include "client/document/lookuppanel.h"
#include "client/document/navbuttons.h"
#include "client/purchaseinvoice/purchase_invoice_store.h"
#include "client/shell/procedures/pubvar.h"
#include "navbutton/navorelbutton.h"
#include "platform/db/db.h"
#include "platform/ui/keys.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/twips.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QStyle>
#include <QTreeWidget>

using shell::PubVar;

namespace purchaseinvoice {

namespace {

constexpr int kTagRole = Qt::UserRole;
// The icon's name is stored beside the icon because TreeView2_NodeClick has to read the state
// back, which a QIcon does not offer.
constexpr int kImageRole = Qt::UserRole + 1;
constexpr int kBuyerIdRole = Qt::UserRole + 2;
// Marks group nodes, so that the expand and collapse handlers leave buyer nodes, whose tag is
// empty, alone.
const QString kGroupTag = QStringLiteral("big");
// TreeView2_NodeClick tells a buyer from a group by this text at the start of the node, so the
// text built for a buyer must keep it.
const QString kBuyerPrefix = QStringLiteral("采购员码");

} // namespace

BuyerPanel::BuyerPanel(const QString &formCaption, QWidget *parent) : QFrame(parent), m_formCaption(formCaption)
{
    setObjectName(QStringLiteral("Pseller"));
    setFrameShape(QFrame::Box);
    QPalette p = palette();
    p.setColor(QPalette::Window, document::kLookupPanelColour);
    setPalette(p);
    // Without this a child widget does not fill its background, and the palette colour would stay
    // unseen.
    setAutoFillBackground(true);
    caption = new QLabel(QStringLiteral("[采购代表助选栏]"), this);
    QPalette lp = caption->palette();
    lp.setColor(QPalette::WindowText, Qt::white);
    caption->setPalette(lp);
    NavorelButton5 = document::makeCloseButton(QStringLiteral("NavorelButton5"), this);
    // The close button just hides the panel; unlike Esc it emits no finished().
    connect(NavorelButton5, &Navorel::NavorelButton::Click, this, &QWidget::hide);
    m_closed = qApp->style()->standardIcon(QStyle::SP_DirClosedIcon);
    m_open = qApp->style()->standardIcon(QStyle::SP_DirOpenIcon);
    TreeView2 = new QTreeWidget(this);
    TreeView2->setObjectName(QStringLiteral("TreeView2"));
    TreeView2->setHeaderHidden(true);
    TreeView2->installEventFilter(this);
    connect(TreeView2, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *node) { TreeView2_NodeClick(node); });
    connect(TreeView2, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem *node) {
        if (node->data(0, kTagRole).toString() == kGroupTag)
            setImage(node, QStringLiteral("open"));
    });
    connect(TreeView2, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem *node) {
        if (node->data(0, kTagRole).toString() == kGroupTag)
            setImage(node, QStringLiteral("closed"));
    });
    hide();
}

void BuyerPanel::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    // The caption ends at 45 + 255 = 300 twips, so the tree can start at 330; the 700 twips taken
    // off its width leave room for the close button.
    caption->setGeometry(twips(60), twips(45), width() - twips(700), twips(255));
    NavorelButton5->move(width() - NavorelButton5->width() - twips(45), twips(30));
    TreeView2->setGeometry(0, twips(330), width(), height() - twips(330));
}

void BuyerPanel::open()
{
    TreeView2->clear();
    try {
        // buyerGroups returns in full before the first node is added, so on a DbError the tree
        // stays empty and this call does not show the panel.
        for (const QString &group : buyerGroups(PubVar.ConnString))
            addNode(nullptr, group, kGroupTag);
    } catch (const DbError &e) {
        reportFailure(e.description());
        return;
    }
    show();
    raise();
    TreeView2->setFocus();
}

QTreeWidgetItem *BuyerPanel::addNode(QTreeWidgetItem *parent, const QString &text, const QString &tag)
{
    auto *node = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(TreeView2);
    node->setText(0, text);
    node->setData(0, kTagRole, tag);
    setImage(node, QStringLiteral("closed"));
    return node;
}

void BuyerPanel::setImage(QTreeWidgetItem *node, const QString &image)
{
    node->setData(0, kImageRole, image);
    node->setIcon(0, image == QLatin1String("open") ? m_open : m_closed);
}

void BuyerPanel::TreeView2_NodeClick(QTreeWidgetItem *node)
{
    if (!node)
        return;
    try {
        if (!node->text(0).startsWith(kBuyerPrefix)) {
            // A group is loaded once. One that has children is left alone, and one whose query
            // found no buyers is recognised by its icon name, which is no longer "closed".
            if (node->childCount() > 0 || node->data(0, kImageRole).toString() != QLatin1String("closed"))
                return;
            setImage(node, QStringLiteral("open"));
            // A group is named by its text up to the first "-".
            const QString group = node->text(0).section(QLatin1Char('-'), 0, 0);
            for (const Buyer &b : buyersOfGroup(PubVar.ConnString, group)) {
                QTreeWidgetItem *child =
                    addNode(node, kBuyerPrefix + QStringLiteral("：") + b.code + QLatin1Char('/') + b.name, QString());
                child->setData(0, kBuyerIdRole, b.id);
            }
            node->setExpanded(true);
            return;
        }
        // The query runs before hide(), so a DbError leaves the panel open. A buyer that is gone
        // closes the panel without finished().
        const bool exists = buyerExists(PubVar.ConnString, node->data(0, kBuyerIdRole).toLongLong());
        hide();
        if (exists)
            emit finished();
    } catch (const DbError &e) {
        reportFailure(e.description());
    }
}

void BuyerPanel::reportFailure(const QString &description)
{
    MsgBox(description, MsgBoxButtons::Ok, MsgBoxIcon::Information, m_formCaption);
}

bool BuyerPanel::eventFilter(QObject *watched, QEvent *event)
{
    // Key presses reach this filter while the tree has the focus, which is why open() sets it.
    // Returning true keeps Esc from being handled further.
    if (watched == TreeView2 && event->type() == QEvent::KeyPress &&
        vbKeyCode(static_cast<QKeyEvent *>(event)) == vbKey::Escape) {
        hide();
        emit finished();
        return true;
    }
    return QFrame::eventFilter(watched, event);
}

} // namespace purchaseinvoice
