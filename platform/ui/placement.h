#pragma once

#include <QPoint>

class QRect;
class QSize;
class QWidget;

// Where a window that opens centred goes: centred in the space when it fits there, else at the
// space's top-left corner, so that its title bar and first controls stay within reach.
QPoint centredOrTopLeft(const QRect &space, const QSize &size);

// Moves a top-level window to the centre of its screen's free area (or to that area's top-left
// corner when it is larger), raised by the given number of pixels where there is room for it.
void centreOnScreen(QWidget *window, int raise = 0);
