#pragma once

#include <QColor>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <optional>

namespace query {

class PictureBox;

// One row of a property list: a name and a value drawn in two columns with grid lines on a picture
// box. Sizes and positions are in twips.
class CPropListItem {
public:
    CPropListItem();

    PictureBox *targetPicBox() const;
    void setTargetPicBox(PictureBox *box);
    QString name() const { return m_name; }
    void setName(const QString &sVal);
    QVariant Value() const { return m_value; }
    void setValue(const QVariant &varVal);
    void QuickSet(const QString &name, const QVariant &val);
    bool AutoSize() const { return m_autoSize; }
    void setAutoSize(bool on) { m_autoSize = on; }
    void Paint();
    QColor ForeColor() const { return m_foreColor; }
    void setForeColor(const QColor &color) { m_foreColor = color; }
    QColor BackColor() const { return m_backColor; }
    void setBackColor(const QColor &color) { m_backColor = color; }
    int Height() const { return m_height; }
    void setHeight(int height) { m_height = height; }
    int Width() const { return m_width; }
    void setWidth(int width);
    int Top() const { return m_top; }
    void setTop(int top) { m_top = top; }

private:
    struct Drawn {
        int clearCount = 0;
        double top = 0, width = 0, height = 0;
    };

    void DrawItem();
    void DrawGridLines(PictureBox *box);

    QString m_name;
    QVariant m_value;
    bool m_autoSize = true;
    QColor m_lineColor;
    QColor m_foreColor;
    QColor m_backColor;
    QPointer<PictureBox> m_targetPicBox;
    int m_height = 720;
    int m_width = 0;
    int m_top = 0;
    std::optional<Drawn> m_drawn; // where the row last drew itself
};

// The text a row shows for its value.
QString propValueText(const QVariant &value);

} // namespace query
