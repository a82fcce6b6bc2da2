/*
 * Paints one button into an image from its state and surface settings. The main function works in
 * layers: background, focus frame, edges or grips by style, drop-down arrow, then picture and
 * caption. Each layer paints over the earlier ones, so their order matters. A helper class does
 * the line work pixel by pixel, while QPainter is used for the pattern fill and the text. The
 * state is also written to: the text area is computed here and stored back for the caller.
 */
#include "navbutton/buttonpainter.h"

#include <QImage>
#include <QPainter>

#include <cmath>
#include <set>
#include <utility>

#include "navbutton/painteffects.h"

namespace Navorel {

namespace {

// The numbers are compared with the style held in the button state, so inserting or reordering
// entries changes which drawing a stored value selects.
enum Style {
    CoolButton = 0,
    ToolbarButton,
    Seperator,
    SeperatorH,
    ToolbarHandle,
    ToolbarHandleH,
    StandardButton,
    UpDownButton
};
enum Align { PicLeft = 0, PicRight, PicTop, PicBottom };

// In the default rounding mode halves go to the even neighbour: 12.5 gives 12 and 13.5 gives 14.
// Plain rounding would move some centred items by a pixel.
int roundEven(double v)
{
    return static_cast<int>(std::nearbyint(v));
}

// Holds references only, so the canvas, state and surface must outlive it. Changes made to the
// state after construction are seen by later calls.
class Painter {
public:
    Painter(QImage &canvas, const ButtonState &state, const ButtonSurface &surface)
        : m_img(canvas), m_s(state), m_surface(surface)
    {
    }

    QRgb color(OleColor c) const { return translateOleColor(c, m_surface.palette).rgb(); }

    void pixel(int x, int y, QRgb c)
    {
        // Small buttons can give coordinates outside the image, so such points are dropped here
        // and callers need no clipping of their own.
        if (x >= 0 && y >= 0 && x < m_img.width() && y < m_img.height())
            m_img.setPixel(x, y, c);
    }

    // A one-pixel line that leaves out its end point; the button draws only level and upright lines.
    void line(int x1, int y1, int x2, int y2, OleColor c)
    {
        const QRgb rgb = color(c);
        if (y1 == y2) {
            // Going from 0 to 3 paints 0, 1 and 2; going from 3 to 0 paints 3, 2 and 1. Equal ends
            // paint nothing.
            const int step = x2 >= x1 ? 1 : -1;
            for (int x = x1; x != x2; x += step)
                pixel(x, y1, rgb);
        } else if (x1 == x2) {
            const int step = y2 >= y1 ? 1 : -1;
            for (int y = y1; y != y2; y += step)
                pixel(x1, y, rgb);
        }
    }

    void edge(int l, int t, int wd, int ht, bool sunken, bool threeD)
    {
        // The last column and row inside the rectangle. Lines that must reach them end at l + wd
        // or t + ht, because the end point is left out.
        const int r = l + wd - 1;
        const int b = t + ht - 1;
        const OleColor hi = m_s.ColorHighlight;
        const OleColor lo = m_s.ColorLightShadow;
        const OleColor dk = m_s.ColorDarkShadow;
        // The flat edge is one pixel wide, and sunken just swaps the two colours. The right and
        // bottom lines own the top right and bottom left corners.
        if (!threeD) {
            line(l, t, r, t, sunken ? lo : hi);
            line(l, t, l, b, sunken ? lo : hi);
            line(r, t, r, t + ht, sunken ? hi : lo);
            line(l, b, l + wd, b, sunken ? hi : lo);
        } else if (!sunken) {
            // Raised: light on the top and left, the darkest shade on the outer right and bottom,
            // and the lighter shadow one pixel inside it.
            line(l, t, r, t, hi);
            line(l, t, l, b, hi);
            line(r - 1, t + 1, r - 1, b, lo);
            line(l + 1, b - 1, r, b - 1, lo);
            line(r, t, r, t + ht, dk);
            line(l, b, l + wd, b, dk);
        } else {
            // Sunken: both shadow shades move to the top and left, darkest outside, and the right
            // and bottom get a single light line.
            line(l, t, r, t, dk);
            line(l, t, l, b, dk);
            line(l + 1, t + 1, r - 1, t + 1, lo);
            line(l + 1, t + 1, l + 1, b - 1, lo);
            line(r, t, r, t + ht, hi);
            line(l, b, l + wd, b, hi);
        }
    }

    void verticalSeparator(int x, int length)
    {
        // A dark column beside a light one reads as an engraved groove.
        line(x, 0, x, length, m_s.ColorLightShadow);
        line(x + 1, 0, x + 1, length, m_s.ColorHighlight);
    }

