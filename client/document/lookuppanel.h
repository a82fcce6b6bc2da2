#pragma once

#include <QFrame>
#include <QPointer>

class FlexGrid;
class QLabel;

namespace document {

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
    // The input the panel fills (the detail grid): it takes the focus back when the panel hides with
    // the focus inside, so Qt does not hand it to the next box in the tab order.
    void setServedWidget(QWidget *served) { m_served = served; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QLabel *m_caption;
    FlexGrid *m_grid;
    QPointer<QWidget> m_served;
};

// The panels' background, red 67, green 169, blue 218.
extern const QColor kLookupPanelColour;

} // namespace document
