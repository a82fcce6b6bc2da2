#include "client/shell/accounts/account_forms_common.h"

#include <QLabel>
#include <QLineEdit>

#include "platform/ui/formregistry.h"
#include "platform/ui/twips.h"

namespace shell {

namespace accountforms {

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
    if (registry.existing(form->objectName()) == form) {
        registry.unload(form->objectName());
        return;
    }
    form->close();
    form->deleteLater();
}

} // namespace accountforms

} // namespace shell
