/*
 * Drives ToolbarForm through its buttons, keys and query dialog against a scratch account set, and
 * checks the list grid, the button states and what reaches the export and print servers. A test
 * builds a TestForm from a ToolbarMember, schedules answerDialog() before it triggers the query,
 * because the dialog blocks until it is answered, and then reads MsgFind. The tests of long lists
 * act while the grid still fills: a step runs from the event loop inside the fill, and
 * FormDriver::settle() lets postponed work happen before the result is checked. The connection
 * string, period, search condition, print server factory and plugin folder are shared program
 * state, which init() sets anew before each test and data row.
 */
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QPointer>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "client/query/frmsearch.h"
#include "client/query/printserver.h"
#include "client/query/searchexchange.h"
#include "client/query/search_store.h"
#include "client/query/toolbarform.h"
#include "client/shell/procedures/pubvar.h"
#include "platform/db/connstring.h"
#include "platform/db/db.h"
#include "platform/db/rows.h"
#include "platform/plugin/clsserver.h"
#include "platform/plugin/createobject.h"
#include "platform/ui/flexgrid.h"
#include "platform/text/format.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/keys.h"
#include "platform/ui/testing/formdriver.h"
#include "platform/ui/testing/msgboxscript.h"
#include "platform/ui/testing/paintcount.h"
#include "schema/testing/testaccountset.h"

#include <functional>
#include <memory>

using shell::PubVar;

using namespace query;

namespace {

// A form on the frame over the fixture table q_list; it records the steps the frame hands it.
class TestForm : public ToolbarForm {
public:
    using ToolbarForm::ShowList;
    using ToolbarForm::ToolbarForm;

    // The steps are only counted, so a test can tell whether the frame let a click through or held
    // it back.
    int saves = 0;
    int deletes = 0;
    QString picked;
    // The lists that came to their end, of any form: a deleted one counts too.
    static inline int listsEnded = 0;

protected:
    void Save() override { ++saves; }
    void del() override { ++deletes; }
    void loadPickedRow(const QString &key) override { picked = key; }
    // The count is static so that it can still be read once the form is deleted. A list left
    // during its fill must not get here.
    void afterList() override { ++listsEnded; }
};

// The other two members start as copies of this one and change what they need, so an edit here
// reaches the report and typed-key tests as well.
ToolbarMember listMember()
{
    ToolbarMember m;
    m.form = QStringLiteral("FrmTstList");
    m.caption = QStringLiteral("测试单据");
    m.kind = MemberKind::Document;
    m.periodFilter = true;
    m.buttons = standardToolbarButtons();
    // The order matters: Clause::field is an index into the dialog's field box, 0 for the code and
    // 1 for the amount.
    m.searchFields = {{QStringLiteral("q_list.code"), QStringLiteral("编码")},
                      {QStringLiteral("q_list.amount"), QStringLiteral("金额")}};
    m.headings = QStringLiteral("单据号|编码|金额");
    m.select = QStringLiteral("SELECT numid, code, amount FROM q_list");
    // Holds "存盘" back while the list is shown; saveWaitsForTheDetailView() depends on it.
    m.saveNeedsDetailView = true;
    m.pick = PickEvent::DoubleClick;
    return m;
}

// A report shows its list from the start and has no detail view to go back to, so its close button
// reads "退出" throughout. Without the period filter it lists rows of other years too.
ToolbarMember reportMember()
{
    ToolbarMember m = listMember();
    m.form = QStringLiteral("FrmTstReport");
    m.caption = QStringLiteral("测试余额表");
    m.kind = MemberKind::Report;
    m.periodFilter = false;
    m.listEnables.clear();
    m.pick = PickEvent::None;
    // The label goes into column 1 and the sum of column 2 below its amounts, without a format:
    // 12.5 and 100 give the row "|合计:|112.5" ahead of the empty last row.
    m.totals = ListTotals{1, {2}, {}};
    return m;
}

// Buttons of this form are reached by their key instead of their caption, texts are trimmed, and
// equal texts in the first two columns merge.
ToolbarMember typedKeyMember()
{
    ToolbarMember m = listMember();
    m.form = QStringLiteral("FrmTstKeys");
    m.caption = QStringLiteral("[测试盘点]");
    m.kind = MemberKind::TypedKey;
    m.dispatch = Dispatch::ByKey;
    m.trimValues = true;
    m.mergeColumns = 2;
    // While the list shows, "add" is off and "print" and "Export" are on; going back to the detail
    // view reverses this. typedKeyFormTrimsMergesAndReturns() checks both directions.
    m.listDisables = {QStringLiteral("add")};
    m.listEnables = {QStringLiteral("print"), QStringLiteral("Export")};
    m.returnDisables = {QStringLiteral("print"), QStringLiteral("Export")};
    m.functionKeys = true;
    m.trapText.clear();
    m.pick = PickEvent::None;
    return m;
}

// One clause as a click on a clause button builds it.
struct Clause {
    // Index of the field in the dialog, in the order of the member's searchFields.
    int field;
    QString relation;
    QString value;
    // True clicks the button that joins the clause to the earlier ones with "or".
    bool orJoin = false;
};

enum class Ending { Ok, Cancel, CloseBox };

// A long list's rows 1 to kLongList: numid i, code "A<i>", amount i.
constexpr int kLongList = 30000;

// Where a list left while it fills ends.
enum class Left { Detail, Requeried, Closed };

// One way the clerk leaves a list while it fills, and where it leaves the form.
struct WayOfLeaving {
    const char *name;
    ToolbarMember member;
    // A button's caption, or one of the words "stop", "F8" and "delete", which leave() treats
    // apart.
    QString step;
    Left left;
};

// Used twice: listIsLeftWhileItFills() takes each entry as a data row, and the server test goes
// round the list by its round number. A new entry is covered by both, as long as leave()
// understands its step.
QList<WayOfLeaving> waysOfLeaving()
{
    return {
        {"返回", listMember(), QStringLiteral("返回"), Left::Detail},
        {"查询 again", listMember(), QStringLiteral("查询"), Left::Requeried},
        {"退出 of a report", reportMember(), QStringLiteral("退出"), Left::Closed},
        {"close key of a typed-key form", typedKeyMember(), QStringLiteral("stop"), Left::Detail},
        {"F8 of a typed-key form", typedKeyMember(), QStringLiteral("F8"), Left::Closed},
        // As the work area deletes a form whose window it closes, or the registry one it unloads.
        {"deleted from outside", listMember(), QStringLiteral("delete"), Left::Closed},
    };
}

// Answers the next query dialog: builds the clauses, then ends it.
void answerDialog(const QList<Clause> &clauses, Ending ending = Ending::Ok)
{
    // Call this before the step that opens the dialog: that step blocks in the dialog's own event
    // loop, and the timer fires there. If the event loop runs earlier with no dialog up, the
    // program ends at once. The lambda copies its arguments because the caller's may be gone by
    // then.
    QTimer::singleShot(0, [clauses, ending] {
        auto *dlg = qobject_cast<frmsearch *>(QApplication::activeModalWidget());
        if (!dlg)
            qFatal("the query dialog is not showing");
        for (const Clause &c : clauses) {
            // The clause button takes what the three controls hold when it is clicked, so they are
            // all set before the click.
            dlg->findChild<QComboBox *>(QStringLiteral("Combo1"))->setCurrentIndex(c.field);
            dlg->findChild<QComboBox *>(QStringLiteral("Combo2"))->setCurrentText(c.relation);
            dlg->findChild<QLineEdit *>(QStringLiteral("DjId"))->setText(c.value);
            dlg->findChild<QPushButton *>(c.orJoin ? QStringLiteral("Command2") : QStringLiteral("Command1"))->click();
        }
        switch (ending) {
        case Ending::Ok:
            dlg->findChild<QPushButton *>(QStringLiteral("Command3"))->click();
            break;
        case Ending::Cancel:
            dlg->findChild<QPushButton *>(QStringLiteral("Command4"))->click();
            break;
        case Ending::CloseBox:
            // Ends the dialog without either of its buttons, as the window's close box does.
            dlg->close();
            break;
        }
    });
}

// Searches by the caption shown at the moment, so the close button is found as "返回" or as "退出"
// depending on the view. A missing caption ends the program instead of returning null, so callers
// need no check.
QAction *action(ToolbarForm *form, const QString &caption)
{
    for (QAction *a : form->findChildren<QAction *>())
        if (a->text() == caption)
            return a;
    qFatal("no toolbar button %s", qPrintable(caption));
}

// An in-process print server for the tests, recording what it was handed.
struct PrintRecord {
    int calls = 0;
    QString title;
    bool total = false;
    int titleNum = 0;
    QStringList rows;
};

// The set... methods and the plain ones of the same purpose write to the same places, so the
// record comes out alike whichever of them the form calls. A grid must be handed over before
// Export().
class RecordingPrintServer : public _clsServer {
public:
    explicit RecordingPrintServer(PrintRecord *record) : m_record(record) {}
    GridHandle m_fgReport() const override { return m_grid; }
    void setM_fgReport(GridHandle grid) override { m_grid = std::move(grid); }
    qint16 m_TitleNum() const override { return qint16(m_record->titleNum); }
    void setM_TitleNum(qint16 rows) override { m_record->titleNum = rows; }
    QString m_ChtTitle() const override { return m_record->title; }
    void setM_ChtTitle(const QString &title) override { m_record->title = title; }
    bool m_IsTotal() const override { return m_record->total; }
    void setM_IsTotal(bool total) override { m_record->total = total; }
    void fgReport(GridHandle grid) override { m_grid = std::move(grid); }
    void TitleNum(qint16 rows) override { m_record->titleNum = rows; }
    void ChtTitle(const QString &title) override { m_record->title = title; }
    void IsTotal(bool total) override { m_record->total = total; }
    void Export() override
    {
        // The grid is read at the moment of the call, heading and empty last row included, so a
        // list printed before it is whole would show up as missing rows. The rows replace those of
        // an earlier call, while the count goes on.
        ++m_record->calls;
        m_record->rows.clear();
        for (int r = 0; r < m_grid->Rows(); ++r) {
            QStringList cells;
            for (int c = 0; c < m_grid->Cols(); ++c)
                cells << m_grid->TextMatrix(r, c);
            m_record->rows << cells.join(QLatin1Char('|'));
        }
    }
    void Main() override {}

private:
    // Not owned: the record belongs to the test and must outlive each server that the factory
    // makes.
    PrintRecord *m_record;
    GridHandle m_grid;
};

// The rows of the list's statement as the plain driver reads them, each value as a list shows it, with
// the heading row above and the closing empty row below, as the grid should hold them.
QList<QStringList> driverRows(const ToolbarMember &member, const QStringList &headings,
                              const SearchCondition &where = SearchCondition::all())
{
    // Builds the statement from the member, the condition and the current period in PubVar, then
    // reads it directly through Db, so the result does not depend on the form or its grid.
    const BoundSql sql =
        listQuerySql(member.select, where, member.periodFilter, PubVar.CurYear, PubVar.CurPeriod, {}, member.listOrder);
    Db db(PubVar.ConnString);
    QList<QStringList> rows{headings};
    db::forEachRow(db, sql.text, sql.values, [&](const QSqlQuery &q) {
        QStringList row;
        // The headings decide how many fields are read, so they must match the statement's columns
        // one for one.
        for (int c = 0; c < headings.size(); ++c)
            row << storedText(q.value(c));
        rows << row;
    });
    // A list built from a size alone holds null texts, so the closing row is expected to be null
    // in each cell and not merely empty.
    rows << QStringList(headings.size());
    return rows;
}

// The first difference between a grid, its merges and its snapshot and the rows expected, whose
// columns up to mergeColumns merge their runs of equal texts; a null text apart from an empty one.
QString firstListDifference(const FlexGrid &grid, const QList<QStringList> &expected, int mergeColumns)
{
    // The counts are compared first because the loops below address the grid by the expected rows.
    if (grid.Rows() != expected.size())
        return QStringLiteral("%1 rows, expected %2").arg(grid.Rows()).arg(expected.size());
    const GridSnapshot snapshot = grid.snapshot();
    for (int r = 0; r < expected.size(); ++r)
        for (int c = 0; c < expected[r].size(); ++c) {
            const QString &want = expected[r][c];
            // QString treats a null and an empty text as equal, so isNull() is compared as well;
            // otherwise a NULL shown as '' would pass.
            for (const QString &text : {grid.TextMatrix(r, c), snapshot.TextMatrix(r, c)})
                if (text != want || text.isNull() != want.isNull())
                    return QStringLiteral("(%1, %2): \"%3\", expected \"%4\"").arg(r).arg(c).arg(text, want);
            // Works out the merge from the expected texts by going up and down while the neighbour
            // is equal. With A, A, B in rows 1 to 3, rows 1 and 2 both expect the span 1 to 2 and
            // row 3 stands alone. Empty texts and columns from mergeColumns on expect a single
            // cell.
            int top = r;
            int bottom = r;
            if (c < mergeColumns && !want.isEmpty()) {
                while (top > 0 && expected[top - 1][c] == want)
                    --top;
                while (bottom + 1 < expected.size() && expected[bottom + 1][c] == want)
                    ++bottom;
            }
            // QRect takes x, y, width and height, so the column comes first, and a run over rows 1
            // to 2 has the height 2 - 1 + 1 = 2.
            if (grid.mergedCell(r, c) != QRect(c, top, 1, bottom - top + 1))
                return QStringLiteral("(%1, %2) merged over rows %3 to %4, expected %5 to %6")
                    .arg(r)
                    .arg(c)
                    .arg(grid.mergedCell(r, c).top())
                    .arg(grid.mergedCell(r, c).bottom())
                    .arg(top)
                    .arg(bottom);
        }
    return {};
}

// The rows whose amount is above the value, as a form's own handler or another form asks for them.
SearchCondition amountAbove(int value)
{
    SearchClause clause;
    clause.expression = QStringLiteral("q_list.amount");
    clause.relation = SearchRelation::Greater;
    clause.value = QString::number(value);
    // Marks the value as a number; compared as texts, "9" would be greater than "15000".
    clause.valueType = SearchValueType::Number;
    SearchCondition condition;
    condition.append(clause);
    return condition;
}

// Who asks for a list while one fills, and what comes after: nothing, the clerk's "返回", or the
// form's deletion during the first fill or the next.
enum class Asker { OwnHandler, OtherForm };
enum class Then { Nothing, Return, DeletedDuringTheFirstFill, DeletedDuringTheNextFill };

} // namespace

