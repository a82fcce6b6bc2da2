#pragma once

#include <QObject>

#include "navbutton/navorel_export.h"

namespace Navorel {

class SortedList;

// A periodic tick without a window of its own: the button's hover check runs on it.
class NAVOREL_EXPORT objTimer : public QObject {
    Q_OBJECT
    Q_PROPERTY(qint32 Interval READ Interval WRITE setInterval)
    Q_PROPERTY(bool Enabled READ Enabled WRITE setEnabled)
public:
    explicit objTimer(QObject *parent = nullptr);
    ~objTimer() override;

    qint32 Interval() const { return m_interval; }
    void setInterval(qint32 milliseconds);
    bool Enabled() const { return m_enabled; }
    void setEnabled(bool enabled);

    // The identifier of the running timer; meaningful only while Enabled.
    qint32 timerIdentifier() const { return m_timerId; }

    // Called by the timer module for each tick.
    void RaiseTimer();

signals:
    void Timer();

private:
    qint32 m_timerId = 0;
    qint32 m_interval = 1;
    bool m_enabled = false;
};

// Thread timers without a window, and the one callback that serves them all.
namespace TimerModule {

// 0 when the timer cannot be started.
NAVOREL_EXPORT qint32 StartTimer(qint32 interval);
NAVOREL_EXPORT void StopTimer(qint32 timerId);
NAVOREL_EXPORT void ResetTimer(qint32 interval, qint32 timerId);
NAVOREL_EXPORT void TimerProc(qint32 timerId);
// Running timer identifier -> address of its objTimer; one list per thread.
NAVOREL_EXPORT SortedList &TimerList();
// Timers of this thread that the module still runs.
NAVOREL_EXPORT int runningTimerCount();

} // namespace TimerModule

} // namespace Navorel
