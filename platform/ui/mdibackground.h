#pragma once

#include <QColor>
#include <QPixmap>
#include <QString>

// The tile behind a main window's child windows: the program's name written at a slant.
QPixmap mdiBackgroundTile(const QString &text, const QColor &paper, const QColor &ink);
