/*
 * Draws text, lines and fills given in twips onto an off-screen image and copies that image to the
 * screen. The drawing methods obtain the image through canvas(), which first brings it to the
 * box's size, and report the touched area to changed(). Refresh only marks a repaint as pending;
 * the next paintEvent then clears the image, raises Paint so the owner can draw, and copies the
 * result. While Paint is being raised, m_inPaint keeps that drawing from scheduling yet another
 * repaint.
 */
#include "client/query/proplist/picturebox.h"

#include <QPainter>
#include <QPaintEvent>

#include "platform/ui/twips.h"

#include <algorithm>
#include <cmath>

namespace query {

namespace {

// Pixel of a twips coordinate. Rows may lie far outside any canvas; they are pulled in to where the
// painter still computes exactly, which is still far outside.
int pixel(double twipsValue)
{
    constexpr double kLimit = 1000000;
    // Halves round upward on both sides of zero: 22.5 twips give pixel 2 and -22.5 give -1. The
    // clamp comes before the conversion because a double outside the int range has no defined
    // result.
    return int(std::clamp(std::floor(twipsValue / 15.0 + 0.5), -kLimit, kLimit));
}

QStringList textLines(const QString &text)
{
    QString unified = text;
    // The pair must go first; otherwise its two characters would count as two line breaks.
    unified.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    unified.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return unified.split(QLatin1Char('\n'));
}

} // namespace

PictureBox::PictureBox(QWidget *parent)
    : QWidget(parent), m_backColor(palette().color(QPalette::Button)), m_foreColor(palette().color(QPalette::Text))
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PictureBox::setBackColor(const QColor &color)
{
    m_backColor = color;
    Refresh();
}

int PictureBox::ScaleWidth() const
{
    return toTwips(width());
}

int PictureBox::ScaleHeight() const
{
    return toTwips(height());
}

void PictureBox::Cls()
{
    canvas().fill(m_backColor);
    ++m_clearCount;
    changed(rect());
}

void PictureBox::Refresh()
{
    m_paintPending = true;
    update();
}

int PictureBox::TextHeight(const QString &text) const
{
    const QFontMetrics metrics(font());
    const qsizetype lines = textLines(text).size();
    // An empty text still splits into one empty line, so it gets the height of one line.
    return toTwips(metrics.height() + int(lines - 1) * metrics.lineSpacing());
}

void PictureBox::Print(double x, double y, const QString &text)
{
    const QFontMetrics metrics(font());
    QPainter painter(&canvas());
    painter.setFont(font());
    painter.setPen(m_foreColor);
    int top = pixel(y);
    const int left = pixel(x);
    for (const QString &line : textLines(text)) {
        painter.drawText(QPoint(left, top + metrics.ascent()), line);
        top += metrics.lineSpacing();
    }
    changed(QRect(left, pixel(y), width(), top - pixel(y)));
}

void PictureBox::Line(double x1, double y1, double x2, double y2, const QColor &color)
{
    const QPoint from(pixel(x1), pixel(y1));
    QPoint to(pixel(x2), pixel(y2));
    const int dx = to.x() - from.x();
    const int dy = to.y() - from.y();
    if (dx == 0 && dy == 0)
        return;
    // The end point is left out by stepping back one pixel along the longer axis: a line from x 0
    // to 10 ends on pixel 9.
    if (std::abs(dx) >= std::abs(dy))
        to.rx() -= dx > 0 ? 1 : -1;
    else
        to.ry() -= dy > 0 ? 1 : -1;
    QPainter painter(&canvas());
    painter.setPen(QPen(color, 0));
    painter.drawLine(from, to);
    changed(QRect(from, to).normalized().adjusted(0, 0, 1, 1));
}

void PictureBox::Erase(double x1, double y1, double x2, double y2)
{
    const int left = std::min(pixel(x1), pixel(x2));
    const int top = std::min(pixel(y1), pixel(y2));
    const QRect area(left, top, std::max(pixel(x1), pixel(x2)) - left, std::max(pixel(y1), pixel(y2)) - top);
    QPainter painter(&canvas());
    painter.fillRect(area, m_backColor);
    changed(area);
}

void PictureBox::paintEvent(QPaintEvent *event)
{
    if (m_paintPending) {
        // Reset before Paint is raised, so a Refresh made by the handler stays pending for a later
        // repaint.
        m_paintPending = false;
        m_inPaint = true;
        Cls();
        emit Paint();
        m_inPaint = false;
    }
    QPainter painter(this);
    painter.drawImage(event->rect(), canvas(), event->rect());
}

void PictureBox::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    canvas();
    Refresh();
}

void PictureBox::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    Refresh();
}

// The canvas follows the box's size even while the box is hidden and has had no resize event.
QImage &PictureBox::canvas()
{
    const QSize wanted = size().expandedTo(QSize(1, 1));
    // A size change keeps the old drawing at the top left and leaves the clear count alone; newly
    // gained area gets the back colour.
    if (m_canvas.size() != wanted) {
        QImage resized(wanted, QImage::Format_RGB32);
        resized.fill(m_backColor);
        QPainter painter(&resized);
        painter.drawImage(0, 0, m_canvas);
        painter.end();
        m_canvas = std::move(resized);
    }
    return m_canvas;
}

void PictureBox::changed(const QRect &area)
{
    if (!m_inPaint)
        update(area.intersected(rect()));
}

} // namespace query
