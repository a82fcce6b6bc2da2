#pragma once

class QWidget;

namespace shell {

// The Edit commands on the control with the focus in the active window: a line edit or text box,
// a combo box, a picture label, a list or a FlexGrid; every other control is left alone.
// Copy and cut never take text from a password box; cut and paste never change a read-only box.
void EditCopy();
void EditCut();
void EditPaste();

// The same on a given control.
void EditCopy(QWidget *control);
void EditCut(QWidget *control);
void EditPaste(QWidget *control);

} // namespace shell
