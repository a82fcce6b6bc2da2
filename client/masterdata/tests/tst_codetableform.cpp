/*
 * Runs the code table forms against a test account database and checks both the widgets and the
 * stored rows. Each test gets its own TestAccountSet, whose connection string goes into the global
 * PubVar before a form is built, because the forms are constructed without arguments. Edits go
 * through the form's model and grid with typeInto and leaveRow, and results are mostly read back
 * with SQL, so a change that reached just the screen fails. Replies to message boxes are queued in
 * a MsgBoxScript before the action that opens the box.
 */
#include <QLabel>
#include <QMdiArea>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include "client/masterdata/code_table_editors.h"
#include "client/masterdata/codetable_model.h"
#include "client/masterdata/masterdata_forms.h"
#include "client/query/searchexchange.h"
#include "client/shell/procedures/pubvar.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/testing/msgboxscript.h"
#include "schema/testing/testaccountset.h"

#include <memory>

using shell::PubVar;

using namespace masterdata;

namespace {

// Opens its own connection on each call, so it sees what has reached the database and not what a
// form still holds in its model.
QStringList classCodes(const TestAccountSet &set)
{
    Db db(set.connString());
    QSqlQuery q = db.query();
    prepareOrThrow(q, QStringLiteral("SELECT ClassCode FROM B_PrdClass ORDER BY ClassCode"));
    execOrThrow(q);
    QStringList codes;
    while (q.next())
        codes << q.value(0).toString();
    return codes;
}

// Types a value into a cell as the grid's editor would, then moves to another row when asked.
bool typeInto(CodeTableForm &form, int row, int column, const QString &text)
{
    // The cell is made current first because a new line is written when the current index leaves
    // its row. The result is the model's own answer: false when it refuses the value or is not
    // being edited.
    const QModelIndex at = form.Adodc1->index(row, column);
    form.DataGrid1->setCurrentIndex(at);
    return form.Adodc1->setData(at, text);
}

// The change of row sets off the write, so any column would do. Moving between cells of one row
// does not count as leaving it.
void leaveRow(CodeTableForm &form, int row)
{
    form.DataGrid1->setCurrentIndex(form.Adodc1->index(row, 0));
}

} // namespace

class TstCodeTableForm : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void opensReadyWithItsColumns_data();
    void opensReadyWithItsColumns();
    void editAndConfirmSwitchTheStatus();
    void gridIsReadOnlyUntilEdit();
    void newLineIsWrittenWhenLeft();
    void hostileTextIsStoredVerbatim();
    void changedCellIsWrittenAtOnce();
    void refusedRowShowsTheDatabaseTextAndStaysUsable();
    void deleteAsksYesNo_data();
    void deleteAsksYesNo();
    void deleteOnEmptyTableShowsNothing();
    void closingDropsTheFormAndReopeningReadsAgain();
    void periodEditorEmptiesTheSearchExchange();

private:
    std::unique_ptr<TestAccountSet> m_set;
};

void TstCodeTableForm::init()
{
    m_set = std::make_unique<TestAccountSet>();
    PubVar.ConnString = m_set->connString();
}

// Goes from the users of the database to the database itself. Registry forms are unloaded first,
// then widgets that are just scheduled for deletion are deleted by delivering the DeferredDelete
// events by hand, and the account set goes last.
void TstCodeTableForm::cleanup()
{
    FormRegistry::instance().unloadAll();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_set.reset();
}

// Delete starts disabled for classes, shipping types and warehouses and enabled for the other
// three. gridWidth is in twips.
void TstCodeTableForm::opensReadyWithItsColumns_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QStringList>("headings");
    QTest::addColumn<bool>("deleteEnabled");
    QTest::addColumn<int>("gridWidth");
    QTest::newRow("classes") << QStringLiteral("FrmPrdClass") << QStringLiteral("类别管理")
                             << QStringList{QStringLiteral("类别编码"), QStringLiteral("类别名称")} << false << 7365;
    QTest::newRow("shipping types") << QStringLiteral("FrmSendType") << QStringLiteral("发运类型")
                                    << QStringList{QStringLiteral("发运类型")} << false << 7365;
    QTest::newRow("warehouses") << QStringLiteral("Frm_库房设置") << QStringLiteral("库房设置")
                                << QStringList{QStringLiteral("库房ID"), QStringLiteral("库房编码"),
                                               QStringLiteral("库房名称")}
                                << false << 7365;
    QTest::newRow("salespersons") << QStringLiteral("FrmSeller") << QStringLiteral("业务员管理")
                                  << QStringList{QStringLiteral("业务员编码"), QStringLiteral("业务员名称"),
                                                 QStringLiteral("办公电话")}
                                  << true << 7365;
    QTest::newRow("company") << QStringLiteral("FrmCompany") << QStringLiteral("公司基本信息")
                             << QStringList{QStringLiteral("公司名称"),    QStringLiteral("地址"),
                                            QStringLiteral("邮编"),        QStringLiteral("电话"),
                                            QStringLiteral("手机"),        QStringLiteral("营业税"),
                                            QStringLiteral("合同采购税率")}
                             << true << 7365;
    QTest::newRow("periods") << QStringLiteral("Frm_会计期设置") << QStringLiteral("会计期设置")
                             << QStringList{QStringLiteral("年度"), QStringLiteral("期"), QStringLiteral("开始日期"),
                                            QStringLiteral("截至日期")}
                             << true << 6555;
}

