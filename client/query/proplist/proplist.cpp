/*
 * Builds the property list control, lays out its children and appends rows to it. The constructor
 * creates the children, connects the row area's Paint signal, links the row collection to the
 * control and only then lays everything out, which also gives the collection its width.
 * AddProperty draws a new row at once at the running top, and later repaints of the row area
 * redraw the collected rows at their stored tops.
 */
#include "client/query/proplist/proplist.h"

#include <QComboBox>
#include <QLabel>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionTabWidgetFrame>
#include <QTabBar>
#include <QTabWidget>

#include "client/query/proplist/cproplistitem.h"
#include "client/query/proplist/cproplistitems.h"
#include "client/query/proplist/picturebox.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/twips.h"

#include <limits>

namespace query {

// A subclass is needed because initStyleOption is protected in QTabWidget.
class PropListTabStrip : public QTabWidget {
public:
    using QTabWidget::QTabWidget;

    // The area inside the frame below the tabs, in the parent's coordinates. Worked out from the
    // style, as the tab widget lays out its pages only while it is shown.
    QRect clientArea() const
    {
        // The style answers in the tab strip's own coordinates. The row area is the strip's
        // sibling, not its child, so the strip's position is added.
        QStyleOptionTabWidgetFrame option;
        initStyleOption(&option);
        return style()->subElementRect(QStyle::SE_TabWidgetTabContents, &option, this).translated(pos());
    }
};

namespace {

// A resize step that cannot be carried out (a negative size) is skipped, leaving the control
// where it was.
void place(QWidget *control, int left, int top, int width, int height)
{
    if (width < 0 || height < 0)
        return;
    control->setGeometry(twips(left), twips(top), twips(width), twips(height));
}

} // namespace

PropList::PropList(QWidget *parent) : QWidget(parent), m_items(std::make_unique<CPropListItems>())
{
    setObjectName(QStringLiteral("PropList"));
    // The control is still hidden here, so Qt holds the resize event back until it is shown, and
    // the layout code does not run before the children exist.
    resize(twips(3165), twips(4800));
    createControls();
    connectSignals();
    UserControl_Initialize();
    // Sited controls are laid out at once, before they are first shown.
    UserControl_Resize();
}

PropList::~PropList() = default;

void PropList::createControls()
{
    cboObject = new QComboBox(this);
    cboObject->setObjectName(QStringLiteral("cboObject"));
    cboObject->setEditable(true);
    cboObject->setEditText(QStringLiteral("cboObject"));
    QFont tahoma(QStringLiteral("Tahoma"));
    tahoma.setPointSizeF(8.25);
    cboObject->setFont(tahoma);
    cboObject->setGeometry(0, 0, twips(3015), twips(315));

    TabStrip = new PropListTabStrip(this);
    TabStrip->setObjectName(QStringLiteral("TabStrip"));
    const struct {
        const char16_t *caption;
        const char16_t *key;
    } tabs[] = {{u"按字母序", u"alphabetic"}, {u"按分类序", u"categorized"}};
    for (const auto &tab : tabs) {
        const int i = TabStrip->addTab(new QWidget(TabStrip), QString::fromUtf16(tab.caption));
        TabStrip->tabBar()->setTabData(i, QString::fromUtf16(tab.key));
    }
    TabStrip->setGeometry(0, twips(360), twips(3015), twips(3675));

    tabBox = new PictureBox(this);
    tabBox->setObjectName(QStringLiteral("tabBox"));
    tabBox->setBackColor(palette().color(QPalette::Base));
    tabBox->setGeometry(twips(120), twips(840), twips(2775), twips(3015));

    // As a child of the row area, the scroll bar is placed in that area's coordinates and covers
    // the right end of the rows.
    VScroll = new QScrollBar(Qt::Vertical, tabBox);
    VScroll->setObjectName(QStringLiteral("VScroll"));
    VScroll->setGeometry(twips(2520), 0, twips(195), twips(2895));

    picDesc = placeTwips(new PictureBox(this), QStringLiteral("picDesc"), 60, 4140, 3015, 615);

    lblName = new QLabel(QStringLiteral("Name"), picDesc);
    lblName->setObjectName(QStringLiteral("lblName"));
    QFont sansSerif(QStringLiteral("MS Sans Serif"));
    sansSerif.setPointSizeF(8.25);
    sansSerif.setBold(true);
    lblName->setFont(sansSerif);
    lblName->move(0, 0);
    lblName->adjustSize();

    lblDescription = new QLabel(QStringLiteral("描述"), picDesc);
    lblDescription->setObjectName(QStringLiteral("lblDescription"));
    lblDescription->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblDescription->setWordWrap(true);
    lblDescription->setGeometry(0, twips(180), twips(2655), twips(315));
}

void PropList::connectSignals()
{
    connect(tabBox, &PictureBox::Paint, this, &PropList::tabBox_Paint);
}

void PropList::UserControl_Initialize()
{
    const int innerWidth = toTwips(width());
    const int innerHeight = toTwips(height());
    place(cboObject, 45, 45, innerWidth - 90, toTwips(cboObject->height()));
    // The strip and the row area share the same place, so the strip goes to the bottom of the
    // stacking order and the rows stay in front.
    TabStrip->lower();
    const int top = toTwips(cboObject->y()) + toTwips(cboObject->height()) + 45;
    place(TabStrip, 45, top, innerWidth - 90, innerHeight - (top + 90));
    m_nextTop = 0;
    m_descHeight = 600;
    m_items->setPropList(this);
}

void PropList::UserControl_Resize()
{
    const int innerWidth = toTwips(width());
    const int innerHeight = toTwips(height());
    place(cboObject, 45, 45, innerWidth - 90, toTwips(cboObject->height()));

    // From here on each step reads back where the previous control really stands, so a skipped
    // step leaves its followers at consistent places. At the designed size the strip's top is 45 +
    // 315 + 15 = 375 and its height 4800 - (375 + 30 + 600) = 3795 twips.
    const int top = toTwips(cboObject->y()) + toTwips(cboObject->height()) + 15;
    place(TabStrip, 45, top, innerWidth - 90, innerHeight - (top + 30 + m_descHeight));

    const QRect client = TabStrip->clientArea();
    // A strip too small for its own frame yields a negative area; the row area then keeps its last
    // geometry.
    if (client.width() >= 0 && client.height() >= 0)
        tabBox->setGeometry(client);

    place(picDesc, toTwips(TabStrip->x()), toTwips(TabStrip->y()) + toTwips(TabStrip->height()) + 15,
          toTwips(TabStrip->width()), m_descHeight - 15);

    lblName->move(0, 0);

    const int descTopBefore = toTwips(lblDescription->y());
    place(lblDescription, 0, toTwips(lblName->y()) + toTwips(lblName->height()), picDesc->ScaleWidth(),
          picDesc->ScaleHeight() - descTopBefore);

    place(VScroll, tabBox->ScaleWidth() - 180, 0, 180, tabBox->ScaleHeight());

    // Only stored here. The rows take the width when the row area next raises Paint, which a
    // change of its size brings about.
    m_items->setWidth(tabBox->ScaleWidth());
}

void PropList::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    UserControl_Resize();
}

