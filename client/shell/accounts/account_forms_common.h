#pragma once

#include <QString>

class QLabel;
class QLineEdit;
class QWidget;

namespace shell {

// Small pieces shared by the account, department and rights forms.
namespace accountforms {

QLabel *addLabel(QWidget *parent, const QString &name, const QString &caption, int left, int top, int width);
QLineEdit *addBox(QWidget *parent, const QString &name, int left, int top, int width);
// Shows "*" for every typed character.
void maskWithStars(QLineEdit *box);
// The form's one instance goes through the form registry; a form made outside it just closes.
void unloadForm(QWidget *form);

} // namespace accountforms

} // namespace shell
