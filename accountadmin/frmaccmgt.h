#pragma once

#include <QList>
#include <QWidget>

class FlexGrid;
class QAction;
class QMenu;
class QToolBar;

namespace accountadmin {

// "帐套管理": the registered account sets, newest first, and the operations on the current one.
class FrmAccMGT : public QWidget {
    Q_OBJECT
public:
    explicit FrmAccMGT(QWidget *parent = nullptr);

    // Fills the list again from the local store.
    void Loaddbinfor();
    // The registration of the current row; 0 when the row holds no set.
    qint64 currentId() const;

    QToolBar *Toolbar2 = nullptr;
    QWidget *Picture1 = nullptr;
    FlexGrid *Msg_Detail = nullptr;
    QMenu *menu = nullptr;
    QAction *CreateDB = nullptr;
    QAction *BackupDB = nullptr;
    QAction *ResDB = nullptr;
    QAction *INDB = nullptr;
    QAction *DelDB = nullptr;
    QAction *CreatBase = nullptr;

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void createControls();
    void connectSignals();
    void Form_Load();
    void Toolbar2_ButtonClick(const QString &key);
    void CreateDB_Click();
    void openForCurrentRow(const QString &form);
    void DelDB_Click();
    void CreatBase_Click();

    QList<qint64> m_rowIds; // the registration of data row r is m_rowIds[r - 1]
};

} // namespace accountadmin
