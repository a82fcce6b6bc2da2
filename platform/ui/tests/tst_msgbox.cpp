/*
 * Tests the message box in two ways: answered by a MsgBoxScript, which records the box and
 * supplies the result, and shown as a real modal dialog that a timer accepts. The scripted tests
 * check what the box was asked to show and what came back. The focus test watches one input of a
 * form in a sub-window while a box opens and closes. A script must exist and hold its answer
 * before the MsgBox() call it is meant for.
 */
#include "platform/ui/msgbox.h"
#include "platform/ui/clerkfocus.h"
#include "platform/ui/testing/msgboxscript.h"

#include <QApplication>
#include <QDialog>
#include <QDockWidget>
#include <QFocusEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>

namespace {

// What the clerk-focus rule makes of each focus event of an input.
class FocusVerdicts : public QObject {
public:
    using QObject::QObject;
    // One entry per focus event, in order, so that a single comparison covers sequence, number and
    // verdicts.
    QStringList seen;

protected:
    // Asks the rule while the event is being delivered, then lets the event through to the input.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const auto *input = static_cast<QWidget *>(watched);
        if (event->type() == QEvent::FocusIn)
            seen << (isClerkFocus(static_cast<QFocusEvent *>(event), input) ? QStringLiteral("in by clerk")
                                                                            : QStringLiteral("in"));
        else if (event->type() == QEvent::FocusOut)
            seen << (isClerkFocusOut(static_cast<QFocusEvent *>(event), input) ? QStringLiteral("left")
                                                                               : QStringLiteral("out"));
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

class TstMsgBox : public QObject {
    Q_OBJECT
private slots:
    void scriptedAnswerIsReturned_data();
    void scriptedAnswerIsReturned();
    void emptyTitleShowsProgramTitle();
    void unexpectedBoxFailsTheTest();
    void focusComesBackToItsControl_data();
    void focusComesBackToItsControl();
};

void TstMsgBox::scriptedAnswerIsReturned_data()
{
    // The enums travel through the data table as plain integers and are cast back in the test.
    QTest::addColumn<int>("buttons");
    QTest::addColumn<int>("answer");
    QTest::newRow("ok") << int(MsgBoxButtons::Ok) << int(MsgBoxResult::Ok);
    QTest::newRow("ok-cancel, cancel") << int(MsgBoxButtons::OkCancel) << int(MsgBoxResult::Cancel);
    QTest::newRow("yes-no, no") << int(MsgBoxButtons::YesNo) << int(MsgBoxResult::No);
}

void TstMsgBox::scriptedAnswerIsReturned()
{
    QFETCH(int, buttons);
    QFETCH(int, answer);
    MsgBoxScript script;
    script.answer(MsgBoxResult(answer));
    const MsgBoxResult got = MsgBox(QStringLiteral("您确信作废该单据！"), MsgBoxButtons(buttons), MsgBoxIcon::Question,
                                    QStringLiteral("采购合同"));
    QCOMPARE(int(got), answer);
    // Comes before first(), which needs a list that is not empty.
    QCOMPARE(script.boxes().size(), 1);
    const MsgBoxRecord &box = script.boxes().first();
    QCOMPARE(box.text, QStringLiteral("您确信作废该单据！"));
    QCOMPARE(box.title, QStringLiteral("采购合同"));
    QCOMPARE(int(box.buttons), buttons);
    QCOMPARE(box.icon, MsgBoxIcon::Question);
}

void TstMsgBox::emptyTitleShowsProgramTitle()
{
    MsgBoxScript script;
    script.answer(MsgBoxResult::Ok);
    // Only the text is passed, so title and icon take their defaults, and the recorded title must
    // be the program's name.
    MsgBox(QStringLiteral("操作错误!"));
    QCOMPARE(script.boxes().first().title, QStringLiteral("Tradivo"));
    QCOMPARE(script.boxes().first().icon, MsgBoxIcon::None);
}

void TstMsgBox::unexpectedBoxFailsTheTest()
{
    MsgBoxScript script;
    // Applies to the next check only, which is the one that fails inside MsgBox(). Continue lets
    // the test go on, and the count below must then pass normally: the unexpected box is still
    // recorded.
    QEXPECT_FAIL("", "a box with no scripted answer fails the test", Continue);
    MsgBox(QStringLiteral("意外"), MsgBoxButtons::Ok);
    QCOMPARE(script.boxes().size(), 1);
}

void TstMsgBox::focusComesBackToItsControl_data()
{
    QTest::addColumn<QString>("box");
    QTest::newRow("box shown") << QStringLiteral("shown");
    // As some window systems do: the main window's focus goes to its first input, the shortcut list.
    QTest::newRow("box shown, main window's focus moved") << QStringLiteral("moved");
    QTest::newRow("box answered by a script") << QStringLiteral("scripted");
}

// A main window like the client's: a shortcut list docked beside the work area, a form in a
// sub-window. The box takes the focus from the form's second input and gives it back to it; neither
// move is the clerk's.
void TstMsgBox::focusComesBackToItsControl()
{
    QFETCH(QString, box);
    watchClerkFocus();
    QMainWindow main;
    auto *shortcuts = new QListWidget;
    shortcuts->addItem(QStringLiteral("采购合同"));
    auto *dock = new QDockWidget;
    dock->setWidget(shortcuts);
    main.addDockWidget(Qt::LeftDockWidgetArea, dock);
    auto *area = new QMdiArea;
    main.setCentralWidget(area);
    auto *form = new QWidget;
    auto *first = new QLineEdit(form);
    auto *second = new QLineEdit(form);
    auto *layout = new QVBoxLayout(form);
    layout->addWidget(first);
    layout->addWidget(second);
    area->addSubWindow(form)->show();
    main.resize(800, 600);
    main.show();
    main.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&main));
    // The second input is used, not the first, so that a focus merely falling back to the form's
    // first input would be noticed.
    QTest::mouseClick(second, Qt::LeftButton);
    QCOMPARE(QApplication::focusWidget(), second);
    FocusVerdicts verdicts;
    second->installEventFilter(&verdicts);

