#include "platform/ui/inputhabits.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

class TstInputHabits : public QObject {
    Q_OBJECT
private slots:
    void focusTurnsLightYellowAndBack();
    void enterMovesToNextInput();
};

void TstInputHabits::focusTurnsLightYellowAndBack()
{
    QWidget form;
    auto *a = new QLineEdit(&form);
    auto *b = new QLineEdit(&form);
    auto *layout = new QVBoxLayout(&form);
    layout->addWidget(a);
    layout->addWidget(b);
    enableFocusColour(a);
    const QColor normal = a->palette().color(QPalette::Base);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.activateWindow();
    a->setFocus();
    QTRY_COMPARE(a->palette().color(QPalette::Base), QColor(255, 255, 192));
    QCOMPARE(QColor(255, 255, 192).red() | QColor(255, 255, 192).green() << 8 | QColor(255, 255, 192).blue() << 16,
             int(kFocusColourValue));
    b->setFocus();
    QTRY_COMPARE(a->palette().color(QPalette::Base), normal);
}

void TstInputHabits::enterMovesToNextInput()
{
    QWidget form;
    auto *a = new QLineEdit(&form);
    auto *b = new QLineEdit(&form);
    auto *layout = new QVBoxLayout(&form);
    layout->addWidget(a);
    layout->addWidget(b);
    enableEnterMovesNext(a);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.activateWindow();
    a->setFocus();
    QTRY_VERIFY(a->hasFocus());
    QTest::keyClick(a, Qt::Key_Return);
    QTRY_VERIFY(b->hasFocus());
}

QTEST_MAIN(TstInputHabits)
#include "tst_inputhabits.moc"
