#pragma once

#include <QString>
#include <QtGlobal>

// Layouts are given in twips; 15 twips make one pixel.
constexpr int twips(int n)
{
    return n >= 0 ? (n + 7) / 15 : -((-n + 7) / 15);
}

constexpr int toTwips(int pixels)
{
    return pixels * 15;
}

// Places a new control at a rectangle given in twips and hands it back:
// `Text1 = placeTwips(new QLineEdit(Frame1), QStringLiteral("Text1"), 1440, 390, 2880, 315);`
template <class Widget> Widget *placeTwips(Widget *widget, int left, int top, int width, int height)
{
    widget->setGeometry(twips(left), twips(top), twips(width), twips(height));
    return widget;
}

// The same, naming the control first.
template <class Widget>
Widget *placeTwips(Widget *widget, const QString &name, int left, int top, int width, int height)
{
    widget->setObjectName(name);
    return placeTwips(widget, left, top, width, height);
}
