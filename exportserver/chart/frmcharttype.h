#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <memory>

class GridSnapshot;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;

namespace Lumerac {

struct ChartWorkbook;

// "图表生成": turns chosen columns of a grid into a chart workbook. It works on the grid snapshot and
// title it was opened with, and deletes itself when it closes.
class FrmChartType : public QWidget {
    Q_OBJECT
public:
    FrmChartType(std::shared_ptr<const GridSnapshot> grid, const QString &title, int titleRows, bool hasTotal,
                 QWidget *parent = nullptr);

    // The save dialog's name as the workbook is written: an .xlsx file.
    static QString workbookFileName(const QString &chosen);

private:
    void createControls();
    void connectSignals();
    void Form_Load();
    void cmdSave_Click();
    void cmdOk_Click();
    void cmdCancle_Click();
    ChartWorkbook buildChart();
    void saveChart(const ChartWorkbook &built);
    void setProgress(int value);

    QGroupBox *Frame1 = nullptr;
    QGroupBox *fraTitle = nullptr;
    QLineEdit *txtChartTitle = nullptr;
    QGroupBox *FraChartPty = nullptr;
    QLabel *lblType = nullptr;
    QComboBox *cmbType = nullptr;
    QLabel *lblTitle = nullptr;
    QComboBox *cmbTitle = nullptr;
    QLabel *lblValue = nullptr;
    QListWidget *LstValue = nullptr;
    QLabel *lblSave = nullptr;
    QLineEdit *txtFileName = nullptr;
    QPushButton *cmdSave = nullptr;
    QPushButton *cmdOk = nullptr;
    QPushButton *cmdCancle = nullptr;
    QProgressBar *ProgressBar1 = nullptr;

    std::shared_ptr<const GridSnapshot> m_grid;
    QString ExportTitle;
    int ExportTitleRows = 0;
    bool ExportHasTotal = false;

    QString ChartFilePath;
    int ChartColumnCount = 0;
    QStringList ChartColumnCaptions;
    QList<int> ChartGridColumns;
    int ChartPointCount = 0;
    double NameBlockWidth = 0;
};

} // namespace Lumerac
