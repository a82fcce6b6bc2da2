/*
 * Drives the query dialog through its widgets, found by object name, and checks what it shows and
 * what it leaves in the exchange variables. Before each test init() opens a new account set, fills
 * the same five fields and resets those variables, since they are global and would carry over. A
 * test then picks a field and a relation, enters a value, clicks a clause button and finishes with
 * OK, Cancel or the close box. Message boxes are answered by a script that has to be loaded before
 * the click that raises the box.
 */
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "client/query/frmsearch.h"
#include "client/query/searchexchange.h"
#include "client/shell/procedures/pubvar.h"
#include "platform/ui/testing/msgboxscript.h"
#include "schema/testing/testaccountset.h"

#include <memory>

using shell::PubVar;

using namespace query;

namespace {

// The tests choose fields by position: 0 and 1 are vendor lookups by the words of their captions,
// 2 is plain but holds a number, 3 is plain text and 4 is a date. A change in the order or the
// captions changes what nearly every test below exercises.
void useStockInFields()
{
    setSearchFields({
        {QStringLiteral("VW_In_InDetail.VencherID"), QStringLiteral("供应商编码")},
        {QStringLiteral("VW_In_InDetail.VencherName"), QStringLiteral("供应商名称")},
        {QStringLiteral("VW_In_InDetail.numid"), QStringLiteral("单据ID"), SearchValueType::Number},
        {QStringLiteral("VW_In_InDetail.PurCode"), QStringLiteral("合同编码")},
        {QStringLiteral("VW_In_InDetail.PCTIME"), QStringLiteral("制单日期")},
    });
}

// Stands for a condition accepted before. Its field is not among the dialog's five, so it can't be
// mistaken for a clause built during the test.
SearchCondition earlierCondition()
{
    SearchCondition c;
    SearchClause clause;
    clause.expression = QStringLiteral("VW_Other.code");
    clause.value = QStringLiteral("earlier");
    c.append(clause);
    c.setDisplayText(QStringLiteral("编码= 'earlier'"));
    return c;
}

} // namespace

class TstFrmSearch : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void listsTheCallersFieldsUpToTheEmptyCaption();
    void okWithNothingBuiltStaysOpen();
    void okWithAConditionHandsItOver();
    void cancelKeepsTheEarlierCondition();
    void closeBoxActsAsCancel();
    void resetEmptiesTheCondition();
    void sortOrderIsWrittenByTheDirectionClick();
    void valueEditorFollowsTheField();
    void betweenThenDateFieldUsesBothPickers();
    void clauseButtonsShowTheirRefusals();
    void valueBoxSwallowsTheApostrophe();
    void enterMovesThroughTheInputs();
    void focusedInputsTurnLightYellow();
    void vendorLookupListsByTypedMnemonic();
    void newShowingStartsEmpty();

private:
    // Looks a control up by both its class and its object name. A miss ends the whole run through
    // qFatal, so the callers can use the result without a null check.
    template <class T> T *child(frmsearch &dlg, const char *name)
    {
        T *w = dlg.findChild<T *>(QLatin1String(name));
        if (!w)
            qFatal("no control %s", name);
        return w;
    }
    void chooseField(frmsearch &dlg, int index) { child<QComboBox>(dlg, "Combo1")->setCurrentIndex(index); }
    void chooseRelation(frmsearch &dlg, const QString &r) { child<QComboBox>(dlg, "Combo2")->setCurrentText(r); }

    std::unique_ptr<TestAccountSet> m_set;
};

// The connection string is set before any dialog is built, because the lookup lists read from the
// account set. The exchange variables are reset here too, so a test that needs an earlier state
// sets it itself.
void TstFrmSearch::init()
{
    m_set = std::make_unique<TestAccountSet>();
    PubVar.ConnString = m_set->connString();
    useStockInFields();
    SearchWhere = SearchCondition();
    SearchOrderBy = SearchOrder();
    SearchAccepted = 0;
}

void TstFrmSearch::cleanup()
{
    m_set.reset();
}

