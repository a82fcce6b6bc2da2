/*
 * Sends mouse and key events to buttons on a form and checks which signals come out, in which
 * order, and which buttons stay down. addButton connects each signal to one shared log of strings,
 * so a test can compare a whole sequence at once or count a single name. init empties the log and
 * builds a new form for each test. The group tests look at the values of several buttons instead,
 * and the last two cover a button deleted by its own handler and the modal about box.
 */
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QTest>

#include <memory>

#include "navbutton/navorelbutton.h"
#include "navtest.h"

using namespace Navorel;

class TstInteraction : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void clickZonesWithDropDown_data();
    void clickZonesWithDropDown();
    void anyMouseButtonClicks_data();
    void anyMouseButtonClicks();
    void releaseOutsideRaisesNoClick();
    void pressedLookFollowsTheCursor();
    void hoverEntersOnceAndExitsOnATick();
    void spaceClicksOnceOnRelease();
    void spaceOnASeparatorDoesNotClick();
    void accessKeyClicks_data();
    void accessKeyClicks();
    void doubleClickRaisesDblClickAlone();
    void upDownTogglesOnEveryRelease();
    void groupRule_data();
    void groupRule();
    void settingADefaultClearsItOnTheOthers();
    void emptyGroupTogglesAlone();
    void clickHandlerMayDeleteTheButton();
    void aboutBoxShowsItsTextsAndClosesOnOK();

private:
    NavorelButton *addButton(int x, int w = 50, int h = 21);
    void clickAt(NavorelButton *b, int x, Qt::MouseButton button = Qt::LeftButton);

    std::unique_ptr<QWidget> m_form;
    // Signals in the order they were emitted, from all buttons of the current test.
    QStringList m_log;
};

namespace {

constexpr OleColor kRed = 0x0000FF;
constexpr OleColor kBlue = 0xFF0000;

QString states(const QList<NavorelButton *> &buttons)
{
    // One digit per button in list order: "010" means that only the second of three is on.
    QString s;
    for (const NavorelButton *b : buttons)
        s += b->Value() ? QLatin1Char('1') : QLatin1Char('0');
    return s;
}

} // namespace

void TstInteraction::init()
{
    m_form = std::make_unique<QWidget>();
    m_form->setObjectName(QStringLiteral("form"));
    m_form->resize(400, 100);
    m_log.clear();
    // The buttons sit in the top left of the form, so the cursor starts away from them and no
    // hover signal gets into the log by accident.
    QCursor::setPos(m_form->mapToGlobal(QPoint(390, 90)));
}

void TstInteraction::cleanup()
{
    m_form.reset();
}

NavorelButton *TstInteraction::addButton(int x, int w, int h)
{
    // Owned by the form. The default width of 50 matters to the tests that click near the
    // drop-down border.
    auto *b = new NavorelButton(m_form.get());
    b->setGeometry(x, 10, w, h);
    connect(b, &NavorelButton::MouseEnter, this, [this] { m_log << "MouseEnter"; });
    connect(b, &NavorelButton::MouseExit, this, [this] { m_log << "MouseExit"; });
    connect(b, &NavorelButton::DropDownClick, this, [this] { m_log << "DropDownClick"; });
    connect(b, &NavorelButton::Click, this, [this] { m_log << "Click"; });
    connect(b, &NavorelButton::DblClick, this, [this] { m_log << "DblClick"; });
    connect(b, &NavorelButton::MouseDown, this,
            [this](qint16 button, qint16, float, float) { m_log << QStringLiteral("MouseDown %1").arg(button); });
    connect(b, &NavorelButton::MouseUp, this,
            [this](qint16 button, qint16, float, float) { m_log << QStringLiteral("MouseUp %1").arg(button); });
    return b;
}

void TstInteraction::clickAt(NavorelButton *b, int x, Qt::MouseButton button)
{
    // y = 5 is inside the button at the default height, so x alone decides which part is hit.
    QTest::mousePress(b, button, {}, QPoint(x, 5));
    QTest::mouseRelease(b, button, {}, QPoint(x, 5));
}

void TstInteraction::clickZonesWithDropDown_data()
{
    QTest::addColumn<int>("pressX");
    QTest::addColumn<int>("releaseX");
    QTest::addColumn<QStringList>("events");
    const QStringList upDown({"MouseDown 1", "MouseUp 1"});
    QTest::newRow("x = W - 11") << 39 << 39 << upDown + QStringList({"Click"});
    // With W = 50 the main part takes 0..39 and the drop-down part 41..49. Column 40 between them
    // belongs to neither, so a press and release there gives no click of either kind.
    QTest::newRow("x = W - 10") << 40 << 40 << upDown;
    QTest::newRow("x = W - 9") << 41 << 41 << upDown + QStringList({"DropDownClick"});
    QTest::newRow("last column") << 49 << 49 << upDown + QStringList({"DropDownClick"});
    QTest::newRow("first column") << 0 << 0 << upDown + QStringList({"Click"});
    // A click needs press and release in the same part; crossing the border in either direction
    // leaves just the mouse signals.
    QTest::newRow("main press, released at W - 10") << 39 << 40 << upDown;
    QTest::newRow("main press, released on the part") << 20 << 45 << upDown;
    QTest::newRow("part press, released at W - 10") << 41 << 40 << upDown;
    QTest::newRow("part press, released on the main part") << 45 << 20 << upDown;
}

