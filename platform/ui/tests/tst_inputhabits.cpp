/*
 * Tests three input habits: a focused line edit turning light yellow, Enter moving on to the next
 * input, and the rule that tells the clerk's focus moves from those of the program or the window
 * system. Each data-driven test builds its windows, brings the focus to a known place and only
 * then installs a FocusRecorder, so that the setup's own focus events are not counted. It then
 * makes the one move its data row names, drains the posted events and compares the recorded
 * verdicts as a list. In these tests watchClerkFocus() comes before any window is built.
 */
#include "platform/ui/inputhabits.h"

#include "platform/ui/clerkfocus.h"

#include <QApplication>
#include <QDialog>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QToolBar>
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
    void leavingTellsTheClerksMoves_data();
    void leavingTellsTheClerksMoves();
    void clickIntoAnotherFormIsTheClerks_data();
    void clickIntoAnotherFormIsTheClerks();
};

namespace {

// Records whether each focus the box takes was the clerk's.
class FocusRecorder : public QObject {
public:
    using QObject::QObject;
    // One entry per focus-in, in order of arrival. A list rather than a flag, so that a second,
    // unexpected focus-in shows up as a wrong length.
    QList<bool> byClerk;
    QList<bool> left;

protected:
    // The rule is asked while the event is being delivered, because its answer depends on that
    // moment: a Tab reason, for one, counts only during the key press. The casts are unchecked, so
    // the filter may be installed on widgets only.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::FocusIn)
            byClerk.append(isClerkFocus(static_cast<QFocusEvent *>(event), static_cast<QWidget *>(watched)));
        else if (event->type() == QEvent::FocusOut)
            left.append(isClerkFocusOut(static_cast<QFocusEvent *>(event), static_cast<QWidget *>(watched)));
        // The base class returns false, so the box still takes or loses the focus as usual.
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
    // Only the first input gets the habit; the second is there to take the focus away.
    enableFocusColour(a);
    // Read before the form is shown, so this is the unfocused colour the box must return to.
    const QColor normal = a->palette().color(QPalette::Base);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.activateWindow();
    a->setFocus();
    // The focus arrives once the window system has activated the form, which may be later than
    // this line; hence the polling check.
    QTRY_COMPARE(a->palette().color(QPalette::Base), QColor(255, 255, 192));
    // The constant keeps red in the lowest byte, then green, then blue: 255 + 255 * 256 + 192 *
    // 65536 = 12648447.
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
    // The next input is the second one because Qt's tab order follows the order of creation.
    enableEnterMovesNext(a);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.activateWindow();
    a->setFocus();
    // Wait until the first input really has the focus, so that the move under test starts there.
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
    // Qt itself passes the focus on when the focused widget hides, and it does so with the Tab
    // reason. The reason alone therefore cannot tell this row from a real Tab.
    QTest::newRow("the box before it hides") << QStringLiteral("hide") << false;
    QTest::newRow("a dialog closes") << QStringLiteral("dialog") << false;
    QTest::newRow("set by the program") << QStringLiteral("program") << false;
    QTest::newRow("click that activates the window") << QStringLiteral("activating click") << true;
    // Differs from the row above only in where the click lands. Here the box merely gets back the
    // focus it had before, so the clerk did not choose it.
    QTest::newRow("window activated by a click beside it") << QStringLiteral("activating label click") << false;
}

// The box under test sits between two others, so that Tab and Enter reach it from the one before
// and Backtab from the one after. Whatever the move, the box must end up focused after exactly one
// focus-in.
void TstInputHabits::clerkFocusTellsTheClerksMoves()
{
    QFETCH(QString, move);
    QFETCH(bool, byClerk);
    watchClerkFocus();
    QWidget form;
    auto *before = new QLineEdit(&form);
    auto *box = new QLineEdit(&form);
    auto *after = new QLineEdit(&form);
    auto *label = new QLabel(QStringLiteral("备注"), &form);
    auto *layout = new QVBoxLayout(&form);
    layout->addWidget(before);
    layout->addWidget(box);
    layout->addWidget(after);
    layout->addWidget(label);
    enableEnterMovesNext(before);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    (move == QStringLiteral("backtab") ? after : before)->setFocus();
    // In these two rows the focus comes back to the box, so the box must hold it before its window
    // loses the activation.
    if (move == QStringLiteral("dialog") || move == QStringLiteral("activating label click"))
        box->setFocus();
    QCoreApplication::processEvents();
    // Another program's window is in front; the clerk's click brings the form back, the press first.
    QWidget other;
    // Set only in the two rows where a click brings the form back; it also selects their common
    // branch below.
    QWidget *pressed = move == QStringLiteral("activating click")         ? static_cast<QWidget *>(box)
                       : move == QStringLiteral("activating label click") ? label
                                                                          : nullptr;
    if (pressed) {
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
    }
    FocusRecorder recorder;
    // Installed after the setup's events have been processed. The recorder is declared after the
    // form and so is destroyed before it.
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
    } else if (pressed) {
        // The form is still inactive at the press. Qt gives a widget in an inactive window its
        // focus only when that window becomes active, so the focus-in comes with the activation
        // and must still be credited to the click.
        QTest::mousePress(pressed, Qt::LeftButton);
        form.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        QTest::mouseRelease(pressed, Qt::LeftButton);
    } else if (move == QStringLiteral("dialog")) {
        QDialog dialog(&form);
        dialog.show();
        dialog.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        dialog.close();
        // Activated explicitly, so that the test does not depend on the window system returning to
        // the form when the dialog closes.
        form.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form));
    } else {
        box->setFocus();
    }
    QCoreApplication::processEvents();
    QCOMPARE(QApplication::focusWidget(), box);
    // A missing or repeated focus-in fails here just as a wrong verdict does.
    QCOMPARE(recorder.byClerk, QList<bool>{byClerk});
    // A Tab counts only while its press is delivered.
    const QFocusEvent tabbed(QEvent::FocusIn, Qt::TabFocusReason);
    QVERIFY(!isClerkFocus(&tabbed, box));
}

