/*
 * Gives input widgets their typing behaviour: a background colour while focused, Enter moving to
 * the next field, and a limit on a text box's length. The first two are event filters owned by the
 * widget they watch, so they are deleted with it. Both return false, so the widget still handles
 * the event itself.
 */
#include "platform/ui/inputhabits.h"

#include <QApplication>
#include <QColor>
#include <QEvent>
#include <QKeyEvent>
#include <QPalette>
#include <QPlainTextEdit>
#include <QWidget>

#include "platform/ui/clerkfocus.h"

namespace {

class FocusColourFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *w = qobject_cast<QWidget *>(watched);
        if (w && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
            QPalette p = w->palette();
            // On leaving, Base comes from the application's palette for this widget; the other
            // colour roles stay as they are.
            p.setColor(QPalette::Base, event->type() == QEvent::FocusIn
                                           ? QColor(255, 255, 192)
                                           : QApplication::palette(w).color(QPalette::Base));
            w->setPalette(p);
        }
        return false;
    }
};

class EnterNextFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
            return false;
        auto *w = qobject_cast<QWidget *>(watched);
        if (!w)
            return false;
        QWidget *next = w->nextInFocusChain();
        // The focus chain is a ring, so arriving back at w means no other widget can take the
        // focus, and it stays put.
        while (next && next != w && (!(next->focusPolicy() & Qt::TabFocus) || !next->isVisible() || !next->isEnabled()))
            next = next->nextInFocusChain();
        if (next && next != w) {
            const ClerkFocusMove byClerk;
            next->setFocus(Qt::TabFocusReason);
        }
        return false;
    }
};

} // namespace

void enableFocusColour(QWidget *input)
{
    input->installEventFilter(new FocusColourFilter(input));
}

void enableEnterMovesNext(QWidget *input)
{
    input->installEventFilter(new EnterNextFilter(input));
}

void limitLength(QPlainTextEdit *box, int maxLength)
{
    QObject::connect(box, &QPlainTextEdit::textChanged, box, [box, maxLength] {
        const QString text = box->toPlainText();
        if (text.size() <= maxLength)
            return;
        // Read before setPlainText, which puts the cursor at the start. With maxLength 10 and the
        // cursor at 12 after a paste, it ends at 10.
        const int position = qMin(box->textCursor().position(), maxLength);
        // This emits textChanged again; the nested call finds the text within the limit and
        // returns. It also clears the undo history.
        box->setPlainText(text.left(maxLength));
        QTextCursor cursor = box->textCursor();
        cursor.setPosition(position);
        box->setTextCursor(cursor);
    });
}