    void horizontalSeparator(int y, int length)
    {
        line(0, y, length, y, m_s.ColorLightShadow);
        line(0, y + 1, length, y + 1, m_s.ColorHighlight);
    }

    void verticalGrip(int a, int length)
    {
        // The passes overwrite one another to form a raised bar three pixels wide: light along the
        // top and left, shadow along the right and bottom, and the grip colour in the middle.
        // Changing their order changes the result.
        for (int i = 0; i < 3; ++i)
            line(a + i, 0, a + i, length, m_s.ColorHighlight);
        for (int i = 0; i < 3; ++i)
            line(a + i, 1, a + i, length, m_s.ColorLightShadow);
        line(a, 0, a, length - 1, m_s.ColorHighlight);
        line(a + 1, 1, a + 1, length - 1, m_s.GripColor);
    }

    void horizontalGrip(int a, int length)
    {
        // The same bar turned on its side, with the same dependence on the order of the passes.
        for (int i = 0; i < 3; ++i)
            line(0, a + i, length, a + i, m_s.ColorHighlight);
        for (int i = 0; i < 3; ++i)
            line(1, a + i, length, a + i, m_s.ColorLightShadow);
        line(0, a, length - 1, a, m_s.ColorHighlight);
        line(1, a + 1, length - 1, a + 1, m_s.GripColor);
    }

    void fillPattern(int l, int t, int wd, int ht)
    {
        // This painter ends when the method returns, before the edge is set pixel by pixel on the
        // same image.
        QPainter p(&m_img);
        p.fillRect(QRect(l, t, wd, ht), m_surface.patternBrush);
    }

    void frame(int l, int t, int r, int b, OleColor c)
    {
        // Here r and b are the last pixels inside, not one past them. Each line leaves out its
        // end, which is where the next one starts, so the outline closes without gaps.
        line(l, t, r, t, c);
        line(r, t, r, b, c);
        line(r, b, l, b, c);
        line(l, b, l, t, c);
    }

