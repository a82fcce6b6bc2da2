/*
 * Builds a caption over a grid in a coloured frame and handles how the panel goes away. It starts
 * hidden, and nothing here shows it again. Releasing the left button on the caption hides it, and
 * hideEvent then returns the focus to the served widget.
 */
#include "client/document/lookuppanel.h"

#include "platform/ui/flexgrid.h"
#include "platform/ui/twips.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QMouseEvent>

namespace document {

// A const at namespace scope is local to its source file by default; the extern declaration in the
// header makes this one shared.
const QColor kLookupPanelColour(67, 169, 218);

LookupPanel::LookupPanel(const QString &name, const QString &labelName, const QString &caption, const QString &gridName,
                         QWidget *parent)
    : QFrame(parent)
{
    setObjectName(name);
    setFrameShape(QFrame::Box);
    QPalette p = palette();
    p.setColor(QPalette::Window, kLookupPanelColour);
    setPalette(p);
    setAutoFillBackground(true);

    m_caption = new QLabel(caption, this);
    m_caption->setObjectName(labelName);
    QPalette lp = m_caption->palette();
    lp.setColor(QPalette::WindowText, Qt::white);
    m_caption->setPalette(lp);
    m_caption->setFont(QFont(QStringLiteral("宋体"), 10.5));
    // QLabel has no click signal, so the panel watches the label's mouse events.
    m_caption->installEventFilter(this);

    m_grid = new FlexGrid(this);
    m_grid->setObjectName(gridName);
    m_grid->setFixedCols(0);
    hide();
}

void LookupPanel::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    m_caption->setGeometry(twips(60), twips(30), width() - twips(120), twips(270));
    // The caption ends at 300 twips and the grid starts at 330; taking 360 off the height leaves
    // 30 below it.
    m_grid->setGeometry(twips(30), twips(330), width() - twips(60), height() - twips(360));
}

bool LookupPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_caption && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
        hide();
    return QFrame::eventFilter(watched, event);
}

void LookupPanel::hideEvent(QHideEvent *event)
{
    // Sent before Qt moves the focus off a hidden widget: taken back here, it never reaches the
    // number or code box, whose focus would start a new document.
    if (m_served && m_served->isVisible() && isAncestorOf(QApplication::focusWidget()))
        m_served->setFocus(Qt::OtherFocusReason);
    QFrame::hideEvent(event);
}

} // namespace document
