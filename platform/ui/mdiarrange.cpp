#include "platform/ui/mdiarrange.h"

#include <QList>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <algorithm>

void arrangeMdiChildren(QMdiArea *area, int code)
{
    if (code == 0) {
        area->cascadeSubWindows();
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
                sub->setGeometry(0, top, space.width(), space.height() * (i + 1) / n - top);
            } else {
                const int left = space.width() * i / n;
                sub->setGeometry(left, 0, space.width() * (i + 1) / n - left, space.height());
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
