/*
 * Drives the stock alarm of the main window against a database made anew for each test, from the
 * message for a single row up to a whole scan. Products and stock are inserted first, then a
 * FrmMain is built and its timers are fired by hand, so no test waits for real seconds. One tick
 * of scanTimer starts a scan and handles the first row; each tick of rowTimer moves to the next,
 * and the tick after the last row ends the scan. The outcome is read from the text of panel5.
 */
#include "client/shell/mainwindow/frmmain.h"
#include "client/shell/procedures/pubvar.h"
#include "client/shell/mainwindow/stock_alarm.h"
#include "client/shell/mainwindow/stock_alarm_store.h"
#include "platform/settings/settings.h"
#include "platform/ui/testing/msgboxscript.h"
#include "schema/testing/testaccountset.h"

#include <QAction>
#include <QLabel>
#include <QMdiArea>
#include <QTimer>
#include <QtTest>

#include <memory>

using namespace shell;

namespace {

// Emits timeout directly, so the connected slots have finished when tick returns and the next line
// can check their effect. It works on a stopped timer too, and neither starts nor stops one.
void tick(QTimer *timer)
{
    QVERIFY(timer);
    QVERIFY(QMetaObject::invokeMethod(timer, "timeout", Qt::DirectConnection));
}

// A null variant means no limit at all, while 0.0 is a real limit and stays one.
std::optional<double> limit(const QVariant &v)
{
    return v.isNull() ? std::nullopt : std::optional<double>(v.toDouble());
}

} // namespace

class TstStockAlarm : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    // Qt Test runs init and cleanup around each test function and around each data row of
    // messages, so each row starts without the product of the row before.
    void init();
    void cleanup();

    void messages_data();
    void messages();
    void viewSumsStockOverWarehouses();
    void scanWritesOneRowAtATime();
    void tickDuringAScanStartsNoSecondScan();
    void switchOffWhilePausing();
    void noRowsLeavesThePanel();
    void pauseBetweenRowsFollowsTheSetting();
    void failedScanShowsOneBoxAtATime();
    void logOffEndsTheScan();

private:
    void addProduct(const QString &code, const QString &name, const QString &unit, const QVariant &lower,
                    const QVariant &upper);
    void addStock(int warehouse, const QString &code, double qty);
    FrmMain *newMain();
    QLabel *panel5() const { return m_main->Panels[4]; }
    QTimer *scanTimer() const { return m_main->findChild<QTimer *>(QStringLiteral("Timer2")); }
    QTimer *rowTimer() const { return m_main->findChild<QTimer *>(QStringLiteral("alarmRowTimer")); }

    std::unique_ptr<TestAccountSet> m_set;
    FrmMain *m_main = nullptr;
};

void TstStockAlarm::initTestCase()
{
    qInfo("backend: %s", qPrintable(TestAccountSet::backendName()));
}

void TstStockAlarm::init()
{
    m_set = std::make_unique<TestAccountSet>();
    // Set before a test builds its FrmMain, so that the window scans the same rows the test
    // inserts.
    PubVar.ConnString = m_set->connString();
    // pauseBetweenRowsFollowsTheSetting stores 1 under this key, so it is written afresh before
    // each test to keep that value from reaching the next one.
    SaveSetting(QStringLiteral("Tradivo"), QStringLiteral("Client"), QStringLiteral("AlarmRowSeconds"), QString());
}

void TstStockAlarm::cleanup()
{
    // The window goes first, while the database it scans still exists. Tests that built no window
    // delete a null pointer, which does nothing.
    delete m_main;
    m_main = nullptr;
    m_set.reset();
}

void TstStockAlarm::addProduct(const QString &code, const QString &name, const QString &unit, const QVariant &lower,
                               const QVariant &upper)
{
    m_set->exec(QStringLiteral("INSERT INTO B_PrdFile (PrdCode, PrdName, unit, LCount, UCount) VALUES (?, ?, ?, ?, ?)"),
                {code, name, unit, lower, upper});
}

void TstStockAlarm::addStock(int warehouse, const QString &code, double qty)
{
    m_set->exec(QStringLiteral("INSERT INTO Inv_Status_QTY (Invid, PrdCode, Qty) VALUES (?, ?, ?)"),
                {warehouse, code, qty});
}

