/*
 * Lays out widgets in twips and controls how forms open and close as windows. makeFixedChild works
 * in two stages: it sets the form's own flags and size at once, and leaves an event filter behind
 * for the MDI sub-window that wraps the form later. unloadForm is the way out, going through the
 * FormRegistry when the form is registered there.
 */
#include "client/shell/account_forms_common.h"

#include <QLabel>
#include <QLineEdit>
#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>

#include "platform/ui/formregistry.h"
#include "platform/ui/twips.h"

namespace accountforms {

namespace {

// The MDI area gives every sub-window minimise and maximise buttons; a fixed form takes them away
// from the sub-window it is put into.
class FixedFrame : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // ParentChange arrives after the reparenting, so parentWidget() already gives the new
        // parent.
        if (event->type() == QEvent::ParentChange) {
            // The cast gives null for another kind of parent or for none, so a form shown outside
            // an MDI area is left alone.
            if (auto *sub = qobject_cast<QMdiSubWindow *>(static_cast<QWidget *>(watched)->parentWidget())) {
                sub->setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                    Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
            }
        }
        return false;
    }
};

} // namespace

void makeFixedChild(QWidget *form, int widthTwips, int heightTwips)
{
    form->setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                         Qt::MSWindowsFixedSizeDialogHint);
    form->setFixedSize(twips(widthTwips), twips(heightTwips));
    // Install this before the form enters the MDI area, since earlier parent changes go unseen.
    // The form owns the filter and deletes it.
    form->installEventFilter(new FixedFrame(form));
}

QLabel *addLabel(QWidget *parent, const QString &name, const QString &caption, int left, int top, int width)
{
    auto *label = new QLabel(caption, parent);
    label->setObjectName(name);
    label->setGeometry(twips(left), twips(top), twips(width), twips(285));
    return label;
}

QLineEdit *addBox(QWidget *parent, const QString &name, int left, int top, int width)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setGeometry(twips(left), twips(top), twips(width), twips(315));
    return box;
}

void maskWithStars(QLineEdit *box)
{
    box->setEchoMode(QLineEdit::Password);
    box->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));
}

void unloadForm(QWidget *form)
{
    FormRegistry &registry = FormRegistry::instance();
    // Compares the pointer as well as the name, so a second form with the same object name cannot
    // unload the registered one.
    if (registry.existing(form->objectName()) == form) {
        registry.unload(form->objectName());
        return;
    }
    form->close();
    form->deleteLater();
}

} // namespace accountforms
