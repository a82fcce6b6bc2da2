#pragma once

#include <QDialog>

class QFrame;
class QLabel;
class QPushButton;

// What the programs' about boxes share: the box named frmAbout, with its caption and fixed size in
// twips; the controls each of them shows; OK closing it, the system-information button, and the box
// unloading itself when it closes. A box creates its controls and lays them out in its constructor,
// then calls connectCommonSignals().
class AboutForm : public QDialog {
    Q_OBJECT
public:
    QLabel *Image1 = nullptr;
    QLabel *lblTitle = nullptr;
    QLabel *lblVersion = nullptr;
    QLabel *lblDescription = nullptr;
    QFrame *Line1 = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdSysInfo = nullptr;

protected:
    AboutForm(QWidget *parent, Qt::WindowFlags flags, const QString &caption, int widthTwips, int heightTwips);
    // unavailable: the box's text when the system-information program cannot be started.
    void connectCommonSignals(const QString &unavailable);
};
