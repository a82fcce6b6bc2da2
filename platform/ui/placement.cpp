#include "platform/ui/placement.h"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QWidget>

#include <algorithm>

QPoint centredOrTopLeft(const QRect &space, const QSize &size)
{
    if (size.width() > space.width() || size.height() > space.height())
        return space.topLeft();
    return {space.x() + (space.width() - size.width()) / 2, space.y() + (space.height() - size.height()) / 2};
}

void centreOnScreen(QWidget *window, int raise)
{
    const QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect space = screen->availableGeometry();
    // Once shown, the frame belongs to the window's size; before, there is none to count.
    const QSize size = window->frameGeometry().size();
    QPoint at = centredOrTopLeft(space, size);
    at.setY(std::max(space.y(), at.y() - raise));
    // move() places the frame's corner; frameGeometry and geometry agree until the window shows.
    window->move(at);
}