FrmMain *TstStockAlarm::newMain()
{
    m_main = new FrmMain;
    return m_main;
}

void TstStockAlarm::messages_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<double>("qty");
    QTest::addColumn<QVariant>("lower");
    QTest::addColumn<QVariant>("upper");
    QTest::addColumn<QString>("message"); // empty: within the limits
    const QVariant none;
    QTest::newRow("over the upper limit")
        << "螺丝"
        << "个" << 120.0 << QVariant(10.0) << QVariant(100.0) << "商品:螺丝超出警戒20个";
    QTest::newRow("under the lower limit")
        << "螺丝"
        << "个" << 3.0 << QVariant(10.0) << QVariant(100.0) << "商品:螺丝低于库存警戒7个";
    // Stock exactly on a limit raises no message, so both comparisons are strict.
    QTest::newRow("equal to the upper limit") << "螺丝"
                                              << "个" << 100.0 << QVariant(10.0) << QVariant(100.0) << "";
    QTest::newRow("equal to the lower limit") << "螺丝"
                                              << "个" << 10.0 << QVariant(10.0) << QVariant(100.0) << "";
    // One missing limit is enough for this message, even where the stock keeps within the other:
    // 5000 is over the lower limit here, and 50 is under the upper one in the next row.
    QTest::newRow("no upper limit") << "螺丝"
                                    << "个" << 5000.0 << QVariant(10.0) << none << "商品:螺丝没有设置库存警戒值！";
    QTest::newRow("no lower limit, stock inside")
        << "螺丝"
        << "个" << 50.0 << none << QVariant(100.0) << "商品:螺丝没有设置库存警戒值！";
    QTest::newRow("name trimmed, unit as stored")
        << "  螺 丝  "
        << "kg" << 0.3 << QVariant(0.5) << QVariant(9.0) << "商品:螺 丝低于库存警戒0.2kg";
    QTest::newRow("decimal difference plain")
        << "钢板"
        << "吨" << 2.5 << QVariant(0.0) << QVariant(1.25) << "商品:钢板超出警戒1.25吨";
}

void TstStockAlarm::messages()
{
    QFETCH(QString, name);
    QFETCH(QString, unit);
    QFETCH(double, qty);
    QFETCH(QVariant, lower);
    QFETCH(QVariant, upper);
    QFETCH(QString, message);
    // StockWarningRow takes the upper limit before the lower one, the reverse of the data columns
    // and of addProduct.
    const StockWarningRow row{name, unit, qty, limit(upper), limit(lower)};
    QCOMPARE(stockWarningMessage(row).value_or(QString()), message);

    // The same product through the view.
    addProduct(QStringLiteral("P0001"), name, unit, lower, upper);
    addStock(1, QStringLiteral("P0001"), qty);
    const QList<StockWarningRow> rows = readStockWarnings(m_set->connString());
    QCOMPARE(rows.size(), 1);
    QCOMPARE(stockWarningMessage(rows.first()).value_or(QString()), message);
}

void TstStockAlarm::viewSumsStockOverWarehouses()
{
    addProduct(QStringLiteral("B002"), QStringLiteral("螺母"), QStringLiteral("个"), 1.0, QVariant());
    addProduct(QStringLiteral("A001"), QStringLiteral("螺丝"), QStringLiteral("个"), 10.0, 100.0);
    addStock(1, QStringLiteral("A001"), 70);
    addStock(2, QStringLiteral("A001"), 45.5);
    // Warehouse 3 has a row without a Qty; it must not spoil the sum, which stays 70 + 45.5 =
    // 115.5.
    m_set->exec(QStringLiteral("INSERT INTO Inv_Status_QTY (Invid, PrdCode) VALUES (?, ?)"),
                {3, QStringLiteral("A001")});

    const QList<StockWarningRow> rows = readStockWarnings(m_set->connString());
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows[0].prdname, QStringLiteral("螺丝"));
    QCOMPARE(rows[0].qty, 115.5);
    QCOMPARE(rows[0].lcount, std::optional<double>(10));
    QCOMPARE(rows[0].ucount, std::optional<double>(100));
    // A product that no warehouse holds counts as holding nothing.
    QCOMPARE(rows[1].prdname, QStringLiteral("螺母"));
    QCOMPARE(rows[1].qty, 0.0);
    QVERIFY(!rows[1].ucount);
    QCOMPARE(stockWarningMessage(rows[0]).value_or(QString()), QStringLiteral("商品:螺丝超出警戒15.5个"));
}