void TstInteraction::clickZonesWithDropDown()
{
    QFETCH(int, pressX);
    QFETCH(int, releaseX);
    QFETCH(QStringList, events);
    NavorelButton *b = addButton(10);
    b->setDropDown(true);
    QTest::mousePress(b, Qt::LeftButton, {}, QPoint(pressX, 5));
    QTest::mouseRelease(b, Qt::LeftButton, {}, QPoint(releaseX, 5));
    // Compares the whole log, so an extra signal or a click reported before MouseUp fails as well.
    QCOMPARE(m_log, events);
}

void TstInteraction::anyMouseButtonClicks_data()
{
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<QString>("code");
    // The codes are 1, 2 and 4, one bit per button, with the middle button as 4 and not 3.
    QTest::newRow("left") << Qt::LeftButton << QStringLiteral("1");
    QTest::newRow("right") << Qt::RightButton << QStringLiteral("2");
    QTest::newRow("middle") << Qt::MiddleButton << QStringLiteral("4");
}

void TstInteraction::anyMouseButtonClicks()
{
    QFETCH(Qt::MouseButton, button);
    QFETCH(QString, code);
    NavorelButton *b = addButton(10);
    clickAt(b, 20, button);
    QCOMPARE(m_log, QStringList({"MouseDown " + code, "MouseUp " + code, "Click"}));
}

void TstInteraction::releaseOutsideRaisesNoClick()
{
    NavorelButton *b = addButton(10);
    QTest::mousePress(b, Qt::LeftButton, {}, QPoint(20, 5));
    QTest::mouseMove(b, QPoint(80, 5));
    // x = 80 is beyond the 50 pixel width. MouseUp must still arrive, because the button that took
    // the press also gets the release.
    QTest::mouseRelease(b, Qt::LeftButton, {}, QPoint(80, 5));
    QVERIFY(!m_log.contains(QStringLiteral("Click")));
    QVERIFY(m_log.contains(QStringLiteral("MouseUp 1")));
}

