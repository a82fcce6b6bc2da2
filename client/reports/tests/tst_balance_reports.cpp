/*
 * Runs five balance reports against a test account set made anew for each test row, and checks
 * what their grids, query, sort, print and export come to. init() logs in and clears
 * query::SearchWhere and query::SearchOrderBy, which the reports share and which outlive a form,
 * so a test that wants a sort sets it after init() and before openReport(). seedBalances() leaves
 * every report the same open amounts, 7 and 3, so one pattern of expectations fits them all.
 * Message boxes are answered and collected by a FormDriver, which has to exist before the form
 * opens because loading can already raise one.
 */
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "client/query/printserver.h"
#include "client/query/search_store.h"
#include "client/query/searchexchange.h"
#include "client/reports/balancereportform.h"
#include "client/settlement/tests/voucher_fixture.h"
#include "client/settlement/tests/voucher_login.h"
#include "client/shell/procedures/pubvar.h"
#include "platform/plugin/clsserver.h"
#include "platform/plugin/createobject.h"
#include "platform/ui/flexgrid.h"
#include "platform/ui/testing/formdriver.h"
#include "schema/testing/testaccountset.h"

#include <memory>

using namespace reports;

namespace vf = voucherfixture;

namespace {

// The box text expected when a list cannot be read or a print fails. It is compared whole, so it
// has to match the client's message character for character.
const QString kTrap = QStringLiteral("未名错误请检查单据是否完整或者数据库连接是否正常！");

// The rows below the heading.
QStringList bodyRows(const FlexGrid *grid)
{
    // Each row comes back as its cell texts joined by "|", so an empty row of five columns reads
    // "||||". The heading sits at index 0 and is cut off here.
    return FormDriver::gridRows(grid).mid(1);
}

// Size and unit are fixed, which is why the goods rows expected below all carry "M4|个" before the
// quantity.
void addProduct(const TestAccountSet &set, const QString &code, const QString &name)
{
    set.exec(QStringLiteral("INSERT INTO B_PrdFile (PrdCode, PrdName, guige, unit) VALUES (?, ?, 'M4', '个')"),
             {code, name});
}

// One quantity still to be invoiced for a vendor and product. A row with 0 can be added too; the
// report has to leave it out.
void addPayableGoods(const TestAccountSet &set, const QString &vendor, const QString &product, double qty)
{
    set.exec(QStringLiteral("INSERT INTO Prd_For_PurInvioce_Detail (VencherID, prdcode, qty) VALUES (?, ?, ?)"),
             {vendor, product, qty});
}

void addCustomerGoods(const TestAccountSet &set, const QString &customer, const QString &product, double qty)
{
    set.exec(QStringLiteral("INSERT INTO cstm_prd_qty_status (cstmid, prdcode, qty) VALUES (?, ?, ?)"),
             {customer, product, qty});
}

// Two parties and two products, and for every report one open row of 7, one of 3 and rows that are
// not open (nothing left, finished).
void seedBalances(const TestAccountSet &set)
{
    // Parties and products go in first, since the rows below refer to them by code and the reports
    // show their names beside the codes.
    vf::addVendor(set, QStringLiteral("V1"), QStringLiteral("甲商"));
    vf::addVendor(set, QStringLiteral("V2"), QStringLiteral("乙商"));
    vf::addCustomer(set, QStringLiteral("C1"), QStringLiteral("丙客"));
    vf::addCustomer(set, QStringLiteral("C2"), QStringLiteral("丁客"));
    addProduct(set, QStringLiteral("P1"), QStringLiteral("螺丝"));
    addProduct(set, QStringLiteral("P2"), QStringLiteral("螺母"));

    addPayableGoods(set, QStringLiteral("V1"), QStringLiteral("P1"), 7);
    addPayableGoods(set, QStringLiteral("V2"), QStringLiteral("P2"), 3);
    // A second row for V2 with nothing left. If it were listed, the goods report would show three
    // rows instead of two while the total stayed 10, so only the row comparison catches it.
    addPayableGoods(set, QStringLiteral("V2"), QStringLiteral("P1"), 0);

    vf::addOpenPurchaseInvoice(set, 1, QStringLiteral("V1"), QStringLiteral("F001"), 7);
    vf::addOpenPurchaseInvoice(set, 2, QStringLiteral("V2"), QStringLiteral("F002"), 3);
    vf::addOpenPurchaseInvoice(set, 3, QStringLiteral("V2"), QStringLiteral("F003"), 0);
    // Marked finished with "Y" although 9 is still on it. If it slipped in, the total would be 19
    // instead of 10 and the query "> 5" would find two rows instead of one.
    vf::addOpenPurchaseInvoice(set, 4, QStringLiteral("V1"), QStringLiteral("F004"), 9, QStringLiteral("Y"));

    vf::setPrepaid(set, QStringLiteral("V1"), 7);
    vf::setPrepaid(set, QStringLiteral("V2"), 3);
    // V1 and V2 already hold the 7 and the 3 as their prepaid amounts, so the case with nothing
    // left needs a vendor of its own.
    vf::addVendor(set, QStringLiteral("V3"), QStringLiteral("戊商"));
    vf::setPrepaid(set, QStringLiteral("V3"), 0);

    addCustomerGoods(set, QStringLiteral("C1"), QStringLiteral("P1"), 7);
    addCustomerGoods(set, QStringLiteral("C2"), QStringLiteral("P2"), 3);
    addCustomerGoods(set, QStringLiteral("C2"), QStringLiteral("P1"), 0);

    vf::addOpenSalesInvoice(set, 1, QStringLiteral("C1"), QStringLiteral("S001"), 7);
    vf::addOpenSalesInvoice(set, 2, QStringLiteral("C2"), QStringLiteral("S002"), 3);
    vf::addOpenSalesInvoice(set, 3, QStringLiteral("C2"), QStringLiteral("S003"), 0);
    vf::addOpenSalesInvoice(set, 4, QStringLiteral("C1"), QStringLiteral("S004"), 9, QStringLiteral("Y"));
}

// Opens a report the way its member needs it: the sales goods report has a class and a load call
// of its own, the other four share BalanceReportForm and differ by name only. The list is loaded
// before the form is shown, so a box raised by a failing load comes up inside this call and its
// answer must be queued beforehand. The caller owns the form, which goes away with the returned
// pointer.
std::unique_ptr<BalanceReportForm> openReport(const QString &form)
{
    std::unique_ptr<BalanceReportForm> f;
    if (form == QStringLiteral("Frm_销售货物余额")) {
        auto sales = std::make_unique<FrmSalesGoodsBalance>();
        sales->loaddata();
        f = std::move(sales);
    } else {
        f = std::make_unique<BalanceReportForm>(form);
        f->GetVendLeaveGoods();
    }
    f->resize(900, 500);
    f->show();
    return f;
}

// Fills the query dialog with one clause and accepts it.
void acceptClause(FormDriver &d, const QString &caption, const QString &relation, const QString &value)
{
    // Only registers the handler; it runs when the dialog comes up, so this must be called before
    // the click that opens it. The texts are captured by value because acceptClause() has returned
    // by then. The three fields are filled before the first button is clicked, so the clause is
    // complete when the dialog takes it.
    d.whenModal([caption, relation, value](QWidget *dialog) {
        dialog->findChild<QComboBox *>(QStringLiteral("Combo1"))->setCurrentText(caption);
        dialog->findChild<QComboBox *>(QStringLiteral("Combo2"))->setCurrentText(relation);
        dialog->findChild<QLineEdit *>(QStringLiteral("DjId"))->setText(value);
        dialog->findChild<QPushButton *>(QStringLiteral("Command1"))->click();
        dialog->findChild<QPushButton *>(QStringLiteral("Command3"))->click();
    });
}

} // namespace

