#pragma once

#include <QColor>
#include <QImage>
#include <QWidget>

namespace query {

// A picture box that is drawn on from outside its paint handler: drawings go to a canvas the box
// shows, coordinates are in twips, and Paint is raised (after the layout has settled) whenever
// the box is shown, resized or refreshed, so its owner can draw it again.
class PictureBox : public QWidget {
    Q_OBJECT
public:
    explicit PictureBox(QWidget *parent = nullptr);

    QColor BackColor() const { return m_backColor; }
    void setBackColor(const QColor &color);
    QColor ForeColor() const { return m_foreColor; }
    void setForeColor(const QColor &color) { m_foreColor = color; }
    int ScaleWidth() const;
    int ScaleHeight() const;

    // Clears the canvas to the back colour.
    void Cls();
    // Raises Paint on the next repaint.
    void Refresh();
    // Height of the text in the box's font, one line per line break.
    int TextHeight(const QString &text) const;
    // Prints the text in the fore colour with its top left corner at x, y; nothing is clipped.
    void Print(double x, double y, const QString &text);
    // Draws from (x1, y1) to (x2, y2), leaving out the end point as the desktop's lines do.
    void Line(double x1, double y1, double x2, double y2, const QColor &color);
    // Fills the area from (x1, y1) up to, not including, (x2, y2) with the back colour.
    void Erase(double x1, double y1, double x2, double y2);
    // Counts the clearings, so a drawing can tell whether it is still on the canvas.
    int clearCount() const { return m_clearCount; }

signals:
    void Paint();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QImage &canvas();
    void changed(const QRect &area);

    QImage m_canvas;
    QColor m_backColor;
    QColor m_foreColor;
    int m_clearCount = 0;
    bool m_paintPending = true;
    bool m_inPaint = false;
};

} // namespace query