// QTest carries data columns as meta-types, so the types used with addColumn() and QFETCH are
// declared here. The macro has to stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(ToolbarMember)
Q_DECLARE_METATYPE(Left)
Q_DECLARE_METATYPE(QList<Asker>)
Q_DECLARE_METATYPE(Then)

class TstToolbarForm : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void listOfNRowsGivesNPlusTwoRowsAndReturn();
    void longListKeepsEveryRowAndItsTotals_data();
    void longListKeepsEveryRowAndItsTotals();
    void listReadsAsThePlainDriverReadsIt();
    void emptyResultKeepsTwoRowsAndPrintsNothing();
    void emptyConditionIsRefused();
    void periodFilterAppliesToAnOrCondition();
    void cancelledOrClosedDialogRunsNoList();
    void returnThenCloseUnloadsTheForm();
    void pickingARowLoadsIt();
    void saveWaitsForTheDetailView();
    void closedPeriodStopsTheSave_data();
    void closedPeriodStopsTheSave();
    void reportWritesItsTotalsRow_data();
    void reportWritesItsTotalsRow();
    void failuresShowTheTrapMessage_data();
    void failuresShowTheTrapMessage();
    void exportWithoutServerShowsTheTrapText();
    void exportHandsTheListToTheServer();
    void exportAsksForTheServersRight();
    void totalsFlagSaysWhetherTheListEndsWithTotals_data();
    void totalsFlagSaysWhetherTheListEndsWithTotals();
    void printGoesToTheInstalledPrintServer();
    void typedKeyFormTrimsMergesAndReturns();
    void listIsMergedForTheFirstClickAndFreedWithItsForm();
    void functionKeysActOnTheTypedKeyForm();
    void ledgerFindReturnsToItsQueryDialog();
    void listIsLeftWhileItFills_data();
    void listIsLeftWhileItFills();
    void listLeftWhileItFillsEndsOnTheServer_data();
    void listLeftWhileItFillsEndsOnTheServer();
    void clicksDuringTheFillWaitForTheListOrLeaveIt_data();
    void clicksDuringTheFillWaitForTheListOrLeaveIt();
    void windowGoesWhileTwoOfItsListsFill();
    void listAskedForDuringAFillWaitsForItToUnwind_data();
    void listAskedForDuringAFillWaitsForItToUnwind();
    void memberTableIsComplete();

private:
    TestForm *makeForm(const ToolbarMember &member);
    void insert(int numid, const QString &code, const QVariant &amount, int year = 2024, int period = 3);
    void insertLongList(int rows = kLongList);
    // The default of 2 is the number of rows an empty list keeps, its heading and its blank row,
    // so the step waits until the grid has grown beyond that.
    void runDuringTheFill(TestForm *form, const std::function<void()> &step, int afterRows = 2);
    static void leave(TestForm *form, const QString &step);
    void saveDocumentAfterwards();

    std::unique_ptr<TestAccountSet> m_set;
    // Forms can delete themselves when they close. The guarded pointers then turn null, and
    // cleanup() deletes only what is left.
    QList<QPointer<QWidget>> m_forms;
    // An empty folder in which no export server can be found; tests that need one set the folder
    // of the test plugin.
    QTemporaryDir m_emptyPlugins;
};

void TstToolbarForm::init()
{
    m_set = std::make_unique<TestAccountSet>();
    // The table has no key and allows NULL, because tests insert repeated numids and missing codes
    // and amounts on purpose.
    m_set->exec(QStringLiteral("CREATE TABLE q_list (numid INTEGER, code TEXT, amount DOUBLE PRECISION, iyear INTEGER, "
                               "iperiod INTEGER)"));
    PubVar.ConnString = m_set->connString();
    PubVar.CurYear = 2024;
    PubVar.CurPeriod = 3;
    // An accepted dialog leaves its condition in these globals. Without the reset, ShowList()
    // could run a condition of the test before, and emptyConditionIsRefused() would not start from
    // an empty one.
    SearchWhere = SearchCondition();
    SearchOrderBy = SearchOrder();
    SearchAccepted = 0;
    TestForm::listsEnded = 0;
    setPluginFolder(m_emptyPlugins.path());
    setPrintServerFactory(nullptr);
}

void TstToolbarForm::cleanup()
{
    // The forms go before the account set whose connection they use. For a form that is already
    // gone data() is null, and deleting null does nothing.
    for (const QPointer<QWidget> &f : m_forms)
        delete f.data();
    m_forms.clear();
    m_set.reset();
}

