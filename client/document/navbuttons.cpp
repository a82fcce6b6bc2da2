/*
 * Makes the picker and close buttons and draws their pictures in code, so no image files are
 * needed. Each maker takes the common set-up from makeButton, adds its own alignment or colour and
 * passes one pixmap to setPictures. Placing the button and connecting it are left to the caller.
 */
#include "client/document/navbuttons.h"

#include "navbutton/navorelbutton.h"

#include <QPainter>
#include <QPixmap>

namespace document {

namespace {

// Three dots: the picker opens a list.
QPixmap pickerPicture()
{
    QPixmap pixmap(19, 19);
    // A new pixmap holds undefined pixels, so it is filled before anything is drawn.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    for (int x : {4, 9, 14})
        painter.drawRect(x - 1, 11, 2, 2);
    return pixmap;
}

// A cross: the close button hides its panel.
QPixmap closePicture()
{
    QPixmap pixmap(21, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setPen(QPen(Qt::white, 2));
    // Both strokes span 8 x 8 pixels and cross at (10, 8), the middle of the 21 x 16 picture.
    painter.drawLine(6, 4, 14, 12);
    painter.drawLine(14, 4, 6, 12);
    return pixmap;
}

void setPictures(Navorel::NavorelButton *button, const QPixmap &pixmap)
{
    const Navorel::StdPicture picture(pixmap);
    // The same picture serves all three settings, so it does not change when the button is
    // pressed.
    button->setPicture(picture);
    button->setDownPicture(picture);
    button->setFlatPicture(picture);
}

Navorel::NavorelButton *makeButton(const QString &name, QWidget *parent, int width, int height)
{
    auto *button = new Navorel::NavorelButton(parent);
    button->setObjectName(name);
    button->resize(width, height);
    button->setMaskColor(Navorel::SysColor::ButtonFace);
    button->setFont(QFont(QStringLiteral("宋体"), 9));
    return button;
}

} // namespace

Navorel::NavorelButton *makePickerButton(const QString &name, QWidget *parent)
{
    Navorel::NavorelButton *button = makeButton(name, parent, 19, 21);
    button->setPictureAlign(Navorel::NavorelButton::vbPicBottom);
    setPictures(button, pickerPicture());
    return button;
}

Navorel::NavorelButton *makeCloseButton(const QString &name, QWidget *parent)
{
    Navorel::NavorelButton *button = makeButton(name, parent, 37, 19);
    // The same values as kLookupPanelColour; change both together or the button stands out from
    // its panel.
    button->setBackColor(Navorel::oleColorFromRgb(67, 169, 218));
    setPictures(button, closePicture());
    return button;
}

} // namespace document
