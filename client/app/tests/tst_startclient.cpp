#include "client/app/startclient.h"
#include "client/query/printserver.h"
#include "client/shell/mainwindow/main_dispatch.h"
#include "platform/plugin/clsserver.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/testing/msgboxscript.h"

#include <QApplication>
#include <QTest>

// The program's own start-up, run as main() runs it, up to the login window.
class TstStartClient : public QObject {
    Q_OBJECT
private slots:
    void startsAtTheLoginWindow();
    void everyMenuFormIsRegistered();
    void printServerIsInstalled();
    void cleanupTestCase();
};

void TstStartClient::startsAtTheLoginWindow()
{
    MsgBoxScript boxes;
    startClient();
    QCOMPARE(QCoreApplication::applicationName(), QStringLiteral("Tradivo"));
    QCOMPARE(programTitle(), QStringLiteral("Tradivo"));
    QWidget *login = FormRegistry::instance().existing(QStringLiteral("frmLogin"));
    QVERIFY(login);
    QVERIFY(QTest::qWaitForWindowExposed(login));
    QVERIFY(login->isWindow());
    QCOMPARE(login->objectName(), QStringLiteral("frmLogin"));
    // Nothing else is up yet, and nothing was said.
    QVERIFY(!FormRegistry::instance().existing(QStringLiteral("FrmMain")));
    QCOMPARE(boxes.texts(), QStringList());
}

void TstStartClient::everyMenuFormIsRegistered()
{
    // A subsystem left out of the start-up leaves its menu entries opening nothing.
    const QStringList names = FormRegistry::instance().names();
    for (const shell::MainDispatchEntry &e : shell::mainDispatchTable())
        if (e.command == shell::MainCommand::ShowForm)
            QVERIFY2(names.contains(e.form), qPrintable(e.caption + QStringLiteral(" -> ") + e.form));
}

void TstStartClient::printServerIsInstalled()
{
    QVERIFY(query::createPrintServer());
}

void TstStartClient::cleanupTestCase()
{
    FormRegistry::instance().unloadAll();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QTEST_MAIN(TstStartClient)
#include "tst_startclient.moc"