TestForm *TstToolbarForm::makeForm(const ToolbarMember &member)
{
    // The form has no parent; m_forms is what gets it deleted in cleanup(). It stays hidden until
    // a test shows it.
    auto *form = new TestForm(member);
    form->resize(800, 600);
    m_forms << form;
    return form;
}

// The default year and period are the current ones set by init(), so a row passes the period
// filter unless the test gives others.
void TstToolbarForm::insert(int numid, const QString &code, const QVariant &amount, int year, int period)
{
    m_set->exec(QStringLiteral("INSERT INTO q_list (numid, code, amount, iyear, iperiod) VALUES (?, ?, ?, ?, ?)"),
                {numid, code, amount, year, period});
}

void TstToolbarForm::insertLongList(int rows)
{
    // The recursive counter produces the rows inside the database with a single statement. It
    // starts at 1 and goes on while i is below the bound, so 3 gives A1, A2 and A3 with the
    // amounts 1, 2 and 3; the bound must be at least 1.
    m_set->exec(QStringLiteral("WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < ?) INSERT "
                               "INTO q_list (numid, code, amount, iyear, iperiod) SELECT i, 'A' || CAST(i AS TEXT), "
                               "i * 1.0, 2024, 3 FROM c"),
                {rows});
}

// Lists every row and runs the step from the event loop once the first screenful, or more than afterRows,
// shows while the rest fills.
void TstToolbarForm::runDuringTheFill(TestForm *form, const std::function<void()> &step, int afterRows)
{
    // The step below writes to these by reference. That works because the trigger returns only
    // when the list has ended or been left, so they are still alive when it runs.
    int rowsAtStep = 0;
    int paintsAtStep = 0;
    QPointer<TestForm> guarded = form;
    PaintCount paints(form->MsgFind->viewport());
    // Must be set up before the query is triggered, since the trigger does not return until the
    // fill is over. The condition checks the guarded pointer first, because the form can be
    // deleted while it is still being polled.
    FormDriver::whenTrue(
        [guarded, afterRows] { return guarded && guarded->filling() && guarded->MsgFind->Rows() > afterRows; },
        [&rowsAtStep, &paintsAtStep, &paints, guarded, step] {
            // Both values are taken before the step, which may leave the list or start another
            // one.
            rowsAtStep = guarded->MsgFind->Rows();
            paintsAtStep = paints.count;
            step();
        });
    // Each code of a long list starts with "A", so this condition selects the whole table.
    answerDialog({{0, QStringLiteral("like"), QStringLiteral("A")}});
    if (form->member().dispatch == Dispatch::ByKey)
        form->actionByKey(QStringLiteral("find"))->trigger();
    else
        action(form, QStringLiteral("查询"))->trigger();
    // The value is still 0 if the step never ran, so this also fails when the fill ends before it
    // could be interrupted.
    QVERIFY(rowsAtStep > afterRows);
    QVERIFY(rowsAtStep < m_set->scalar(QStringLiteral("SELECT count(*) FROM q_list")).toInt());
    // The first screenful is on the screen while the rest fills; the list repaints after its fill.
    QVERIFY(paintsAtStep > 0);
    // The step may have deleted the form, in which case there is nothing left to check.
    QVERIFY(!guarded || !guarded->filling());
    QVERIFY(!guarded || guarded->MsgFind->updatesEnabled());
}

// A left list's statement is gone: the connection takes a document's lines in one transaction.
void TstToolbarForm::saveDocumentAfterwards()
{
    {
        // The inner block ends the transaction and gives up the connection before the counts are
        // read through the account set.
        Db db(PubVar.ConnString);
        Transaction tx(db);
        for (int line = 1; line <= 3; ++line)
            db.exec(
                QStringLiteral("INSERT INTO q_list (numid, code, amount, iyear, iperiod) VALUES (-1, ?, ?, 2024, 3)"),
                {QStringLiteral("L%1").arg(line), double(line)});
        tx.commit();
    }
    // The numid -1 sets these three lines apart from the list's own, which start at 1. The total
    // below holds only for a table filled by insertLongList() with its default number of rows.
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT count(*) FROM q_list WHERE numid = -1")).toInt(), 3);
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT count(*) FROM q_list")).toInt(), kLongList + 3);
}

void TstToolbarForm::listOfNRowsGivesNPlusTwoRowsAndReturn()
{
    // Three of the four codes contain "A", and the value is typed as "a", so the list has three
    // rows; the heading and the empty last row make five.
    insert(1, QStringLiteral("A1"), 10.0);
    insert(2, QStringLiteral("A2"), 2.5);
    // The missing amount must read as an empty cell, "3|A3|", and not as 0.
    insert(3, QStringLiteral("A3"), QVariant());
    insert(4, QStringLiteral("B1"), 7.0);
    TestForm *form = makeForm(listMember());
    QVERIFY(!form->listShown());
    answerDialog({{0, QStringLiteral("like"), QStringLiteral("a")}});
    action(form, QStringLiteral("查询"))->trigger();
    QCOMPARE(form->MsgFind->Rows(), 5);
    QCOMPARE(FormDriver::gridRows(form->MsgFind),
             (QStringList{QStringLiteral("单据号|编码|金额"), QStringLiteral("1|A1|10"), QStringLiteral("2|A2|2.5"),
                          QStringLiteral("3|A3|"), QStringLiteral("||")}));
    QVERIFY(form->listShown());
    QCOMPARE(form->closeAction()->text(), QStringLiteral("返回"));
    QVERIFY(form->actionByKey(QStringLiteral("print"))->isEnabled());
}

void TstToolbarForm::longListKeepsEveryRowAndItsTotals_data()
{
    QTest::addColumn<bool>("report");
    QTest::newRow("document list") << false;
    QTest::newRow("report with totals") << true;
}

// More rows than a screenful fill in steps; the list must read as one fill would: every row in order,
// a value equal to the one above, a NULL after a value and a value after a NULL each as its own.
void TstToolbarForm::longListKeepsEveryRowAndItsTotals()
{
    QFETCH(bool, report);
    constexpr int kRows = 700;
    // Codes repeat every 4 rows, amounts every 5 and numids in threes, so equal neighbours begin
    // and end at different rows in each column. "A", "a" and "A " differ only in case or a
    // trailing blank and must stay distinct in the grid.
    const QStringList codes{QStringLiteral("A"), QStringLiteral("A"), QStringLiteral("a"), QStringLiteral("A ")};
    QStringList expected{QStringLiteral("单据号|编码|金额")};
    double total = 0;
    {
        Db db(m_set->connString());
        Transaction tx(db);
        for (int i = 1; i <= kRows; ++i) {
            // Rows 5 to 10 get NULL, 2.5, 2.5, 8, 9 and NULL: a repeated value, values of their
            // own, and a NULL both after and before a value.
            const QVariant amount = i % 5 == 0 ? QVariant() : i % 5 < 3 ? QVariant(2.5) : QVariant(double(i));
            // A report has no period filter, so it must list rows of 2020; a document list needs
            // the current year.
            const int year = report ? 2020 : 2024;
            db.exec(QStringLiteral("INSERT INTO q_list (numid, code, amount, iyear, iperiod) VALUES (?, ?, ?, ?, ?)"),
                    {i / 3, codes[i % codes.size()], amount, year, 3});
            expected << QStringLiteral("%1|%2|%3")
                            .arg(i / 3)
                            .arg(codes[i % codes.size()],
                                 amount.isNull() ? QString() : QString::number(amount.toDouble()));
            // A NULL converts to 0 and leaves the total as it is.
            total += amount.toDouble();
        }
        tx.commit();
    }
    if (report)
        expected << QStringLiteral("|合计:|") + plainNumber(total);
    expected << QStringLiteral("||");
    TestForm *form = makeForm(report ? reportMember() : listMember());
    form->show();
    answerDialog({{0, QStringLiteral("like"), QStringLiteral("a")}});
    action(form, QStringLiteral("查询"))->trigger();
    QCOMPARE(FormDriver::gridRows(form->MsgFind), expected);
    QVERIFY(form->listShown());
    QCOMPARE(form->closeAction()->text(), report ? QStringLiteral("退出") : QStringLiteral("返回"));
    // Filling in steps must leave the cursor on the first row below the heading.
    QCOMPARE(form->MsgFind->Row(), 1);
}

