#pragma once

#include <QFrame>

class FlexGrid;
class QLabel;

// A lookup panel of the document forms (the product lookup P_Vendor, the receipt's contract lookup
// Picture2): a blue picture box with a white caption label over a grid, hidden until filled. A click
// on the caption hides the panel.
class LookupPanel : public QFrame {
    Q_OBJECT
public:
    LookupPanel(const QString &name, const QString &labelName, const QString &caption, const QString &gridName,
                QWidget *parent);

    QLabel *caption() const { return m_caption; }
    FlexGrid *grid() const { return m_grid; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QLabel *m_caption;
    FlexGrid *m_grid;
};

// The panels' background, red 67, green 169, blue 218.
extern const QColor kLookupPanelColour;