void TstInputHabits::leavingTellsTheClerksMoves_data()
{
    QTest::addColumn<QString>("move");
    QTest::addColumn<QList<bool>>("left"); // each focus-out of the input: whether it was left
    QTest::addColumn<bool>("focusBack");   // whether the input has the focus again afterwards
    QTest::newRow("click into the next input") << QStringLiteral("click") << QList<bool>{true} << false;
    QTest::newRow("Tab") << QStringLiteral("tab") << QList<bool>{true} << false;
    // Leaving does not ask who moved the focus: setFocus() on the next input counts as left,
    // although the same kind of move is not the clerk's for the input that gains the focus.
    QTest::newRow("the form moves the focus on") << QStringLiteral("program") << QList<bool>{true} << false;
    // The sub-window takes the click on the toolbar and hands the focus straight back.
    QTest::newRow("click on the form's toolbar") << QStringLiteral("toolbar") << QList<bool>{false} << true;
    QTest::newRow("a dialog opens and closes") << QStringLiteral("dialog") << QList<bool>{false} << true;
    // In this row and the next the focus stays away, and yet the input was not left: the focus
    // went to another sub-window or window, not to another input of the same form.
    QTest::newRow("click into another sub-window") << QStringLiteral("other form") << QList<bool>{false} << false;
    QTest::newRow("another window activated") << QStringLiteral("other window") << QList<bool>{false} << false;
    // Qt takes the focus from a widget that is disabled. That counts as left although no click or
    // key was involved.
    QTest::newRow("the input disabled") << QStringLiteral("disabled") << QList<bool>{true} << false;
}

void TstInputHabits::leavingTellsTheClerksMoves()
{
    QFETCH(QString, move);
    QFETCH(QList<bool>, left);
    QFETCH(bool, focusBack);
    watchClerkFocus();
    QWidget main;
    auto *area = new QMdiArea(&main);
    area->resize(700, 500);
    // Created without a parent, because addSubWindow() puts it into a sub-window that owns it from
    // then on.
    auto *form = new QWidget;
    auto *toolbar = new QToolBar(form);
    QAction *save = toolbar->addAction(QStringLiteral("存盘"));
    auto *input = new QLineEdit(form);
    auto *next = new QLineEdit(form);
    auto *layout = new QVBoxLayout(form);
    layout->addWidget(toolbar);
    layout->addWidget(input);
    layout->addWidget(next);
    area->addSubWindow(form)->show();
    auto *otherForm = new QLineEdit;
    area->addSubWindow(otherForm)->show();
    main.resize(800, 600);
    main.show();
    main.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&main));
    // The other sub-window was shown last, so a real click is used here: it activates this form as
    // well as focusing the input.
    QTest::mouseClick(input, Qt::LeftButton);
    QCOMPARE(QApplication::focusWidget(), input);
    FocusRecorder recorder;
    input->installEventFilter(&recorder);

    // Declared outside the branches so that it stays open until the checks are done; closing it
    // earlier could hand the activation back to the main window.
    QWidget other;
    if (move == QStringLiteral("click")) {
        QTest::mouseClick(next, Qt::LeftButton);
    } else if (move == QStringLiteral("tab")) {
        QTest::keyClick(input, Qt::Key_Tab);
    } else if (move == QStringLiteral("program")) {
        next->setFocus();
    } else if (move == QStringLiteral("toolbar")) {
        // A toolbar button does not take the focus when clicked, so Qt goes up its parents until
        // it finds one that does, here the sub-window.
        QTest::mouseClick(toolbar->widgetForAction(save), Qt::LeftButton);
    } else if (move == QStringLiteral("dialog")) {
        QDialog dialog(&main);
        dialog.show();
        dialog.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        dialog.close();
        main.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&main));
    } else if (move == QStringLiteral("other form")) {
        QTest::mouseClick(otherForm, Qt::LeftButton);
    } else if (move == QStringLiteral("other window")) {
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
    } else {
        input->setEnabled(false);
    }
    QCoreApplication::processEvents();
    QCOMPARE(recorder.left, left);
    // Compared as a yes or no, because the rows that end elsewhere end on different widgets.
    QCOMPARE(QApplication::focusWidget() == input, focusBack);
}