// Checks each form as it stands before any click. registerMasterDataForms runs again for every
// data row, so it has to tolerate repeated calls in one process.
void TstCodeTableForm::opensReadyWithItsColumns()
{
    QFETCH(QString, form);
    QFETCH(QString, caption);
    QFETCH(QStringList, headings);
    QFETCH(bool, deleteEnabled);
    QFETCH(int, gridWidth);
    registerMasterDataForms();
    auto *f = qobject_cast<CodeTableForm *>(FormRegistry::instance().form(form));
    QVERIFY(f);
    QCOMPARE(f->objectName(), form);
    QCOMPARE(f->windowTitle(), caption);
    QCOMPARE(f->Label2->text(), QStringLiteral("操作状态：就绪"));
    QCOMPARE(f->Command5->isEnabled(), deleteEnabled);
    QCOMPARE(f->Command1->text(), QStringLiteral("确定"));
    QCOMPARE(f->Command2->text(), QStringLiteral("编辑"));
    QCOMPARE(f->Command5->text(), QStringLiteral("删除"));
    QCOMPARE(f->Adodc1->columnCount(), headings.size());
    // The width is split evenly and turned into pixels at 15 twips each. Classes: (7365 - 500) / 2
    // / 15 = 228.8, so 229 pixels. Periods: (6555 - 500) / 4 / 15 = 100.9, so 101.
    for (int i = 0; i < headings.size(); ++i) {
        QCOMPARE(f->Adodc1->headerData(i, Qt::Horizontal).toString(), headings[i]);
        // (grid width - 500) / fields, in twips.
        QCOMPARE(f->DataGrid1->columnWidth(i), qRound((gridWidth - 500) / double(headings.size()) / 15.0));
    }
    // Label1 is null on the other five forms, so code shared between them must check it before
    // use.
    QCOMPARE(f->Label1 != nullptr, form == QStringLiteral("Frm_会计期设置"));
}

// The first confirm comes with nothing being edited and must leave the form ready. After that the
// status text, its colour and the model's three permissions have to switch together, in both
// directions.
void TstCodeTableForm::editAndConfirmSwitchTheStatus()
{
    FrmPrdClass form;
    form.Command1->click();
    QCOMPARE(form.Label2->text(), QStringLiteral("操作状态：就绪"));
    QCOMPARE(form.Label2->palette().color(QPalette::WindowText), QColor(Qt::black));
    form.Command2->click();
    QCOMPARE(form.Label2->text(), QStringLiteral("操作状态：编辑"));
    QCOMPARE(form.Label2->palette().color(QPalette::WindowText), QColor(Qt::red));
    QVERIFY(form.Adodc1->AllowAddNew() && form.Adodc1->AllowUpdate() && form.Adodc1->AllowDelete());
    form.Command1->click();
    QCOMPARE(form.Label2->text(), QStringLiteral("操作状态：就绪"));
    QCOMPARE(form.Label2->palette().color(QPalette::WindowText), QColor(Qt::black));
    QVERIFY(!form.Adodc1->AllowAddNew() && !form.Adodc1->AllowUpdate() && !form.Adodc1->AllowDelete());
}

void TstCodeTableForm::gridIsReadOnlyUntilEdit()
{
    m_set->exec(QStringLiteral("INSERT INTO B_PrdClass (ClassCode, ClassName) VALUES ('A001', '片剂')"));
    FrmPrdClass form;
    QCOMPARE(form.Adodc1->rowCount(), 1);
    // The model itself must refuse, not just the grid's editor, since typeInto writes straight to
    // the model.
    QVERIFY(!typeInto(form, 0, 1, QStringLiteral("改")));
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT ClassName FROM B_PrdClass")).toString(), QStringLiteral("片剂"));
}

