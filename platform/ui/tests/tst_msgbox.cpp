#include "platform/ui/msgbox.h"
#include "platform/ui/testing/msgboxscript.h"

#include <QTest>

class TstMsgBox : public QObject {
    Q_OBJECT
private slots:
    void scriptedAnswerIsReturned_data();
    void scriptedAnswerIsReturned();
    void emptyTitleShowsProgramTitle();
    void unexpectedBoxFailsTheTest();
};

void TstMsgBox::scriptedAnswerIsReturned_data()
{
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
    MsgBox(QStringLiteral("操作错误!"));
    QCOMPARE(script.boxes().first().title, QStringLiteral("Tradivo"));
    QCOMPARE(script.boxes().first().icon, MsgBoxIcon::None);
}

void TstMsgBox::unexpectedBoxFailsTheTest()
{
    MsgBoxScript script;
    QEXPECT_FAIL("", "a box with no scripted answer fails the test", Continue);
    MsgBox(QStringLiteral("意外"), MsgBoxButtons::Ok);
    QCOMPARE(script.boxes().size(), 1);
}

QTEST_MAIN(TstMsgBox)
#include "tst_msgbox.moc"