void TstStockAlarm::scanWritesOneRowAtATime()
{
    addProduct(QStringLiteral("A"), QStringLiteral("甲"), QStringLiteral("个"), 10.0, 100.0); // over
    addProduct(QStringLiteral("B"), QStringLiteral("乙"), QStringLiteral("箱"), 10.0, 100.0); // within
    addProduct(QStringLiteral("C"), QStringLiteral("丙"), QStringLiteral("件"), 10.0, 100.0); // under
    addProduct(QStringLiteral("D"), QStringLiteral("丁"), QStringLiteral("件"), QVariant(), 100.0);
    addStock(1, QStringLiteral("A"), 150);
    addStock(1, QStringLiteral("B"), 50);
    addStock(1, QStringLiteral("C"), 4);
    newMain();

    tick(scanTimer());
    QCOMPARE(panel5()->text(), QStringLiteral("商品:甲超出警戒50个"));
    // B is within its limits, so its turn leaves the text of A standing. The panel is not cleared
    // between rows.
    tick(rowTimer());
    QCOMPARE(panel5()->text(), QStringLiteral("商品:甲超出警戒50个"));
    tick(rowTimer());
    QCOMPARE(panel5()->text(), QStringLiteral("商品:丙低于库存警戒6件"));
    tick(rowTimer());
    QCOMPARE(panel5()->text(), QStringLiteral("商品:丁没有设置库存警戒值！"));
    QVERIFY(m_main->findChild<StockAlarm *>()->isScanning());
    tick(rowTimer());
    QVERIFY(!m_main->findChild<StockAlarm *>()->isScanning());
    QCOMPARE(panel5()->text(), QStringLiteral("商品:丁没有设置库存警戒值！"));

    // The next scan starts from an empty message again.
    m_set->exec(QStringLiteral("UPDATE Inv_Status_QTY SET Qty = 50"));
    m_set->exec(QStringLiteral("UPDATE B_PrdFile SET LCount = 10"));
    tick(scanTimer());
    QCOMPARE(panel5()->text(), QString());
}

void TstStockAlarm::tickDuringAScanStartsNoSecondScan()
{
    addProduct(QStringLiteral("A"), QStringLiteral("甲"), QStringLiteral("个"), 10.0, 100.0);
    addProduct(QStringLiteral("B"), QStringLiteral("乙"), QStringLiteral("个"), 10.0, 100.0);
    addStock(1, QStringLiteral("A"), 150);
    addStock(1, QStringLiteral("B"), 1);
    newMain();
    tick(scanTimer());
    tick(rowTimer());
    QCOMPARE(panel5()->text(), QStringLiteral("商品:乙低于库存警戒9个"));
    // A second scan would bring back the message of A or clear the panel, so the unchanged text of
    // B shows that the tick was ignored.
    tick(scanTimer());
    QCOMPARE(panel5()->text(), QStringLiteral("商品:乙低于库存警戒9个"));
    tick(rowTimer());
    QVERIFY(!m_main->findChild<StockAlarm *>()->isScanning());
}

