#pragma once

#include <QFrame>
#include <QIcon>

namespace Navorel {
class NavorelButton;
}
class QLabel;
class QTreeWidget;
class QTreeWidgetItem;

namespace purchaseinvoice {

// The buyer panel Pseller "[采购代表助选栏]": the buyer groups of Buyerfile as roots, each group's
// buyers filled on its first click. A buyer pick stores nothing: it only moves on.
class BuyerPanel : public QFrame {
    Q_OBJECT
public:
    BuyerPanel(const QString &formCaption, QWidget *parent);

    // Rebuilds the groups, shows the panel and gives the tree the focus.
    void open();

    QLabel *caption = nullptr;
    Navorel::NavorelButton *NavorelButton5 = nullptr;
    QTreeWidget *TreeView2 = nullptr;

signals:
    // A buyer that exists was picked, or Esc closed the panel: the form moves on.
    void finished();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void TreeView2_NodeClick(QTreeWidgetItem *node);
    QTreeWidgetItem *addNode(QTreeWidgetItem *parent, const QString &text, const QString &tag);
    void setImage(QTreeWidgetItem *node, const QString &image);
    void reportFailure(const QString &description);

    QString m_formCaption;
    QIcon m_closed;
    QIcon m_open;
};

} // namespace purchaseinvoice
