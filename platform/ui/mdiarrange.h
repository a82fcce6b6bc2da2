#pragma once

class QMdiArea;
class QMdiSubWindow;

// The arrangement codes of the window commands: 0 cascade, 1 tile horizontally (each child as wide
// as the area, one below the other), 2 tile vertically (side by side), 3 line up the minimised ones.
// A child of fixed size keeps it: it moves to its place and is neither stretched nor shrunk. Cascading
// keeps every child's size; tiling gives a sizable child its tile.
void arrangeMdiChildren(QMdiArea *area, int code);

// The work area of a main window: it shows scroll bars when a child reaches beyond it, so that a form
// larger than the screen is reached by scrolling instead of being cut off.
void makeWorkArea(QMdiArea *area);

// Moves a child that was just placed so that its top-left corner lies in the visible part of the
// work area, and so that all of it shows there when it fits.
void keepInView(QMdiSubWindow *sub);