    // The platform's dotted focus rectangle: every other pixel of the outline inverted.
    void focusRect(const QRect &r)
    {
        if (r.width() <= 0 || r.height() <= 0)
            return;
        // A set keeps each point once. Corners, or both sides of a rectangle one pixel thick,
        // would otherwise be inverted twice and return to their old colour.
        std::set<std::pair<int, int>> dots;
        for (int x = r.left(); x <= r.right(); ++x) {
            dots.insert({x, r.top()});
            dots.insert({x, r.bottom()});
        }
        for (int y = r.top(); y <= r.bottom(); ++y) {
            dots.insert({r.left(), y});
            dots.insert({r.right(), y});
        }
        for (const auto &[x, y] : dots) {
            // Dots are counted from the top left corner, which is itself inverted. The XOR flips
            // red, green and blue and leaves alpha alone.
            if (((x - r.left()) + (y - r.top())) % 2 == 0 && x >= 0 && y >= 0 && x < m_img.width() &&
                y < m_img.height())
                m_img.setPixel(x, y, m_img.pixel(x, y) ^ RGB_MASK);
        }
    }

private:
    QImage &m_img;
    const ButtonState &m_s;
    const ButtonSurface &m_surface;
};

// Only the cool button swaps pictures: one while held under the mouse, another while the mouse is
// away. Other styles, or an empty special picture, fall back to the normal one. The result refers
// into the state, so it is valid only as long as the state is.
const StdPicture &choosePicture(const ButtonState &s)
{
    if (!s.DownPicture.isNull() && s.MouseOver && s.MouseHeld && s.Style == CoolButton)
        return s.DownPicture;
    if (!s.FlatPicture.isNull() && !s.MouseOver && s.Style == CoolButton)
        return s.FlatPicture;
    return s.Picture;
}

} // namespace

QBrush makePatternBrush(const QPalette &palette)
{
    // A checkerboard of single pixels; the even tile size lets the pattern continue unbroken where
    // tiles meet. The colours are fixed when the brush is made, so a palette change needs a new
    // brush.
    QImage tile(8, 8, QImage::Format_RGB32);
    const QRgb face = translateOleColor(SysColor::ButtonFace, palette).rgb();
    const QRgb light = translateOleColor(SysColor::Highlight3D, palette).rgb();
    for (int y = 0; y < tile.height(); ++y)
        for (int x = 0; x < tile.width(); ++x)
            tile.setPixel(x, y, (x + y) % 2 == 0 ? face : light);
    return QBrush(tile);
}

void drawButton(QImage &canvas, ButtonState &s, const ButtonSurface &surface)
{
    Painter p(canvas, s, surface);
    const int W = canvas.width();
    const int H = canvas.height();

    canvas.fill(p.color(s.BackColor));
    // A drop-down part takes the rightmost 10 pixels. With a width of 100 the main part is 90
    // wide, and its text area starts at 3 and is 84 wide.
    const int w = s.DropDown ? W - 10 : W;
    const int h = H;
    s.TextAreaLeft = 3;
    s.TextAreaTop = 3;
    s.TextAreaWidth = w - 6;
    s.TextAreaHeight = h - 8;
    const int L = s.TextAreaLeft;
    const int T = s.TextAreaTop;
    const int TW = s.TextAreaWidth;
    const int TH = s.TextAreaHeight;
    // A focused standard button has a dark frame around the whole canvas, so its edges move in by
    // one pixel to leave that frame visible.
    const int f = s.Style == StandardButton && s.HasFocus ? 1 : 0;
    // An active part keeps the button looking raised or pressed even when the mouse is not over
    // it.
    const bool hot = s.MouseOver || s.ActivePart != -1;

    if (s.Style == StandardButton && s.HasFocus)
        p.frame(0, 0, W - 1, H - 1, SysColor::DarkShadow3D);

    // Offset in pixels for picture and caption, which makes the content follow a pressed face down
    // and to the right.
    int shift = 0;
    switch (s.Style) {
    case CoolButton:
        if (hot) {
            p.edge(f, f, w - 2 * f, h - 2 * f, s.MainPressed, false);
            shift = s.MainPressed ? 1 : 0;
        }
        break;
    case ToolbarButton:
    case StandardButton:
        p.edge(f, f, w - 2 * f, h - 2 * f, s.MainPressed, s.Style == StandardButton);
        shift = s.MainPressed ? 1 : 0;
        break;
    case UpDownButton:
        // A set button always has a sunken edge and its content does not shift; the pattern is
        // added only under the mouse and stays inside the one-pixel edge.
        if (s.Value) {
            if (s.MouseOver)
                p.fillPattern(1, 1, W - 2, H - 2);
            p.edge(f, f, w - 2 * f, h - 2 * f, true, false);
        } else if (hot) {
            p.edge(f, f, w - 2 * f, h - 2 * f, s.MainPressed, false);
            shift = s.MainPressed ? 1 : 0;
        }
        break;
    case Seperator:
        // The pair of lines straddles the middle: a width of 8 uses columns 3 and 4.
        p.verticalSeparator(W / 2 - 1, H);
        break;
    case SeperatorH:
        p.horizontalSeparator(H / 2 - 1, W);
        break;
    case ToolbarHandle:
        // Two bars of three pixels with one free column between them: a width of 10 uses columns 1
        // to 3 and 5 to 7.
        p.verticalGrip(W / 2 - 4, H);
        p.verticalGrip(W / 2, H);
        break;
    case ToolbarHandleH:
        p.horizontalGrip(H / 2 - 4, W);
        p.horizontalGrip(H / 2, W);
        break;
    default:
        break;
    }

    if (s.DropDown && (s.Style == CoolButton || s.Style == ToolbarButton || s.Style == StandardButton)) {
        if (s.Style != CoolButton || hot) {
            // The width shrinks by f so that the right side ends just inside the focus frame: w +
            // 10 - f is W - f.
            p.edge(w, f, 10 - f, h - 2 * f, s.DropPressed, s.Style != CoolButton);
            // Pressing the drop-down part must not move the content of the main part.
            if (s.DropPressed)
                shift = 0;
        }
        const int y0 = roundEven(H / 2.0);
        // The arrow is three rows of 5, 3 and 1 pixels. With w at 90 and no focus, x0 is 91, the
        // top row covers 92 to 96 and the tip is at 94.
        const int x0 = w + 1 - f;
        const QRgb black = qRgb(0, 0, 0);
        for (int x = x0 + 1; x <= x0 + 5; ++x)
            p.pixel(x, y0, black);
        for (int x = x0 + 2; x <= x0 + 4; ++x)
            p.pixel(x, y0 + 1, black);
        p.pixel(x0 + 3, y0 + 2, black);
    }

    const StdPicture &picture = choosePicture(s);
    const bool hasPicture = !picture.isNull();
    const bool hasCaption = !s.Caption.isEmpty();
    const int pw = picture.size().width();
    const int ph = picture.size().height();
    QPoint picturePos;
    QRect captionRect; // left, top, right, bottom as the platform's rectangles: right and bottom outside
    // QRect counts both corners as inside, hence the minus one: left 3 and right 87 give a width
    // of 84.
    const auto rect = [](int l, int t, int r, int b) { return QRect(QPoint(l, t), QPoint(r - 1, b - 1)); };
    // With T at 3, TH at 22 and a picture 16 high, this is 11 + 3 - 8 + 1 = 7.
    const int middleY = roundEven(TH / 2.0 + T - ph / 2.0 + 1);
    const int middleX = roundEven(TW / 2.0 + L - pw / 2.0 + 1);
    if (hasCaption && !hasPicture) {
        captionRect = rect(L, T, L + TW, T + TH);
    } else if (hasPicture && !hasCaption) {
        picturePos = QPoint(roundEven(TW / 2.0 + L - pw / 2.0), middleY);
        // There is no text to place here, but the focus rectangle below is derived from this area.
        captionRect = rect(L, T, L + TW, T + TH);
    } else if (hasPicture && hasCaption) {
        switch (s.PictureAlign) {
        case PicLeft:
            picturePos = QPoint(L, middleY);
            captionRect = rect(L + pw, T, L + TW, T + TH);
            break;
        case PicRight:
            picturePos = QPoint(L + TW - pw, middleY);
            captionRect = rect(L, T, L + TW - pw, T + TH);
            break;
        case PicTop:
            picturePos = QPoint(middleX, T);
            // The caption starts below the picture, which ends at T + ph, with a further gap of T.
            captionRect = rect(L, 2 * T + ph, L + TW, T + TH);
            break;
        case PicBottom:
            picturePos = QPoint(middleX, T + TH - ph);
            captionRect = rect(L, T, L + TW, T + TH - ph);
            break;
        default:
            // The caption rectangle stays invalid for an unknown alignment, so neither the caption
            // nor the focus rectangle is drawn.
            picturePos = QPoint(0, 0);
            break;
        }
    }

    if (s.Style == StandardButton) {
        if (s.HasFocus) {
            if (captionRect.isValid())
                p.focusRect(QRect(QPoint(captionRect.left() + 1, captionRect.top()),
                                  QPoint(captionRect.right() - 1, captionRect.bottom() + 1)));
        } else {
            // A two-pixel pen on the rectangle (L - 1, T - 1) to (L + TW, T + TH), drawn inward.
            for (int i = 0; i < 2; ++i)
                p.frame(L - 1 + i, T - 1 + i, L + TW - i, T + TH - i, SysColor::ButtonFace);
        }
    }

    // Separators and handles are finished at this point; their text area has still been stored in
    // the state.
    const bool drawsContent =
        s.Style == CoolButton || s.Style == ToolbarButton || s.Style == StandardButton || s.Style == UpDownButton;
    if (!drawsContent)
        return;

    // Only bitmaps and icons are drawn: any other kind of picture is skipped rather than failing the paint.
    if (hasPicture && (picture.type() == StdPicture::Bitmap || picture.type() == StdPicture::Icon)) {
        const PaintEffects effects(surface.palette);
        const int x = picturePos.x() + shift;
        const int y = picturePos.y() + shift;
        // Disabled wins over every other look. The grey version is for an enabled cool button
        // without the mouse when grey is asked for; this tests the mouse alone, so an active part
        // can raise the edge while the picture stays grey.
        if (!surface.enabled)
            effects.PaintDisabledStdPic(canvas, x, y, pw, ph, picture, 0, 0, s.MaskColor, SysColor::Highlight3D,
                                        SysColor::ButtonShadow);
        else if (s.Style != CoolButton || s.MouseOver || !s.ShowFlatGrey)
            effects.PaintTransparentStdPic(canvas, x, y, pw, ph, picture, 0, 0, s.MaskColor);
        else
            effects.PaintGreyScaleCornerStdPic(canvas, x, y, pw, ph, picture, 0, 0);
    }

    // A picture wider than the text area can leave no room beside it; the rectangle is then
    // invalid and the caption is skipped.
    if (hasCaption && captionRect.isValid()) {
        QPainter text(&canvas);
        QFont font = surface.font;
        // Plain pixels in the caption's own colour, as the platform's text drawing gives them.
        font.setStyleStrategy(QFont::NoAntialias);
        text.setFont(font);
        text.setPen(QColor(p.color(surface.enabled ? s.ForeColor : SysColor::GrayText)));
        // The clip moves along with the text, so a pressed caption is not cut on one side, and
        // text that is too long is cut at the rectangle instead of running over the edge or arrow.
        const QRect target = captionRect.translated(shift, shift);
        text.setClipRect(target);
        text.drawText(target, Qt::AlignCenter | Qt::TextSingleLine | Qt::TextShowMnemonic, s.Caption);
    }
}

} // namespace Navorel