// A slot ending in _data feeds the slot of the same name, which runs once for each row. init() and
// cleanup() run around every such run, so no row sees the database or the search state of another.
class TstBalanceReports : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void membersListTheirOpenRows_data();
    void membersListTheirOpenRows();
    void emptyReportsEndAsTheirMemberSays_data();
    void emptyReportsEndAsTheirMemberSays();
    void numberFieldsCompareAsNumbers_data();
    void numberFieldsCompareAsNumbers();
    void findNarrowsAndCancelLeavesTheGridCleared();
    void carriedSortAppliesOnlyWhenItIsTheMembersField_data();
    void carriedSortAppliesOnlyWhenItIsTheMembersField();
    void failingListAtOpenShowsTheTrapMessage();
    void exportSaysWhetherTheListEndsWithTotals_data();
    void exportSaysWhetherTheListEndsWithTotals();

private:
    // Lives from init() to cleanup(). The forms are locals of the test functions, so they are gone
    // before the database is.
    std::unique_ptr<TestAccountSet> m_set;
};

void TstBalanceReports::init()
{
    m_set = std::make_unique<TestAccountSet>();
    vf::logIn(*m_set);
    // A condition or a sort left by an earlier test would narrow or reorder the next report that
    // opens.
    query::SearchWhere = query::SearchCondition();
    query::SearchOrderBy = {};
}

