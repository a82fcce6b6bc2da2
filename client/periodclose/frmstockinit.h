#pragma once

#include "client/periodclose/opening_import.h"

#include <QWidget>

#include <memory>

class QCloseEvent;
class QProgressBar;
class QPushButton;
class QThread;
class QTimer;

namespace periodclose {

// "库存初始化": replaces the warehouse stock or the cost records with a workbook's rows when an
// account set is taken into use.
class FrmStockInit : public QWidget {
    Q_OBJECT
public:
    explicit FrmStockInit(QWidget *parent = nullptr);
    ~FrmStockInit() override;

    // The import of a chosen workbook, as the buttons run it after the open dialog. It reads and writes
    // on a thread of its own and reports back here; importing() is true until that thread has finished.
    void importFile(OpeningTable table, const QString &fileName);
    bool importing() const { return m_worker != nullptr; }

    QWidget *Picture1 = nullptr;
    QPushButton *Command2 = nullptr;
    QPushButton *Command4 = nullptr;
    QProgressBar *ProgressBar1 = nullptr;

protected:
    // Refused while an import runs: the import ends with its own box.
    void closeEvent(QCloseEvent *event) override;

private:
    struct Run;

    void createControls();
    void connectSignals();
    void runImport(OpeningTable table);
    QString chooseFile();
    void showProgress(const Run &run);
    void importDone();
    void fail(const QString &description);
    void finish();

    std::shared_ptr<Run> m_run;
    std::unique_ptr<QThread> m_worker;
    QTimer *m_progressTimer = nullptr;
};

using Frm_库存初始化 = FrmStockInit;

} // namespace periodclose