void TstFrmSearch::listsTheCallersFieldsUpToTheEmptyCaption()
{
    SearchOrderBy = SearchOrder{QStringLiteral("VW_Other.code"), true};
    // setSearchFields() left six entries, the last one empty at index 5. This one lands at index
    // 6, behind the end mark, so the lists must still show five.
    SearchFieldNames << QStringLiteral("VW_In_InDetail.hidden");
    SearchFieldCaptions << QStringLiteral("空项之后");
    frmsearch dlg;
    dlg.show();
    auto *fields = child<QComboBox>(dlg, "Combo1");
    auto *sort = child<QComboBox>(dlg, "Combo3");
    QCOMPARE(fields->count(), 5);
    QCOMPARE(sort->count(), 5);
    for (int i = 0; i < 5; ++i) {
        QCOMPARE(fields->itemText(i), SearchFieldCaptions[i]);
        QCOMPARE(sort->itemText(i), SearchFieldCaptions[i]);
    }
    // No field is chosen at first, while the relation already stands at "=".
    QCOMPARE(fields->currentIndex(), -1);
    QCOMPARE(child<QComboBox>(dlg, "Combo2")->currentText(), QStringLiteral("="));
    QCOMPARE(child<QComboBox>(dlg, "Combo2")->count(), 8);
    // The order set at the top of the test is gone once the dialog has been shown, so a caller
    // doesn't sort by a field of another list.
    QVERIFY(SearchOrderBy.isEmpty());
    QCOMPARE(dlg.windowTitle(), QStringLiteral("查询条件"));
}

// A refused OK is not without effect: it leaves the dialog open, but the earlier condition is
// replaced by the empty one and SearchAccepted falls from -1 to 0.
void TstFrmSearch::okWithNothingBuiltStaysOpen()
{
    SearchWhere = earlierCondition();
    SearchAccepted = -1;
    frmsearch dlg;
    dlg.show();
    MsgBoxScript script;
    // The answer is queued first, as the click below raises the box.
    script.answer(MsgBoxResult::Ok);
    child<QPushButton>(dlg, "Command3")->click();
    QCOMPARE(script.texts(), QStringList{QStringLiteral("查询条件为空不能查询信息！")});
    QCOMPARE(script.boxes().first().title, QStringLiteral("查询条件"));
    QCOMPARE(script.boxes().first().icon, MsgBoxIcon::Information);
    QVERIFY(SearchWhere.isEmpty());
    QCOMPARE(SearchAccepted, qint16(0));
    QVERIFY(dlg.isVisible());
}

void TstFrmSearch::okWithAConditionHandsItOver()
{
    frmsearch dlg;
    dlg.show();
    chooseField(dlg, 3);
    child<QLineEdit>(dlg, "DjId")->setText(QStringLiteral("P03"));
    child<QPushButton>(dlg, "Command1")->click();
    QCOMPARE(child<QPlainTextEdit>(dlg, "Text1")->toPlainText(), QStringLiteral("合同编码= 'P03'"));
    child<QPushButton>(dlg, "Command3")->click();
    QCOMPARE(SearchAccepted, qint16(-1));
    QCOMPARE(SearchWhere.displayText(), QStringLiteral("合同编码= 'P03'"));
    // The display text quotes the value for the reader, while the SQL holds only a placeholder.
    // The two are kept separately in the condition, so both are checked.
    QCOMPARE(SearchWhere.sql().text, QStringLiteral("VW_In_InDetail.PurCode IS NOT NULL AND "
                                                    "upper(CAST(VW_In_InDetail.PurCode AS TEXT)) = upper(?)"));
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    QVERIFY(!dlg.isVisible());
}

// The clause built here reaches only the dialog's own condition. Cancel discards it, leaves
// SearchWhere as it was and clears SearchAccepted, which is what tells the caller not to run the
// list.
void TstFrmSearch::cancelKeepsTheEarlierCondition()
{
    SearchWhere = earlierCondition();
    SearchAccepted = -1;
    frmsearch dlg;
    dlg.show();
    chooseField(dlg, 3);
    child<QLineEdit>(dlg, "DjId")->setText(QStringLiteral("P03"));
    child<QPushButton>(dlg, "Command1")->click();
    child<QPushButton>(dlg, "Command4")->click();
    QCOMPARE(SearchAccepted, qint16(0));
    QCOMPARE(SearchWhere.displayText(), QStringLiteral("编码= 'earlier'"));
    QCOMPARE(dlg.result(), int(QDialog::Rejected));
}

// The same start as the Cancel test, but ended by close(), which must be accepted and must leave
// the same two variables behind.
void TstFrmSearch::closeBoxActsAsCancel()
{
    SearchWhere = earlierCondition();
    SearchAccepted = -1;
    frmsearch dlg;
    dlg.show();
    chooseField(dlg, 3);
    child<QLineEdit>(dlg, "DjId")->setText(QStringLiteral("P03"));
    child<QPushButton>(dlg, "Command1")->click();
    QVERIFY(dlg.close());
    QCOMPARE(SearchAccepted, qint16(0));
    QCOMPARE(SearchWhere.displayText(), QStringLiteral("编码= 'earlier'"));
}

