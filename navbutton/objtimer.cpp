/*
 * Runs Qt timers under plain integer identifiers and turns their ticks into the Timer signal of
 * the object that started them. Enabling an object starts a QTimer and files the object's address
 * under the new identifier; each timeout goes through TimerProc, which looks the address up again.
 * Both the timers and the address list are per thread, so an object must be enabled, changed,
 * disabled and destroyed on one and the same thread.
 */
#include "navbutton/objtimer.h"

#include <QTimer>

#include <limits>
#include <map>

#include "navbutton/sortedlist.h"

namespace Navorel {

namespace {

struct ThreadTimers {
    std::map<qint32, QTimer *> timers; // never owned by a QObject parent; deleted when stopped
    qint32 lastId = 0;
};

ThreadTimers &threadTimers()
{
    thread_local ThreadTimers timers;
    return timers;
}

qint32 nextFreeId(ThreadTimers &t)
{
    // Counts on from the last number and skips those still running. After 2147483647 it goes back
    // to 1, so 0 is never handed out and can mean failure.
    do {
        t.lastId = t.lastId == std::numeric_limits<qint32>::max() ? 1 : t.lastId + 1;
    } while (t.timers.count(t.lastId) != 0);
    return t.lastId;
}

} // namespace

namespace TimerModule {

qint32 StartTimer(qint32 interval)
{
    ThreadTimers &t = threadTimers();
    auto *timer = new QTimer;
    timer->start(interval);
    // QTimer has no positive id when it could not start, for example on a thread without an event
    // dispatcher.
    if (timer->timerId() <= 0) {
        delete timer;
        return 0;
    }
    const qint32 id = nextFreeId(t);
    QObject::connect(timer, &QTimer::timeout, timer, [id] { TimerProc(id); });
    t.timers.emplace(id, timer);
    return id;
}

void StopTimer(qint32 timerId)
{
    ThreadTimers &t = threadTimers();
    const auto it = t.timers.find(timerId);
    if (it == t.timers.end())
        return;
    QTimer *timer = it->second;
    t.timers.erase(it);
    timer->stop();
    // A tick's handler may stop its own timer while the timer is still emitting.
    timer->deleteLater();
}

void ResetTimer(qint32 interval, qint32 timerId)
{
    ThreadTimers &t = threadTimers();
    const auto it = t.timers.find(timerId);
    if (it != t.timers.end())
        it->second->start(interval);
}

void TimerProc(qint32 timerId)
{
    qint32 index = 0;
    SortedList &list = TimerList();
    // A tick delivered after its timer stopped has no entry: ignore it.
    if (!list.FindItem(timerId, index))
        return;
    auto *target = reinterpret_cast<objTimer *>(static_cast<quintptr>(list.ItemByIndex(index)));
    // The handler may destroy the object: touch it no more after this call.
    target->RaiseTimer();
}

SortedList &TimerList()
{
    thread_local SortedList list;
    return list;
}

int runningTimerCount()
{
    return static_cast<int>(threadTimers().timers.size());
}

} // namespace TimerModule

objTimer::objTimer(QObject *parent) : QObject(parent)
{
    TimerModule::TimerList();
}

objTimer::~objTimer()
{
    setEnabled(false);
}

void objTimer::setInterval(qint32 milliseconds)
{
    if (milliseconds == m_interval)
        return;
    m_interval = milliseconds;
    // While disabled, the new interval is only stored; the next setEnabled(true) starts with it.
    if (m_enabled)
        TimerModule::ResetTimer(m_interval, m_timerId);
}

void objTimer::setEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    if (enabled) {
        m_timerId = TimerModule::StartTimer(m_interval);
        // m_enabled stays false after a failed start, so a later call tries again.
        if (m_timerId == 0)
            return;
        m_enabled = true;
        // Ticks arrive through the event loop, so the entry is in place before the first one.
        TimerModule::TimerList().Add(static_cast<qint64>(reinterpret_cast<quintptr>(this)), m_timerId);
    } else {
        TimerModule::StopTimer(m_timerId);
        m_enabled = false;
        TimerModule::TimerList().Remove(m_timerId);
    }
}

void objTimer::RaiseTimer()
{
    emit Timer();
}

} // namespace Navorel
