#pragma once

class QMdiArea;

// The arrangement codes of the window commands: 0 cascade, 1 tile horizontally (each child as wide
// as the area, one below the other), 2 tile vertically (side by side), 3 line up the minimised ones.
void arrangeMdiChildren(QMdiArea *area, int code);