void TstInputHabits::clickIntoAnotherFormIsTheClerks_data()
{
    QTest::addColumn<QString>("move");
    QTest::addColumn<QList<bool>>("byClerk"); // each focus-in of the clicked form's input
    QTest::newRow("click into the other sub-window") << QStringLiteral("click") << QList<bool>{true};
    // The focus was on the main window, beside the work area (a shortcut bar).
    QTest::newRow("click from beside the work area") << QStringLiteral("beside") << QList<bool>{true};
    // Another program's window is in front: the click activates the main window and the sub-window.
    QTest::newRow("click that activates the main window") << QStringLiteral("activating click") << QList<bool>{true};
    QTest::newRow("sub-window activated by the program") << QStringLiteral("program") << QList<bool>{false};
    QTest::newRow("main window activated, no click") << QStringLiteral("window") << QList<bool>{false};
}

// Two forms in the work area; the clerk works in the first and clicks into the number box of the second.
void TstInputHabits::clickIntoAnotherFormIsTheClerks()
{
    QFETCH(QString, move);
    QFETCH(QList<bool>, byClerk);
    watchClerkFocus();
    QWidget main;
    auto *area = new QMdiArea(&main);
    area->resize(700, 500);
    auto *beside = new QLineEdit(&main);
    // The work area is 700 pixels wide and the main window 800, so x = 710 lies beside the area
    // but still inside the window.
    beside->move(710, 10);
    auto *first = new QLineEdit;
    area->addSubWindow(first)->show();
    auto *second = new QWidget;
    auto *number = new QLineEdit(second);
    auto *remark = new QLineEdit(second);
    auto *layout = new QVBoxLayout(second);
    layout->addWidget(number);
    layout->addWidget(remark);
    QMdiSubWindow *secondWindow = area->addSubWindow(second);
    secondWindow->show();
    main.resize(800, 600);
    main.show();
    main.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&main));
    // Where the second form's focus was last: where its activation alone brings the focus back.
    const bool byClick = move == QStringLiteral("click") || move == QStringLiteral("activating click") ||
                         move == QStringLiteral("beside");
    // In the click rows the second form remembers the remark box, so activation alone would lead
    // there and only the click can lead to the number box. In the other rows it remembers the
    // number box, which activation must restore.
    QTest::mouseClick(byClick ? remark : number, Qt::LeftButton);
    QLineEdit *from = move == QStringLiteral("beside") ? beside : first;
    QTest::mouseClick(from, Qt::LeftButton);
    QCOMPARE(QApplication::focusWidget(), from);
    QWidget other;
    if (move == QStringLiteral("activating click") || move == QStringLiteral("window")) {
        if (move == QStringLiteral("window")) {
            // Gives the number box the focus before the other window comes to the front, so that
            // reactivating the main window has a focus to restore.
            area->setActiveSubWindow(secondWindow);
            QCOMPARE(QApplication::focusWidget(), number);
        }
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
    }
    FocusRecorder recorder;
    number->installEventFilter(&recorder);

    if (move == QStringLiteral("click") || move == QStringLiteral("beside")) {
        QTest::mouseClick(number, Qt::LeftButton);
    } else if (move == QStringLiteral("activating click")) {
        // The press must win over the remark box that the form remembers, although the main window
        // becomes active only afterwards.
        QTest::mousePress(number, Qt::LeftButton);
        main.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&main));
        QTest::mouseRelease(number, Qt::LeftButton);
    } else if (move == QStringLiteral("program")) {
        area->setActiveSubWindow(secondWindow);
    } else {
        main.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&main));
    }
    QCoreApplication::processEvents();
    QCOMPARE(QApplication::focusWidget(), number);
    // A single entry also proves that the number box did not get the focus twice, once by the
    // activation and once by the click.
    QCOMPARE(recorder.byClerk, byClerk);
}

// Creates the QApplication that widgets need. The moc file is included below because the class
// with Q_OBJECT is defined in this source file.
QTEST_MAIN(TstInputHabits)
#include "tst_inputhabits.moc"
