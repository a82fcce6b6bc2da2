#include "navbutton/olecolor.h"

#include <QPalette>

namespace Navorel {

namespace {

// The system colours do not change with a window's state: read the active group, grey text apart.
QColor systemColor(int index, const QPalette &p)
{
    switch (index) {
    case 0: // scroll bar
        return p.color(QPalette::Active, QPalette::Button);
    case 1:  // desktop
    case 12: // application work space
        return p.color(QPalette::Active, QPalette::Dark);
    case 2:  // active caption
    case 13: // selection
        return p.color(QPalette::Active, QPalette::Highlight);
    case 3: // inactive caption
        return p.color(QPalette::Inactive, QPalette::Highlight);
    case 4:  // menu
    case 10: // active border
    case 11: // inactive border
        return p.color(QPalette::Active, QPalette::Window);
    case 5: // window
        return p.color(QPalette::Active, QPalette::Base);
    case 6: // window frame
        return p.color(QPalette::Active, QPalette::Shadow);
    case 7: // menu text
        return p.color(QPalette::Active, QPalette::WindowText);
    case 8: // window text
        return p.color(QPalette::Active, QPalette::Text);
    case 9:  // caption text
    case 14: // selected text
        return p.color(QPalette::Active, QPalette::HighlightedText);
    case 15: // button face
        return p.color(QPalette::Active, QPalette::Button);
    case 16: // button shadow
        return p.color(QPalette::Active, QPalette::Dark);
    case 17: // grey text
        return p.color(QPalette::Disabled, QPalette::WindowText);
    case 18: // button text
        return p.color(QPalette::Active, QPalette::ButtonText);
    case 19: // inactive caption text
        return p.color(QPalette::Inactive, QPalette::HighlightedText);
    case 20: // 3-D highlight
        return p.color(QPalette::Active, QPalette::Light);
    case 21: // 3-D dark shadow
        return p.color(QPalette::Active, QPalette::Shadow);
    case 22: // 3-D light
        return p.color(QPalette::Active, QPalette::Midlight);
    case 23: // tool tip text
        return p.color(QPalette::Active, QPalette::ToolTipText);
    case 24: // tool tip background
        return p.color(QPalette::Active, QPalette::ToolTipBase);
    default:
        return QColor(0, 0, 0);
    }
}

} // namespace

QColor translateOleColor(OleColor color, const QPalette &palette)
{
    if ((color & 0xFF000000u) == 0x80000000u)
        return systemColor(static_cast<int>(color & 0xFFFFu), palette).toRgb();
    return QColor(static_cast<int>(color & 0xFFu), static_cast<int>((color >> 8) & 0xFFu),
                  static_cast<int>((color >> 16) & 0xFFu));
}

OleColor oleColorFromRgb(int red, int green, int blue)
{
    return static_cast<OleColor>(red & 0xFF) | (static_cast<OleColor>(green & 0xFF) << 8) |
           (static_cast<OleColor>(blue & 0xFF) << 16);
}

} // namespace Navorel
