#pragma once

namespace Navorel {
class NavorelButton;
}
class QString;
class QWidget;

namespace document {

// The two NavorelButtons of the document forms, set up as the forms place them: the picker beside a
// code box (19 x 21 pixels, picture at the bottom) and the close button of a lookup panel (37 x 19
// pixels, the panel's colour). The forms set only Enabled and handle only Click.
Navorel::NavorelButton *makePickerButton(const QString &name, QWidget *parent);
Navorel::NavorelButton *makeCloseButton(const QString &name, QWidget *parent);

} // namespace document
