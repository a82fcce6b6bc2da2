/*
 * Runs the stock alarm on two timers. Timer2 ticks to start a scan, which reads all the warning
 * rows at once; the single-shot row timer then steps through them, one status text per step.
 * Whether Timer2 is running is also the on/off state, and m_scanning keeps a second scan from
 * starting over the first.
 */
#include "client/shell/mainwindow/stock_alarm.h"

#include "client/shell/procedures/pubvar.h"
#include "platform/db/db.h"
#include "platform/settings/settings.h"
#include "platform/ui/msgbox.h"

#include <QTimer>

namespace shell {

namespace {

constexpr int kScanIntervalMs = 20000;

} // namespace

// A missing, non-numeric or negative setting gives 3. 0 is accepted and shows the rows without a
// pause.
int alarmRowSeconds()
{
    bool ok = false;
    const int seconds =
        GetSetting(QStringLiteral("Tradivo"), QStringLiteral("Client"), QStringLiteral("AlarmRowSeconds")).toInt(&ok);
    return ok && seconds >= 0 ? seconds : 3;
}

// The alarm is on from construction, but the first scan waits for one full interval.
StockAlarm::StockAlarm(QObject *parent) : QObject(parent)
{
    Timer2 = new QTimer(this);
    Timer2->setObjectName(QStringLiteral("Timer2"));
    Timer2->setInterval(kScanIntervalMs);
    m_rowTimer = new QTimer(this);
    m_rowTimer->setObjectName(QStringLiteral("alarmRowTimer"));
    m_rowTimer->setSingleShot(true);
    connect(Timer2, &QTimer::timeout, this, &StockAlarm::Timer2_Timer);
    connect(m_rowTimer, &QTimer::timeout, this, &StockAlarm::nextRow);
    Timer2->start();
}

bool StockAlarm::isOn() const
{
    return Timer2->isActive();
}

// Switching off leaves a running scan to nextRow, which notices the stopped timer at its next
// step. Switching on again before that step lets the scan carry on.
void StockAlarm::toggle()
{
    if (Timer2->isActive()) {
        Timer2->stop();
        emit panelText(QStringLiteral("报警关闭"));
    } else {
        Timer2->start();
        emit panelText(QStringLiteral("重启报警"));
    }
}

void StockAlarm::stop()
{
    Timer2->stop();
    m_rowTimer->stop();
    endScan();
}

void StockAlarm::Timer2_Timer()
{
    // A scan still pausing between rows, or an error box still open, lets this tick pass.
    if (m_scanning || m_errorShown)
        return;
    try {
        m_rows = readStockWarnings(PubVar.ConnString);
    } catch (const DbError &e) {
        // Set before the box opens, because Timer2 keeps ticking while it is shown. The next tick
        // after it closes tries again.
        m_errorShown = true;
        MsgBox(e.description(), MsgBoxButtons::Ok, MsgBoxIcon::Information, m_errorTitle);
        m_errorShown = false;
        return;
    }
    if (m_rows.isEmpty())
        return;
    m_scanning = true;
    m_next = 0;
    // Otherwise a first row within its limits would show the last message of the previous scan.
    m_message.clear();
    nextRow();
}

// Shows one row and arms the timer for the next. With 10 rows and 3 s each, a scan lasts 30 s, so
// the tick at 20 s is dropped and the one at 40 s starts the next scan.
void StockAlarm::nextRow()
{
    if (!m_scanning)
        return;
    if (m_next >= m_rows.size()) {
        endScan();
        return;
    }
    if (const std::optional<QString> message = stockWarningMessage(m_rows.at(m_next)))
        m_message = *message;
    ++m_next;
    if (!Timer2->isActive()) {
        emit panelText(QStringLiteral("报警关闭"));
        endScan();
        return;
    }
    emit panelText(m_message);
    m_rowTimer->start(alarmRowSeconds() * 1000);
}

void StockAlarm::endScan()
{
    m_scanning = false;
    m_rows.clear();
    m_next = 0;
}

} // namespace shell
