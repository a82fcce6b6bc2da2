#pragma once

class FlexGrid;
class QWidget;

namespace shell {

// Floats an input control over the grid's current cell with the cell's text, visible and focused.
// The key code is the key pressed in the grid; it is not used.
void PlaceCellEditor(FlexGrid *grid, QWidget *editor, int keyCode = 0);
// Floats a control over the current cell without touching its content; a width of 0 (twips)
// means the cell's width.
void PlaceCellControl(FlexGrid *grid, QWidget *control, double width = 0);
// The result grids' look: font size 10, columns as wide as their widest text (measured with the
// form's font), a white-on-blue centred heading row, and row 1, column 0 current.
void FormatGridHeader(FlexGrid *grid, QWidget *form);

} // namespace shell
