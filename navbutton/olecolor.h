#pragma once

#include <QColor>

#include "navbutton/navorel_export.h"

class QPalette;

namespace Navorel {

// An automation colour: 0x00BBGGRR, or a system colour 0x800000xx.
using OleColor = quint32;

namespace SysColor {
constexpr OleColor ButtonFace = 0x8000000F;
constexpr OleColor ButtonShadow = 0x80000010;
constexpr OleColor GrayText = 0x80000011;
constexpr OleColor ButtonText = 0x80000012;
constexpr OleColor Highlight3D = 0x80000014;
constexpr OleColor DarkShadow3D = 0x80000015;
} // namespace SysColor

// System colours come from the palette's matching role; an unknown system colour is black.
NAVOREL_EXPORT QColor translateOleColor(OleColor color, const QPalette &palette);
NAVOREL_EXPORT OleColor oleColorFromRgb(int red, int green, int blue);

} // namespace Navorel
