#pragma once

#include <QPalette>

#include "navbutton/navorel_export.h"
#include "navbutton/olecolor.h"

class QImage;

namespace Navorel {

class StdPicture;

// Draws a picture or part of an image onto a destination image: normally, transparent (every pixel of a
// mask colour left out), disabled (an embossed two-colour relief) or as a one-colour silhouette.
// Every drawing method takes the destination and its rectangle first; a palette of nullptr means the
// object's own palette, through which system colours are translated. The picture methods raise 481
// (NavorelError) for a missing picture or one that is neither bitmap nor icon, PaintGreyScaleStdPic excepted.
// A fully transparent source pixel counts as masked; a partly transparent one is blended.
class NAVOREL_EXPORT PaintEffects {
public:
    PaintEffects();
    explicit PaintEffects(const QPalette &palette);

    void PaintDisabledStdPic(QImage &dst, int x, int y, int width, int height, const StdPicture &picture, int srcX,
                             int srcY, OleColor maskColor, OleColor highlightColor = SysColor::Highlight3D,
                             OleColor shadowColor = SysColor::ButtonShadow, const QPalette *palette = nullptr) const;
    void PaintDisabledDC(QImage &dst, int x, int y, int width, int height, const QImage &src, int srcX, int srcY,
                         OleColor maskColor, OleColor highlightColor = SysColor::Highlight3D,
                         OleColor shadowColor = SysColor::ButtonShadow, const QPalette *palette = nullptr) const;
    void PaintTransparentDC(QImage &dst, int x, int y, int width, int height, const QImage &src, int srcX, int srcY,
                            OleColor maskColor, const QPalette *palette = nullptr) const;
    void PaintTransparentStdPic(QImage &dst, int x, int y, int width, int height, const StdPicture &picture, int srcX,
                                int srcY, OleColor maskColor, const QPalette *palette = nullptr) const;
    void PaintNormalStdPic(QImage &dst, int x, int y, int width, int height, const StdPicture &picture, int srcX,
                           int srcY, const QPalette *palette = nullptr) const;
    void PaintTransCornerDC(QImage &dst, int x, int y, int width, int height, const QImage &src, int srcX,
                            int srcY) const;
    void PaintDisabledCornerDC(QImage &dst, int x, int y, int width, int height, const QImage &src, int srcX,
                               int srcY) const;
    void PaintTransCornerStdPic(QImage &dst, int x, int y, int width, int height, const StdPicture &picture, int srcX,
                                int srcY, const QPalette *palette = nullptr) const;
    void PaintDisabledCornerStdPic(QImage &dst, int x, int y, int width, int height, const StdPicture &picture,
                                   int srcX, int srcY, const QPalette *palette = nullptr) const;
    // Source position and palette are not used.
    void PaintGreyScaleCornerStdPic(QImage &dst, int x, int y, int width, int height, const StdPicture &picture,
                                    int srcX, int srcY, const QPalette *palette = nullptr) const;
    void PaintGreyScaleStdPic(QImage &dst, int x, int y, int width, int height, const StdPicture &picture, int srcX,
                              int srcY, const QPalette *palette = nullptr) const;

    // System-colour codes are not translated here: they split as plain signed numbers.
    static qint32 GetRedAmount(qint32 color);
    static qint32 GetGreenAmount(qint32 color);
    static qint32 GetBlueAmount(qint32 color);
    static qint32 AverageColors(qint32 first, qint32 second);

private:
    QColor translate(OleColor color, const QPalette *palette) const;

    QPalette m_palette;
};

} // namespace Navorel
