/*
 * Creates captions and boxes at twip positions, masks password boxes and closes forms for the
 * account dialogs in this folder.
 */
#include "client/shell/accounts/account_forms_common.h"

#include <QLabel>
#include <QLineEdit>

#include "platform/ui/formregistry.h"
#include "platform/ui/twips.h"

namespace shell {

namespace accountforms {

QLabel *addLabel(QWidget *parent, const QString &name, const QString &caption, int left, int top, int width)
{
    return placeTwips(new QLabel(caption, parent), name, left, top, width, 285);
}

QLineEdit *addBox(QWidget *parent, const QString &name, int left, int top, int width)
{
    return placeTwips(new QLineEdit(parent), name, left, top, width, 315);
}

void maskWithStars(QLineEdit *box)
{
    box->setEchoMode(QLineEdit::Password);
    // 42 is the character code of the asterisk, replacing the style's own password character.
    box->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));
}

void unloadForm(QWidget *form)
{
    FormRegistry &registry = FormRegistry::instance();
    if (registry.existing(form->objectName()) == form) {
        registry.unload(form->objectName());
        return;
    }
    form->close();
    // Deletion waits for the event loop, so a click handler of this very form can still return.
    form->deleteLater();
}

} // namespace accountforms

} // namespace shell