// A long list's texts reach the grid shared wherever the reader shares them: the grid, its merges
// and its export snapshot still read cell for cell as the plain driver reads the statement, the same
// after the list is run again on changed rows.
void TstToolbarForm::listReadsAsThePlainDriverReadsIt()
{
    constexpr int kRows = 12000;
    {
        Db db(m_set->connString());
        Transaction tx(db);
        for (int i = 0; i < kRows; ++i) {
            // Codes of their own past what the reader keeps, repeated ones, NULLs and empty ones;
            // amounts repeated, of their own, whole and NULL.
            const QVariant code = i % 10 == 0   ? QVariant()
                                  : i % 10 == 5 ? QVariant(QStringLiteral("A"))
                                  : i % 20 == 7 ? QVariant(QStringLiteral(""))
                                                : QVariant(QStringLiteral("K%1").arg(i));
            // The cycles of code and amount differ, so they mix: row 1 has "K1" with 2.5, row 4
            // "K4" with NULL, row 10 a NULL code with 0.1, and row 27 an empty code with 10.
            const QVariant amount = i % 4 == 0   ? QVariant()
                                    : i % 4 == 1 ? QVariant(2.5)
                                    : i % 4 == 2 ? QVariant(i * 0.01)
                                                 : QVariant(10.0);
            // Three rows share a numid, which gives the first column runs to merge.
            db.exec(QStringLiteral("INSERT INTO q_list (numid, code, amount, iyear, iperiod) VALUES (?, ?, ?, ?, ?)"),
                    {i / 3, code, amount, 2024, 3});
        }
        tx.commit();
    }
    ToolbarMember member = listMember();
    member.mergeColumns = 2;
    const QStringList headings{QStringLiteral("单据号"), QStringLiteral("编码"), QStringLiteral("金额")};
    TestForm *form = makeForm(member);
    form->show();
    // ShowList() runs what SearchWhere holds, without the dialog. all() is an explicit wish for
    // all rows, unlike an empty condition, which is refused.
    SearchWhere = SearchCondition::all();
    form->ShowList();
    QList<QStringList> expected = driverRows(member, headings);
    // Heading and empty last row come on top of the data. The check makes sure that the comparison
    // below covers the full list.
    QCOMPARE(expected.size(), kRows + 2);
    QCOMPARE(firstListDifference(*form->MsgFind, expected, member.mergeColumns), QString());

    // The same form lists again, so texts or merges kept from the first run would show. The rows
    // of numid 7, for example, were 21, 22 and 23 and now share the code "B", which makes them one
    // run.
    m_set->exec(QStringLiteral("UPDATE q_list SET code = 'B', amount = NULL WHERE numid % 7 = 0"));
    form->ShowList();
    expected = driverRows(member, headings);
    QCOMPARE(firstListDifference(*form->MsgFind, expected, member.mergeColumns), QString());

    // Codes repeated in pairs past the texts the reader keeps, as a document's number on its two
    // lines: 20,000 documents.
    m_set->exec(QStringLiteral("DELETE FROM q_list"));
    // k runs from 0 to 39999, and k / 2 is an integer division: rows 0 and 1 get "D0", the last
    // two "D19999".
    m_set->exec(QStringLiteral("WITH RECURSIVE n(k) AS (SELECT 0 UNION ALL SELECT k + 1 FROM n WHERE k < 39999) "
                               "INSERT INTO q_list (numid, code, amount, iyear, iperiod) "
                               "SELECT k, 'D' || CAST(k / 2 AS TEXT), k % 3, 2024, 3 FROM n"));
    form->ShowList();
    expected = driverRows(member, headings);
    QCOMPARE(expected.size(), 40002);
    QCOMPARE(firstListDifference(*form->MsgFind, expected, member.mergeColumns), QString());
}

void TstToolbarForm::emptyResultKeepsTwoRowsAndPrintsNothing()
{
    insert(1, QStringLiteral("A1"), 10.0);
    // The test plugin and a print server are both in place, so a count of 0 means that the form
    // held back and not that there was nobody to call.
    setPluginFolder(QStringLiteral(QUERY_TEST_PLUGIN_DIR));
    qApp->setProperty("exportCalls", 0);
    PrintRecord printed;
    setPrintServerFactory([&printed] { return std::make_unique<RecordingPrintServer>(&printed); });
    TestForm *form = makeForm(listMember());
    answerDialog({{0, QStringLiteral("="), QStringLiteral("ZZZ")}});
    action(form, QStringLiteral("查询"))->trigger();
    QCOMPARE(form->MsgFind->Rows(), 2);
    QVERIFY(form->listShown());
    QCOMPARE(form->closeAction()->text(), QStringLiteral("返回"));
    MsgBoxScript script; // any box fails the test
    action(form, QStringLiteral("打印"))->trigger();
    action(form, QStringLiteral("导出"))->trigger();
    QCOMPARE(printed.calls, 0);
    QCOMPARE(qApp->property("exportCalls").toInt(), 0);
}

void TstToolbarForm::emptyConditionIsRefused()
{
    insert(1, QStringLiteral("A1"), 10.0);
    TestForm *form = makeForm(listMember());
    MsgBoxScript script;
    script.answer(MsgBoxResult::Ok);
    // No dialog has filled SearchWhere since init(), so the list is asked for with an empty
    // condition and must end in the message.
    form->ShowList();
    QCOMPARE(script.texts(), QStringList{QStringLiteral("无查询条件不能正确查询数据!")});
    QCOMPARE(script.boxes().first().title, QStringLiteral("测试单据"));
    QCOMPARE(script.boxes().first().icon, MsgBoxIcon::Information);
    QCOMPARE(form->MsgFind->Rows(), 2);
    QVERIFY(!form->listShown());
    QCOMPARE(form->closeAction()->text(), QStringLiteral("退出"));
}

void TstToolbarForm::periodFilterAppliesToAnOrCondition()
{
    // Only "A" lies in the current period. AND binds tighter than OR, so without brackets around
    // the clauses the period would govern just the clause next to it, and "B" or "C" would slip
    // into the list.
    insert(1, QStringLiteral("A"), 1.0);
    insert(2, QStringLiteral("B"), 2.0, 2024, 2);
    insert(3, QStringLiteral("C"), 3.0, 2023, 3);
    TestForm *form = makeForm(listMember());
    answerDialog({{0, QStringLiteral("="), QStringLiteral("A")},
                  {0, QStringLiteral("="), QStringLiteral("B"), true},
                  {0, QStringLiteral("="), QStringLiteral("C"), true}});
    action(form, QStringLiteral("查询"))->trigger();
    QCOMPARE(SearchWhere.displayText(), QStringLiteral("编码= 'A' or 编码= 'B' or 编码= 'C'"));
    QCOMPARE(FormDriver::gridRows(form->MsgFind),
             (QStringList{QStringLiteral("单据号|编码|金额"), QStringLiteral("1|A|1"), QStringLiteral("||")}));
}

void TstToolbarForm::cancelledOrClosedDialogRunsNoList()
{
    insert(1, QStringLiteral("A1"), 1.0);
    insert(2, QStringLiteral("A2"), 2.0);
    TestForm *form = makeForm(listMember());
    // This first query gives the grid two rows to lose and SearchWhere a condition that must
    // survive the cancelled dialogs below.
    answerDialog({{0, QStringLiteral("like"), QStringLiteral("A")}});
    action(form, QStringLiteral("查询"))->trigger();
    QCOMPARE(form->MsgFind->Rows(), 4);

    for (Ending ending : {Ending::Cancel, Ending::CloseBox}) {
        // The dialog is left with a clause already built, so the test also shows that such a
        // clause is dropped.
        answerDialog({{0, QStringLiteral("="), QStringLiteral("A1")}}, ending);
        action(form, QStringLiteral("查询"))->trigger();
        // "查询" emptied the list; the earlier condition is not run again.
        QCOMPARE(form->MsgFind->Rows(), 2);
        QVERIFY(form->listShown());
        QCOMPARE(form->closeAction()->text(), QStringLiteral("返回"));
        QCOMPARE(SearchAccepted, qint16(0));
        QCOMPARE(SearchWhere.displayText(), QStringLiteral("编码 like '%A%'"));
    }
}

void TstToolbarForm::returnThenCloseUnloadsTheForm()
{
    insert(1, QStringLiteral("A1"), 1.0);
    // The form deletes itself on closing, so the guarded pointer is what shows that it went.
    QPointer<TestForm> form = makeForm(listMember());
    answerDialog({{0, QStringLiteral("="), QStringLiteral("A1")}});
    action(form, QStringLiteral("查询"))->trigger();
    // One button does both steps: the first click leaves the list and changes its caption, the
    // second closes the form. The deletion follows from the event loop, hence the waiting check at
    // the end.
    QAction *close = form->closeAction();
    close->trigger(); // "返回"
    QVERIFY(!form->listShown());
    QCOMPARE(close->text(), QStringLiteral("退出"));
    QCOMPARE(form->MsgFind->Rows(), 3); // the hidden list keeps its rows
    close->trigger();                   // "退出"
    QTRY_VERIFY(form.isNull());
}

void TstToolbarForm::pickingARowLoadsIt()
{
    insert(7, QStringLiteral("A1"), 1.0);
    TestForm *form = makeForm(listMember());
    answerDialog({{0, QStringLiteral("="), QStringLiteral("A1")}});
    action(form, QStringLiteral("查询"))->trigger();
    form->MsgFind->setRow(2); // the empty last row
    // The last row has no key, so the double click must neither load anything nor leave the list.
    emit form->MsgFind->DblClick();
    QVERIFY(form->picked.isEmpty());
    QVERIFY(form->listShown());
    form->MsgFind->setRow(1);
    emit form->MsgFind->DblClick();
    // The key handed on is the text of the first column, here the numid 7.
    QCOMPARE(form->picked, QStringLiteral("7"));
    QVERIFY(!form->listShown());
    QCOMPARE(form->closeAction()->text(), QStringLiteral("退出"));
}

void TstToolbarForm::saveWaitsForTheDetailView()
{
    insert(1, QStringLiteral("A1"), 1.0);
    TestForm *form = makeForm(listMember());
    // With no list opened yet the detail view is showing, so this save goes through; the same
    // click over the list must not raise the count.
    action(form, QStringLiteral("存盘"))->trigger();
    QCOMPARE(form->saves, 1);
    answerDialog({{0, QStringLiteral("="), QStringLiteral("A1")}});
    action(form, QStringLiteral("查询"))->trigger();
    action(form, QStringLiteral("存盘"))->trigger();
    QCOMPARE(form->saves, 1);
    // Only the save waits for the detail view; a deletion goes through while the list shows.
    action(form, QStringLiteral("删除"))->trigger();
    QCOMPARE(form->deletes, 1);
}

void TstToolbarForm::closedPeriodStopsTheSave_data()
{
    QTest::addColumn<bool>("functionKey");
    QTest::newRow("存盘") << false;
    // F5 saves as "存盘" does: it must not write into a closed period either.
    QTest::newRow("F5 of a typed-key form") << true;
}

