/*
 * Tests the customer balance list FrmCstmRemsub against a fresh account set holding two customers
 * and their balances. A test calls GetVendLeaveGoods with a customer code and reads the outcome
 * from the grid MsgFind, from the recorded message boxes and from query::SearchWhere and
 * query::SearchOrderBy. Those two are globals shared with the other lists, so init empties them
 * before the form is built.
 */
#include "client/query/searchexchange.h"
#include "client/settlement/frmcstmremsub.h"
#include "client/shell/procedures/pubvar.h"
#include "platform/ui/flexgrid.h"
#include "platform/ui/testing/msgboxscript.h"
#include "schema/testing/testaccountset.h"
#include "voucher_fixture.h"
#include "voucher_login.h"

#include <QAction>
#include <QToolBar>
#include <QTest>

#include <memory>

using namespace settlement;

using namespace voucherfixture;

class TstFrmCstmRemsub : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void opensWithTheHeadingOnly();
    void listsOneCustomer_data();
    void listsOneCustomer();
    void nextCustomerReplacesTheList();

private:
    std::unique_ptr<TestAccountSet> m_set;
    std::unique_ptr<MsgBoxScript> m_boxes;
    FrmCstmRemsub *m_form = nullptr;
};

void TstFrmCstmRemsub::init()
{
    m_set = std::make_unique<TestAccountSet>();
    logIn(*m_set);
    addCustomer(*m_set, QStringLiteral("C0101001"), QStringLiteral("南京百货"));
    // A typed null QVariant binds as SQL NULL, so this customer has no name at all rather than an
    // empty one.
    addCustomer(*m_set, QStringLiteral("C0101002"), QVariant(QMetaType::fromType<QString>()));
    setPrereceived(*m_set, QStringLiteral("C0101001"), 12.5);
    setPrereceived(*m_set, QStringLiteral("C0101002"), 1234567.25);
    m_boxes = std::make_unique<MsgBoxScript>();
    query::SearchWhere.clear();
    query::SearchOrderBy = {};
    m_form = new FrmCstmRemsub;
    m_form->show();
}

void TstFrmCstmRemsub::cleanup()
{
    // The form goes first, while the message script and the account set it works with still exist.
    delete m_form;
    m_form = nullptr;
    m_boxes.reset();
    m_set.reset();
}

void TstFrmCstmRemsub::opensWithTheHeadingOnly()
{
    QCOMPARE(m_form->windowTitle(), QStringLiteral("客户预收余额表"));
    QVERIFY(m_form->MsgFind->isVisible());
    QCOMPARE(m_form->MsgFind->Cols(), 3);
    QCOMPARE(m_form->MsgFind->TextMatrix(0, 2).trimmed(), QStringLiteral("预收余额"));
    // Row 0 is the heading; at most one more row may be there, and it must be blank.
    QVERIFY(m_form->MsgFind->Rows() <= 2);
    QVERIFY(m_form->MsgFind->TextMatrix(1, 0).isEmpty());
}

void TstFrmCstmRemsub::listsOneCustomer_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("foreignOrder");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("balance");
    // The row count includes the heading and an empty last row: one customer found gives 1 + 1 + 1
    // = 3, none gives 2.
    QTest::newRow("after another list's order") << "C0101001" << true << 3 << "南京百货"
                                                << "12.5";
    QTest::newRow("code with blanks") << " C0101001 " << false << 3 << "南京百货"
                                      << "12.5";
    QTest::newRow("no name, no grouping") << "C0101002" << false << 3 << ""
                                          << "1234567.25";
    QTest::newRow("no balance") << "C9" << false << 2 << ""
                                << "";
    // The quote must stay part of the value: no customer matches, and the table still holds its
    // two rows afterwards.
    QTest::newRow("quote") << "C'; DROP TABLE cstm_huik_remsub; --" << false << 2 << ""
                           << "";
}

void TstFrmCstmRemsub::listsOneCustomer()
{
    QFETCH(QString, code);
    QFETCH(bool, foreignOrder);
    QFETCH(int, rows);
    QFETCH(QString, name);
    QFETCH(QString, balance);
    // An order left by another list names a column of a different view. The call has to drop it,
    // or this list would be sorted by a column it does not have.
    if (foreignOrder)
        query::SearchOrderBy = {QStringLiteral("vw_pur_fukuan_detail.numid"), true};
    m_form->GetVendLeaveGoods(code);
    QCOMPARE(m_boxes->texts(), QStringList());
    QCOMPARE(m_form->MsgFind->Rows(), rows);
    QCOMPARE(m_form->MsgFind->TextMatrix(1, 1), name);
    QCOMPARE(m_form->MsgFind->TextMatrix(1, 2), balance);
    QVERIFY(query::SearchOrderBy.isEmpty());
    QVERIFY(!query::SearchWhere.isEmpty());
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT count(*) FROM cstm_huik_remsub")).toInt(), 2);
}

void TstFrmCstmRemsub::nextCustomerReplacesTheList()
{
    m_form->GetVendLeaveGoods(QStringLiteral("C0101001"));
    m_form->GetVendLeaveGoods(QStringLiteral("C0101002"));
    // The second call starts the grid afresh; had the first customer's row stayed, there would be
    // 4 rows.
    QCOMPARE(m_form->MsgFind->Rows(), 3);
    QCOMPARE(m_form->MsgFind->TextMatrix(1, 0), QStringLiteral("C0101002"));
    // "存盘" and "删除" do nothing on a list.
    for (QAction *a : m_form->Toolbar1->actions())
        if (a->text() == QStringLiteral("存盘") || a->text() == QStringLiteral("删除"))
            m_form->Toolbar1_ButtonClick(a);
    QCOMPARE(m_form->MsgFind->Rows(), 3);
    QVERIFY(m_boxes->texts().isEmpty());
}

QTEST_MAIN(TstFrmCstmRemsub)
#include "tst_frmcstmremsub.moc"