    // Lives outside the branch because the script has to last through the MsgBox() call. It stays
    // null in the other rows, where a real dialog opens.
    std::unique_ptr<MsgBoxScript> script;
    if (box != QStringLiteral("scripted")) {
        // MsgBox() blocks until the dialog is answered, so the answer is queued beforehand. The
        // timer fires once the dialog's own event loop runs, when the dialog is the active modal
        // widget.
        QTimer::singleShot(0, [box, shortcuts] {
            auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            // With the list as the main window's focus widget, reactivating that window alone
            // would not bring the focus back to the input.
            if (box == QStringLiteral("moved"))
                shortcuts->setFocus();
            dialog->accept();
        });
    } else {
        // This row has to meet the same expectations below: a scripted box also takes the focus
        // from the input and gives it back.
        script = std::make_unique<MsgBoxScript>();
        script->answer(MsgBoxResult::Ok);
    }
    QCOMPARE(MsgBox(QStringLiteral("该单据已经存在请选择其他单据号!"), MsgBoxButtons::Ok, MsgBoxIcon::Information,
                    QStringLiteral("采购合同")),
             MsgBoxResult::Ok);
    // The window system may activate the main window only after MsgBox() has returned, hence the
    // polling.
    QTRY_VERIFY(main.isActiveWindow());
    QTRY_COMPARE(QApplication::focusWidget(), second);
    // An entry "left" or "in by clerk" would mean that the box was mistaken for the clerk's move;
    // further entries, that the focus went back and forth.
    QCOMPARE(verdicts.seen, (QStringList{QStringLiteral("out"), QStringLiteral("in")}));
}

QTEST_MAIN(TstMsgBox)
#include "tst_msgbox.moc"
