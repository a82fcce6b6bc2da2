#pragma once

#include <QWidget>

class QLabel;
class QTimer;

namespace shell {

// The splash between login and main window: a red bar grows along the bottom of the picture
// for about ten seconds, then the main window opens and the splash unloads.
class Frm_Flash : public QWidget {
    Q_OBJECT
public:
    explicit Frm_Flash(QWidget *parent = nullptr);

    QLabel *Image1 = nullptr;
    QLabel *Label1 = nullptr;
    QTimer *Timer1 = nullptr;
    QTimer *Timer2 = nullptr;

private:
    void createControls();
    void connectSignals();
    void Form_Load();
    void Timer1_Timer();
    void Timer2_Timer();

    qint16 m_counter = 0;
};

} // namespace shell