void TstToolbarForm::closedPeriodStopsTheSave()
{
    QFETCH(bool, functionKey);
    // With this row for 2024, period 3, the stock guard regards the current period as closed.
    m_set->exec(QStringLiteral("INSERT INTO Acc_dept_prd (iyear, iperiod, prdcode, qty) VALUES (2024, 3, 'P1', 1)"));
    ToolbarMember m = functionKey ? typedKeyMember() : listMember();
    // Both guards are asked, but only the stock one has something against the period, so a single
    // message is expected.
    m.saveGuards = {PeriodGuard::Purchase, PeriodGuard::Stock};
    TestForm *form = makeForm(m);
    form->show();
    MsgBoxScript script;
    script.answer(MsgBoxResult::Ok);
    if (functionKey)
        QTest::keyClick(form->MsgFind, Qt::Key_F5);
    else
        action(form, QStringLiteral("存盘"))->trigger();
    QCOMPARE(script.texts(), QStringList{QStringLiteral(" 本期库存结账不能进行操作！")});
    QCOMPARE(form->saves, 0);
}

void TstToolbarForm::reportWritesItsTotalsRow_data()
{
    QTest::addColumn<QList<double>>("amounts");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QString>("format");
    // The totals row stands between the last record and the empty row, which stays last.
    QTest::newRow("two rows") << QList<double>{12.5, 100}
                              << QStringList{QStringLiteral("单据号|编码|金额"), QStringLiteral("1|R1|12.5"),
                                             QStringLiteral("2|R2|100"), QStringLiteral("|合计:|112.5"),
                                             QStringLiteral("||")}
                              << QString();
    // A report that finds nothing still gets its totals row, with 0 as the sum.
    QTest::newRow("nothing found") << QList<double>{}
                                   << QStringList{QStringLiteral("单据号|编码|金额"), QStringLiteral("|合计:|0"),
                                                  QStringLiteral("||")}
                                   << QString();
    // The format touches only the totals row: 1234.5 stays as it is in its own row, while the sum
    // of 1334.5 reads "1,334.50".
    QTest::newRow("amount format") << QList<double>{1234.5, 100}
                                   << QStringList{QStringLiteral("单据号|编码|金额"), QStringLiteral("1|R1|1234.5"),
                                                  QStringLiteral("2|R2|100"), QStringLiteral("|合计:|1,334.50"),
                                                  QStringLiteral("||")}
                                   << QStringLiteral("#,##0.00");
}

void TstToolbarForm::reportWritesItsTotalsRow()
{
    QFETCH(QList<double>, amounts);
    QFETCH(QStringList, expected);
    QFETCH(QString, format);
    // The rows lie in 2020, period 1, outside the current period; a report must list them all the
    // same.
    for (int i = 0; i < amounts.size(); ++i)
        insert(i + 1, QStringLiteral("R%1").arg(i + 1), amounts[i], 2020, 1);
    ToolbarMember m = reportMember();
    m.totals.format = format;
    TestForm *form = makeForm(m);
    // A report shows its list before any query has run.
    QVERIFY(form->listShown());
    answerDialog({{0, QStringLiteral("like"), QStringLiteral("R")}});
    action(form, QStringLiteral("查询"))->trigger();
    QCOMPARE(FormDriver::gridRows(form->MsgFind), expected);
    QVERIFY(form->listShown());
    QCOMPARE(form->closeAction()->text(), QStringLiteral("退出"));
    // Save and delete have no effect on a report, whose list is always showing.
    action(form, QStringLiteral("存盘"))->trigger();
    action(form, QStringLiteral("删除"))->trigger();
    QCOMPARE(form->saves + form->deletes, 0);
}

void TstToolbarForm::failuresShowTheTrapMessage_data()
{
    QTest::addColumn<QString>("trapText");
    QTest::addColumn<QString>("select");
    QTest::newRow("missing table, trap text") << kTrapText << QStringLiteral("SELECT numid FROM no_such_table");
    QTest::newRow("missing table, variant")
        << QStringLiteral("网络正忙...") << QStringLiteral("SELECT numid FROM no_such_table");
    QTest::newRow("missing table, own description") << QString() << QStringLiteral("SELECT numid FROM no_such_table");
    // Here the table exists and the trouble is the fourth field, for which the member has no
    // heading.
    QTest::newRow("more fields than headings")
        << kTrapText << QStringLiteral("SELECT numid, code, amount, iyear FROM q_list");
}

void TstToolbarForm::failuresShowTheTrapMessage()
{
    QFETCH(QString, trapText);
    QFETCH(QString, select);
    insert(1, QStringLiteral("A1"), 1.0);
    ToolbarMember m = listMember();
    m.trapText = trapText;
    m.select = select;
    // Guarded, because the test also checks that the failure did not take the form with it.
    QPointer<TestForm> form = makeForm(m);
    MsgBoxScript script;
    script.answer(MsgBoxResult::Ok);
    answerDialog({{0, QStringLiteral("="), QStringLiteral("A1")}});
    action(form, QStringLiteral("查询"))->trigger();
    QCOMPARE(script.boxes().size(), 1);
    // Without a trap text the message describes the failure itself, and its wording depends on the
    // database, so only its presence is checked.
    if (trapText.isEmpty())
        QVERIFY(!script.boxes().first().text.isEmpty());
    else
        QCOMPARE(script.boxes().first().text, trapText);
    QCOMPARE(script.boxes().first().title, QStringLiteral("测试单据"));
    QCOMPARE(script.boxes().first().icon, MsgBoxIcon::Information);
    QVERIFY(!form.isNull());
    QVERIFY(!form->listShown());
    // The form stays usable.
    action(form, QStringLiteral("存盘"))->trigger();
    QCOMPARE(form->saves, 1);
}

void TstToolbarForm::exportWithoutServerShowsTheTrapText()
{
    insert(1, QStringLiteral("A1"), 1.0);
    TestForm *form = makeForm(listMember());
    answerDialog({{0, QStringLiteral("="), QStringLiteral("A1")}});
    action(form, QStringLiteral("查询"))->trigger();
    // init() has pointed the plugin folder at an empty directory, so the export server cannot be
    // created.
    MsgBoxScript script;
    script.answer(MsgBoxResult::Ok);
    action(form, QStringLiteral("导出"))->trigger();
    QCOMPARE(script.texts(), QStringList{kTrapText});
    QCOMPARE(script.boxes().first().title, QStringLiteral("测试单据"));

    // Forms that create the server before they look at a grid report it even with nothing to export.
    ToolbarMember m = listMember();
    m.detailGridFallback = true;
    TestForm *early = makeForm(m);
    script.clear();
    script.answer(MsgBoxResult::Ok);
    action(early, QStringLiteral("导出"))->trigger();
    QCOMPARE(script.texts(), QStringList{kTrapText});
}

void TstToolbarForm::exportHandsTheListToTheServer()
{
    insert(1, QStringLiteral("A1"), 1.5);
    setPluginFolder(QStringLiteral(QUERY_TEST_PLUGIN_DIR));
    // The test plugin leaves what it was handed in properties of the application object, where the
    // checks below read it. The count is set to 0 because the application outlives the single
    // test.
    qApp->setProperty("exportCalls", 0);
    TestForm *form = makeForm(listMember());
    answerDialog({{0, QStringLiteral("="), QStringLiteral("A1")}});
    action(form, QStringLiteral("查询"))->trigger();
    form->closeAction()->trigger(); // "返回": the hidden list is still exported
    action(form, QStringLiteral("导出"))->trigger();
    QCOMPARE(qApp->property("exportCalls").toInt(), 1);
    QCOMPARE(qApp->property("exportTitle").toString(), QStringLiteral("测试单据"));
    // One title row, the heading; the exported rows begin with it.
    QCOMPARE(qApp->property("exportTitleNum").toInt(), 1);
    QCOMPARE(qApp->property("exportIsTotal").toBool(), false);
    QCOMPARE(qApp->property("exportRows").toStringList(),
             (QStringList{QStringLiteral("单据号|编码|金额"), QStringLiteral("1|A1|1.5"), QStringLiteral("||")}));
    // A second click must reach the server again, so the first export may not use up the list or
    // the server.
    action(form, QStringLiteral("导出"))->trigger();
    QCOMPARE(qApp->property("exportCalls").toInt(), 2);
}

void TstToolbarForm::exportAsksForTheServersRight()
{
    insert(1, QStringLiteral("A1"), 1.5);
    setPluginFolder(QStringLiteral(QUERY_TEST_PLUGIN_DIR));
    qApp->setProperty("exportCalls", 0);
    // The right is looked up for this login and system name, so the row inserted further down must
    // repeat both, together with the class name in exportRight.
    PubVar.LoginAccount = QStringLiteral("clerk");
    PubVar.SystemName = QStringLiteral("进销存管理");
    ToolbarMember m = listMember();
    m.exportRight = QStringLiteral("Lumerac.clsServer");
    TestForm *form = makeForm(m);
    answerDialog({{0, QStringLiteral("="), QStringLiteral("A1")}});
    action(form, QStringLiteral("查询"))->trigger();
    {
        // Without the right the click ends in the message, and the export count shows that the
        // server was not called.
        MsgBoxScript script;
        script.answer(MsgBoxResult::Ok);
        action(form, QStringLiteral("导出"))->trigger();
        QCOMPARE(script.texts(), QStringList{QStringLiteral("您没有该模块的使用权限！")});
        QCOMPARE(qApp->property("exportCalls").toInt(), 0);
    }
    // Granting the right is enough for the same open form: it is looked up again at the next click
    // and not remembered from the refusal.
    m_set->exec(QStringLiteral("INSERT INTO SysAdminDetail (UserID, SysName, Alias, Classname) VALUES (?, ?, ?, ?)"),
                {QStringLiteral("clerk"), QStringLiteral("进销存管理"), QStringLiteral("导出"),
                 QStringLiteral("Lumerac.clsServer")});
    action(form, QStringLiteral("导出"))->trigger();
    QCOMPARE(qApp->property("exportCalls").toInt(), 1);
    // init() does not reset the login, so it is cleared here for the tests that follow.
    PubVar.LoginAccount.clear();
}