// While editing, the model shows one row more than is stored. A typed line stays in the model
// until it is left, then it is inserted and a fresh blank line follows: 1 stored + 1 = 2 rows
// before, 2 stored + 1 = 3 after.
void TstCodeTableForm::newLineIsWrittenWhenLeft()
{
    m_set->exec(QStringLiteral("INSERT INTO B_PrdClass (ClassCode, ClassName) VALUES ('A001', '片剂')"));
    FrmPrdClass form;
    form.Command2->click();
    QCOMPARE(form.Adodc1->rowCount(), 2); // the row and the new line
    QVERIFY(typeInto(form, 1, 1, QStringLiteral("针剂")));
    QVERIFY(typeInto(form, 1, 0, QStringLiteral(" B002 ")));
    // Going from column 1 to column 0 stayed in the row, so nothing has been inserted yet.
    QCOMPARE(classCodes(*m_set), QStringList{QStringLiteral("A001")});
    leaveRow(form, 0);
    QCOMPARE(classCodes(*m_set), (QStringList{QStringLiteral("A001"), QStringLiteral("B002")}));
    QCOMPARE(form.Adodc1->rowCount(), 3);
    QCOMPARE(form.Adodc1->data(form.Adodc1->index(1, 0)).toString(), QStringLiteral("B002"));

    // 确定 writes a typed new line too.
    QVERIFY(typeInto(form, 2, 0, QStringLiteral("C003")));
    form.Command1->click();
    QCOMPARE(classCodes(*m_set).size(), 3);
}

// The text holds a quote, a comment mark and a whole second statement. A count of two shows that
// the DELETE did not run, and the comparison shows that no character was escaped or dropped.
void TstCodeTableForm::hostileTextIsStoredVerbatim()
{
    const QString hostile = QStringLiteral("O'Brien -- 1'); DELETE FROM B_SendClass; --");
    FrmSendType form;
    form.Command2->click();
    QVERIFY(typeInto(form, 0, 0, QStringLiteral("汽运")));
    leaveRow(form, 1);
    QVERIFY(typeInto(form, 1, 0, hostile));
    form.Command1->click();
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT count(*) FROM B_SendClass")).toInt(), 2);
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT SendType FROM B_SendClass WHERE SendType <> '汽运'")).toString(),
             hostile);
}

// An existing row differs from a new line: its changed cell is in the database once setData
// returns, with no leaveRow and no confirm.
void TstCodeTableForm::changedCellIsWrittenAtOnce()
{
    m_set->exec(QStringLiteral("INSERT INTO AccDateSet (iyear, iperiod, FromDate, ToDate) VALUES "
                               "(2031, 1, '2031-01-01', '2031-01-31')"));
    Frm_会计期设置 form;
    form.Command2->click();
    int row = -1;
    // The row is found by its year, so the test depends neither on the sort order nor on other
    // periods in the table.
    for (int r = 0; r < form.Adodc1->recordCount(); ++r)
        if (form.Adodc1->data(form.Adodc1->index(r, 0)).toString() == QStringLiteral("2031"))
            row = r;
    QVERIFY(row >= 0);
    QVERIFY(typeInto(form, row, 3, QStringLiteral("2031-01-30")));
    QCOMPARE(
        m_set->scalar(QStringLiteral("SELECT ToDate FROM AccDateSet WHERE iyear = 2031 AND iperiod = 1")).toString(),
        QStringLiteral("2031-01-30"));
}

// Covers two refusals at different moments. A duplicate code is refused when the line is left,
// while text in a number column is refused by setData at once. Each shows one box, and boxes()
// keeps counting across both forms.
void TstCodeTableForm::refusedRowShowsTheDatabaseTextAndStaysUsable()
{
    m_set->exec(QStringLiteral("INSERT INTO B_PrdClass (ClassCode, ClassName) VALUES ('A001', '片剂')"));
    MsgBoxScript script;
    FrmPrdClass form;
    form.Command2->click();
    QVERIFY(typeInto(form, 1, 0, QStringLiteral("A001")));
    script.answer(MsgBoxResult::Ok);
    leaveRow(form, 0);
    QCOMPARE(script.boxes().size(), 1);
    QCOMPARE(script.boxes().at(0).title, QStringLiteral("类别管理"));
    QVERIFY(!script.boxes().at(0).text.isEmpty());
    QCOMPARE(classCodes(*m_set), QStringList{QStringLiteral("A001")});

    // A number column refuses text that is no number, and the typed line can be corrected.
    Frm_会计期设置 periods;
    periods.Command2->click();
    const int line = periods.Adodc1->rowCount() - 1;
    script.answer(MsgBoxResult::Ok);
    QVERIFY(!typeInto(periods, line, 0, QStringLiteral("二〇三一")));
    QCOMPARE(script.boxes().size(), 2);
    // The refused line is still at row 1, so typing B002 over its A001 removes the clash and
    // leaving it again inserts it.
    QVERIFY(typeInto(form, 1, 0, QStringLiteral("B002")));
    leaveRow(form, 0);
    QCOMPARE(classCodes(*m_set), (QStringList{QStringLiteral("A001"), QStringLiteral("B002")}));
}

