#pragma once

#include <QDialog>
#include <QList>
#include <QString>

#include <memory>

class GridSnapshot;
class QCheckBox;
class QGroupBox;
class QListWidget;
class QProgressBar;
class QPushButton;
class QRadioButton;

// The column dialog "选择输入字段" (frmFile) of the grid print and of the workbook export: one tick box per
// grid column, captioned from the heading rows. It keeps the snapshot it was opened with. The print and
// the export each derive their own dialog and build on OK.
class ColumnChoiceDialog : public QDialog {
    Q_OBJECT
public:
    // Where the two dialogs differ in their looks.
    struct Style {
        int listHeight = 2085;    // twips
        QString buttonFontFamily; // of "确 定" and "取 消"; empty: the dialog's font
        double buttonFontSize = 0;
        bool centreOnScreen = false; // else centred on the owner
    };

    ColumnChoiceDialog(std::shared_ptr<const GridSnapshot> grid, double titleRows, const Style &style,
                       QWidget *parent = nullptr);
    ~ColumnChoiceDialog() override;

    // The grid columns of the ticked entries, in list order (grid column order), whatever order they
    // were ticked in.
    QList<int> tickedColumns() const;
    const GridSnapshot &grid() const { return *m_grid; }

protected:
    virtual void cmdOK_Click() = 0;

    // The first steps of OK on both dialogs: the hourglass and the caption "正在生成打印文件,请稍后……",
    // then the tick check. Too many ticks say "您选择的列不能超过26行。" and unload the dialog; none says
    // "没有选择数据，不能生成文件" and leaves it open. Returns the columns to write, empty to stop.
    QList<int> beginBuild();
    void setProgress(int percent);
    // Hides the progress bar and gives back the normal pointer.
    void endBusy();
    // Closes the dialog; a modeless one deletes itself.
    void unload();

    QGroupBox *Frame1 = nullptr;
    QListWidget *lstItem = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdExit = nullptr;
    QPushButton *cmdSelectAll = nullptr;
    QPushButton *cmdSelectNone = nullptr;
    QCheckBox *Check1 = nullptr;
    QRadioButton *Option1 = nullptr;
    QRadioButton *Option2 = nullptr;
    QProgressBar *ProgressBar1 = nullptr;

    void showEvent(QShowEvent *event) override;

private:
    void createControls(const Style &style);
    void connectSignals();
    void Form_Load(double titleRows);
    void cmdSelectAll_Click();
    void cmdSelectNone_Click();
    void setAllTicks(bool ticked);

    std::shared_ptr<const GridSnapshot> m_grid;
    bool m_centreOnScreen = false;
};