void TstToolbarForm::totalsFlagSaysWhetherTheListEndsWithTotals_data()
{
    QTest::addColumn<ToolbarMember>("member");
    QTest::addColumn<bool>("total");
    QTest::newRow("document list") << listMember() << false;
    QTest::newRow("report with totals") << reportMember() << true;
    // A report whose member defines no totals gets neither the row nor the flag, so the flag
    // cannot come from the kind of form alone.
    ToolbarMember plainReport = reportMember();
    plainReport.totals = {};
    QTest::newRow("report without totals") << plainReport << false;
    ToolbarMember ledger = listMember();
    ledger.kind = MemberKind::Ledger;
    QTest::newRow("ledger") << ledger << true;
}

void TstToolbarForm::totalsFlagSaysWhetherTheListEndsWithTotals()
{
    QFETCH(ToolbarMember, member);
    QFETCH(bool, total);
    insert(1, QStringLiteral("A1"), 1.5);
    insert(2, QStringLiteral("A2"), 2.5);
    TestForm *form = makeForm(member);
    form->show();
    SearchWhere = SearchCondition();
    answerDialog({{0, QStringLiteral("like"), QStringLiteral("A")}});
    form->FindData();
    const QStringList rows = FormDriver::gridRows(form->MsgFind);
    // Two records, the heading and the empty row make four; a report with totals has five. A
    // ledger is flagged as ending with totals although no row is added to its list, so it keeps
    // four.
    QCOMPARE(rows.size(), total && member.kind != MemberKind::Ledger ? 5 : 4);

    setPluginFolder(QStringLiteral(QUERY_TEST_PLUGIN_DIR));
    action(form, QStringLiteral("导出"))->trigger();
    QCOMPARE(qApp->property("exportIsTotal").toBool(), total);
    QCOMPARE(qApp->property("exportRows").toStringList(), rows);
    PrintRecord printed;
    setPrintServerFactory([&printed] { return std::make_unique<RecordingPrintServer>(&printed); });
    form->PrintData();
    QCOMPARE(printed.calls, 1);
    QCOMPARE(printed.total, total);
    setPrintServerFactory(nullptr);
}

void TstToolbarForm::printGoesToTheInstalledPrintServer()
{
    insert(1, QStringLiteral("A1"), 1.5);
    TestForm *form = makeForm(listMember());
    answerDialog({{0, QStringLiteral("="), QStringLiteral("A1")}});
    action(form, QStringLiteral("查询"))->trigger();
    {
        // init() left no print server factory, so the first click has nobody to print and shows
        // the trap text.
        MsgBoxScript script;
        script.answer(MsgBoxResult::Ok);
        action(form, QStringLiteral("打印"))->trigger();
        QCOMPARE(script.texts(), QStringList{kTrapText});
    }
    PrintRecord printed;
    // The factory refers to printed, a local of this test, so it has to be taken out again before
    // the test ends.
    setPrintServerFactory([&printed] { return std::make_unique<RecordingPrintServer>(&printed); });
    action(form, QStringLiteral("打印"))->trigger();
    QCOMPARE(printed.calls, 1);
    QCOMPARE(printed.title, QStringLiteral("测试单据"));
    QCOMPARE(printed.titleNum, 1);
    QVERIFY(!printed.total);
    QCOMPARE(printed.rows.size(), 3);
    form->closeAction()->trigger(); // "返回": print needs the list shown
    action(form, QStringLiteral("打印"))->trigger();
    QCOMPARE(printed.calls, 1);
    setPrintServerFactory(nullptr);
}

void TstToolbarForm::typedKeyFormTrimsMergesAndReturns()
{
    // The blanks around "K1" must be gone in the grid, and the pattern must still find the stored
    // text that has them.
    insert(1, QStringLiteral("  K1  "), 1.0);
    insert(1, QStringLiteral("K2"), 2.0);
    TestForm *form = makeForm(typedKeyMember());
    answerDialog({{0, QStringLiteral("like"), QStringLiteral("K")}});
    form->actionByKey(QStringLiteral("find"))->trigger();
    QCOMPARE(FormDriver::gridRows(form->MsgFind),
             (QStringList{QStringLiteral("单据号|编码|金额"), QStringLiteral("1|K1|1"), QStringLiteral("1|K2|2"),
                          QStringLiteral("||")}));
    // mergeColumns is 2, so the columns 0 and 1 merge and column 2 does not.
    QVERIFY(form->MsgFind->MergeCol(0));
    QVERIFY(form->MsgFind->MergeCol(1));
    QVERIFY(!form->MsgFind->MergeCol(2));
    QVERIFY(!form->actionByKey(QStringLiteral("add"))->isEnabled());
    QVERIFY(form->actionByKey(QStringLiteral("Export"))->isEnabled());
    form->actionByKey(QStringLiteral("stop"))->trigger(); // QuitSystem leaves the list
    QVERIFY(!form->listShown());
    QCOMPARE(form->closeAction()->text(), QStringLiteral("退出"));
    QVERIFY(form->actionByKey(QStringLiteral("add"))->isEnabled());
    QVERIFY(!form->actionByKey(QStringLiteral("print"))->isEnabled());
    QVERIFY(!form->actionByKey(QStringLiteral("Export"))->isEnabled());
}

// The merges are there before the event loop runs after the list; closing the form takes the grid
// and its rows with it.
void TstToolbarForm::listIsMergedForTheFirstClickAndFreedWithItsForm()
{
    // line / 10 gives the numids 1, 2 and 3 to ten lines each, while the codes "K00" to "K29" are
    // all different. Only the first column has runs.
    for (int line = 0; line < 30; ++line)
        insert(1 + line / 10, QStringLiteral("K%1").arg(line, 2, 10, QLatin1Char('0')), 1.0);
    QPointer<TestForm> form = makeForm(typedKeyMember());
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form));
    SearchWhere = SearchCondition::all();
    form->ShowList();
    FlexGrid *grid = form->MsgFind;
    QCOMPARE(grid->Rows(), 32);
    // The click goes into the middle of numid 2, which fills grid rows 11 to 20. With the merge in
    // place the cell clicked is the whole run, so the cursor goes to row 11 and the span is 10;
    // without it the cursor would stay where the click fell.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(15, 0)).center());
    QCOMPARE(grid->Row(), 11);
    QCOMPARE(grid->rowSpan(11, 0), 10);
    // A second guarded pointer for the grid itself, to show that it was freed together with the
    // form.
    QPointer<FlexGrid> list = grid;
    form->actionByKey(QStringLiteral("stop"))->trigger(); // back to the detail view
    form->actionByKey(QStringLiteral("stop"))->trigger(); // closes
    QTRY_VERIFY(form.isNull());
    QVERIFY(list.isNull());
}

void TstToolbarForm::functionKeysActOnTheTypedKeyForm()
{
    insert(1, QStringLiteral("K1"), 1.0);
    QPointer<TestForm> form = makeForm(typedKeyMember());
    form->show();
    QTest::keyClick(form->MsgFind, Qt::Key_F5);
    QCOMPARE(form->saves, 1);
    // With Shift held, F5 is not the save key, so the count must not move.
    QTest::keyClick(form->MsgFind, Qt::Key_F5, Qt::ShiftModifier);
    QCOMPARE(form->saves, 1);
    // The answer has to be scheduled before the key press, because F6 opens the query dialog and
    // blocks until it ends.
    answerDialog({{0, QStringLiteral("="), QStringLiteral("K1")}});
    QTest::keyClick(form->MsgFind, Qt::Key_F6);
    QVERIFY(form->listShown());
    QTest::keyClick(form->MsgFind, Qt::Key_F8); // closes at once, also from the list
    QTRY_VERIFY(form.isNull());
}

void TstToolbarForm::ledgerFindReturnsToItsQueryDialog()
{
    // A plain widget stands for the ledger's query dialog. It is registered under the name that
    // ledgerQueryDialog carries, so the form can have it created on demand.
    FormRegistry::instance().registerForm(QStringLiteral("Frm_测试查询"), FormRegistry::Kind::Window, [] {
        auto *w = new QWidget;
        w->setObjectName(QStringLiteral("Frm_测试查询"));
        return w;
    });
    ToolbarMember m = listMember();
    m.form = QStringLiteral("Frm_测试明细账");
    m.kind = MemberKind::Ledger;
    m.ledgerQueryDialog = QStringLiteral("Frm_测试查询");
    QPointer<TestForm> ledger = makeForm(m);
    QVERIFY(ledger->listShown());
    // For a ledger with a query dialog of its own, "查询" closes the ledger and brings that dialog
    // up instead of opening the usual one.
    action(ledger, QStringLiteral("查询"))->trigger();
    QTRY_VERIFY(ledger.isNull());
    QWidget *dialog = FormRegistry::instance().existing(QStringLiteral("Frm_测试查询"));
    QVERIFY(dialog);
    QVERIFY(dialog->isVisible());
    // The registry outlives the test, so the window it created is unloaded here.
    FormRegistry::instance().unload(QStringLiteral("Frm_测试查询"));
}