// The height used in the check is the one DrawItem will set for an auto-sized row, text height
// plus 15, and the sum is widened to 64 bits so that the check itself cannot overflow.
bool PropList::AddProperty(const QString &name, const QVariant &value)
{
    // The new row's height is known before it draws, so a row that could not be placed is refused
    // whole rather than drawn and then lost.
    if (qint64(m_nextTop) + tabBox->TextHeight(name) + 15 > std::numeric_limits<int>::max())
        return false;
    auto item = std::make_shared<CPropListItem>();
    item->setTargetPicBox(tabBox);
    item->setAutoSize(true);
    // The box and the top must be set before the width, because setWidth already draws the row,
    // with its name still empty; QuickSet then erases that drawing and draws the real texts.
    item->setTop(m_nextTop);
    item->setWidth(tabBox->ScaleWidth());
    item->QuickSet(name, value);
    // The height is final only after QuickSet has drawn the row. Later edits that change a row's
    // height do not move the rows below it.
    m_nextTop += item->Height();
    m_items->Add(item);
    return true;
}

void PropList::RemoveAll()
{
    MsgBox(QStringLiteral("propList.RemoveAll() not implimented"), MsgBoxButtons::Ok, MsgBoxIcon::None, {});
}

void PropList::tabBox_Paint()
{
    // Clearing advances the box's clear count, so the rows drawn next skip erasing their former
    // place, where a neighbour may stand by now.
    tabBox->Cls();
    m_items->Paint();
}

} // namespace query
