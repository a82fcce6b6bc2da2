#include "platform/ui/clerkfocus.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>

namespace {

// Above zero while a Tab key press, or an input's Enter that moves on like Tab, is delivered.
int g_clerkMoves = 0;

// A press into a window that is not active only marks the clicked control for the focus; the window's
// activation then brings the focus in, with the activation's reason. The control pressed, until the
// next focus-in; and the input whose activation focus that press brought.
QPointer<QWidget> g_pressedInactive;
QPointer<QWidget> g_clickActivated;

class ClerkWatcher : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress: {
            const auto *key = static_cast<QKeyEvent *>(event);
            // Ctrl+Tab switches windows: the focus then comes back with the window, not by the clerk.
            if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) &&
                !(key->modifiers() & Qt::ControlModifier)) {
                // The press moves the focus while it is delivered; it ends when the event loop next runs.
                ++g_clerkMoves;
                QMetaObject::invokeMethod(
                    this, [] { --g_clerkMoves; }, Qt::QueuedConnection);
            }
            break;
        }
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            if (auto *widget = qobject_cast<QWidget *>(watched)) {
                if (!widget->isActiveWindow()) {
                    // A press the widget ignores goes on to its parents: the control is the deepest one hit.
                    QWidget *hit = widget->childAt(static_cast<QMouseEvent *>(event)->position().toPoint());
                    g_pressedInactive = hit ? hit : widget;
                }
            }
            break;
        case QEvent::FocusIn:
            if (auto *widget = qobject_cast<QWidget *>(watched)) {
                const bool byPress = static_cast<QFocusEvent *>(event)->reason() == Qt::ActiveWindowFocusReason &&
                                     g_pressedInactive &&
                                     (g_pressedInactive == widget || widget->isAncestorOf(g_pressedInactive));
                g_clickActivated = byPress ? widget : nullptr;
                g_pressedInactive = nullptr;
            }
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }
};

// The window an input belongs to for the clerk: its MDI sub-window, or its top-level window.
const QWidget *formWindow(const QWidget *widget)
{
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        if (qobject_cast<const QMdiSubWindow *>(w) || w->isWindow())
            return w;
    }
    return nullptr;
}

} // namespace

void watchClerkFocus()
{
    static QPointer<ClerkWatcher> watcher;
    if (watcher || !QCoreApplication::instance())
        return;
    watcher = new ClerkWatcher(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(watcher);
}

bool isClerkFocus(const QFocusEvent *event, const QWidget *input)
{
    switch (event->reason()) {
    case Qt::MouseFocusReason:
    case Qt::ShortcutFocusReason:
        return true;
    case Qt::TabFocusReason:
    case Qt::BacktabFocusReason:
        return g_clerkMoves > 0;
    case Qt::ActiveWindowFocusReason:
        return input && g_clickActivated == input;
    default:
        return false;
    }
}

bool isClerkFocusOut(const QFocusEvent *event, const QWidget *input)
{
    switch (event->reason()) {
    case Qt::ActiveWindowFocusReason:
    case Qt::PopupFocusReason:
    case Qt::MenuBarFocusReason:
        return false;
    default:
        break;
    }
    // Qt has already given the focus to where it goes; nowhere, when the input's window closes. An
    // event sent while the input keeps the focus tells no more than its reason.
    const QWidget *now = QApplication::focusWidget();
    if (!input || !now)
        return false;
    if (now == input)
        return true;
    if (now->isAncestorOf(input))
        return false;
    return formWindow(now) == formWindow(input);
}

ClerkFocusMove::ClerkFocusMove()
{
    ++g_clerkMoves;
}

ClerkFocusMove::~ClerkFocusMove()
{
    --g_clerkMoves;
}
