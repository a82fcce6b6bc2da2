#pragma once

#include "client/periodclose/opening_import.h"

#include <QWidget>

class QProgressBar;
class QPushButton;

// "库存初始化": replaces the warehouse stock or the cost records with a workbook's rows when an
// account set is taken into use.
class FrmStockInit : public QWidget {
    Q_OBJECT
public:
    explicit FrmStockInit(QWidget *parent = nullptr);

    // The import of a chosen workbook, as the buttons run it after the open dialog.
    void importFile(OpeningTable table, const QString &fileName);

    QWidget *Picture1 = nullptr;
    QPushButton *Command2 = nullptr;
    QPushButton *Command4 = nullptr;
    QProgressBar *ProgressBar1 = nullptr;

private:
    void createControls();
    void connectSignals();
    void runImport(OpeningTable table);
    QString chooseFile();
    void fail(const QString &description);
    void finish();
};

using Frm_库存初始化 = FrmStockInit;