void TstToolbarForm::listIsLeftWhileItFills_data()
{
    QTest::addColumn<ToolbarMember>("member");
    QTest::addColumn<QString>("step");
    QTest::addColumn<Left>("left");
    for (const WayOfLeaving &way : waysOfLeaving())
        QTest::newRow(way.name) << way.member << way.step << way.left;
}

// The step runs from inside the form's fill. "delete" therefore uses deleteLater(), since deleting
// at once would destroy the form under its own running code; "F8" is a key press on the grid,
// "stop" a button key, and the rest are captions.
void TstToolbarForm::leave(TestForm *form, const QString &step)
{
    if (step == QStringLiteral("F8"))
        QTest::keyClick(form->MsgFind, Qt::Key_F8);
    else if (step == QStringLiteral("delete"))
        form->deleteLater();
    else if (step == QStringLiteral("stop"))
        form->actionByKey(step)->trigger();
    else
        action(form, step)->trigger();
}

// A click that leaves a long list while it fills stops the fill: the statement goes, nothing of the
// list's end runs, the form is not deleted under the fill, and the connection serves what comes next.
void TstToolbarForm::listIsLeftWhileItFills()
{
    QFETCH(ToolbarMember, member);
    QFETCH(QString, step);
    QFETCH(Left, left);
    insertLongList();
    QPointer<TestForm> form = makeForm(member);
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form));
    runDuringTheFill(form, [form, step] { leave(form, step); });
    // The second query's dialog does not open inside the first fill but once that has unwound,
    // during settle(). Its answer is therefore scheduled here and not in the step.
    if (left == Left::Requeried)
        answerDialog({{0, QStringLiteral("="), QStringLiteral("A7")}});
    FormDriver::settle();
    switch (left) {
    case Left::Detail:
        QVERIFY(!form->listShown());
        QCOMPARE(form->closeAction()->text(), QStringLiteral("退出"));
        // The rows shown so far stay; the list's end (its merges, the form's own step) never comes.
        QVERIFY(form->MsgFind->Rows() < kLongList + 2);
        // Merging belongs to the end of the list, so a list that was left has no merged column,
        // even on the typed-key form.
        QVERIFY(!form->MsgFind->MergeCol(0));
        break;
    case Left::Requeried:
        QCOMPARE(FormDriver::gridRows(form->MsgFind),
                 (QStringList{QStringLiteral("单据号|编码|金额"), QStringLiteral("7|A7|7"), QStringLiteral("||")}));
        QVERIFY(form->listShown());
        break;
    case Left::Closed:
        QTRY_VERIFY(form.isNull());
        break;
    }
    // Only the second query's list comes to its end; the one left before does not count.
    QCOMPARE(TestForm::listsEnded, left == Left::Requeried ? 1 : 0);
    saveDocumentAfterwards();
}

void TstToolbarForm::listLeftWhileItFillsEndsOnTheServer_data()
{
    QTest::addColumn<bool>("overTcp");
    QTest::newRow("over the socket") << false;
    QTest::newRow("over TCP") << true;
}

// On a server, a long list left at any moment of its fill, whichever way the clerk leaves it, ends there
// within a second: the process that ran it is gone, none runs a list of the form, and once the program's
// idle connections are closed the set has the sessions it had.
void TstToolbarForm::listLeftWhileItFillsEndsOnTheServer()
{
    QFETCH(bool, overTcp);
    if (m_set->backend() != Backend::PostgreSQL)
        QSKIP("a server's list");
    // The form takes its connection from PubVar, while the checks below go on through the account
    // set.
    PubVar.ConnString = overTcp ? m_set->connStringOverTcp() : m_set->connString();
    if (PubVar.ConnString.isEmpty())
        QSKIP("the cluster listens on no address of its own");
    // Ten times the usual long list, so that the statement is still running when the step comes as
    // late as half way through.
    constexpr int kRows = 300000;
    insertLongList(kRows);
    // Clients only: an autovacuum worker comes and goes on its own.
    const QString others = QStringLiteral("FROM pg_stat_activity WHERE datname = current_database() AND "
                                          "backend_type = 'client backend' AND pid <> pg_backend_pid()");
    const QString sessions = QStringLiteral("SELECT count(*) ") + others;
    // pg_stat_activity goes on showing a session's last query after it has finished, so the state
    // is asked for as well. Leaving out the asking session matters too: its own text contains the
    // pattern.
    const QString lists = sessions + QStringLiteral(" AND state = 'active' AND query LIKE '%FROM q_list%'");
    // Collects the process numbers whatever their state, so that each process which worked on the
    // list can be watched until it is gone.
    const QString listing = QStringLiteral("SELECT string_agg(CAST(pid AS TEXT), ',') ") + others +
                            QStringLiteral(" AND query LIKE '%FROM q_list%'");
    const QString alive = QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE pid = ?");
    // The moments of leaving are random. The seed is part of each failure message, so a failed run
    // can be repeated with the same moments.
    const quint32 seed = QRandomGenerator::global()->generate();
    QRandomGenerator moments(seed);
    const QList<WayOfLeaving> ways = waysOfLeaving();
    const ConnInfo info = *parseConnString(PubVar.ConnString);
    for (int round = 0; round < 20; ++round) {
        // Twenty rounds over the six ways: each comes three times and the first two a fourth time.
        const WayOfLeaving &way = ways[round % ways.size()];
        const QByteArray where = QStringLiteral("round %1 (%2), seed %3").arg(round).arg(way.name).arg(seed).toUtf8();
        // Pooled connections left from earlier work are closed first; otherwise the count taken
        // next would include sessions that vanish later.
        Db::closeIdleConnections(info);
        const int before = m_set->scalar(sessions).toInt();
        QPointer<TestForm> form = makeForm(way.member);
        form->show();
        QVERIFY2(QTest::qWaitForWindowExposed(form), where);
        QStringList listed;
        const QString step = way.step;
        // The step comes once the grid has more rows than a random number from 2 to 149,999, so
        // the list may be left on its first screen or deep in its fill.
        runDuringTheFill(
            form,
            [&, form, step] {
                // Read just before leaving, while the list's process is still there to be seen.
                listed = m_set->scalar(listing).toString().split(u',', Qt::SkipEmptyParts);
                leave(form, step);
            },
            int(moments.bounded(2, kRows / 2)));
        if (way.left == Left::Requeried)
            answerDialog({{0, QStringLiteral("="), QStringLiteral("A7")}});
        FormDriver::settle();
        QVERIFY2(!listed.isEmpty(), where);
        // The process itself must disappear within the second; a session that merely went idle
        // would not do.
        for (const QString &pid : std::as_const(listed))
            QTRY_VERIFY2_WITH_TIMEOUT(m_set->scalar(alive, {pid.toLongLong()}).toInt() == 0, where, 1000);
        QTRY_VERIFY2_WITH_TIMEOUT(m_set->scalar(lists).toInt() == 0, where, 1000);
        // Ways that close the form have left a null pointer here, and deleting it does nothing. In
        // the other cases the form goes now, before the sessions are counted again.
        delete form.data();
        Db::closeIdleConnections(info);
        QTRY_VERIFY2_WITH_TIMEOUT(m_set->scalar(sessions).toInt() == before, where, 1000);
    }
}

void TstToolbarForm::clicksDuringTheFillWaitForTheListOrLeaveIt_data()
{
    QTest::addColumn<QStringList>("clicks");
    QTest::addColumn<int>("prints");
    QTest::addColumn<bool>("whole");
    QTest::newRow("打印 prints the whole list") << QStringList{QStringLiteral("打印")} << 1 << true;
    QTest::newRow("打印 goes with a list left by 返回")
        << QStringList{QStringLiteral("打印"), QStringLiteral("返回")} << 0 << false;
    QTest::newRow("a picked row loads at once") << QStringList{QStringLiteral("pick")} << 0 << false;
}

// Steps on the list wait until it is whole; a pick, which leaves the list, takes the row it was given.
void TstToolbarForm::clicksDuringTheFillWaitForTheListOrLeaveIt()
{
    QFETCH(QStringList, clicks);
    QFETCH(int, prints);
    QFETCH(bool, whole);
    insertLongList();
    PrintRecord printed;
    setPrintServerFactory([&printed] { return std::make_unique<RecordingPrintServer>(&printed); });
    TestForm *form = makeForm(listMember());
    form->show();
    runDuringTheFill(form, [form, clicks, &printed] {
        for (const QString &click : clicks) {
            if (click == QStringLiteral("pick")) {
                // Row 1 is there from the first screenful and holds numid 1, hence the expected
                // key "1".
                form->MsgFind->setRow(1);
                emit form->MsgFind->DblClick();
            } else {
                action(form, click)->trigger();
            }
        }
        // Still inside the fill: a print asked for has to wait, so the server must not have been
        // called yet.
        QCOMPARE(printed.calls, 0);
    });
    FormDriver::settle();
    setPrintServerFactory(nullptr);
    QCOMPARE(printed.calls, prints);
    if (prints > 0)
        QCOMPARE(printed.rows.size(), kLongList + 2);
    // Compared both ways: a list that was left must be short of rows just as a finished one must
    // have them all.
    QCOMPARE(form->MsgFind->Rows() == kLongList + 2, whole);
    QCOMPARE(form->listShown(), whole);
    QCOMPARE(form->picked, clicks.contains(QStringLiteral("pick")) ? QStringLiteral("1") : QString());
}