void TstInteraction::pressedLookFollowsTheCursor()
{
    NavorelButton *b = addButton(10);
    b->setColorHighlight(kRed);
    b->setColorLightShadow(kBlue);
    const auto topLeft = [b] { return b->grab().toImage().pixel(0, 0); };
    QTest::mousePress(b, Qt::LeftButton, {}, QPoint(20, 5));
    QCOMPARE(topLeft(), qRgb(0, 0, 255)); // sunken: light shadow on top
    // Built by hand to set the two button fields separately: no button caused the move, but the
    // left one is held during it.
    QMouseEvent out(QEvent::MouseMove, QPointF(80, 5), b->mapToGlobal(QPointF(80, 5)), Qt::NoButton, Qt::LeftButton,
                    Qt::NoModifier);
    QApplication::sendEvent(b, &out);
    QCOMPARE(topLeft(), qRgb(255, 0, 0)); // raised while outside
    QMouseEvent back(QEvent::MouseMove, QPointF(20, 5), b->mapToGlobal(QPointF(20, 5)), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(b, &back);
    QCOMPARE(topLeft(), qRgb(0, 0, 255));
    QTest::mouseRelease(b, Qt::LeftButton, {}, QPoint(20, 5));
    // Leaving and coming back does not cancel the press, so a release inside still counts as one
    // click.
    QCOMPARE(m_log.count(QStringLiteral("Click")), 1);
}

void TstInteraction::hoverEntersOnceAndExitsOnATick()
{
    NavorelButton *b = addButton(10);
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    // Five moves, at x = 5 to 25, must produce a single MouseEnter, since the signal marks the
    // change and not the movement.
    for (int x = 5; x < 30; x += 5)
        QTest::mouseMove(b, QPoint(x, 5));
    QCOMPARE(m_log.count(QStringLiteral("MouseEnter")), 1);
    QCOMPARE(m_log.count(QStringLiteral("MouseExit")), 0);
    // The cursor leaves without a move over the form: only the hover timer can notice.
    QCursor::setPos(QPoint(-500, -500));
    // Waits with the event loop running; without it no timer could fire and the exit would go
    // unnoticed.
    QTRY_COMPARE(m_log.count(QStringLiteral("MouseExit")), 1);
    QCOMPARE(m_log.count(QStringLiteral("MouseEnter")), 1);
}

void TstInteraction::spaceClicksOnceOnRelease()
{
    NavorelButton *b = addButton(10);
    b->setColorHighlight(kRed);
    b->setColorLightShadow(kBlue);
    QTest::sendKeyEvent(QTest::Press, b, Qt::Key_Space, ' ', Qt::NoModifier);
    // The last argument marks the event as auto-repeat, which is what a held key produces. Neither
    // the repeated press nor the repeated release may end the hold, so the button must still look
    // sunken and have no click logged.
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "), true);
    QApplication::sendEvent(b, &repeat);
    QKeyEvent repeatUp(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "), true);
    QApplication::sendEvent(b, &repeatUp);
    QCOMPARE(b->grab().toImage().pixel(0, 0), qRgb(0, 0, 255));
    QCOMPARE(m_log.count(QStringLiteral("Click")), 0);
    // The first release that is not a repeat is the one that clicks.
    QTest::sendKeyEvent(QTest::Release, b, Qt::Key_Space, ' ', Qt::NoModifier);
    QCOMPARE(m_log.count(QStringLiteral("Click")), 1);
}

void TstInteraction::spaceOnASeparatorDoesNotClick()
{
    NavorelButton *b = addButton(10);
    b->setStyle(NavorelButton::Seperator);
    QTest::keyClick(b, Qt::Key_Space);
    QCOMPARE(m_log.count(QStringLiteral("Click")), 0);
}

void TstInteraction::accessKeyClicks_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<int>("clicks");
    // The ordinary button styles react to the access key, while the separator and handle styles
    // ignore it even though they have a caption.
    QTest::newRow("Cool Button") << 0 << 1;
    QTest::newRow("Seperator") << 2 << 0;
    QTest::newRow("Toolbar Handle") << 4 << 0;
    QTest::newRow("Toolbar HandleH") << 5 << 0;
    QTest::newRow("Standard Button") << 6 << 1;
    QTest::newRow("Up-Down Button") << 7 << 1;
}

void TstInteraction::accessKeyClicks()
{
    QFETCH(int, style);
    QFETCH(int, clicks);
    NavorelButton *b = addButton(10);
    b->setStyle(static_cast<NavorelButton::vbuStyle>(style));
    b->setCaption(QStringLiteral("&Go"));
    m_form->show();
    m_form->activateWindow();
    // Shortcuts reach the active window only, so the key must not be sent before the form is
    // active.
    QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
    // Sent to the form and not to the button, because an access key has to work without the button
    // having the focus.
    QTest::keyClick(m_form.get(), Qt::Key_G, Qt::AltModifier);
    QCOMPARE(m_log.count(QStringLiteral("Click")), clicks);
    QVERIFY(!b->Value()); // an access key clicks without toggling
}

void TstInteraction::doubleClickRaisesDblClickAlone()
{
    NavorelButton *b = addButton(10);
    clickAt(b, 20);
    // A ready-made double-click event keeps the test independent of the system's double-click
    // interval.
    QMouseEvent second(QEvent::MouseButtonDblClick, QPointF(20, 5), b->mapToGlobal(QPointF(20, 5)), Qt::LeftButton,
                       Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(b, &second);
    QTest::mouseRelease(b, Qt::LeftButton, {}, QPoint(20, 5));
    // The second press is the double click: no press of its own, so its release clicks no more.
    QCOMPARE(m_log, QStringList({"MouseDown 1", "MouseUp 1", "Click", "DblClick", "MouseUp 1"}));
}

void TstInteraction::upDownTogglesOnEveryRelease()
{
    NavorelButton *b = addButton(10);
    b->setStyle(NavorelButton::UpDownButton);
    clickAt(b, 20);
    QVERIFY(b->Value());
    QTest::mousePress(b, Qt::LeftButton, {}, QPoint(20, 5));
    // Released far outside the button, the second press still switches the value off but raises no
    // Click, which is why the count below stays at 1.
    QTest::mouseRelease(b, Qt::LeftButton, {}, QPoint(200, 5));
    QVERIFY(!b->Value());
    QCOMPARE(m_log.count(QStringLiteral("Click")), 1);
}

void TstInteraction::groupRule_data()
{
    QTest::addColumn<bool>("cSecondDefault");
    QTest::addColumn<QString>("clicks");
    QTest::addColumn<QString>("values"); // A, B, C
    QTest::newRow("the default starts on") << false << QString() << QStringLiteral("100");
    QTest::newRow("B on turns A off") << false << QStringLiteral("B") << QStringLiteral("010");
    // Each letter is one click. The first B turns B on and A off; the second turns B off, and the
    // default A takes over so that the group is not left without a button on.
    QTest::newRow("B off turns A on") << false << QStringLiteral("BB") << QStringLiteral("100");
    // Without a second default there is nothing to take over from A, so clicking it leaves it on.
    QTest::newRow("A stays on") << false << QStringLiteral("A") << QStringLiteral("100");
    QTest::newRow("B then C") << false << QStringLiteral("BC") << QStringLiteral("001");
    // With C as second default, switching off the first default passes the state to C. Switching
    // off C passes it back to A, as the next row shows.
    QTest::newRow("A off turns C on") << true << QStringLiteral("A") << QStringLiteral("001");
    QTest::newRow("C off turns A on") << true << QStringLiteral("AC") << QStringLiteral("100");
    // When a button that is no default goes off, the first default has precedence over the second.
    QTest::newRow("B off turns A on, C second") << true << QStringLiteral("BB") << QStringLiteral("100");
}

void TstInteraction::groupRule()
{
    QFETCH(bool, cSecondDefault);
    QFETCH(QString, clicks);
    QFETCH(QString, values);
    QList<NavorelButton *> buttons;
    for (int i = 0; i < 3; ++i) {
        NavorelButton *b = addButton(10 + 60 * i);
        b->setObjectName(QString(QLatin1Char('A' + i)));
        b->setStyle(NavorelButton::UpDownButton);
        b->setButtonGroup(QStringLiteral("tools"));
        buttons.append(b);
    }
    // All three buttons are in the group before a default is set. Making A the default also
    // switches it on, which the row without clicks checks.
    buttons[0]->setButtonGroupDefault(true);
    buttons[2]->setButtonGroupDefault2(cSecondDefault);
    for (const QChar c : clicks)
        clickAt(buttons[c.unicode() - 'A'], 20);
    QCOMPARE(states(buttons), values);
}

void TstInteraction::settingADefaultClearsItOnTheOthers()
{
    NavorelButton *a = addButton(10);
    NavorelButton *b = addButton(70);
    for (NavorelButton *x : {a, b}) {
        x->setStyle(NavorelButton::UpDownButton);
        x->setButtonGroup(QStringLiteral("g"));
    }
    a->setButtonGroupDefault(true);
    // A group keeps one default: setting it on b clears the flag on a. The flag and the value are
    // separate, so a stays on.
    b->setButtonGroupDefault(true);
    QVERIFY(!a->ButtonGroupDefault());
    QVERIFY(b->ButtonGroupDefault());
    QVERIFY(a->Value()); // still the one on
}

void TstInteraction::emptyGroupTogglesAlone()
{
    NavorelButton *a = addButton(10);
    NavorelButton *b = addButton(70);
    for (NavorelButton *x : {a, b})
        x->setStyle(NavorelButton::UpDownButton);
    // With no group name set, the two buttons do not affect each other and both can be on at once.
    clickAt(a, 20);
    clickAt(b, 20);
    QVERIFY(a->Value());
    QVERIFY(b->Value());
}

void TstInteraction::clickHandlerMayDeleteTheButton()
{
    // QPointer turns null when the button is destroyed, which is how the test sees that the
    // deletion took place. The handler runs while the button is still processing the release, so
    // nothing after the signal may touch the object's members.
    QPointer<NavorelButton> b = addButton(10);
    b->setStyle(NavorelButton::UpDownButton);
    connect(b, &NavorelButton::Click, this, [&b] { delete b.data(); });
    clickAt(b, 20);
    QVERIFY(b.isNull());
}

void TstInteraction::aboutBoxShowsItsTextsAndClosesOnOK()
{
    NavorelButton *b = addButton(10);
    QString title;
    QString version;
    // Queued before ShowAbout, because that call does not return until the box closes. The timer
    // fires in the box's own event loop, reads the texts and presses OK; the captured locals are
    // still alive at that point.
    QTimer::singleShot(0, this, [&] {
        QWidget *box = QApplication::activeModalWidget();
        // On failure this leaves the lambda only, not the test function.
        QVERIFY(box);
        title = box->windowTitle();
        version = box->findChild<QLabel *>(QStringLiteral("lblVersion"))->text();
        QTest::mouseClick(box->findChild<QPushButton *>(QStringLiteral("cmdOK")), Qt::LeftButton);
    });
    b->ShowAbout();
    QCOMPARE(title, QStringLiteral("About Navorel"));
    QVERIFY(version.startsWith(QStringLiteral("Version 1.")));
    QVERIFY(!QApplication::activeModalWidget());
}

// Registered in the same way as the other test class, through a static initialiser that adds a
// factory.
NAVOREL_TEST(TstInteraction)
#include "tst_interaction.moc"