void TstBalanceReports::cleanup()
{
    // The factory set by the print test captures a local counter by reference. A failed QCOMPARE
    // returns early, so it is taken out here, where it happens on failure as well, and not at the
    // end of that test.
    query::setPrintServerFactory(nullptr);
    m_set.reset();
}

// Expected are the two open rows, a totals row of 7 + 3 = 10 and an empty last row. The number of
// "|" follows the columns of the report, from two in the advance payments to six in the customer
// goods.
void TstBalanceReports::membersListTheirOpenRows_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QStringList>("rows");
    QTest::newRow("payable goods") << QStringLiteral("Frm_应付货物余额")
                                   << QStringList{QStringLiteral("甲商|P1|螺丝|M4|个|7"),
                                                  QStringLiteral("乙商|P2|螺母|M4|个|3"),
                                                  QStringLiteral("||||合计:|10"), QStringLiteral("|||||")};
    QTest::newRow("payables") << QStringLiteral("Frm_应付账款余额")
                              << QStringList{QStringLiteral("V1|甲商|F001|2024-03-10|7"),
                                             QStringLiteral("V2|乙商|F002|2024-03-10|3"), QStringLiteral("|||合计:|10"),
                                             QStringLiteral("||||")};
    QTest::newRow("advance payments") << QStringLiteral("Frm_预付余额报表")
                                      << QStringList{QStringLiteral("V1|甲商|7"), QStringLiteral("V2|乙商|3"),
                                                     QStringLiteral("|合计:|10"), QStringLiteral("||")};
    // This report has no totals row: the empty row follows the goods directly.
    QTest::newRow("customer goods, no totals")
        << QStringLiteral("Frm_销售货物余额")
        << QStringList{QStringLiteral("C1|丙客|P1|螺丝|M4|个|7"), QStringLiteral("C2|丁客|P2|螺母|M4|个|3"),
                       QStringLiteral("||||||")};
    QTest::newRow("receivables") << QStringLiteral("Frm_应收账款余额")
                                 << QStringList{QStringLiteral("C1|丙客|S001|2024-03-12|7"),
                                                QStringLiteral("C2|丁客|S002|2024-03-12|3"),
                                                QStringLiteral("|||合计:|10"), QStringLiteral("||||")};
}

// The sort is ascending on the field at index 1 of the member's search fields, which puts the row
// of 7 before the row of 3 in each report. It is set before openReport(), as the list is read
// there.
void TstBalanceReports::membersListTheirOpenRows()
{
    QFETCH(QString, form);
    QFETCH(QStringList, rows);
    seedBalances(*m_set);
    FormDriver d;
    // Sorted by the member's own first field: the view's row order is the database's to choose.
    query::SearchOrderBy = query::SearchOrder{query::toolbarMember(form).searchFields.value(1).name, false};
    const auto report = openReport(form);
    QCOMPARE(d.takeBoxes(), QStringList());
    QCOMPARE(bodyRows(report->MsgFind), rows);
    QCOMPARE(report->windowTitle(), query::toolbarMember(form).caption);
}

// Nothing is seeded for these rows. A report with totals still shows its totals row, with 0, while
// one without them is left with the empty row alone.
void TstBalanceReports::emptyReportsEndAsTheirMemberSays_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<bool>("hands");
    QTest::newRow("payables: totals row, printable")
        << QStringLiteral("Frm_应付账款余额") << QStringList{QStringLiteral("|||合计:|0"), QStringLiteral("||||")}
        << true;
    QTest::newRow("customer goods: one empty row, nothing to hand")
        << QStringLiteral("Frm_销售货物余额") << QStringList{QStringLiteral("||||||")} << false;
}

// The totals row decides whether there is something to print. With it the click gets as far as
// asking for a print server; without it the click ends before that, silently.
void TstBalanceReports::emptyReportsEndAsTheirMemberSays()
{
    QFETCH(QString, form);
    QFETCH(QStringList, rows);
    QFETCH(bool, hands);
    FormDriver d;
    const auto report = openReport(form);
    QCOMPARE(bodyRows(report->MsgFind), rows);

    int prints = 0;
    // Counts the requests, which tells a print that was never started from one that failed.
    query::setPrintServerFactory([&prints]() -> std::unique_ptr<_clsServer> {
        ++prints;
        return nullptr; // no server: a print that goes on fails under the trap
    });
    // An answer is queued only where a box is expected, and before the click, because the box
    // comes up during it.
    if (hands)
        d.answer({MsgBoxResult::Ok});
    d.clickTool(report.get(), QStringLiteral("打印"));
    QCOMPARE(prints, hands ? 1 : 0);
    QCOMPARE(d.takeBoxes(), hands ? QStringList{kTrap} : QStringList());
}