// Reset empties the built condition and its display, so the OK that follows is refused as if
// nothing had ever been added.
void TstFrmSearch::resetEmptiesTheCondition()
{
    frmsearch dlg;
    dlg.show();
    chooseField(dlg, 3);
    child<QLineEdit>(dlg, "DjId")->setText(QStringLiteral("P03"));
    child<QPushButton>(dlg, "Command1")->click();
    child<QPushButton>(dlg, "Command5")->click();
    QVERIFY(child<QPlainTextEdit>(dlg, "Text1")->toPlainText().isEmpty());
    QVERIFY(dlg.condition().isEmpty());
    // Field, relation and value stay.
    QCOMPARE(child<QComboBox>(dlg, "Combo1")->currentIndex(), 3);
    QCOMPARE(child<QLineEdit>(dlg, "DjId")->text(), QStringLiteral("P03"));
    MsgBoxScript script;
    script.answer(MsgBoxResult::Ok);
    child<QPushButton>(dlg, "Command3")->click();
    QCOMPARE(script.texts(), QStringList{QStringLiteral("查询条件为空不能查询信息！")});
    QVERIFY(SearchWhere.isEmpty());
}

void TstFrmSearch::sortOrderIsWrittenByTheDirectionClick()
{
    frmsearch dlg;
    dlg.show();
    // No sort field has been picked in this test, and the click writes the first one, VencherID.
    child<QRadioButton>(dlg, "Option1")->click();
    QCOMPARE(SearchOrderBy.sql(), QStringLiteral(" ORDER BY VW_In_InDetail.VencherID ASC"));
    child<QComboBox>(dlg, "Combo3")->setCurrentIndex(2);
    // Picking another field writes nothing by itself. The new field counts only at the next
    // direction click, which below gives numid descending.
    QCOMPARE(SearchOrderBy.expression, QStringLiteral("VW_In_InDetail.VencherID"));
    child<QRadioButton>(dlg, "Option2")->click();
    QCOMPARE(SearchOrderBy.sql(), QStringLiteral(" ORDER BY VW_In_InDetail.numid DESC"));
    // Left without a direction click, so field 4 must not reach the order.
    child<QComboBox>(dlg, "Combo3")->setCurrentIndex(4);
    child<QPushButton>(dlg, "Command4")->click();
    // Cancel keeps the order written by the click.
    QCOMPARE(SearchOrderBy.sql(), QStringLiteral(" ORDER BY VW_In_InDetail.numid DESC"));
}

// Follows one dialog through date, lookup and plain fields. isHidden() is asked rather than
// isVisible() because it reports the control's own state and doesn't depend on whether its window
// is on the screen.
void TstFrmSearch::valueEditorFollowsTheField()
{
    frmsearch dlg;
    dlg.show();
    auto *value = child<QLineEdit>(dlg, "DjId");
    auto *dtp1 = child<QDateEdit>(dlg, "DTP1");
    auto *vendor = child<QComboBox>(dlg, "DCVendor");
    value->setText(QStringLiteral("kept"));
    chooseField(dlg, 4); // 制单日期
    QVERIFY(value->isHidden());
    QVERIFY(!dtp1->isHidden());
    QVERIFY(vendor->isHidden());
    // A date field only hides the value box and keeps its text. The lookup field chosen next
    // empties it, so tests that need a value enter it after choosing the field.
    QCOMPARE(value->text(), QStringLiteral("kept"));
    chooseField(dlg, 0); // 供应商编码
    QVERIFY(value->isHidden());
    QVERIFY(dtp1->isHidden());
    QVERIFY(!vendor->isHidden());
    QVERIFY(child<QComboBox>(dlg, "DCCstm")->isHidden());
    QVERIFY(value->text().isEmpty());
    chooseField(dlg, 3); // 合同编码
    QVERIFY(!value->isHidden());
    QVERIFY(vendor->isHidden());
    // On a plain field "between" brings up the second value box, and going back to "=" hides it
    // again.
    chooseRelation(dlg, QStringLiteral("between"));
    QVERIFY(!child<QLineEdit>(dlg, "Text4")->isHidden());
    chooseRelation(dlg, QStringLiteral("="));
    QVERIFY(child<QLineEdit>(dlg, "Text4")->isHidden());
}

