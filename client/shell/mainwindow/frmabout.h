#pragma once

#include <QDialog>

class QFrame;
class QLabel;
class QPushButton;

// The about box: title, version, description (a click opens the product's page) and the
// system-information program.
class frmAbout : public QDialog {
    Q_OBJECT
public:
    explicit frmAbout(QWidget *parent = nullptr);

    QLabel *Image1 = nullptr;
    QLabel *lblTitle = nullptr;
    QLabel *lblVersion = nullptr;
    QLabel *lblDescription = nullptr;
    QFrame *Line1 = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdSysInfo = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void createControls();
    void connectSignals();
    void Form_Load();
    void lblDescription_Click();
};

// The product's web page, opened by a click on the description.
QString productWebAddress();

// Starts the system-information program, or says in the client's words that it is unavailable.
void StartSysInfo();