void TstStockAlarm::switchOffWhilePausing()
{
    addProduct(QStringLiteral("A"), QStringLiteral("甲"), QStringLiteral("个"), 10.0, 100.0);
    addProduct(QStringLiteral("B"), QStringLiteral("乙"), QStringLiteral("个"), 10.0, 100.0);
    addStock(1, QStringLiteral("A"), 150);
    addStock(1, QStringLiteral("B"), 1);
    FrmMain *w = newMain();
    QAction *alarmSwitch = nullptr;
    for (QAction *a : w->findChildren<QAction *>()) {
        if (a->text() == QStringLiteral("报警控制"))
            alarmSwitch = a;
    }
    QVERIFY(alarmSwitch);
    tick(scanTimer());
    alarmSwitch->trigger();
    QCOMPARE(panel5()->text(), QStringLiteral("报警关闭"));
    // The scan was pausing after A with B still to come; this tick must not write the message of B
    // over the switched-off text.
    tick(rowTimer());
    QCOMPARE(panel5()->text(), QStringLiteral("报警关闭"));
    QVERIFY(!m_main->findChild<StockAlarm *>()->isScanning());

    alarmSwitch->trigger();
    QCOMPARE(panel5()->text(), QStringLiteral("重启报警"));
    QVERIFY(scanTimer()->isActive());
    tick(scanTimer());
    QCOMPARE(panel5()->text(), QStringLiteral("商品:甲超出警戒50个"));
}

void TstStockAlarm::noRowsLeavesThePanel()
{
    newMain();
    // This text shows that a scan without rows does not even clear the panel, unlike a scan that
    // has rows.
    panel5()->setText(QStringLiteral("earlier"));
    tick(scanTimer());
    QCOMPARE(panel5()->text(), QStringLiteral("earlier"));
    QVERIFY(!m_main->findChild<StockAlarm *>()->isScanning());
}

void TstStockAlarm::pauseBetweenRowsFollowsTheSetting()
{
    addProduct(QStringLiteral("A"), QStringLiteral("甲"), QStringLiteral("个"), 10.0, 100.0);
    newMain();
    tick(scanTimer());
    QCOMPARE(rowTimer()->interval(), 3000);
    QVERIFY(rowTimer()->isActive());
    // Ends the first scan. A scan tick during it would be ignored, and the new setting would not
    // take effect.
    tick(rowTimer());
    SaveSetting(QStringLiteral("Tradivo"), QStringLiteral("Client"), QStringLiteral("AlarmRowSeconds"),
                QStringLiteral("1"));
    tick(scanTimer());
    QCOMPARE(rowTimer()->interval(), 1000);
}

void TstStockAlarm::failedScanShowsOneBoxAtATime()
{
    m_set->exec(QStringLiteral("DROP VIEW Inv_Warnning"));
    newMain();
    QList<MsgBoxRecord> boxes;
    // While the box is open, the alarm keeps ticking.
    const MsgBoxHook previous = installMsgBoxHook([&](const MsgBoxRecord &box) {
        boxes.append(box);
        // These ticks arrive inside the first scan's call, before its box is answered. If they
        // scanned as well, each would open a box and run this hook again, without end.
        tick(scanTimer());
        tick(scanTimer());
        return MsgBoxResult::Ok;
    });
    tick(scanTimer());
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes.first().title, QStringLiteral("Tradivo管理"));
    QCOMPARE(boxes.first().icon, MsgBoxIcon::Information);
    QVERIFY(!boxes.first().text.isEmpty());
    // The next tick tries again.
    tick(scanTimer());
    QCOMPARE(boxes.size(), 2);
    // The hook refers to the local list of boxes, so it is taken out before that list goes.
    installMsgBoxHook(previous);
}

void TstStockAlarm::logOffEndsTheScan()
{
    addProduct(QStringLiteral("A"), QStringLiteral("甲"), QStringLiteral("个"), 10.0, 100.0);
    addProduct(QStringLiteral("B"), QStringLiteral("乙"), QStringLiteral("个"), 10.0, 100.0);
    newMain();
    auto *alarm = m_main->findChild<StockAlarm *>();
    tick(scanTimer());
    QVERIFY(alarm->isScanning());
    // Neither product has stock, so B would bring a message of its own if its row were still
    // handled.
    const QString shown = panel5()->text();
    alarm->stop();
    QVERIFY(!alarm->isScanning());
    QVERIFY(!scanTimer()->isActive());
    QVERIFY(!rowTimer()->isActive());
    // Fires the stopped timer by hand: even a late timeout must not write to the panel after stop.
    tick(rowTimer());
    QCOMPARE(panel5()->text(), shown);
}

QTEST_MAIN(TstStockAlarm)
#include "tst_stock_alarm.moc"
