/*
 * Draws a program's icon and applies the look its windows share. The icon is painted afresh at
 * each size rather than scaled from one picture. The application object must exist before either
 * function runs.
 */
#include "platform/ui/programlook.h"

#include <QApplication>
#include <QColor>
#include <QFont>
#include <QIcon>
#include <QLibraryInfo>
#include <QPainter>
#include <QPixmap>
#include <QTranslator>

QIcon programIcon(const QString &character, const QColor &colour)
{
    QIcon icon;
    for (const int side : {16, 24, 32, 48, 64}) {
        QPixmap picture(side, side);
        picture.fill(Qt::transparent);
        QPainter p(&picture);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        // Corner and letter grow with the side: 16 gives a radius of 3.2 and a 12-pixel letter.
        const qreal corner = side / 5.0;
        p.drawRoundedRect(QRectF(0, 0, side, side), corner, corner);
        QFont font = p.font();
        font.setPixelSize(side * 3 / 4);
        font.setBold(true);
        p.setFont(font);
        p.setPen(Qt::white);
        p.drawText(QRect(0, 0, side, side), Qt::AlignCenter, character);
        // Painting must finish before the icon takes the pixmap.
        p.end();
        icon.addPixmap(picture);
    }
    return icon;
}

bool setUpProgramLook(const QIcon &icon)
{
    QApplication::setWindowIcon(icon);
    // The programs speak Chinese whatever the desktop's language, so Qt's texts do too.
    auto *translator = new QTranslator(QCoreApplication::instance());
    // On failure the icon set above stays in place.
    if (!translator->load(QStringLiteral("qtbase_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    // Installing does not pass ownership; the application, as parent, deletes the translator.
    QCoreApplication::installTranslator(translator);
    return true;
}
