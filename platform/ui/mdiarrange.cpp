#include "platform/ui/mdiarrange.h"

#include <QList>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollBar>

#include <algorithm>
#include <utility>

namespace {

bool hasFixedSize(const QMdiSubWindow *sub)
{
    const QWidget *form = sub->widget();
    return form && form->minimumSize() == form->maximumSize();
}

// The sub-window that shows its fixed form exactly: the form's size and the frame around it.
QSize fixedFrameSize(const QMdiSubWindow *sub)
{
    const QMargins m = sub->contentsMargins();
    return sub->widget()->size().grownBy(m);
}

// A child goes to its place at its own size when that is fixed, else it fills the place.
void putInto(QMdiSubWindow *sub, const QRect &place)
{
    if (hasFixedSize(sub))
        sub->setGeometry(QRect(place.topLeft(), fixedFrameSize(sub)));
    else
        sub->setGeometry(place);
}

} // namespace

void makeWorkArea(QMdiArea *area)
{
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

void keepInView(QMdiSubWindow *sub)
{
    const QMdiArea *area = sub->mdiArea();
    if (!area || sub->isMaximized() || sub->isMinimized())
        return;
    const QRect space = area->viewport()->rect();
    const QRect frame = sub->geometry();
    // Right and down first: the corner with the title bar and the first controls is never out of view.
    const int x = std::max(space.left(), std::min(frame.x(), space.right() + 1 - frame.width()));
    const int y = std::max(space.top(), std::min(frame.y(), space.bottom() + 1 - frame.height()));
    if (QPoint(x, y) != frame.topLeft())
        sub->move(x, y);
}

void arrangeMdiChildren(QMdiArea *area, int code)
{
    // The places are counted from the area's own corner, not from wherever it is scrolled to.
    area->horizontalScrollBar()->setValue(0);
    area->verticalScrollBar()->setValue(0);
    if (code == 0) {
        // The area steps the windows down and right; each keeps its size (the area would give a
        // form placed by coordinates the bare size of its title bar).
        QList<std::pair<QMdiSubWindow *, QSize>> sizes;
        for (QMdiSubWindow *sub : area->subWindowList())
            if (sub->isVisible() && !sub->isMinimized() && !sub->isMaximized())
                sizes.append({sub, hasFixedSize(sub) ? fixedFrameSize(sub) : sub->size()});
        area->cascadeSubWindows();
        for (const auto &[sub, size] : sizes)
            sub->resize(size);
        return;
    }
    const QRect space = area->viewport()->rect();
    QList<QMdiSubWindow *> open;
    QList<QMdiSubWindow *> minimised;
    for (QMdiSubWindow *sub : area->subWindowList(QMdiArea::CreationOrder)) {
        if (!sub->isVisible())
            continue;
        (sub->isMinimized() ? minimised : open).append(sub);
    }
    if (code == 1 || code == 2) {
        const int n = static_cast<int>(open.size());
        for (int i = 0; i < n; ++i) {
            QMdiSubWindow *sub = open[i];
            if (sub->isMaximized())
                sub->showNormal();
            if (code == 1) {
                const int top = space.height() * i / n;
                putInto(sub, QRect(0, top, space.width(), space.height() * (i + 1) / n - top));
            } else {
                const int left = space.width() * i / n;
                putInto(sub, QRect(left, 0, space.width() * (i + 1) / n - left, space.height()));
            }
        }
    } else if (code == 3) {
        // Minimised children in rows along the bottom edge, left to right.
        int x = 0;
        int y = space.height();
        int rowHeight = 0;
        for (QMdiSubWindow *sub : minimised) {
            const QSize s = sub->size();
            if (x > 0 && x + s.width() > space.width()) {
                x = 0;
                y -= rowHeight;
                rowHeight = 0;
            }
            rowHeight = std::max(rowHeight, s.height());
            sub->move(x, y - s.height());
            x += s.width();
        }
    }
}
