/*
 * Implements a push-button widget that is drawn into an off-screen image before it reaches the
 * screen. Setters and input handlers change one shared ButtonState; Redraw then has drawButton
 * fill the image and schedules the paintEvent that copies it out. A mouse press picks the active
 * part and its release may turn that into Click or DropDownClick, while a timer that lives only
 * during a hover notices the cursor leaving. Buttons of one form that share a ButtonGroup name
 * release one another through setValue and runGroupRule. A signal handler may delete the button,
 * so code that goes on after an emit checks a QPointer first.
 */
#include "navbutton/navorelbutton.h"

#include <QApplication>
#include <QCursor>
#include <QImage>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

#include "navbutton/aboutbox.h"
#include "navbutton/buttonpainter.h"
#include "navbutton/objtimer.h"
#include "navbutton/propertybag.h"

namespace Navorel {

namespace {

constexpr OleColor kBagMaskColor = 0xC0C0C0; // the bag's default, unlike a new control's button face
constexpr int kHoverInterval = 50;

// A range test, so it depends on the separator and handle styles having consecutive enum values,
// with Seperator lowest and ToolbarHandleH highest. Buttons of these styles emit no Click, whether
// from mouse, space bar or access key.
bool isLineStyle(qint32 style)
{
    return style >= NavorelButton::Seperator && style <= NavorelButton::ToolbarHandleH;
}

// Packs buttons into a bit mask, so left and right together give 1 + 2 = 3. Buttons other than
// these three add nothing, and no button gives 0.
qint16 buttonCode(Qt::MouseButtons buttons)
{
    qint16 code = 0;
    if (buttons & Qt::LeftButton)
        code |= 1;
    if (buttons & Qt::RightButton)
        code |= 2;
    if (buttons & Qt::MiddleButton)
        code |= 4;
    return code;
}

// Packs modifiers the same way: Shift and Ctrl together give 1 + 2 = 3, and all three give 7.
qint16 shiftCode(Qt::KeyboardModifiers modifiers)
{
    qint16 code = 0;
    if (modifiers & Qt::ShiftModifier)
        code |= 1;
    if (modifiers & Qt::ControlModifier)
        code |= 2;
    if (modifiers & Qt::AltModifier)
        code |= 4;
    return code;
}

// The key codes the events report are the platform's virtual-key codes.
qint16 keyCode(const QKeyEvent *e)
{
    const int key = e->key();
    // For digits, letters and space, Qt's key values are the ASCII codes, which are also the
    // virtual-key codes: Key_A is 65 in both.
    if ((key >= Qt::Key_0 && key <= Qt::Key_9) || (key >= Qt::Key_A && key <= Qt::Key_Z) || key == Qt::Key_Space)
        return static_cast<qint16>(key);
    // Function keys are consecutive in both numberings, so an offset is enough: F5 gives 112 + 4 =
    // 116.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return static_cast<qint16>(112 + key - Qt::Key_F1);
    switch (key) {
    case Qt::Key_Backspace:
        return 8;
    case Qt::Key_Tab:
    // Qt reports Shift+Tab as Backtab; both give 9, and the shift code tells them apart.
    case Qt::Key_Backtab:
        return 9;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return 13;
    case Qt::Key_Shift:
        return 16;
    case Qt::Key_Control:
        return 17;
    case Qt::Key_Alt:
        return 18;
    case Qt::Key_Pause:
        return 19;
    case Qt::Key_CapsLock:
        return 20;
    case Qt::Key_Escape:
        return 27;
    case Qt::Key_PageUp:
        return 33;
    case Qt::Key_PageDown:
        return 34;
    case Qt::Key_End:
        return 35;
    case Qt::Key_Home:
        return 36;
    case Qt::Key_Left:
        return 37;
    case Qt::Key_Up:
        return 38;
    case Qt::Key_Right:
        return 39;
    case Qt::Key_Down:
        return 40;
    case Qt::Key_Print:
        return 44;
    case Qt::Key_Insert:
        return 45;
    case Qt::Key_Delete:
        return 46;
    case Qt::Key_Menu:
        return 93;
    case Qt::Key_NumLock:
        return 144;
    case Qt::Key_ScrollLock:
        return 145;
    // A key outside the table, such as punctuation, is reported as 0; KeyDown and KeyUp are still
    // emitted for it.
    default:
        return 0;
    }
}

// Unwraps a picture from a variant by exact type, with no conversion attempted. An invalid variant
// or one of another type gives an empty picture instead of an error.
StdPicture pictureFrom(const QVariant &v)
{
    if (v.metaType() == QMetaType::fromType<StdPicture>())
        return v.value<StdPicture>();
    if (v.metaType() == QMetaType::fromType<QPixmap>())
        return StdPicture(v.value<QPixmap>());
    if (v.metaType() == QMetaType::fromType<QImage>())
        return StdPicture(QPixmap::fromImage(v.value<QImage>()));
    if (v.metaType() == QMetaType::fromType<QIcon>())
        return StdPicture(v.value<QIcon>());
    return StdPicture();
}

// Reads through 64 bits, so a colour stored as a negative 32-bit number and one stored as a
// positive number are both accepted. A variant that can't be converted to a number gives 0.
OleColor colorFrom(const QVariant &v)
{
    return static_cast<OleColor>(v.toLongLong());
}

// Stores colours as signed 32-bit numbers, so a value and its default go to the bag as the same
// variant type.
QVariant colorValue(OleColor c)
{
    return static_cast<qint32>(c);
}

} // namespace

struct NavorelButton::Private {
    ButtonState state;
    // Holds the last rendering at the widget's size; render replaces it only when that size
    // changes.
    QImage canvas;
    QBrush patternBrush;
    // Exists only while the cursor is over the button: hoverEnter creates it and hoverExit
    // destroys it.
    std::unique_ptr<objTimer> exitTimer;
    // One lower-case character taken from the caption, or empty.
    QString accessKey;
    // Id of the grabbed shortcut; 0 means that none is held.
    int shortcutId = 0;
    // The last known value of Enabled(), kept so that changeEvent can tell a change of the
    // button's own setting from a change in its parent.
    bool ownEnabled = true;
    // True while ReadProperties runs; it keeps changeEvent from announcing Enabled and Font
    // changes caused by loading.
    bool loading = false;
};

NavorelButton::NavorelButton(QWidget *parent) : QWidget(parent), d(std::make_unique<Private>())
{
    d->patternBrush = makePatternBrush(palette());
    // Without tracking, move events come only while a button is held, and mouseMoveEvent could not
    // detect the start of a hover.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    // The canvas covers the whole widget, so Qt need not erase the background before each paint.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

// Defined here because destroying the unique_ptr needs the complete Private type.
NavorelButton::~NavorelButton() = default;

QString NavorelButton::styleName(vbuStyle style)
{
    switch (style) {
    case CoolButton:
        return QStringLiteral("Cool Button");
    case ToolbarButton:
        return QStringLiteral("Toolbar Button");
    case Seperator:
        return QStringLiteral("Seperator");
    case SeperatorH:
        return QStringLiteral("SeperatorH");
    case ToolbarHandle:
        return QStringLiteral("Toolbar Handle");
    case ToolbarHandleH:
        return QStringLiteral("Toolbar HandleH");
    case StandardButton:
        return QStringLiteral("Standard Button");
    case UpDownButton:
        return QStringLiteral("Up-Down Button");
    }
    // Reached only when the number matches no enumerator, which a cast from a loaded Style can
    // produce; the name is then a null string.
    return QString();
}

OleColor NavorelButton::BackColor() const
{
    return d->state.BackColor;
}

void NavorelButton::setBackColor(OleColor color)
{
    d->state.BackColor = color;
    emit propertyChanged(QStringLiteral("BackColor"));
    Redraw();
}

OleColor NavorelButton::ForeColor() const
{
    return d->state.ForeColor;
}

void NavorelButton::setForeColor(OleColor color)
{
    d->state.ForeColor = color;
    emit propertyChanged(QStringLiteral("ForeColor"));
    Redraw();
}

// Reports the button's own setting, not the effective one. In a disabled parent isEnabled() is
// false while this stays true, so WriteProperties doesn't save the parent's state as the button's.
bool NavorelButton::Enabled() const
{
    return !testAttribute(Qt::WA_ForceDisabled);
}

void NavorelButton::Refresh()
{
    update();
}

StdPicture NavorelButton::Picture() const
{
    return d->state.Picture;
}

void NavorelButton::setPicture(const StdPicture &picture)
{
    d->state.Picture = picture;
    emit propertyChanged(QStringLiteral("Picture"));
    Redraw();
}

NavorelButton::envbuPictureAlign NavorelButton::PictureAlign() const
{
    return static_cast<envbuPictureAlign>(d->state.PictureAlign);
}

void NavorelButton::setPictureAlign(envbuPictureAlign align)
{
    d->state.PictureAlign = align;
    emit propertyChanged(QStringLiteral("PictureAlign"));
    Redraw();
}

QString NavorelButton::Caption() const
{
    return d->state.Caption;
}

void NavorelButton::setCaption(const QString &caption)
{
    d->state.Caption = caption;
    emit propertyChanged(QStringLiteral("Caption"));
    // Reads the caption just stored, so it has to follow the assignment.
    takeAccessKey();
    Redraw();
}

OleColor NavorelButton::MaskColor() const
{
    return d->state.MaskColor;
}

void NavorelButton::setMaskColor(OleColor color)
{
    d->state.MaskColor = color;
    emit propertyChanged(QStringLiteral("MaskColor"));
    Redraw();
}

NavorelButton::vbuStyle NavorelButton::Style() const
{
    return static_cast<vbuStyle>(d->state.Style);
}

void NavorelButton::setStyle(vbuStyle style)
{
    d->state.Style = style;
    emit propertyChanged(QStringLiteral("Style"));
    Redraw();
}

bool NavorelButton::DropDown() const
{
    return d->state.DropDown;
}

void NavorelButton::setDropDown(bool dropDown)
{
    d->state.DropDown = dropDown;
    emit propertyChanged(QStringLiteral("DropDown"));
    Redraw();
}

OleColor NavorelButton::ColorLightShadow() const
{
    return d->state.ColorLightShadow;
}

void NavorelButton::setColorLightShadow(OleColor color)
{
    if (color != d->state.ColorLightShadow) {
        d->state.ColorLightShadow = color;
        Redraw();
    }
    // Announced even when the colour is unchanged; only the assignment and the redraw depend on a
    // difference. The other shadow and highlight setters, and those for the group and Value, work
    // the same way.
    emit propertyChanged(QStringLiteral("ColorLightShadow"));
}

OleColor NavorelButton::ColorDarkShadow() const
{
    return d->state.ColorDarkShadow;
}

void NavorelButton::setColorDarkShadow(OleColor color)
{
    if (color != d->state.ColorDarkShadow) {
        d->state.ColorDarkShadow = color;
        Redraw();
    }
    emit propertyChanged(QStringLiteral("ColorDarkShadow"));
}

OleColor NavorelButton::ColorHighlight() const
{
    return d->state.ColorHighlight;
}

void NavorelButton::setColorHighlight(OleColor color)
{
    if (color != d->state.ColorHighlight) {
        d->state.ColorHighlight = color;
        Redraw();
    }
    emit propertyChanged(QStringLiteral("ColorHighlight"));
}

void NavorelButton::ShowAbout()
{
    AboutBox::showModal(this);
}

StdPicture NavorelButton::DownPicture() const
{
    return d->state.DownPicture;
}

void NavorelButton::setDownPicture(const StdPicture &picture)
{
    d->state.DownPicture = picture;
    emit propertyChanged(QStringLiteral("DownPicture"));
}

StdPicture NavorelButton::FlatPicture() const
{
    return d->state.FlatPicture;
}

void NavorelButton::setFlatPicture(const StdPicture &picture)
{
    d->state.FlatPicture = picture;
    Redraw();
    emit propertyChanged(QStringLiteral("FlatPicture"));
}

bool NavorelButton::ShowFlatGrey() const
{
    return d->state.ShowFlatGrey;
}

void NavorelButton::setShowFlatGrey(bool show)
{
    d->state.ShowFlatGrey = show;
    emit propertyChanged(QStringLiteral("ShowFlatGrey"));
    Redraw();
}

QString NavorelButton::ButtonGroup() const
{
    return d->state.ButtonGroup;
}

void NavorelButton::setButtonGroup(const QString &group)
{
    if (group != d->state.ButtonGroup) {
        d->state.ButtonGroup = group;
        // The group rule runs only for up-down buttons; other styles just store the name. Joining
        // a group while down releases the members already in it.
        if (d->state.Style == UpDownButton) {
            runGroupRule();
            Redraw();
        }
    }
    emit propertyChanged(QStringLiteral("ButtonGroup"));
}

bool NavorelButton::ButtonGroupDefault() const
{
    return d->state.ButtonGroupDefault;
}

void NavorelButton::setButtonGroupDefault(bool isDefault)
{
    if (isDefault != d->state.ButtonGroupDefault) {
        // Stored before the other members are cleared, because each of them may run the group rule
        // and must already find this button marked as the default.
        d->state.ButtonGroupDefault = isDefault;
        if (d->state.Style == UpDownButton) {
            if (isDefault) {
                // Takes the mark away from the rest of the group. The nested calls pass false, so
                // they skip this loop and the recursion ends. With an empty group name the list is
                // empty and nothing is cleared.
                for (NavorelButton *member : groupMembers()) {
                    if (member != this)
                        member->setButtonGroupDefault(false);
                }
            }
            runGroupRule();
            Redraw();
        }
    }
    emit propertyChanged(QStringLiteral("ButtonGroupDefault"));
}

bool NavorelButton::ButtonGroupDefault2() const
{
    return d->state.ButtonGroupDefault2;
}

void NavorelButton::setButtonGroupDefault2(bool isDefault)
{
    if (isDefault != d->state.ButtonGroupDefault2) {
        d->state.ButtonGroupDefault2 = isDefault;
        if (d->state.Style == UpDownButton) {
            if (isDefault) {
                // The second default is handed over in the same way as the first, and
                // independently of it.
                for (NavorelButton *member : groupMembers()) {
                    if (member != this)
                        member->setButtonGroupDefault2(false);
                }
            }
            runGroupRule();
            Redraw();
        }
    }
    emit propertyChanged(QStringLiteral("ButtonGroupDefault2"));
}

bool NavorelButton::Value() const
{
    return d->state.Value;
}

// Sets the button down or up and lets its group react. The test for a change is what ends the
// mutual calls with runGroupRule. Say A is down and B is set to true: B stores true, its rule
// calls A.setValue(false), and A's own rule finds B down and returns. Storing the value before the
// rule runs is essential to this, or A would find no member down and press a default.
void NavorelButton::setValue(bool value)
{
    if (value != d->state.Value) {
        d->state.Value = value;
        if (d->state.Style == UpDownButton) {
            runGroupRule();
            Redraw();
        }
    }
    emit propertyChanged(QStringLiteral("Value"));
}

// Each name and default must match the one in ReadProperties, since a read falls back on its own
// default when the bag has no entry.
void NavorelButton::WriteProperties(PropertyBag &bag) const
{
    const ButtonState &s = d->state;
    // The font the button would inherit, which serves as the default for its own: the parent's, or
    // the application's when there is no parent.
    const QFont ambientFont = parentWidget() ? parentWidget()->font() : QApplication::font();
    const QVariant noPicture = QVariant::fromValue(StdPicture());
    bag.WriteProperty(QStringLiteral("BackColor"), colorValue(s.BackColor), colorValue(SysColor::ButtonFace));
    bag.WriteProperty(QStringLiteral("ForeColor"), colorValue(s.ForeColor), colorValue(SysColor::ButtonText));
    bag.WriteProperty(QStringLiteral("Enabled"), Enabled(), true);
    bag.WriteProperty(QStringLiteral("Font"), font(), ambientFont);
    bag.WriteProperty(QStringLiteral("Picture"), QVariant::fromValue(s.Picture), noPicture);
    bag.WriteProperty(QStringLiteral("DownPicture"), QVariant::fromValue(s.DownPicture), noPicture);
    bag.WriteProperty(QStringLiteral("FlatPicture"), QVariant::fromValue(s.FlatPicture), noPicture);
    // The enum default is cast to qint32 so that it has the same variant type as the stored field.
    bag.WriteProperty(QStringLiteral("PictureAlign"), s.PictureAlign, qint32(vbPicTop));
    bag.WriteProperty(QStringLiteral("Caption"), s.Caption, QString());
    bag.WriteProperty(QStringLiteral("MaskColor"), colorValue(s.MaskColor), colorValue(kBagMaskColor));
    bag.WriteProperty(QStringLiteral("Style"), s.Style, qint32(CoolButton));
    bag.WriteProperty(QStringLiteral("DropDown"), s.DropDown, false);
    bag.WriteProperty(QStringLiteral("ColorDarkShadow"), colorValue(s.ColorDarkShadow),
                      colorValue(SysColor::DarkShadow3D));
    bag.WriteProperty(QStringLiteral("ColorLightShadow"), colorValue(s.ColorLightShadow),
                      colorValue(SysColor::ButtonShadow));
    bag.WriteProperty(QStringLiteral("ColorHighlight"), colorValue(s.ColorHighlight),
                      colorValue(SysColor::Highlight3D));
    bag.WriteProperty(QStringLiteral("ShowFlatGrey"), s.ShowFlatGrey, false);
    bag.WriteProperty(QStringLiteral("ButtonGroup"), s.ButtonGroup, QString());
    bag.WriteProperty(QStringLiteral("ButtonGroupDefault"), s.ButtonGroupDefault, false);
    bag.WriteProperty(QStringLiteral("ButtonGroupDefault2"), s.ButtonGroupDefault2, false);
    bag.WriteProperty(QStringLiteral("Value"), s.Value, false);
}

// Restores what WriteProperties saved, then derives what isn't saved: the access key, the active
// part and the canvas.
void NavorelButton::ReadProperties(const PropertyBag &bag)
{
    ButtonState &s = d->state;
    const QFont ambientFont = parentWidget() ? parentWidget()->font() : QApplication::font();
    const QVariant noPicture = QVariant::fromValue(StdPicture());
    // Loading sets the fields themselves: no change notification and no group rule.
    d->loading = true;
    s.BackColor = colorFrom(bag.ReadProperty(QStringLiteral("BackColor"), colorValue(SysColor::ButtonFace)));
    s.ForeColor = colorFrom(bag.ReadProperty(QStringLiteral("ForeColor"), colorValue(SysColor::ButtonText)));
    // A change of state sends EnabledChange at once, so changeEvent runs inside this call. It
    // updates ownEnabled but emits nothing, because loading is set.
    QWidget::setEnabled(bag.ReadProperty(QStringLiteral("Enabled"), true).toBool());
    const QFont loadedFont = bag.ReadProperty(QStringLiteral("Font"), ambientFont).value<QFont>();
    // A font equal to the ambient one is not set, so the control keeps following its container's font.
    if (loadedFont != font())
        setFont(loadedFont);
    s.Picture = pictureFrom(bag.ReadProperty(QStringLiteral("Picture"), noPicture));
    s.DownPicture = pictureFrom(bag.ReadProperty(QStringLiteral("DownPicture"), noPicture));
    s.FlatPicture = pictureFrom(bag.ReadProperty(QStringLiteral("FlatPicture"), noPicture));
    s.PictureAlign = bag.ReadProperty(QStringLiteral("PictureAlign"), qint32(vbPicTop)).toInt();
    s.Caption = bag.ReadProperty(QStringLiteral("Caption"), QString()).toString();
    s.MaskColor = colorFrom(bag.ReadProperty(QStringLiteral("MaskColor"), colorValue(kBagMaskColor)));
    s.Style = bag.ReadProperty(QStringLiteral("Style"), qint32(CoolButton)).toInt();
    s.DropDown = bag.ReadProperty(QStringLiteral("DropDown"), false).toBool();
    s.ColorDarkShadow =
        colorFrom(bag.ReadProperty(QStringLiteral("ColorDarkShadow"), colorValue(SysColor::DarkShadow3D)));
    s.ColorLightShadow =
        colorFrom(bag.ReadProperty(QStringLiteral("ColorLightShadow"), colorValue(SysColor::ButtonShadow)));
    s.ColorHighlight = colorFrom(bag.ReadProperty(QStringLiteral("ColorHighlight"), colorValue(SysColor::Highlight3D)));
    s.ShowFlatGrey = bag.ReadProperty(QStringLiteral("ShowFlatGrey"), false).toBool();
    s.ButtonGroup = bag.ReadProperty(QStringLiteral("ButtonGroup"), QString()).toString();
    s.ButtonGroupDefault = bag.ReadProperty(QStringLiteral("ButtonGroupDefault"), false).toBool();
    s.ButtonGroupDefault2 = bag.ReadProperty(QStringLiteral("ButtonGroupDefault2"), false).toBool();
    s.Value = bag.ReadProperty(QStringLiteral("Value"), false).toBool();
    d->loading = false;
    // Has to wait until the caption is loaded, since the key comes from it.
    takeAccessKey();
    s.ActivePart = -1;
    // Renders the complete state; redraws set off by the enabled or font change above saw only
    // part of the loaded fields.
    Redraw();
}

QString NavorelButton::AccessKeys() const
{
    return d->accessKey;
}

// Responds to the default-button display alone. Font and palette changes arrive through
// changeEvent instead.
void NavorelButton::AmbientChanged(const QString &propertyName)
{
    if (propertyName == QLatin1String("DisplayAsDefault"))
        Redraw();
}

// Makes the character after the first "&" the access key and grabs its shortcut. For "E&xit" the
// mark is at index 1, so the key is "x" and the shortcut Alt+X. A mark at the very end gives an
// empty key: the old shortcut is released and no new one is grabbed.
void NavorelButton::takeAccessKey()
{
    const QString &caption = d->state.Caption;
    const qsizetype amp = caption.indexOf(QLatin1Char('&'));
    if (amp < 0)
        return;
    const QString next = caption.mid(amp + 1, 1);
    // "&&" shows one "&": it names no key, and a later single "&" is not looked for.
    if (next == QLatin1String("&"))
        return;
    d->accessKey = next.toLower();
    // The old shortcut goes before a new one is grabbed, so the button holds at most one.
    if (d->shortcutId != 0)
        releaseShortcut(d->shortcutId);
    d->shortcutId = 0;
    if (!d->accessKey.isEmpty())
        d->shortcutId = grabShortcut(QKeySequence::mnemonic(QLatin1Char('&') + d->accessKey));
}

// Emits Click directly, with no pressed look and no mouse or key events around it.
void NavorelButton::accessKeyPressed()
{
    if (!isLineStyle(d->state.Style))
        emit Click();
}

// Renders at once, which also brings the text-area fields up to date, and leaves the copy to the
// screen to the next paint event.
void NavorelButton::Redraw()
{
    render();
    Refresh();
}

void NavorelButton::render()
{
    // A new image has undefined pixels, so drawButton is relied on to fill all of it.
    if (d->canvas.size() != size())
        d->canvas = QImage(size(), QImage::Format_RGB32);
    // A zero width or height makes a null image, which can't be drawn on.
    if (d->canvas.isNull())
        return;
    // Passes the effective isEnabled(), not Enabled(), so a button in a disabled container is
    // handed over as disabled.
    drawButton(d->canvas, d->state, ButtonSurface{palette(), font(), isEnabled(), d->patternBrush});
}

bool NavorelButton::event(QEvent *e)
{
    // Grabbed shortcuts arrive as plain events with no handler of their own. The id is compared so
    // that only this button's shortcut clicks it; the rest goes to QWidget, which calls the
    // handlers below.
    if (e->type() == QEvent::Shortcut && d->shortcutId != 0 &&
        static_cast<QShortcutEvent *>(e)->shortcutId() == d->shortcutId) {
        accessKeyPressed();
        return true;
    }
    return QWidget::event(e);
}

void NavorelButton::changeEvent(QEvent *e)
{
    switch (e->type()) {
    case QEvent::EnabledChange:
        // This event also comes when a parent is enabled or disabled. Enabled() doesn't change
        // then, so the button is redrawn but no property change is announced.
        if (Enabled() != d->ownEnabled) {
            d->ownEnabled = Enabled();
            if (!d->loading)
                emit propertyChanged(QStringLiteral("Enabled"));
        }
        Redraw();
        break;
    case QEvent::FontChange:
        // WA_SetFont is set only when the button has a font of its own, so a font inherited from
        // the container causes a redraw without a notification.
        if (!d->loading && testAttribute(Qt::WA_SetFont))
            emit propertyChanged(QStringLiteral("Font"));
        Redraw();
        break;
    case QEvent::PaletteChange:
        Redraw();
        break;
    default:
        break;
    }
    QWidget::changeEvent(e);
}

void NavorelButton::paintEvent(QPaintEvent *)
{
    // Renders again so that fields changed without a Redraw, such as DownPicture, are shown too.
    render();
    QPainter p(this);
    p.drawImage(QPoint(0, 0), d->canvas);
}

void NavorelButton::resizeEvent(QResizeEvent *)
{
    Redraw();
}

// Asks for the topmost widget under the real cursor and doesn't use event positions: the timer has
// none, and while a mouse button is held, moves keep arriving from outside the widget.
bool NavorelButton::cursorOverControl() const
{
    // Another window or control lying over the button counts as away.
    return QApplication::widgetAt(QCursor::pos()) == this;
}

// Starts a hover. MouseOver is set before the emit, so a move handled during MouseEnter doesn't
// start a second one.
void NavorelButton::hoverEnter()
{
    QPointer<NavorelButton> self(this);
    d->state.MouseOver = true;
    emit MouseEnter();
    if (!self)
        return;
    Redraw();
    // Once the cursor has left, move events may stop coming, so a timer polls its position until
    // the hover ends.
    d->exitTimer = std::make_unique<objTimer>();
    connect(d->exitTimer.get(), &objTimer::Timer, this, &NavorelButton::ExitTimer_Timer);
    d->exitTimer->setInterval(kHoverInterval);
    d->exitTimer->setEnabled(true);
}

// Ends a hover. MouseExit comes last because its handler may delete the button, and nothing here
// touches the button after it.
void NavorelButton::hoverExit()
{
    d->state.MouseOver = false;
    d->exitTimer.reset();
    Redraw();
    emit MouseExit();
}

void NavorelButton::ExitTimer_Timer()
{
    if (!cursorOverControl())
        hoverExit();
}

void NavorelButton::mousePressEvent(QMouseEvent *e)
{
    const QPointF pos = e->position();
    ButtonState &s = d->state;
    // The drop-down part is a strip at the right edge. At a width of 100, a press at x = 95 falls
    // in it and one at x = 50 on the main part.
    if (s.DropDown && pos.x() > width() - 11) {
        s.ActivePart = 1;
        s.DropPressed = true;
    } else {
        s.ActivePart = 0;
        s.MainPressed = true;
    }
    s.MouseHeld = true;
    // The pressed look is rendered before MouseDown. The emit is the last step, so no check for
    // deletion is needed.
    Redraw();
    emit MouseDown(buttonCode(e->button()), shiftCode(e->modifiers()), static_cast<float>(pos.x()),
                   static_cast<float>(pos.y()));
}

void NavorelButton::mouseMoveEvent(QMouseEvent *e)
{
    QPointer<NavorelButton> self(this);
    const QPointF pos = e->position();
    ButtonState &s = d->state;
    // Here buttons() gives everything held, while press and release report the one button that
    // changed. The value 1 means left alone; left with right is 3 and skips this. The pressed look
    // then follows the cursor: it lifts when dragged outside, as at x = -3, and returns when
    // dragged back.
    if (buttonCode(e->buttons()) == 1) {
        const bool inside = pos.x() >= 0 && pos.y() >= 0 && pos.x() < width() && pos.y() < height();
        if (s.ActivePart == 0)
            s.MainPressed = inside;
        else
            s.DropPressed = inside;
        Redraw();
    }
    // The flag turns a stream of moves into one enter and one exit for each crossing.
    if (s.MouseOver) {
        if (!cursorOverControl())
            hoverExit();
    } else if (cursorOverControl()) {
        hoverEnter();
    }
    // A MouseEnter or MouseExit handler may have deleted the button.
    if (!self)
        return;
    emit MouseMove(buttonCode(e->buttons()), shiftCode(e->modifiers()), static_cast<float>(pos.x()),
                   static_cast<float>(pos.y()));
}

void NavorelButton::mouseReleaseEvent(QMouseEvent *e)
{
    // A handler may close the form and delete the button (the close buttons do): stop touching it then.
    QPointer<NavorelButton> self(this);
    const QPointF pos = e->position();
    const double x = pos.x();
    const int W = width();
    const bool inside = x >= 0 && pos.y() >= 0 && x < W && pos.y() < height();
    emit MouseUp(buttonCode(e->button()), shiftCode(e->modifiers()), static_cast<float>(x),
                 static_cast<float>(pos.y()));
    if (!self)
        return;
    ButtonState &s = d->state;
    // Needs both the press and the release on the drop-down part. The signal is emitted before
    // DropPressed is cleared, so the part stays pressed while a handler runs, for instance one
    // that shows a menu.
    if (s.ActivePart == 1 && x > W - 10 && inside) {
        emit DropDownClick();
        if (!self)
            return;
    }
    s.MainPressed = false;
    s.DropPressed = false;
    s.MouseHeld = false;
    if (s.Style == UpDownButton) {
        // Toggled before Click, so a Click handler reads the new Value. The field is set directly,
        // and the group rule then releases the other members or presses a default.
        s.Value = !s.Value;
        runGroupRule();
        // The rule goes through setValue on members, whose notifications can reach a handler that
        // deletes this button.
        if (!self)
            return;
    }
    Redraw();
    // Click needs a press on the main part and a release inside it. With a drop-down and a width
    // of 100, a release at x = 50 counts and one at x = 95 doesn't. The Redraw before it shows the
    // button raised while the handler runs.
    if (s.ActivePart == 0 && inside && (!s.DropDown || x < W - 10) && !isLineStyle(s.Style)) {
        emit Click();
        if (!self)
            return;
    }
    s.ActivePart = -1;
    Redraw();
}

// Qt sends this in place of the second press, so there is no second MouseDown and ActivePart stays
// at -1. The release that follows therefore emits MouseUp but no Click.
void NavorelButton::mouseDoubleClickEvent(QMouseEvent *)
{
    emit DblClick();
}

// Space presses the main part like a mouse press, but the click waits for the release. KeyDown
// carries the key and KeyPress the character: typing a small "a" gives 65, then 97.
void NavorelButton::keyPressEvent(QKeyEvent *e)
{
    QPointer<NavorelButton> self(this);
    const bool space = e->key() == Qt::Key_Space;
    if (space) {
        d->state.ActivePart = 0;
        d->state.MainPressed = true;
        Redraw();
    }
    emit KeyDown(keyCode(e), shiftCode(e->modifiers()));
    if (!self)
        return;
    // Keys without text, such as the arrows, give no KeyPress. Only the first UTF-16 unit of the
    // text is reported.
    if (!e->text().isEmpty()) {
        emit KeyPress(static_cast<qint16>(e->text().at(0).unicode()));
        if (!self)
            return;
    }
    // Keys the button has no use for still reach the form (Escape closing a dialog, for one).
    if (!space)
        QWidget::keyPressEvent(e);
}

void NavorelButton::keyReleaseEvent(QKeyEvent *e)
{
    // A held key repeats its key-down only; its one key-up comes when it is really released.
    if (e->isAutoRepeat())
        return;
    QPointer<NavorelButton> self(this);
    const bool space = e->key() == Qt::Key_Space;
    if (space) {
        // The press is undone and redrawn before Click, so a handler finds the button raised. For
        // space, Click comes before KeyUp.
        d->state.ActivePart = -1;
        d->state.MainPressed = false;
        Redraw();
        if (!isLineStyle(d->state.Style)) {
            emit Click();
            if (!self)
                return;
        }
    }
    emit KeyUp(keyCode(e), shiftCode(e->modifiers()));
    if (!self)
        return;
    if (!space)
        QWidget::keyReleaseEvent(e);
}

void NavorelButton::focusInEvent(QFocusEvent *e)
{
    d->state.HasFocus = true;
    Redraw();
    QWidget::focusInEvent(e);
}

void NavorelButton::focusOutEvent(QFocusEvent *e)
{
    d->state.HasFocus = false;
    Redraw();
    QWidget::focusOutEvent(e);
}

// Lists the buttons on the same form with this group name, this one included and whatever their
// style. An empty name means no group and gives an empty list.
QList<NavorelButton *> NavorelButton::groupMembers() const
{
    QList<NavorelButton *> members;
    const QString &group = d->state.ButtonGroup;
    if (group.isEmpty())
        return members;
    // The form: the window, or the widget an MDI sub-window shows.
    QWidget *form = const_cast<NavorelButton *>(this);
    while (form->parentWidget() && !form->isWindow() && !qobject_cast<QMdiSubWindow *>(form->parentWidget()))
        form = form->parentWidget();
    // findChildren searches all levels below the form but leaves out the form itself, which is
    // this button when it has no parent.
    if (auto *self = qobject_cast<NavorelButton *>(form); self && self->ButtonGroup() == group)
        members.append(self);
    for (NavorelButton *b : form->findChildren<NavorelButton *>()) {
        if (b->ButtonGroup() == group)
            members.append(b);
    }
    return members;
}

// Applied after this button's Value or group settings change. If it is down, the others are
// released. If it is up and no member is down, a default is pressed so that the group doesn't stay
// without a choice. With no default in the group, all may be up.
void NavorelButton::runGroupRule()
{
    if (d->state.ButtonGroup.isEmpty())
        return;
    const QList<NavorelButton *> members = groupMembers();
    if (d->state.Value) {
        for (NavorelButton *member : members) {
            if (member != this)
                member->setValue(false);
        }
        return;
    }
    NavorelButton *first = nullptr;
    NavorelButton *second = nullptr;
    for (NavorelButton *member : members) {
        // Another member is already down, so no default is needed. This is also where the rule
        // stops for members released by a newly pressed one.
        if (member->Value())
            return;
        // A member with both marks counts only as the first default. If several carry the same
        // mark, the last in the list wins.
        if (member->ButtonGroupDefault())
            first = member;
        else if (member->ButtonGroupDefault2())
            second = member;
    }
    if (!first)
        return;
    // Releasing the default moves on to the second default if there is one; otherwise the default
    // is pressed. With A as default and B as second, releasing A presses B, and releasing B
    // presses A. With A alone, releasing A presses it again at once.
    if (!second || !d->state.ButtonGroupDefault)
        first->setValue(true);
    else
        second->setValue(true);
}

} // namespace Navorel