// Four comparisons on each of the five reports, worked on the open amounts 7 and 3: "> 5" finds
// the 7, "= 7" finds it too, ">= 3.0" finds both although the stored value is not written that
// way, and "abc" finds none.
void TstBalanceReports::numberFieldsCompareAsNumbers_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("relation");
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("found");
    for (const char *form :
         {"Frm_应付货物余额", "Frm_应付账款余额", "Frm_预付余额报表", "Frm_销售货物余额", "Frm_应收账款余额"}) {
        // The form name stays a plain UTF-8 char pointer in the loop because addRow() formats it
        // with %s; the column needs it as a QString.
        QTest::addRow("%s > 5", form) << QString::fromUtf8(form) << QStringLiteral(">") << QStringLiteral("5") << 1;
        QTest::addRow("%s = 7", form) << QString::fromUtf8(form) << QStringLiteral("=") << QStringLiteral("7") << 1;
        QTest::addRow("%s >= 3.0", form) << QString::fromUtf8(form) << QStringLiteral(">=") << QStringLiteral("3.0")
                                         << 2;
        QTest::addRow("%s = abc", form) << QString::fromUtf8(form) << QStringLiteral("=") << QStringLiteral("abc") << 0;
    }
}

// The member's number field as the dialog hands it over, on the real view: a number compares as a
// number (7 > 5, and not "10" < "5" as texts would), a text that is no number matches nothing.
void TstBalanceReports::numberFieldsCompareAsNumbers()
{
    QFETCH(QString, form);
    QFETCH(QString, relation);
    QFETCH(QString, value);
    QFETCH(int, found);
    seedBalances(*m_set);
    const query::ToolbarMember &member = query::toolbarMember(form);
    // The test relies on the number field being the last of the member's search fields. The check
    // after it stops the run if a field is ever added behind it.
    const query::SearchField field = member.searchFields.last();
    QCOMPARE(field.type, query::SearchValueType::Number);
    query::SearchClause clause;
    clause.expression = field.name;
    // The result is dereferenced unchecked, so the data rows may use only relations this lookup
    // knows.
    clause.relation = *query::searchRelationFromText(relation);
    clause.value = value;
    clause.valueType = field.type;
    query::SearchCondition where;
    where.append(clause);
    // The member's own select is run without opening a form, so a failure here points at the query
    // and not at the grid.
    const query::BoundSql sql = query::listQuerySql(member.select, where, false, 0, 0, {});
    QCOMPARE(query::runListQuery(m_set->connString(), sql).size(), found);
}

// Follows one open report through a find that is accepted and one that is cancelled.
void TstBalanceReports::findNarrowsAndCancelLeavesTheGridCleared()
{
    seedBalances(*m_set);
    FormDriver d;
    const auto report = openReport(QStringLiteral("Frm_应付账款余额"));
    // Heading, two open invoices, totals and the empty row.
    QCOMPARE(report->MsgFind->Rows(), 5);

    // The dialog is modal and blocks the click on "查询", so what happens in it has to be arranged
    // first.
    acceptClause(d, QStringLiteral("余额"), QStringLiteral(">"), QStringLiteral("5"));
    d.clickTool(report.get(), QStringLiteral("查询"));
    // The total is worked out over the narrowed list: 7, not the 10 of the full one.
    QCOMPARE(bodyRows(report->MsgFind), (QStringList{QStringLiteral("V1|甲商|F001|2024-03-10|7"),
                                                     QStringLiteral("|||合计:|7"), QStringLiteral("||||")}));

    // Command4 leaves the dialog without a query. The grid has been emptied by then and is not
    // filled again, so neither the narrowed list nor the full one comes back.
    d.whenModal([](QWidget *dialog) { dialog->findChild<QPushButton *>(QStringLiteral("Command4"))->click(); });
    d.clickTool(report.get(), QStringLiteral("查询"));
    QCOMPARE(bodyRows(report->MsgFind), QStringList{QStringLiteral("||||")});
    QCOMPARE(d.takeBoxes(), QStringList());
}

