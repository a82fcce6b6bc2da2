#pragma once

class QColor;
class QIcon;
class QString;

// A program's mark: its character in white on a rounded square of its colour, at the sizes that
// title bars, task bars and menus ask for.
QIcon programIcon(const QString &character, const QColor &colour);

// What every window of a program shares, set once where the program starts: its icon on every
// window (sub-windows and dialogs included), and Qt's own Chinese texts, from the distribution's
// translations of Qt, in the standard dialogs and the window menus. Returns whether those texts
// were found.
bool setUpProgramLook(const QIcon &icon);
