#pragma once

#include <QDialog>

class QFrame;
class QLabel;
class QPushButton;

// "关于软件... ...": the program's title and version, and the system-information program.
class frmAbout : public QDialog {
    Q_OBJECT
public:
    explicit frmAbout(QWidget *parent = nullptr);

    QLabel *Image1 = nullptr;
    QLabel *lblTitle = nullptr;
    QLabel *lblVersion = nullptr;
    QLabel *lblDescription = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *lblDisclaimer = nullptr;
    QFrame *Line1 = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdSysInfo = nullptr;

private:
    void createControls();
    void connectSignals();
    void Form_Load();
    void layOutTexts();
};

// The version text of the about box: "版本： " and major.minor.revision.
QString aboutVersionText(const QString &version);
