#pragma once

#include <QWidget>

#include <memory>

class QComboBox;
class QLabel;
class QScrollBar;

namespace query {

class CPropListItems;
class PictureBox;
class PropListTabStrip;

// A list of name and value rows under an object box and two tabs, with a description pane below.
// Rows are only added and drawn: nothing reacts to the object box, the tabs or the scroll bar.
class PropList : public QWidget {
    Q_OBJECT
public:
    explicit PropList(QWidget *parent = nullptr);
    ~PropList() override;

    // Adds a row below the last one. False, with nothing drawn or added, when the row would end
    // beyond the 32-bit range of row tops.
    bool AddProperty(const QString &name, const QVariant &value);
    CPropListItems *PropListItems() const { return m_items.get(); }
    // Not supported: says so and leaves every row in place.
    void RemoveAll();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void createControls();
    void connectSignals();
    void UserControl_Initialize();
    void UserControl_Resize();
    void tabBox_Paint();

    QComboBox *cboObject = nullptr;
    PropListTabStrip *TabStrip = nullptr;
    PictureBox *tabBox = nullptr;
    QScrollBar *VScroll = nullptr;
    PictureBox *picDesc = nullptr;
    QLabel *lblName = nullptr;
    QLabel *lblDescription = nullptr;

    std::unique_ptr<CPropListItems> m_items;
    int m_nextTop = 0;      // twips
    int m_descHeight = 600; // twips
};

} // namespace query
