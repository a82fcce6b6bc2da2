#pragma once

#include <QWidget>

#include <memory>

#include "navbutton/navorel_export.h"
#include "navbutton/olecolor.h"
#include "navbutton/stdpicture.h"

namespace Navorel {

class PropertyBag;

// The owner-drawn push button of the forms: flat, toolbar, standard and toggle buttons, separators and
// grips, with an optional drop-down part, a picture and radio groups of toggle buttons.
class NAVOREL_EXPORT NavorelButton : public QWidget {
    Q_OBJECT
    Q_PROPERTY(quint32 BackColor READ BackColor WRITE setBackColor)
    Q_PROPERTY(quint32 ForeColor READ ForeColor WRITE setForeColor)
    Q_PROPERTY(bool Enabled READ Enabled WRITE setEnabled)
    Q_PROPERTY(QFont Font READ font WRITE setFont)
    Q_PROPERTY(StdPicture Picture READ Picture WRITE setPicture)
    Q_PROPERTY(envbuPictureAlign PictureAlign READ PictureAlign WRITE setPictureAlign)
    Q_PROPERTY(QString Caption READ Caption WRITE setCaption)
    Q_PROPERTY(quint32 MaskColor READ MaskColor WRITE setMaskColor)
    Q_PROPERTY(vbuStyle Style READ Style WRITE setStyle)
    Q_PROPERTY(bool DropDown READ DropDown WRITE setDropDown)
    Q_PROPERTY(quint32 ColorLightShadow READ ColorLightShadow WRITE setColorLightShadow)
    Q_PROPERTY(quint32 ColorDarkShadow READ ColorDarkShadow WRITE setColorDarkShadow)
    Q_PROPERTY(quint32 ColorHighlight READ ColorHighlight WRITE setColorHighlight)
    Q_PROPERTY(StdPicture DownPicture READ DownPicture WRITE setDownPicture)
    Q_PROPERTY(StdPicture FlatPicture READ FlatPicture WRITE setFlatPicture)
    Q_PROPERTY(bool ShowFlatGrey READ ShowFlatGrey WRITE setShowFlatGrey)
    Q_PROPERTY(QString ButtonGroup READ ButtonGroup WRITE setButtonGroup)
    Q_PROPERTY(bool ButtonGroupDefault READ ButtonGroupDefault WRITE setButtonGroupDefault)
    Q_PROPERTY(bool ButtonGroupDefault2 READ ButtonGroupDefault2 WRITE setButtonGroupDefault2)
    Q_PROPERTY(bool Value READ Value WRITE setValue)
public:
    // Values outside the enumerations are stored and drawn as they are, hence the fixed underlying type.
    enum vbuStyle : qint32 {
        CoolButton = 0,
        ToolbarButton = 1,
        Seperator = 2,
        SeperatorH = 3,
        ToolbarHandle = 4,
        ToolbarHandleH = 5,
        StandardButton = 6,
        UpDownButton = 7
    };
    Q_ENUM(vbuStyle)
    enum envbuPictureAlign : qint32 { vbPicLeft = 0, vbPicRight = 1, vbPicTop = 2, vbPicBottom = 3 };
    Q_ENUM(envbuPictureAlign)

    // The member names as the property browser shows them ("Cool Button", "Seperator", ...).
    static QString styleName(vbuStyle style);

    explicit NavorelButton(QWidget *parent = nullptr);
    ~NavorelButton() override;

    OleColor BackColor() const;
    void setBackColor(OleColor color);
    OleColor ForeColor() const;
    void setForeColor(OleColor color);
    // The control's own switch; the window also counts as disabled inside a disabled parent.
    bool Enabled() const;
    Q_INVOKABLE void Refresh();
    StdPicture Picture() const;
    void setPicture(const StdPicture &picture);
    envbuPictureAlign PictureAlign() const;
    void setPictureAlign(envbuPictureAlign align);
    QString Caption() const;
    void setCaption(const QString &caption);
    OleColor MaskColor() const;
    void setMaskColor(OleColor color);
    vbuStyle Style() const;
    void setStyle(vbuStyle style);
    bool DropDown() const;
    void setDropDown(bool dropDown);
    OleColor ColorLightShadow() const;
    void setColorLightShadow(OleColor color);
    OleColor ColorDarkShadow() const;
    void setColorDarkShadow(OleColor color);
    OleColor ColorHighlight() const;
    void setColorHighlight(OleColor color);
    Q_INVOKABLE void ShowAbout();
    StdPicture DownPicture() const;
    void setDownPicture(const StdPicture &picture);
    StdPicture FlatPicture() const;
    void setFlatPicture(const StdPicture &picture);
    bool ShowFlatGrey() const;
    void setShowFlatGrey(bool show);
    QString ButtonGroup() const;
    void setButtonGroup(const QString &group);
    bool ButtonGroupDefault() const;
    void setButtonGroupDefault(bool isDefault);
    bool ButtonGroupDefault2() const;
    void setButtonGroupDefault2(bool isDefault);
    bool Value() const;
    void setValue(bool value);

    // Persistence in the container's property bag.
    void WriteProperties(PropertyBag &bag) const;
    void ReadProperties(const PropertyBag &bag);

    // The access key taken from the caption, in lower case; empty when there is none.
    QString AccessKeys() const;
    // The container reports a change of one of its ambient properties.
    void AmbientChanged(const QString &propertyName);

signals:
    void MouseEnter();
    void MouseExit();
    void DropDownClick();
    void Click();
    void DblClick();
    void KeyDown(qint16 KeyCode, qint16 Shift);
    void KeyPress(qint16 KeyAscii);
    void KeyUp(qint16 KeyCode, qint16 Shift);
    void MouseDown(qint16 Button, qint16 Shift, float x, float y);
    void MouseMove(qint16 Button, qint16 Shift, float x, float y);
    void MouseUp(qint16 Button, qint16 Shift, float x, float y);
    // Tells the container that the named property was set and its persistent state is dirty.
    void propertyChanged(const QString &name);

protected:
    bool event(QEvent *e) override;
    void changeEvent(QEvent *e) override;
    void paintEvent(QPaintEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void keyReleaseEvent(QKeyEvent *e) override;
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;

private:
    struct Private;

    void Redraw();
    void render();
    bool cursorOverControl() const;
    void hoverEnter();
    void hoverExit();
    void ExitTimer_Timer();
    void takeAccessKey();
    void accessKeyPressed();
    QList<NavorelButton *> groupMembers() const;
    void runGroupRule();

    std::unique_ptr<Private> d;
};

} // namespace Navorel
