/*
 * Paints one pixmap with the text, bold and slanted, across its middle.
 */
#include "platform/ui/mdibackground.h"

#include <QPainter>

QPixmap mdiBackgroundTile(const QString &text, const QColor &paper, const QColor &ink)
{
    QPixmap tile(360, 240);
    tile.fill(paper);
    QPainter p(&tile);
    p.setPen(ink);
    QFont f = p.font();
    f.setPointSize(20);
    f.setBold(true);
    p.setFont(f);
    // Moving the origin first makes the text turn about the tile's centre.
    p.translate(tile.width() / 2, tile.height() / 2);
    p.rotate(-20);
    p.drawText(QRect(-170, -30, 340, 60), Qt::AlignCenter, text);
    return tile;
}
