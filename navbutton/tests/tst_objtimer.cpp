/*
 * Checks that an enabled objTimer owns one entry in the shared TimerModule list and one running
 * system timer, and that both are gone once it is disabled or destroyed. The list and the running
 * count outlive a single test, so init() records them first and the tests compare against those
 * numbers instead of zero. Tests that need real ticks let the event loop run through QTRY_VERIFY,
 * while the others only switch timers and inspect the bookkeeping.
 */
#include <QSignalSpy>
#include <QTest>

#include <memory>

#include "navbutton/objtimer.h"
#include "navbutton/sortedlist.h"
#include "navtest.h"

using namespace Navorel;

// Qt Test calls init() before each test function, so the baselines are fresh even after a test
// that failed halfway.
class TstObjTimer : public QObject {
    Q_OBJECT
private slots:
    void init();
    void newTimerIsStoppedWithIntervalOne();
    void enablingTwiceStartsOneTimer();
    void disablingTwiceStopsOnce();
    void intervalChangeKeepsIdentifierAndEntry();
    void destroyingARunningTimerStopsIt();
    void ticksRaiseTimer();
    void handlerMayDestroyItsOwnTimer();
    void tickForAnUnknownIdentifierIsIgnored();
    void refusedTimerStaysDisabled();

private:
    // Counts taken by init(); a test expects these values again after its timers stop, or one more
    // while a timer runs.
    int m_entriesBefore = 0;
    int m_timersBefore = 0;
};

namespace {

// True if the list holds this very object under the identifier: the stored item is the object's
// address widened to 64 bits. FindItem must succeed first, because for a missing key the index is
// just an insert position.
bool listed(qint32 id, const objTimer *timer)
{
    qint32 index = 0;
    SortedList &list = TimerModule::TimerList();
    return list.FindItem(id, index) && list.ItemByIndex(index) == qint64(reinterpret_cast<quintptr>(timer));
}

} // namespace

void TstObjTimer::init()
{
    m_entriesBefore = TimerModule::TimerList().Count();
    m_timersBefore = TimerModule::runningTimerCount();
}

void TstObjTimer::newTimerIsStoppedWithIntervalOne()
{
    objTimer timer;
    QCOMPARE(timer.Interval(), 1);
    QCOMPARE(timer.Enabled(), false);
    QCOMPARE(TimerModule::TimerList().Count(), m_entriesBefore);
}

void TstObjTimer::enablingTwiceStartsOneTimer()
{
    objTimer timer;
    timer.setInterval(1000);
    timer.setEnabled(true);
    const qint32 id = timer.timerIdentifier();
    timer.setEnabled(true);
    QVERIFY(timer.Enabled());
    QCOMPARE(timer.timerIdentifier(), id);
    QCOMPARE(TimerModule::TimerList().Count(), m_entriesBefore + 1);
    QCOMPARE(TimerModule::runningTimerCount(), m_timersBefore + 1);
    QVERIFY(listed(id, &timer));
}

void TstObjTimer::disablingTwiceStopsOnce()
{
    objTimer timer;
    timer.setEnabled(true);
    timer.setEnabled(false);
    timer.setEnabled(false); // a second stop would find no list entry to remove
    QVERIFY(!timer.Enabled());
    QCOMPARE(TimerModule::TimerList().Count(), m_entriesBefore);
    QCOMPARE(TimerModule::runningTimerCount(), m_timersBefore);
}

void TstObjTimer::intervalChangeKeepsIdentifierAndEntry()
{
    objTimer timer;
    timer.setInterval(1000);
    timer.setEnabled(true);
    const qint32 id = timer.timerIdentifier();
    // The interval changes while the timer runs. It must keep its identifier, since the list entry
    // is keyed by it.
    timer.setInterval(2000);
    QCOMPARE(timer.Interval(), 2000);
    QCOMPARE(timer.timerIdentifier(), id);
    QVERIFY(listed(id, &timer));
    QCOMPARE(TimerModule::runningTimerCount(), m_timersBefore + 1);
}

void TstObjTimer::destroyingARunningTimerStopsIt()
{
    qint32 id = 0;
    {
        // The inner scope destroys the timer while it is still enabled, so the identifier is
        // copied out beforehand.
        objTimer timer;
        timer.setEnabled(true);
        id = timer.timerIdentifier();
    }
    qint32 index = 0;
    QVERIFY(!TimerModule::TimerList().FindItem(id, index));
    QCOMPARE(TimerModule::runningTimerCount(), m_timersBefore);
}

void TstObjTimer::ticksRaiseTimer()
{
    objTimer timer;
    QSignalSpy ticks(&timer, &objTimer::Timer);
    timer.setInterval(5);
    timer.setEnabled(true);
    // Waiting for a second tick shows that the timer repeats instead of firing once.
    QTRY_VERIFY(ticks.count() >= 2);
}

void TstObjTimer::handlerMayDestroyItsOwnTimer()
{
    auto timer = std::make_unique<objTimer>();
    int ticks = 0;
    // The handler deletes the sender while its signal is still being delivered, so the code that
    // raises Timer must not touch the object afterwards. The captured locals stay valid because
    // ticks arrive only while QTRY_VERIFY below runs the event loop.
    connect(timer.get(), &objTimer::Timer, this, [&] {
        ++ticks;
        timer.reset();
    });
    timer->setInterval(1);
    timer->setEnabled(true);
    QTRY_VERIFY(!timer);
    QCOMPARE(ticks, 1);
    // With its entry and its system timer gone, no later tick can reach the destroyed object.
    QCOMPARE(TimerModule::TimerList().Count(), m_entriesBefore);
    QCOMPARE(TimerModule::runningTimerCount(), m_timersBefore);
}

void TstObjTimer::tickForAnUnknownIdentifierIsIgnored()
{
    qint32 index = 0;
    // Makes sure the identifier really is unused before the tick is simulated; the test then
    // passes if the call simply returns.
    QVERIFY(!TimerModule::TimerList().FindItem(987654, index));
    TimerModule::TimerProc(987654);
}

void TstObjTimer::refusedTimerStaysDisabled()
{
    objTimer timer;
    timer.setInterval(-1);
    // The expected warning must be announced before the call that prints it; if it never appears,
    // the test fails.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral(".*negative.*")));
    timer.setEnabled(true);
    QVERIFY(!timer.Enabled());
    QCOMPARE(TimerModule::TimerList().Count(), m_entriesBefore);
}

NAVOREL_TEST(TstObjTimer)
#include "tst_objtimer.moc"
