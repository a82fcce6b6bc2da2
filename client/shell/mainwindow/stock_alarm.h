#pragma once

#include "client/shell/mainwindow/stock_alarm_store.h"

#include <QObject>
#include <QString>

class QTimer;

namespace shell {

// The main window's stock-limit alarm: every 20 s a scan of Inv_Warnning writes one message at a
// time into the status bar, pausing between rows on a timer so the operator keeps working.
class StockAlarm : public QObject {
    Q_OBJECT
public:
    explicit StockAlarm(QObject *parent = nullptr);

    // The title of the box that reports a failed scan (the main window's caption).
    void setErrorTitle(const QString &title) { m_errorTitle = title; }
    bool isOn() const;
    bool isScanning() const { return m_scanning; }
    // "报警控制": switches the alarm off, or on again.
    void toggle();
    // Ends a running scan and stops the alarm for good (log-off).
    void stop();

    QTimer *Timer2 = nullptr;

signals:
    // The text for status-bar panel 5.
    void panelText(const QString &text);

private:
    void Timer2_Timer();
    void nextRow();
    void endScan();

    QTimer *m_rowTimer = nullptr;
    QList<StockWarningRow> m_rows;
    qsizetype m_next = 0;
    QString m_message;
    QString m_errorTitle;
    bool m_scanning = false;
    bool m_errorShown = false;
};

// Seconds between two rows of a scan (setting AlarmRowSeconds, default 3).
int alarmRowSeconds();

} // namespace shell
