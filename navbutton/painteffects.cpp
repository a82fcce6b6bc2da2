/*
 * Draws pictures into a QImage, pixel by pixel where a mask, relief or silhouette is needed and
 * with QPainter for plain copies and stretched icons. The picture methods turn a bitmap into an
 * image, or for the masked forms an icon into an image on a mask-coloured ground, and pass it to
 * PaintTransparentDC or PaintDisabledDC, which do the real work. The corner methods use the
 * source's top left pixel as the mask colour. The only state kept between calls is the object's
 * palette, used whenever the caller passes none.
 */
#include "navbutton/painteffects.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include "navbutton/navorelerror.h"
#include "navbutton/stdpicture.h"

namespace Navorel {

namespace {

constexpr OleColor kLightGrey = 0xC0C0C0;

// ARGB32 holds colours not multiplied by alpha, so they can be compared exactly with a mask
// colour. The copy starts at 0,0, which lets callers index it by the offset within the destination
// rectangle.
QImage argbRegion(const QImage &src, int srcX, int srcY, int width, int height)
{
    // Pixels outside the source come out fully transparent and so leave the destination alone.
    return src.convertToFormat(QImage::Format_ARGB32).copy(srcX, srcY, width, height);
}

// Mixes by the alpha of the upper pixel alone and returns an opaque colour; adding 127 rounds the
// division. Black with alpha 128 over white gives (0 * 128 + 255 * 127 + 127) / 255 = 127 in each
// channel.
QRgb blend(QRgb over, QRgb under)
{
    const int a = qAlpha(over);
    const auto mix = [a](int o, int u) { return (o * a + u * (255 - a) + 127) / 255; };
    return qRgb(mix(qRed(over), qRed(under)), mix(qGreen(over), qGreen(under)), mix(qBlue(over), qBlue(under)));
}

bool inside(const QImage &img, int x, int y)
{
    return x >= 0 && y >= 0 && x < img.width() && y < img.height();
}

// An icon drawn stretched over a width x height ground of the mask colour.
QImage iconOnMask(const StdPicture &picture, int width, int height, const QColor &mask)
{
    // Negative sizes become 0. The opaque ground matters: wherever the icon leaves it uncovered,
    // the pixel equals the mask colour and the masked drawing skips it.
    QImage img(qMax(width, 0), qMax(height, 0), QImage::Format_ARGB32);
    img.fill(mask);
    QPainter p(&img);
    p.drawPixmap(QRect(0, 0, width, height), picture.icon().pixmap(QSize(width, height)));
    return img;
}

void requireDrawable(const StdPicture &picture)
{
    if (picture.type() != StdPicture::Bitmap && picture.type() != StdPicture::Icon)
        throw NavorelError(481);
}

// Reads pixel 0,0 of the whole image, not of the part being drawn. The result has a zero top byte,
// so translateOleColor takes it as a plain colour and the palette has no effect on it.
OleColor cornerColor(const QImage &src)
{
    if (src.isNull())
        return kLightGrey;
    const QRgb c = src.pixel(0, 0);
    return oleColorFromRgb(qRed(c), qGreen(c), qBlue(c));
}

void drawStretched(QImage &dst, int x, int y, int width, int height, const QPixmap &pixmap)
{
    QPainter p(&dst);
    p.drawPixmap(QRect(x, y, width, height), pixmap);
}

// The RGB function's rule: above 255 counts as 255, below 0 is an invalid argument.
qint32 rgbValue(qint32 red, qint32 green, qint32 blue)
{
    // Checked before the clamping, since qMin limits only the upper end and oleColorFromRgb would
    // cut a negative value down to its low byte.
    if (red < 0 || green < 0 || blue < 0)
        throw NavorelError(5);
    return static_cast<qint32>(oleColorFromRgb(qMin(red, 255), qMin(green, 255), qMin(blue, 255)));
}

} // namespace

// The application palette is copied here, so later changes to it do not reach this object.
PaintEffects::PaintEffects() : m_palette(QGuiApplication::palette()) {}

PaintEffects::PaintEffects(const QPalette &palette) : m_palette(palette) {}

QColor PaintEffects::translate(OleColor color, const QPalette *palette) const
{
    return translateOleColor(color, palette ? *palette : m_palette);
}

void PaintEffects::PaintTransparentDC(QImage &dst, int x, int y, int width, int height, const QImage &src, int srcX,
                                      int srcY, OleColor maskColor, const QPalette *palette) const
{
    // The alpha bits are dropped from the key as from each source pixel below, so only red, green
    // and blue decide whether a pixel is masked.
    const QRgb key = translate(maskColor, palette).rgb() & RGB_MASK;
    const QImage source = argbRegion(src, srcX, srcY, width, height);
    for (int j = 0; j < height; ++j) {
        for (int i = 0; i < width; ++i) {
            // The rectangle may reach past the destination on any side; those pixels are skipped,
            // as pixel and setPixel need valid coordinates.
            if (!inside(dst, x + i, y + j))
                continue;
            const QRgb s = source.pixel(i, j);
            // The mask test uses the source's own colour before blending, so a partly transparent
            // pixel of the mask colour is left out too.
            if (qAlpha(s) == 0 || (s & RGB_MASK) == key)
                continue;
            dst.setPixel(x + i, y + j, qAlpha(s) == 255 ? s : blend(s, dst.pixel(x + i, y + j)));
        }
    }
}

// Works in two passes: the first marks the dark source pixels, the second draws that shape twice,
// in highlight and in shadow. Light and masked pixels leave the destination as it is, and no
// source colour is carried over.
void PaintEffects::PaintDisabledDC(QImage &dst, int x, int y, int width, int height, const QImage &src, int srcX,
                                   int srcY, OleColor maskColor, OleColor highlightColor, OleColor shadowColor,
                                   const QPalette *palette) const
{
    const QRgb shadow = translate(shadowColor, palette).rgb();
    const QRgb highlight = translate(highlightColor, palette).rgb();
    const QRgb key = translate(maskColor, palette).rgb() & RGB_MASK;
    const QImage source = argbRegion(src, srcX, srcY, width, height);

    // Dark pixels of the source over a white ground, the mask colour counting as white.
    std::vector<bool> dark(static_cast<size_t>(qMax(width, 0)) * static_cast<size_t>(qMax(height, 0)));
    for (int j = 0; j < height; ++j) {
        for (int i = 0; i < width; ++i) {
            const QRgb s = source.pixel(i, j);
            if (qAlpha(s) == 0 || (s & RGB_MASK) == key)
                continue;
            // Blending over white makes faint pixels count as light. The weighted grey splits at
            // 128: pure red gives 87 and is dark, pure yellow gives 215 and is light.
            const QRgb onWhite = blend(s, qRgb(255, 255, 255));
            dark[static_cast<size_t>(j) * width + i] = qGray(onWhite) < 128;
        }
    }
    const auto put = [&](int i, int j, QRgb color) {
        // The highlight's shift by one would leave the rectangle at the last column and row, so
        // the offsets are checked against its size as well as against the destination.
        if (i < width && j < height && inside(dst, x + i, y + j))
            dst.setPixel(x + i, y + j, color);
    };
    // Highlight one pixel right and down first, then the shadow in place over it.
    for (int j = 0; j < height; ++j)
        for (int i = 0; i < width; ++i)
            if (dark[static_cast<size_t>(j) * width + i])
                put(i + 1, j + 1, highlight);
    // This pass has to come second. With dark pixels at 2,2 and 3,3 the first one's highlight
    // falls on 3,3 and is covered by shadow here, so highlight remains only along the lower right
    // edges of the shape.
    for (int j = 0; j < height; ++j)
        for (int i = 0; i < width; ++i)
            if (dark[static_cast<size_t>(j) * width + i])
                put(i, j, shadow);
}

void PaintEffects::PaintTransparentStdPic(QImage &dst, int x, int y, int width, int height, const StdPicture &picture,
                                          int srcX, int srcY, OleColor maskColor, const QPalette *palette) const
{
    requireDrawable(picture);
    if (picture.type() == StdPicture::Bitmap) {
        PaintTransparentDC(dst, x, y, width, height, picture.bitmap().toImage(), srcX, srcY, maskColor, palette);
        return;
    }
    // The icon is already scaled to the target size, so srcX and srcY apply to bitmaps only and
    // 0,0 is passed on. The ground must be translated with the same palette as the mask, or it
    // would not match and would be drawn.
    const QImage icon = iconOnMask(picture, width, height, translate(maskColor, palette));
    PaintTransparentDC(dst, x, y, width, height, icon, 0, 0, maskColor, palette);
}

void PaintEffects::PaintDisabledStdPic(QImage &dst, int x, int y, int width, int height, const StdPicture &picture,
                                       int srcX, int srcY, OleColor maskColor, OleColor highlightColor,
                                       OleColor shadowColor, const QPalette *palette) const
{
    requireDrawable(picture);
    if (picture.type() == StdPicture::Bitmap) {
        PaintDisabledDC(dst, x, y, width, height, picture.bitmap().toImage(), srcX, srcY, maskColor, highlightColor,
                        shadowColor, palette);
        return;
    }
    const QImage icon = iconOnMask(picture, width, height, translate(maskColor, palette));
    PaintDisabledDC(dst, x, y, width, height, icon, 0, 0, maskColor, highlightColor, shadowColor, palette);
}

void PaintEffects::PaintNormalStdPic(QImage &dst, int x, int y, int width, int height, const StdPicture &picture,
                                     int srcX, int srcY, const QPalette *) const
{
    requireDrawable(picture);
    // An icon is stretched to the rectangle, while a bitmap part is copied at its own size from
    // srcX, srcY. No mask colour applies to either.
    if (picture.type() == StdPicture::Icon) {
        drawStretched(dst, x, y, width, height, picture.icon().pixmap(QSize(width, height)));
        return;
    }
    QPainter p(&dst);
    p.drawPixmap(QPoint(x, y), picture.bitmap(), QRect(srcX, srcY, width, height));
}

void PaintEffects::PaintTransCornerDC(QImage &dst, int x, int y, int width, int height, const QImage &src, int srcX,
                                      int srcY) const
{
    PaintTransparentDC(dst, x, y, width, height, src, srcX, srcY, cornerColor(src));
}

void PaintEffects::PaintDisabledCornerDC(QImage &dst, int x, int y, int width, int height, const QImage &src, int srcX,
                                         int srcY) const
{
    // No palette is passed, so the two relief colours come from the object's own palette.
    PaintDisabledDC(dst, x, y, width, height, src, srcX, srcY, cornerColor(src), SysColor::Highlight3D,
                    SysColor::ButtonShadow);
}

void PaintEffects::PaintTransCornerStdPic(QImage &dst, int x, int y, int width, int height, const StdPicture &picture,
                                          int srcX, int srcY, const QPalette *palette) const
{
    requireDrawable(picture);
    // An icon carries its own transparency, so it needs no corner colour and is drawn directly.
    if (picture.type() == StdPicture::Icon) {
        drawStretched(dst, x, y, width, height, picture.icon().pixmap(QSize(width, height)));
        return;
    }
    const QImage src = picture.bitmap().toImage();
    PaintTransparentDC(dst, x, y, width, height, src, srcX, srcY, cornerColor(src), palette);
}

void PaintEffects::PaintDisabledCornerStdPic(QImage &dst, int x, int y, int width, int height,
                                             const StdPicture &picture, int srcX, int srcY,
                                             const QPalette *palette) const
{
    requireDrawable(picture);
    // Only bitmaps get the relief; an icon is drawn in its own colours.
    if (picture.type() == StdPicture::Icon) {
        drawStretched(dst, x, y, width, height, picture.icon().pixmap(QSize(width, height)));
        return;
    }
    const QImage src = picture.bitmap().toImage();
    PaintDisabledDC(dst, x, y, width, height, src, srcX, srcY, cornerColor(src), SysColor::Highlight3D,
                    SysColor::ButtonShadow, palette);
}

// Fills the shape of the picture, stretched to the rectangle, with a single opaque colour. For a
// bitmap the shape is what differs from the top left pixel, for an icon what is not fully
// transparent.
void PaintEffects::PaintGreyScaleCornerStdPic(QImage &dst, int x, int y, int width, int height,
                                              const StdPicture &picture, int, int, const QPalette *) const
{
    // Runs before the size check, so an unsuitable picture raises 481 even for an empty rectangle.
    requireDrawable(picture);
    if (width <= 0 || height <= 0)
        return;
    QImage shape;
    bool useCorner = false;
    QRgb background = 0;
    if (picture.type() == StdPicture::Bitmap) {
        const QImage src = picture.bitmap().toImage().convertToFormat(QImage::Format_ARGB32);
        background = src.isNull() ? 0 : src.pixel(0, 0) & RGB_MASK;
        useCorner = !src.isNull();
        // Fast scaling repeats or drops pixels without mixing them. Smooth scaling would create
        // in-between colours at the edges that no longer equal the background and would be filled
        // as part of the shape.
        shape = src.scaled(width, height, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    } else {
        shape = QImage(width, height, QImage::Format_ARGB32);
        shape.fill(Qt::transparent);
        // The painter ends with this block, before the pixels of shape are read below.
        QPainter p(&shape);
        p.drawPixmap(QRect(0, 0, width, height), picture.icon().pixmap(QSize(width, height)));
    }
    // Every pixel that is not the image's background takes the button-shadow colour.
    const QRgb silhouette = translate(SysColor::ButtonShadow, nullptr).rgb();
    for (int j = 0; j < height; ++j) {
        for (int i = 0; i < width; ++i) {
            const QRgb s = shape.pixel(i, j);
            if (qAlpha(s) == 0 || (useCorner && (s & RGB_MASK) == background))
                continue;
            if (inside(dst, x + i, y + j))
                dst.setPixel(x + i, y + j, silhouette);
        }
    }
}

void PaintEffects::PaintGreyScaleStdPic(QImage &dst, int x, int y, int width, int height, const StdPicture &picture,
                                        int srcX, int srcY, const QPalette *) const
{
    if (picture.type() == StdPicture::Icon) {
        drawStretched(dst, x, y, width, height, picture.icon().pixmap(QSize(width, height)));
        return;
    }
    // A picture of another type draws nothing here, where the other picture methods raise an
    // error.
    if (picture.type() != StdPicture::Bitmap)
        return;
    const QImage source = argbRegion(picture.bitmap().toImage(), srcX, srcY, width, height);
    for (int j = 0; j < height; ++j) {
        for (int i = 0; i < width; ++i) {
            const QRgb s = source.pixel(i, j);
            if (qAlpha(s) == 0 || !inside(dst, x + i, y + j))
                continue;
            // Combines source and destination bit by bit, with the source's alpha bits set to keep
            // the destination's alpha. White leaves the destination unchanged and black turns it
            // black; green 0x00FF00 over 0xC0C0C0 gives 0x00C000.
            dst.setPixel(x + i, y + j, dst.pixel(x + i, y + j) & (s | ~RGB_MASK));
        }
    }
}

// The three splitters expect red in the lowest byte: 0x102030 gives red 48, green 32 and blue 16.
// The remainder of a negative number is negative or zero, so a system-colour code can yield
// negative amounts.
qint32 PaintEffects::GetRedAmount(qint32 color)
{
    return color % 256;
}

qint32 PaintEffects::GetGreenAmount(qint32 color)
{
    return (color / 256) % 256;
}

qint32 PaintEffects::GetBlueAmount(qint32 color)
{
    return (color / 65536) % 256;
}

// Averages each channel apart, rounding towards zero: 0x0000FF and 0xFF0000 give 0x7F007F. A
// negative channel average, possible with system-colour codes, raises error 5 in rgbValue.
qint32 PaintEffects::AverageColors(qint32 first, qint32 second)
{
    return rgbValue((GetRedAmount(first) + GetRedAmount(second)) / 2,
                    (GetGreenAmount(first) + GetGreenAmount(second)) / 2,
                    (GetBlueAmount(first) + GetBlueAmount(second)) / 2);
}

} // namespace Navorel
