#include "platform/ui/inputhabits.h"

#include "platform/ui/clerkfocus.h"

#include <QApplication>
#include <QDialog>
#include <QFocusEvent>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

class TstInputHabits : public QObject {
    Q_OBJECT
private slots:
    void focusTurnsLightYellowAndBack();
    void enterMovesToNextInput();
    void clerkFocusTellsTheClerksMoves_data();
    void clerkFocusTellsTheClerksMoves();
};

namespace {

// Records whether each focus the box takes was the clerk's.
class FocusRecorder : public QObject {
public:
    using QObject::QObject;
    QList<bool> byClerk;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::FocusIn)
            byClerk.append(isClerkFocus(static_cast<QFocusEvent *>(event)));
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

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

void TstInputHabits::clerkFocusTellsTheClerksMoves_data()
{
    QTest::addColumn<QString>("move");
    QTest::addColumn<bool>("byClerk");
    QTest::newRow("click") << QStringLiteral("click") << true;
    QTest::newRow("Tab") << QStringLiteral("tab") << true;
    QTest::newRow("Backtab") << QStringLiteral("backtab") << true;
    QTest::newRow("Enter moving on") << QStringLiteral("enter") << true;
    QTest::newRow("the box before it hides") << QStringLiteral("hide") << false;
    QTest::newRow("a dialog closes") << QStringLiteral("dialog") << false;
    QTest::newRow("set by the program") << QStringLiteral("program") << false;
}

void TstInputHabits::clerkFocusTellsTheClerksMoves()
{
    QFETCH(QString, move);
    QFETCH(bool, byClerk);
    watchClerkFocus();
    QWidget form;
    auto *before = new QLineEdit(&form);
    auto *box = new QLineEdit(&form);
    auto *after = new QLineEdit(&form);
    auto *layout = new QVBoxLayout(&form);
    layout->addWidget(before);
    layout->addWidget(box);
    layout->addWidget(after);
    enableEnterMovesNext(before);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    (move == QStringLiteral("backtab") ? after : before)->setFocus();
    if (move == QStringLiteral("dialog"))
        box->setFocus();
    QCoreApplication::processEvents();
    FocusRecorder recorder;
    box->installEventFilter(&recorder);

    if (move == QStringLiteral("click")) {
        QTest::mouseClick(box, Qt::LeftButton);
    } else if (move == QStringLiteral("tab")) {
        QTest::keyClick(before, Qt::Key_Tab);
    } else if (move == QStringLiteral("backtab")) {
        QTest::keyClick(after, Qt::Key_Backtab);
    } else if (move == QStringLiteral("enter")) {
        QTest::keyClick(before, Qt::Key_Return);
    } else if (move == QStringLiteral("hide")) {
        before->hide();
    } else if (move == QStringLiteral("dialog")) {
        QDialog dialog(&form);
        dialog.show();
        dialog.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        dialog.close();
        form.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form));
    } else {
        box->setFocus();
    }
    QCoreApplication::processEvents();
    QCOMPARE(QApplication::focusWidget(), box);
    QCOMPARE(recorder.byClerk, QList<bool>{byClerk});
    // A Tab counts only while its press is delivered.
    const QFocusEvent tabbed(QEvent::FocusIn, Qt::TabFocusReason);
    QVERIFY(!isClerkFocus(&tabbed));
}

QTEST_MAIN(TstInputHabits)
#include "tst_inputhabits.moc"