// An empty "first" means the order is not checked: with a foreign sort field no order is asked
// for, and the database may return the rows in either.
void TstBalanceReports::carriedSortAppliesOnlyWhenItIsTheMembersField_data()
{
    QTest::addColumn<QString>("expression");
    QTest::addColumn<QString>("first");
    QTest::newRow("own field, descending") << QStringLiteral("rep_vendor_remsub.SUB") << QStringLiteral("V1|甲商|7");
    QTest::newRow("another view's field") << QStringLiteral("VW_CstmHuiKRemSub.Sub") << QString();
}

// The sort is shared between reports, so one may be carried in that names a field of another view.
// The report has to open with its full list all the same, without the trap box.
void TstBalanceReports::carriedSortAppliesOnlyWhenItIsTheMembersField()
{
    QFETCH(QString, expression);
    QFETCH(QString, first);
    seedBalances(*m_set);
    FormDriver d;
    // The second member asks for descending order, so V1 with 7 comes before V2 with 3.
    query::SearchOrderBy = query::SearchOrder{expression, true};
    const auto report = openReport(QStringLiteral("Frm_预付余额报表"));
    QCOMPARE(d.takeBoxes(), QStringList());
    // Heading, V1, V2, totals and the empty row; V3 with its 0 is not among them.
    QCOMPARE(report->MsgFind->Rows(), 5);
    if (!first.isEmpty())
        QCOMPARE(bodyRows(report->MsgFind).first(), first);
    // Opening leaves the carried sort as it was, whether the report applied it or not.
    QCOMPARE(query::SearchOrderBy.expression, expression);
}

// Removes the view under the receivables report, so that reading the list fails while the form is
// being opened.
void TstBalanceReports::failingListAtOpenShowsTheTrapMessage()
{
    seedBalances(*m_set);
    m_set->exec(QStringLiteral("DROP VIEW rep_cstm_sub"));
    FormDriver d;
    // Queued before openReport(), since the box comes up during the load.
    d.answer({MsgBoxResult::Ok});
    const auto report = openReport(QStringLiteral("Frm_应收账款余额"));
    QCOMPARE(d.takeBoxes(), QStringList{kTrap});
    // The box history still holds the box after takeBoxes() has handed out its text, so title and
    // text can be checked one after the other.
    QCOMPARE(d.boxes().boxes().last().title, QStringLiteral("本期应收账款余额"));
    // After a failure there is no totals row either, unlike in a list that was read and found
    // empty.
    QCOMPARE(bodyRows(report->MsgFind), QStringList{QStringLiteral("||||")});
    // The form stays usable: the toolbar still answers.
    d.clickTool(report.get(), QStringLiteral("导出"));
    QCOMPARE(d.takeBoxes(), QStringList());
}

// The flag has to agree with the lists above: only the customer goods end without a totals row.
void TstBalanceReports::exportSaysWhetherTheListEndsWithTotals_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<bool>("total");
    QTest::newRow("payable goods") << QStringLiteral("Frm_应付货物余额") << true;
    QTest::newRow("payables") << QStringLiteral("Frm_应付账款余额") << true;
    QTest::newRow("advance payments") << QStringLiteral("Frm_预付余额报表") << true;
    QTest::newRow("customer goods") << QStringLiteral("Frm_销售货物余额") << false;
    QTest::newRow("receivables") << QStringLiteral("Frm_应收账款余额") << true;
}

// Export goes through a plugin. The test uses one from its own folder and reads what was handed
// over from properties on qApp, the object both sides can reach.
void TstBalanceReports::exportSaysWhetherTheListEndsWithTotals()
{
    QFETCH(QString, form);
    QFETCH(bool, total);
    seedBalances(*m_set);
    FormDriver d;
    const auto report = openReport(form);
    setPluginFolder(QStringLiteral(REPORTS_TEST_PLUGIN_DIR));
    // The properties belong to the application and outlive a data row, so the count starts from 0
    // each time; the 1 expected below then means one call for this click.
    qApp->setProperty("exportCalls", 0);
    d.clickTool(report.get(), QStringLiteral("导出"));
    QCOMPARE(d.takeBoxes(), QStringList());
    QCOMPARE(qApp->property("exportCalls").toInt(), 1);
    QCOMPARE(qApp->property("exportTitle").toString(), query::toolbarMember(form).caption);
    QCOMPARE(qApp->property("exportTitleNum").toInt(), 1);
    QCOMPARE(qApp->property("exportIsTotal").toBool(), total);
    // The whole grid is handed over, with the heading, any totals row and the empty last row.
    QCOMPARE(qApp->property("exportRows").toStringList(), FormDriver::gridRows(report->MsgFind));
}

QTEST_MAIN(TstBalanceReports)
#include "tst_balance_reports.moc"
