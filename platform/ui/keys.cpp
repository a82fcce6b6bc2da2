/*
 * Translates Qt key events into the numbers that the forms' handlers compare. The functions keep
 * no state and each reads the event afresh, so a key can have a code but no character, as the
 * arrows do.
 */
#include "platform/ui/keys.h"

#include <QKeyEvent>

int vbKeyCode(const QKeyEvent *event)
{
    const int key = event->key();
    // Qt numbers digits and capital letters as ASCII does, which are also their virtual-key codes:
    // Key_A is 65 for "a" and "A" alike.
    if ((key >= Qt::Key_0 && key <= Qt::Key_9) || (key >= Qt::Key_A && key <= Qt::Key_Z))
        return key;
    // Both runs are consecutive, so the offset carries over: F5 gives 112 + 4 = 116.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return vbKey::F1 + (key - Qt::Key_F1);
    switch (key) {
    case Qt::Key_Backspace:
        return vbKey::Back;
    case Qt::Key_Tab:
        return vbKey::Tab;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return vbKey::Return;
    case Qt::Key_Escape:
        return vbKey::Escape;
    case Qt::Key_Space:
        return vbKey::Space;
    case Qt::Key_PageUp:
        return vbKey::PageUp;
    case Qt::Key_PageDown:
        return vbKey::PageDown;
    case Qt::Key_End:
        return vbKey::End;
    case Qt::Key_Home:
        return vbKey::Home;
    case Qt::Key_Left:
        return vbKey::Left;
    case Qt::Key_Up:
        return vbKey::Up;
    case Qt::Key_Right:
        return vbKey::Right;
    case Qt::Key_Down:
        return vbKey::Down;
    case Qt::Key_Insert:
        return vbKey::Insert;
    case Qt::Key_Delete:
        return vbKey::Delete;
    case Qt::Key_Menu:
        return vbKey::Apps;
    default:
        return 0;
    }
}

int vbShiftState(const QKeyEvent *event)
{
    const Qt::KeyboardModifiers m = event->modifiers();
    // The bits add up: Ctrl+Shift gives 3.
    return (m & Qt::ShiftModifier ? 1 : 0) | (m & Qt::ControlModifier ? 2 : 0) | (m & Qt::AltModifier ? 4 : 0);
}

int vbKeyAscii(const QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return vbKey::Return;
    case Qt::Key_Backspace:
        return vbKey::Back;
    case Qt::Key_Escape:
        return vbKey::Escape;
    case Qt::Key_Tab:
        return vbKey::Tab;
    default:
        break;
    }
    const QString text = event->text();
    // Control characters count as no typing: Ctrl+A may arrive as character 1, Delete as 127.
    if (text.isEmpty() || text.at(0).unicode() < 32 || text.at(0).unicode() == 127)
        return 0;
    return text.at(0).unicode();
}
