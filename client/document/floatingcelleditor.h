#pragma once

#include <QLineEdit>

class FlexGrid;

namespace document {

// The light-yellow text box that a document form floats over a detail-grid cell. It sits in the
// grid's own container, is hidden until placed, hides itself when it is left (not when a box or another
// window takes the focus for a while), and reports each typed key before the key reaches the text
// (KeyPress; setting KeyAscii to 0 drops the key).
class FloatingCellEditor : public QLineEdit {
    Q_OBJECT
public:
    explicit FloatingCellEditor(const QString &name, QWidget *parent);

    // Shows the editor over the grid's current cell with the cell's text, as wide as the cell, and
    // gives it the focus.
    void placeOver(FlexGrid *grid);
    // Whether losing the focus hides the editor (the default); off, it stays over its cell until the
    // form ends the edit.
    void setHidesOnFocusOut(bool on) { m_hidesOnFocusOut = on; }

signals:
    void KeyPress(int &KeyAscii);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    bool m_hidesOnFocusOut = true;
};

} // namespace document
