#include "platform/ui/clerkfocus.h"

#include <QCoreApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPointer>

namespace {

// Above zero while a Tab key press, or an input's Enter that moves on like Tab, is delivered.
int g_clerkMoves = 0;

class TabWatcher : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const auto *key = static_cast<QKeyEvent *>(event);
            // Ctrl+Tab switches windows: the focus then comes back with the window, not by the clerk.
            if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) &&
                !(key->modifiers() & Qt::ControlModifier)) {
                // The press moves the focus while it is delivered; it ends when the event loop next runs.
                ++g_clerkMoves;
                QMetaObject::invokeMethod(
                    this, [] { --g_clerkMoves; }, Qt::QueuedConnection);
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void watchClerkFocus()
{
    static QPointer<TabWatcher> watcher;
    if (watcher || !QCoreApplication::instance())
        return;
    watcher = new TabWatcher(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(watcher);
}

bool isClerkFocus(const QFocusEvent *event)
{
    switch (event->reason()) {
    case Qt::MouseFocusReason:
    case Qt::ShortcutFocusReason:
        return true;
    case Qt::TabFocusReason:
    case Qt::BacktabFocusReason:
        return g_clerkMoves > 0;
    default:
        return false;
    }
}

ClerkFocusMove::ClerkFocusMove()
{
    ++g_clerkMoves;
}

ClerkFocusMove::~ClerkFocusMove()
{
    --g_clerkMoves;
}