// The second list fills inside the first one's fill when the window holding both is deleted: neither
// form goes before both fills have unwound.
void TstToolbarForm::windowGoesWhileTwoOfItsListsFill()
{
    insertLongList();
    QPointer<QWidget> window = new QWidget;
    window->resize(1700, 650);
    // The window alone is noted for cleanup(), because it is the parent of both forms and deletes
    // them.
    m_forms << window;
    QPointer<TestForm> first = new TestForm(listMember(), window);
    QPointer<TestForm> second = new TestForm(listMember(), window);
    for (TestForm *form : {first.data(), second.data()})
        form->resize(800, 600);
    second->move(850, 0);
    window->show();
    // Makes a condition for one form. It keeps a guarded pointer, since the polling may go on
    // after the form is gone.
    const auto fillsUnder = [](QPointer<TestForm> form) {
        return [form] { return form && form->filling() && form->MsgFind->Rows() > 2; };
    };
    // The nesting is the point: the second list starts from the event loop of the first one's
    // fill, and the window's deletion is asked for inside the second.
    FormDriver::whenTrue(fillsUnder(first), [&] {
        FormDriver::whenTrue(fillsUnder(second), [&] { window->deleteLater(); });
        second->ShowList();
        // The second fill has returned here but the first has not, so the deletion must still be
        // pending.
        QVERIFY(window);
    });
    SearchWhere = SearchCondition::all();
    first->ShowList();
    QVERIFY(window);
    QVERIFY(!first->filling());
    FormDriver::settle();
    QVERIFY(window.isNull());
    QVERIFY(first.isNull());
    // Both lists were cut short by the deletion, so neither may have run its last step.
    QCOMPARE(TestForm::listsEnded, 0);
}

void TstToolbarForm::listAskedForDuringAFillWaitsForItToUnwind_data()
{
    QTest::addColumn<QList<Asker>>("askers");
    QTest::addColumn<Then>("then");
    QTest::newRow("the form's own handler") << QList<Asker>{Asker::OwnHandler} << Then::Nothing;
    QTest::newRow("another form") << QList<Asker>{Asker::OtherForm} << Then::Nothing;
    QTest::newRow("twice: the last one lists") << QList<Asker>{Asker::OtherForm, Asker::OwnHandler} << Then::Nothing;
    QTest::newRow("返回 leaves the next list") << QList<Asker>{Asker::OwnHandler} << Then::Return;
    QTest::newRow("deleted during the first fill")
        << QList<Asker>{Asker::OwnHandler} << Then::DeletedDuringTheFirstFill;
    QTest::newRow("deleted during the next fill") << QList<Asker>{Asker::OtherForm} << Then::DeletedDuringTheNextFill;
}

// A list asked for by a handler while the form's list fills starts once the first fill has returned,
// its statement ended and its reader gone, never inside it; the grid then holds the new list whole.
void TstToolbarForm::listAskedForDuringAFillWaitsForItToUnwind()
{
    QFETCH(QList<Asker>, askers);
    QFETCH(Then, then);
    insertLongList();
    QPointer<TestForm> form = makeForm(listMember());
    form->show();
    // Sets the shared condition and asks for the list at once, as a handler would. During a fill
    // the call only notes the wish, so it returns before the new list starts.
    const auto askFor = [form](int above) {
        SearchWhere = amountAbove(above);
        form->ShowList();
    };
    // Delete on the list lists again, as the provisional entry does; another form's button lists
    // other rows, as the vouchers show a customer's balances.
    const int ownAbove = 15000;
    // The two bounds differ, so the first row tells whose list is showing: 15001 for the form's
    // own handler, 20001 for the other form.
    const int otherAbove = 20000;
    QObject::connect(form->MsgFind, &FlexGrid::KeyDown, form, [askFor](int &keyCode, int) {
        if (keyCode == vbKey::Delete)
            askFor(ownAbove);
    });
    auto *other = new QPushButton(QStringLiteral("余额"));
    m_forms << other;
    QObject::connect(other, &QPushButton::clicked, [askFor] { askFor(otherAbove); });
    // When both ask during one fill, the later request counts.
    const int above = askers.last() == Asker::OwnHandler ? ownAbove : otherAbove;
    // Amounts equal numids in the long list, so the first row above 15000 has the numid 15001.
    const QString firstOfTheNext = QString::number(above + 1);

    bool firstReturned = false;
    bool nextStarted = false;
    bool firstReturnedWhenTheNextStarted = false;
    FormDriver::whenTrue([form] { return form && form->filling() && form->MsgFind->Rows() > 2; },
                         [&] {
                             for (Asker asker : askers)
                                 if (asker == Asker::OwnHandler)
                                     QTest::keyClick(form->MsgFind, Qt::Key_Delete);
                                 else
                                     other->click();
                             // The request has been made, yet the grid must still show the first
                             // list.
                             QVERIFY(form->MsgFind->TextMatrix(1, 0) != firstOfTheNext);
                             if (then == Then::Return)
                                 action(form, QStringLiteral("返回"))->trigger();
                             else if (then == Then::DeletedDuringTheFirstFill)
                                 form->deleteLater();
                         });
    // filling() is true for both lists, so the next one is recognised by its first numid.
    FormDriver::whenTrue(
        [form, firstOfTheNext] {
            return form && form->filling() && form->MsgFind->Rows() > 2 &&
                   form->MsgFind->TextMatrix(1, 0) == firstOfTheNext;
        },
        [&] {
            nextStarted = true;
            // Copies the flag at this very moment; it is true only if the first ShowList() had
            // already returned.
            firstReturnedWhenTheNextStarted = firstReturned;
            if (then == Then::DeletedDuringTheNextFill)
                form->deleteLater();
        });
    SearchWhere = SearchCondition::all();
    form->ShowList();
    firstReturned = true;
    FormDriver::settle();
    // Holds for every case: either the next list did not start at all, or it started after the
    // first one had returned.
    QVERIFY(firstReturnedWhenTheNextStarted || !nextStarted);
    if (then == Then::Return) {
        // The next list starts and is left as it shows: "返回" came after the handler that asked for it.
        QVERIFY(!form->filling());
        QVERIFY(!form->listShown());
        // The whole next list would have 30000 - 15000 + 2 = 15002 rows; fewer show that it was
        // left on the way.
        QVERIFY(form->MsgFind->Rows() < kLongList - above + 2);
        QCOMPARE(TestForm::listsEnded, 0);
        saveDocumentAfterwards();
        return;
    }
    if (then != Then::Nothing) {
        QTRY_VERIFY(form.isNull());
        QCOMPARE(TestForm::listsEnded, 0);
        // A deletion during the first fill must also cancel the list that was waiting, while the
        // other case needs that list to have started.
        QCOMPARE(nextStarted, then == Then::DeletedDuringTheNextFill);
        saveDocumentAfterwards();
        return;
    }
    QVERIFY(nextStarted);
    QVERIFY(firstReturnedWhenTheNextStarted);
    QVERIFY(!form->filling());
    QVERIFY(form->listShown());
    // The first list was cut short, and of two requests only the last is carried out, so a single
    // list ends.
    QCOMPARE(TestForm::listsEnded, 1);
    const QStringList headings = form->member().headings.split(QLatin1Char('|'));
    // This member merges no columns, so 0 is passed and each cell is expected to stand alone.
    const QString difference =
        firstListDifference(*form->MsgFind, driverRows(form->member(), headings, amountAbove(above)), 0);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
    QCOMPARE(form->MsgFind->Rows(), kLongList - above + 2);
    saveDocumentAfterwards();
}

void TstToolbarForm::memberTableIsComplete()
{
    const QList<ToolbarMember> &members = toolbarMembers();
    // Adding or removing a member needs this number changed as well.
    QCOMPARE(members.size(), 41);
    int reportsWithTotals = 0;
    for (const ToolbarMember &m : members) {
        QVERIFY2(!m.caption.isEmpty(), qPrintable(m.form));
        QVERIFY2(!m.buttons.isEmpty(), qPrintable(m.form));
        bool hasClose = false;
        // The close key has to name one of the member's own buttons; otherwise the form would have
        // no button to leave by.
        for (const ToolbarButton &b : m.buttons)
            hasClose = hasClose || b.key == m.closeKey;
        QVERIFY2(hasClose, qPrintable(m.form));
        if (m.kind == MemberKind::Report && !m.totals.isEmpty())
            ++reportsWithTotals;
        // Every list that has a SELECT has headings for at least as many columns, and search fields.
        if (!m.select.isEmpty()) {
            // Takes the text before the first "from", in either case, and counts commas plus one:
            // "SELECT numid, code, amount FROM q_list" has two commas, so three fields. A comma
            // inside a function call counts too and raises the number of headings asked for.
            const int fields = m.select.section(QStringLiteral("from"), 0, 0, QString::SectionCaseInsensitiveSeps)
                                   .count(QLatin1Char(',')) +
                               1;
            QVERIFY2(m.headings.count(QLatin1Char('|')) + 1 >= fields, qPrintable(m.form));
            QVERIFY2(!m.searchFields.isEmpty(), qPrintable(m.form));
        }
    }
    QCOMPARE(reportsWithTotals, 9);
    // Spot checks of members that have a button count, a close key or a period filter of their own
    // to keep.
    QCOMPARE(toolbarMember(QStringLiteral("FrmPurInvoice")).buttons.size(), 8);
    QCOMPARE(toolbarMember(QStringLiteral("frm_销售发票")).closeKey, QStringLiteral("exit"));
    QCOMPARE(toolbarMember(QStringLiteral("Frm_本期销售利润分析")).periodFilter, true);
}

// Widgets, key presses and modal dialogs need a full QApplication.
QTEST_MAIN(TstToolbarForm)
#include "tst_toolbarform.moc"
