#include "client/app/startclient.h"
#include "client/shell/mainwindow/frmmain.h"
#include "client/app/testing/flowtest.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/twips.h"

#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QtTest>

// Every form of the program, registered as main() registers them, opened through the main window on
// the clerk's screen.
class TstEveryForm : public FlowTest {
    Q_OBJECT
private slots:
    void initTestCase();

    void everyFormOpensWithinReach();
    void formOpensAtItsClientSize_data();
    void formOpensAtItsClientSize();
};

void TstEveryForm::initTestCase()
{
    registerClientForms();
}

void TstEveryForm::everyFormOpensWithinReach()
{
    // The screen the tests run on is the one the system recommends; a larger one would hide faults.
    QCOMPARE(QGuiApplication::primaryScreen()->geometry().size(), QSize(1024, 768));
    shell::FrmMain *main = m_driver->mainWindow();
    QVERIFY(main->frameGeometry().width() <= 1024 && main->frameGeometry().height() <= 768);
    m_driver->verifyMdiChildren();
}

void TstEveryForm::formOpensAtItsClientSize_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSize>("twipsSize");
    QTest::newRow("sales invoice") << QStringLiteral("frm_销售发票") << QSize(11325, 7485);
    QTest::newRow("invoice register") << QStringLiteral("Frm_发票登记") << QSize(9495, 7080);
    QTest::newRow("provisional entry") << QStringLiteral("月末暂估入帐") << QSize(11715, 7440);
    QTest::newRow("opening stock") << QStringLiteral("Frm_库存初始化") << QSize(5865, 3150);
    QTest::newRow("advance receipts") << QStringLiteral("Frm_预收账款余额") << QSize(8115, 5025);
    QTest::newRow("stock items") << QStringLiteral("Frm_库存物品余额表") << QSize(8550, 5190);
    QTest::newRow("ageing") << QStringLiteral("Frm_销售帐龄分析") << QSize(8550, 5145);
    QTest::newRow("profit") << QStringLiteral("Frm_本期销售利润分析") << QSize(8550, 5220);
    QTest::newRow("provinces") << QStringLiteral("Frm_销售区域分析") << QSize(8595, 5265);
}

void TstEveryForm::formOpensAtItsClientSize()
{
    QFETCH(QString, name);
    QFETCH(QSize, twipsSize);
    FormRegistry &forms = FormRegistry::instance();
    forms.show(name);
    FormDriver::settle();
    QWidget *form = forms.existing(name);
    QVERIFY(form);
    auto *sub = qobject_cast<QMdiSubWindow *>(form->parentWidget());
    QVERIFY(sub);
    // The sub-window's inside is the form's fixed size, no more and no less.
    QCOMPARE(form->size(), QSize(twips(twipsSize.width()), twips(twipsSize.height())));
    QCOMPARE(sub->contentsRect().size(), form->size());
    QCOMPARE(m_driver->takeBoxes(), QStringList());
}

QTEST_MAIN(TstEveryForm)
#include "tst_every_form.moc"