void TstCodeTableForm::deleteAsksYesNo_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("left");
    QTest::newRow("no keeps the row") << int(MsgBoxResult::No) << 2;
    QTest::newRow("yes deletes the current row only") << int(MsgBoxResult::Yes) << 1;
}

// The current row is seller 02. Checking that 01 is still there tells a delete of the current row
// from a delete of the first one, as the count would be 1 either way. Editing is not switched on
// first, so delete works from the ready state.
void TstCodeTableForm::deleteAsksYesNo()
{
    QFETCH(int, answer);
    QFETCH(int, left);
    m_set->exec(QStringLiteral("INSERT INTO B_SellerDetail (SellerCode, SellerName, TEL) VALUES "
                               "('01', '张三', '1'), ('02', '李四', '2')"));
    MsgBoxScript script;
    FrmSeller form;
    QCOMPARE(form.Adodc1->rowCount(), 2);
    form.DataGrid1->setCurrentIndex(form.Adodc1->index(1, 1));
    script.answer(MsgBoxResult(answer));
    form.Command5->click();
    QCOMPARE(script.boxes().size(), 1);
    const MsgBoxRecord &box = script.boxes().at(0);
    QCOMPARE(box.text, QStringLiteral("你确信要删除当前操作吗？"));
    QCOMPARE(box.title, QStringLiteral("Tradivo"));
    QCOMPARE(box.buttons, MsgBoxButtons::YesNo);
    QCOMPARE(box.icon, MsgBoxIcon::Question);
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT count(*) FROM B_SellerDetail")).toInt(), left);
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT count(*) FROM B_SellerDetail WHERE SellerCode = '01'")).toInt(), 1);
    QCOMPARE(form.Adodc1->rowCount(), left);
    QCOMPARE(form.Label2->text(), QStringLiteral("操作状态：就绪"));
}

// With no row to delete the question still comes, and Yes then does nothing: the script holds that
// one text and no error after it.
void TstCodeTableForm::deleteOnEmptyTableShowsNothing()
{
    MsgBoxScript script;
    Frm_套打公司信息设置 form;
    QCOMPARE(form.Adodc1->rowCount(), 0);
    script.answer(MsgBoxResult::Yes);
    form.Command5->click();
    QCOMPARE(script.texts(), QStringList{QStringLiteral("你确信要删除当前操作吗？")});
    QCOMPARE(form.Adodc1->rowCount(), 0);
}

void TstCodeTableForm::closingDropsTheFormAndReopeningReadsAgain()
{
    registerMasterDataForms();
    FormRegistry &registry = FormRegistry::instance();
    auto *first = qobject_cast<CodeTableForm *>(registry.form(QStringLiteral("FrmSendType")));
    QVERIFY(first);
    // The first form is closed in edit mode, so a second one that opens as ready cannot be the old
    // form shown again.
    first->Command2->click();
    QCOMPARE(registry.form(QStringLiteral("FrmSendType")), first); // one instance while open
    first->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!registry.existing(QStringLiteral("FrmSendType")));
    // Inserted while no form is open, so the count of 1 in the second form comes from a fresh
    // read.
    m_set->exec(QStringLiteral("INSERT INTO B_SendClass (SendType) VALUES ('空运')"));
    auto *second = qobject_cast<CodeTableForm *>(registry.form(QStringLiteral("FrmSendType")));
    QVERIFY(second);
    QCOMPARE(second->Label2->text(), QStringLiteral("操作状态：就绪"));
    QCOMPARE(second->Adodc1->rowCount(), 1);
}

// SearchWhere and SearchOrderBy are globals that outlive a form. Building the period form empties
// both, while building FrmPrdClass leaves them alone, so the emptying must not move into code that
// both forms run.
void TstCodeTableForm::periodEditorEmptiesTheSearchExchange()
{
    // Both must start out filled, or the checks after the period form would pass without it doing
    // anything.
    query::SearchWhere = query::SearchCondition::all();
    query::SearchOrderBy = query::SearchOrder{QStringLiteral("B_PrdClass.ClassCode"), true};
    {
        FrmPrdClass other;
        QVERIFY(!query::SearchWhere.isEmpty());
        QVERIFY(!query::SearchOrderBy.isEmpty());
    }
    Frm_会计期设置 periods;
    QVERIFY(query::SearchWhere.isEmpty());
    QVERIFY(query::SearchOrderBy.isEmpty());
    QCOMPARE(periods.Label1->text(), QStringLiteral("* 该设置只有在重新注册系统后生效。"));
}

QTEST_MAIN(TstCodeTableForm)
#include "tst_codetableform.moc"
