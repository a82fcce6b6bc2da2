#pragma once

#include <QBrush>
#include <QFont>
#include <QPalette>
#include <QString>

#include "navbutton/olecolor.h"
#include "navbutton/stdpicture.h"

class QImage;

namespace Navorel {

// Everything a NavorelButton draws from: its own fields, in declaration order, then the two colours that
// its window holds. The values are those of a new control.
struct ButtonState {
    qint32 Style = 0;
    bool DropDown = false;
    OleColor MaskColor = SysColor::ButtonFace;
    StdPicture Picture;
    qint32 PictureAlign = 2;
    QString Caption;
    bool Value = false;
    bool ButtonGroupDefault = false;
    bool ButtonGroupDefault2 = false;
    QString ButtonGroup;
    bool MainPressed = false;
    bool MouseHeld = false;
    bool HasFocus = false;
    bool MouseOver = false;
    bool DropPressed = false;
    qint16 ActivePart = -1; // -1 none, 0 the main part, 1 the drop-down part
    int TextAreaWidth = 0;
    int TextAreaHeight = 0;
    int TextAreaTop = 0;
    int TextAreaLeft = 0;
    OleColor GripColor = SysColor::ButtonFace;
    OleColor ColorLightShadow = SysColor::ButtonShadow;
    OleColor ColorDarkShadow = SysColor::DarkShadow3D;
    OleColor ColorHighlight = SysColor::Highlight3D;
    StdPicture DownPicture;
    StdPicture FlatPicture;
    bool ShowFlatGrey = false;

    OleColor BackColor = SysColor::ButtonFace;
    OleColor ForeColor = SysColor::ButtonText;
};

struct ButtonSurface {
    QPalette palette;
    QFont font;
    bool enabled = true;
    QBrush patternBrush;
};

// The one-pixel checkerboard of button face and 3-D highlight that fills a pressed toggle button.
QBrush makePatternBrush(const QPalette &palette);

// Renders the whole button into canvas (its size is the control's size); writes only the text-area fields.
void drawButton(QImage &canvas, ButtonState &state, const ButtonSurface &surface);

} // namespace Navorel