// The relation is chosen before the field here. In that order the second picker stays hidden, yet
// its date still goes into the clause, so hiding a control must not be taken to mean that its
// value is unused.
void TstFrmSearch::betweenThenDateFieldUsesBothPickers()
{
    frmsearch dlg;
    dlg.show();
    chooseRelation(dlg, QStringLiteral("between"));
    chooseField(dlg, 4);
    QVERIFY(child<QDateEdit>(dlg, "DTP2")->isHidden());
    QCOMPARE(child<QComboBox>(dlg, "Combo2")->currentText(), QStringLiteral("between"));
    child<QDateEdit>(dlg, "DTP1")->setDate(QDate(2024, 3, 1));
    child<QDateEdit>(dlg, "DTP2")->setDate(QDate(2024, 3, 31));
    child<QPushButton>(dlg, "Command1")->click();
    // The blank after the first date and the "=<" belong to the display text only. The SQL is
    // built from the clauses and not from this string.
    QCOMPARE(dlg.condition().displayText(), QStringLiteral("制单日期>= '2024-03-01 ' and 制单日期=<'2024-03-31'"));
}

// Raises five refusals in a row in one dialog, each with its own scripted answer. The texts are
// compared in the order of the clicks, so a box too many or too few shows up as a difference in
// the list.
void TstFrmSearch::clauseButtonsShowTheirRefusals()
{
    frmsearch dlg;
    dlg.show();
    MsgBoxScript script;
    chooseField(dlg, 3);
    script.answer(MsgBoxResult::Ok);
    child<QPushButton>(dlg, "Command2")->click(); // OR with an empty value
    // "between" is refused on a plain field even though the box holds a value. The same relation
    // on the vendor field below gives the other message, which "like" on the date field gives as
    // well.
    chooseRelation(dlg, QStringLiteral("between"));
    child<QLineEdit>(dlg, "DjId")->setText(QStringLiteral("x"));
    script.answer(MsgBoxResult::Ok);
    child<QPushButton>(dlg, "Command1")->click();
    chooseField(dlg, 0);
    script.answer(MsgBoxResult::Ok);
    child<QPushButton>(dlg, "Command1")->click();
    chooseField(dlg, 4);
    chooseRelation(dlg, QStringLiteral("like"));
    script.answer(MsgBoxResult::Ok);
    child<QPushButton>(dlg, "Command2")->click();
    chooseField(dlg, 2); // a number field
    chooseRelation(dlg, QStringLiteral(">"));
    // Entered after the choice of field 2, because the vendor field chosen before it empties the
    // box. "5a" isn't a number as a whole, and no leading 5 is taken from it.
    child<QLineEdit>(dlg, "DjId")->setText(QStringLiteral("5a"));
    script.answer(MsgBoxResult::Ok);
    child<QPushButton>(dlg, "Command1")->click();
    QCOMPARE(script.texts(),
             (QStringList{QStringLiteral("缺少查询内容!"), QStringLiteral("请选择合适的比较关系!"),
                          QStringLiteral("关系错误！"), QStringLiteral("关系错误！"), QStringLiteral("请输入数字")}));
    QCOMPARE(script.boxes()[0].title, QStringLiteral("操作提示"));
    QCOMPARE(script.boxes()[1].title, QStringLiteral("操作提示"));
    QCOMPARE(script.boxes()[2].title, QStringLiteral("查询条件"));
    QCOMPARE(script.boxes()[4].title, QStringLiteral("操作提示"));
    // None of the five refusals may leave a clause behind.
    QVERIFY(dlg.condition().isEmpty());
}

void TstFrmSearch::valueBoxSwallowsTheApostrophe()
{
    frmsearch dlg;
    dlg.show();
    chooseField(dlg, 3);
    // Sent as key strokes, since setText() would bypass the box's key handling. Of O, ' and B only
    // the two letters arrive.
    QTest::keyClicks(child<QLineEdit>(dlg, "DjId"), QStringLiteral("O'B"));
    QCOMPARE(child<QLineEdit>(dlg, "DjId")->text(), QStringLiteral("OB"));
}

// Return walks from the field to the relation, to the value control in use and on to the AND
// button. It must stop there: the last checks show that it neither closed the dialog nor added a
// clause.
void TstFrmSearch::enterMovesThroughTheInputs()
{
    frmsearch dlg;
    dlg.show();
    // Keyboard focus moves only in an active window, so the test waits for that before it asks
    // which control has it.
    QVERIFY(QTest::qWaitForWindowActive(&dlg));
    auto *fields = child<QComboBox>(dlg, "Combo1");
    auto *relations = child<QComboBox>(dlg, "Combo2");
    QCOMPARE(QApplication::focusWidget(), fields);
    chooseField(dlg, 4);
    QTest::keyClick(fields, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), relations);
    QTest::keyClick(relations, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("DTP1"));
    // Chosen with the date field already set, which shows the second picker, so Return goes there
    // before it reaches the button.
    chooseRelation(dlg, QStringLiteral("between"));
    QTest::keyClick(child<QDateEdit>(dlg, "DTP1"), Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("DTP2"));
    QTest::keyClick(child<QDateEdit>(dlg, "DTP2"), Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("Command1"));
    QVERIFY(dlg.isVisible());
    QVERIFY(dlg.condition().isEmpty());
}

