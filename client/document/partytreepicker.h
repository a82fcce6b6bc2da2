#pragma once

#include "client/document/party_tree_store.h"

#include <QFrame>
#include <QHash>
#include <QIcon>

namespace Navorel {
class NavorelButton;
}
class QLabel;
class QLineEdit;
class QTreeWidget;
class QTreeWidgetItem;

namespace document {

// The party lookup panel part5 of the document forms: a tree of provinces, their cities and the
// vendors or customers of each city, filled as the clerk clicks. A pick writes the party's code and
// short name into the form's two boxes and hides the panel. The form shows the panel from its own
// picker button (showPanel).
class PartyTreePicker : public QFrame {
    Q_OBJECT
public:
    // captionName names the caption label ("Label7" on the contract). The boxes may be null when the
    // form takes the pick from the signals.
    PartyTreePicker(masterdata::PartyKind kind, const QString &captionName, QLineEdit *codeBox, QLineEdit *nameBox,
                    QWidget *parent);

    // Empties the tree and adds the province roots; the form's load calls it once.
    void loadvend();
    // Party nodes read "code|short name|address" and a pick passes the address on (the sales
    // invoice); set before the tree is filled.
    void setAddressNodes(bool on) { m_addressNodes = on; }
    void showPanel();

    masterdata::PartyKind kind() const { return m_kind; }
    // Whether a click on a province or city empties the two boxes (the default) or leaves them.
    void setOtherNodesClear(bool on) { m_otherNodesClear = on; }

    QLabel *caption = nullptr;
    Navorel::NavorelButton *NavorelButton4 = nullptr;
    QTreeWidget *TreeView1 = nullptr;

    // Node kinds as tagged in the tree.
    static constexpr const char *kProvinceTag = "big";
    static constexpr const char *kCityTag = "cit";
    static constexpr const char *kPartyTag = "xiao";
    static QString tagOf(const QTreeWidgetItem *node);
    static QString imageOf(const QTreeWidgetItem *node); // "closed" or "open"

signals:
    // A party node was clicked and its code and name written into the boxes; the address is empty
    // unless the nodes carry it.
    void picked(const QString &code, const QString &name, const QString &address);
    // A node that is no party was clicked and the boxes emptied.
    void unpicked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void TreeView1_NodeClick(QTreeWidgetItem *node);
    void TreeView1_Expand(QTreeWidgetItem *node);
    void TreeView1_Collapse(QTreeWidgetItem *node);
    QTreeWidgetItem *addNode(QTreeWidgetItem *parent, const QString &text, const QString &tag);
    void setImage(QTreeWidgetItem *node, const QString &image);
    void reportFailure(const QString &description);

    masterdata::PartyKind m_kind;
    QLineEdit *m_codeBox;
    QLineEdit *m_nameBox;
    QHash<QString, QIcon> m_images; // ImageList3
    QHash<QString, QTreeWidgetItem *> m_partyKeys;
    bool m_otherNodesClear = true;
    bool m_addressNodes = false;
};

} // namespace document