void TstFrmSearch::focusedInputsTurnLightYellow()
{
    frmsearch dlg;
    dlg.show();
    QVERIFY(QTest::qWaitForWindowActive(&dlg));
    // A plain field keeps the value box on show, and a hidden box could not take the focus.
    chooseField(dlg, 3);
    auto *value = child<QLineEdit>(dlg, "DjId");
    // Read before the box gets the focus, so the test can tell that leaving the box restores its
    // own colour and not some fixed one.
    const QColor window = value->palette().color(QPalette::Base);
    value->setFocus();
    QCOMPARE(value->palette().color(QPalette::Base), QColor(255, 255, 192));
    child<QComboBox>(dlg, "Combo3")->setFocus();
    QCOMPARE(value->palette().color(QPalette::Base), window);
    QCOMPARE(child<QComboBox>(dlg, "Combo3")->palette().color(QPalette::Base), QColor(255, 255, 192));
}

// Typing filters the vendor list by the mnemonic column: "sh" finds SHGY, whatever the letter
// case, and so lists V002 alone.
void TstFrmSearch::vendorLookupListsByTypedMnemonic()
{
    m_set->exec(
        QStringLiteral("CREATE TABLE IF NOT EXISTS B_VercherDetail (VencherID TEXT, VencherName TEXT, fzcode TEXT)"));
    m_set->exec(QStringLiteral("INSERT INTO B_VercherDetail (VencherID, VencherName, fzcode) VALUES (?, ?, ?)"),
                {QStringLiteral("V001"), QStringLiteral("北京供应"), QStringLiteral("BJGY")});
    m_set->exec(QStringLiteral("INSERT INTO B_VercherDetail (VencherID, VencherName, fzcode) VALUES (?, ?, ?)"),
                {QStringLiteral("V002"), QStringLiteral("上海供应"), QStringLiteral("SHGY")});
    frmsearch dlg;
    dlg.show();
    chooseField(dlg, 0);
    auto *vendor = child<QComboBox>(dlg, "DCVendor");
    QTest::keyClicks(vendor->lineEdit(), QStringLiteral("sh"));
    // Refilling the list under the cursor must not replace what the user is typing.
    QCOMPARE(vendor->currentText(), QStringLiteral("sh"));
    QCOMPARE(vendor->count(), 1);
    QCOMPARE(vendor->itemText(0), QStringLiteral("V002  |  上海供应"));
    // The apostrophe is appended to "sh", and no mnemonic contains that text. The list becomes
    // empty and no error is raised.
    QTest::keyClicks(vendor->lineEdit(), QStringLiteral("'"));
    QCOMPARE(vendor->count(), 0);
    // The entry is put in and picked directly, which makes the rest independent of the filtering
    // above. Of "V002  |  上海供应" only the code before the bar goes into the clause.
    vendor->clear();
    vendor->addItem(QStringLiteral("V002  |  上海供应"));
    vendor->setCurrentIndex(0);
    child<QPushButton>(dlg, "Command1")->click();
    QCOMPARE(dlg.condition().displayText(), QStringLiteral("供应商编码= 'V002'"));
}

void TstFrmSearch::newShowingStartsEmpty()
{
    {
        // The inner block destroys the first dialog before the second is built. SearchWhere still
        // holds the condition accepted there, but a new dialog must not take it over.
        frmsearch first;
        first.show();
        chooseField(first, 3);
        child<QLineEdit>(first, "DjId")->setText(QStringLiteral("P03"));
        child<QPushButton>(first, "Command1")->click();
        child<QPushButton>(first, "Command3")->click();
    }
    frmsearch second;
    second.show();
    QVERIFY(child<QPlainTextEdit>(second, "Text1")->toPlainText().isEmpty());
    QVERIFY(second.condition().isEmpty());
    QCOMPARE(child<QComboBox>(second, "Combo1")->currentIndex(), -1);
}

// Widgets need a full application object, not just the core one.
QTEST_MAIN(TstFrmSearch)
#include "tst_frmsearch.moc"
