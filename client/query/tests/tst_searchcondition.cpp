/*
 * Checks that a search condition compares text without regard to case, both in the rows it finds
 * and in the index SQLite picks for it. A data row names a SELECT over a view, one of its columns
 * and a relation; condition() turns these into a one-clause SearchCondition and listQuerySql()
 * makes the bound statement. One test runs that statement and compares the sorted numids, the
 * other looks only at its query plan. The expected lists are tied to the rows that seedRows() puts
 * into each new account set, so a row added there changes them.
 */
#include <QTest>

#include "client/query/search_store.h"
#include "client/query/searchcondition.h"
#include "schema/testing/testaccountset.h"

#include <memory>

using namespace query;

namespace {

// Each statement selects numid alone, so the first value of a result row tells which seeded row
// was found.
const QString kInvoiceLines = QStringLiteral("SELECT numid FROM vw_invoiceFile");
const QString kPayments = QStringLiteral("SELECT numid FROM vw_pur_fukuan_detail");
const QString kReceipts = QStringLiteral("SELECT numid FROM HuiKuanDetailsearch");

// Invoices 1 (lines "a0001" and "A0002"), 2 ("A0001") and 3 (no line: its product reads NULL through
// the view's outer join); payments and receipts 1-5 of the parties "v01", "V01", none, '' and "V02".
void seedRows(const TestAccountSet &set)
{
    for (int numid = 1; numid <= 3; ++numid)
        set.exec(QStringLiteral("INSERT INTO InvoiceFile (iyear, iperiod, numid) VALUES (2024, 3, ?)"), {numid});
    // The line copies the id of the invoice with the given numid, so the invoices must be in place
    // first: with no such invoice the SELECT yields no row and nothing is inserted.
    const QString line = QStringLiteral("INSERT INTO invoicedetail (id, PrdCode) "
                                        "SELECT id, ? FROM InvoiceFile WHERE numid = ?");
    set.exec(line, {QStringLiteral("a0001"), 1});
    set.exec(line, {QStringLiteral("A0002"), 1});
    set.exec(line, {QStringLiteral("A0001"), 2});
    // The typed null variant is bound as NULL and the next entry as an empty text, which keeps
    // rows 3 and 4 apart in the table.
    const QVariantList parties = {QStringLiteral("v01"), QStringLiteral("V01"),
                                  QVariant(QMetaType::fromType<QString>()), QString(QLatin1String("")),
                                  QStringLiteral("V02")};
    // numid is the index plus one: "v01" at index 0 becomes payment 1 and receipt 1, "V02" at
    // index 4 becomes number 5. The expected lists use these numbers.
    for (int i = 0; i < parties.size(); ++i) {
        set.exec(
            QStringLiteral("INSERT INTO Pur_Fukuan_detail (iyear, iperiod, numid, VencherID) VALUES (2024, 3, ?, ?)"),
            {i + 1, parties[i]});
        set.exec(QStringLiteral("INSERT INTO HuiKuanDetail (iyear, iperiod, numid, cstmid) VALUES (2024, 3, ?, ?)"),
                 {i + 1, parties[i]});
    }
}

// Builds a condition of a single clause. value2 is the upper bound for Between; the other
// relations pass it empty.
SearchCondition condition(const QString &expression, SearchRelation relation, const QString &value,
                          const QString &value2 = {})
{
    SearchClause clause;
    clause.expression = expression;
    clause.relation = relation;
    clause.value = value;
    clause.value2 = value2;
    SearchCondition c;
    c.append(clause);
    return c;
}

} // namespace

class TstSearchCondition : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void joinedAndDefaultedColumnsFindTheirRows_data();
    void joinedAndDefaultedColumnsFindTheirRows();
    void caseBlindIndexServesTheCondition_data();
    void caseBlindIndexServesTheCondition();

private:
    std::unique_ptr<TestAccountSet> m_set;
};

void TstSearchCondition::init()
{
    // QTest calls init() before each data row and cleanup() after it, so no row sees what another
    // one left.
    m_set = std::make_unique<TestAccountSet>();
    seedRows(*m_set);
}

void TstSearchCondition::cleanup()
{
    m_set.reset();
}

void TstSearchCondition::joinedAndDefaultedColumnsFindTheirRows_data()
{
    QTest::addColumn<QString>("select");
    QTest::addColumn<QString>("expression");
    // The relation travels as an int and the test casts it back to SearchRelation.
    QTest::addColumn<int>("relation");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("value2");
    QTest::addColumn<QList<int>>("expected");

    const QString product = QStringLiteral("vw_invoiceFile.prdcode");
    const int eq = int(SearchRelation::Equal);
    const int like = int(SearchRelation::Like);
    // Invoice 1 matches by its line "a0001" and invoice 2 by "A0001"; the line "A0002" must not
    // add invoice 1 a second time.
    QTest::newRow("joined: either case") << kInvoiceLines << product << eq << QStringLiteral("A0001") << QString()
                                         << QList<int>{1, 2};
    QTest::newRow("joined: lower case typed")
        << kInvoiceLines << product << eq << QStringLiteral("a0002") << QString() << QList<int>{1};
    // An empty value equals '' but not NULL, so invoice 3 must stay out.
    QTest::newRow("joined: empty never meets a missing line")
        << kInvoiceLines << product << eq << QString() << QString() << QList<int>{};
    // A result row stands for a detail line, not an invoice: invoice 1 has two lines and comes
    // twice. The duplicate is part of what is checked.
    QTest::newRow("joined: like anything skips a missing line")
        << kInvoiceLines << product << like << QStringLiteral("%") << QString() << QList<int>{1, 1, 2};
    // Only "A0002" of invoice 1 differs from the value. Invoice 2's "A0001" is equal when case is
    // ignored, and a comparison with NULL is not true, so invoice 3 drops out too.
    QTest::newRow("joined: not equal skips a missing line") << kInvoiceLines << product << int(SearchRelation::NotEqual)
                                                            << QStringLiteral("a0001") << QString() << QList<int>{1};
    // Equal bounds leave a range of one code, which must still take both spellings.
    QTest::newRow("joined: between") << kInvoiceLines << product << int(SearchRelation::Between)
                                     << QStringLiteral("a0001") << QStringLiteral("a0001") << QList<int>{1, 2};

    const QString vendor = QStringLiteral("vw_pur_fukuan_detail.VencherID");
    QTest::newRow("defaulted: either case")
        << kPayments << vendor << eq << QStringLiteral("V01") << QString() << QList<int>{1, 2};
    // Payment 3 holds NULL and payment 4 an empty text; the view shows both as '', so an empty
    // value finds both, unlike the joined product above.
    QTest::newRow("defaulted: empty meets none and empty")
        << kPayments << vendor << eq << QString() << QString() << QList<int>{3, 4};
    QTest::newRow("defaulted: like anything")
        << kPayments << vendor << like << QStringLiteral("%") << QString() << QList<int>{1, 2, 3, 4, 5};
    // The value brings its own percent signs. "v0" occurs in "v01", "V01" and "V02" when case is
    // ignored; the two parties shown as '' fail.
    QTest::newRow("defaulted: like mixed case")
        << kPayments << vendor << like << QStringLiteral("%v0%") << QString() << QList<int>{1, 2, 5};
    // '' differs from "v01", so payments without a vendor count as not equal, while payment 2
    // ("V01") is equal and stays out.
    QTest::newRow("defaulted: not equal") << kPayments << vendor << int(SearchRelation::NotEqual)
                                          << QStringLiteral("v01") << QString() << QList<int>{3, 4, 5};
    // Whatever is not empty sorts after '', so only payments 3 and 4 drop out.
    QTest::newRow("defaulted: greater") << kPayments << vendor << int(SearchRelation::Greater) << QString() << QString()
                                        << QList<int>{1, 2, 5};
    QTest::newRow("defaulted customer: lower case typed") << kReceipts << QStringLiteral("HuiKuanDetailsearch.cstmid")
                                                          << eq << QStringLiteral("v02") << QString() << QList<int>{5};
}

// A case-blind condition finds the same rows on both backends whether the column comes through an
// outer join (a NULL never matches) or is a party shown as '' when missing ('' matches it).
void TstSearchCondition::joinedAndDefaultedColumnsFindTheirRows()
{
    QFETCH(QString, select);
    QFETCH(QString, expression);
    QFETCH(int, relation);
    QFETCH(QString, value);
    QFETCH(QString, value2);
    QFETCH(QList<int>, expected);
    // The period filter is on for 2024, period 3, the year and period of each seeded row, so only
    // the condition decides what is found.
    const BoundSql sql =
        listQuerySql(select, condition(expression, SearchRelation(relation), value, value2), true, 2024, 3, {});
    QList<int> found;
    for (const QVariantList &row : runListQuery(m_set->connString(), sql))
        found << row.value(0).toInt();
    // No order is asked for, so the numids are sorted before the comparison; repeated ones stay.
    std::sort(found.begin(), found.end());
    QCOMPARE(found, expected);
}

void TstSearchCondition::caseBlindIndexServesTheCondition_data()
{
    QTest::addColumn<QString>("select");
    QTest::addColumn<QString>("expression");
    QTest::addColumn<QString>("index");
    QTest::newRow("product through an outer join")
        << kInvoiceLines << QStringLiteral("vw_invoiceFile.prdcode") << QStringLiteral("invoicedetail_PrdCode_nocase");
    QTest::newRow("payment's vendor shown as '' when missing")
        << kPayments << QStringLiteral("vw_pur_fukuan_detail.VencherID")
        << QStringLiteral("Pur_Fukuan_detail_party_nocase");
    QTest::newRow("receipt's customer shown as '' when missing")
        << kReceipts << QStringLiteral("HuiKuanDetailsearch.cstmid") << QStringLiteral("HuiKuanDetail_party_nocase");
    QTest::newRow("purchase settlement's vendor")
        << QStringLiteral("SELECT numid FROM vw_pur_acc_detail") << QStringLiteral("vw_pur_acc_detail.VencherID")
        << QStringLiteral("pur_acc_detail_party_nocase");
    QTest::newRow("sales settlement's customer")
        << QStringLiteral("SELECT numid FROM vw_sale_acc_detail") << QStringLiteral("vw_sale_acc_detail.cstmid")
        << QStringLiteral("Sale_Accdetail_party_nocase");
}

// SQLite seeks the condition's rows by the case-blind index instead of reading every line.
void TstSearchCondition::caseBlindIndexServesTheCondition()
{
    QFETCH(QString, select);
    QFETCH(QString, expression);
    QFETCH(QString, index);
    if (m_set->backend() != Backend::SQLite)
        QSKIP("PostgreSQL's plan on a few rows is a scan whatever the indexes");
    // The period filter is off, so year and period play no part in the choice of index. That "v01"
    // is no product code does not matter, since only the plan is checked.
    const BoundSql sql =
        listQuerySql(select, condition(expression, SearchRelation::Equal, QStringLiteral("v01")), false, 0, 0, {});
    const QString plan = m_set->queryPlan(sql.text, sql.values);
    // A table scan, another index or a plan that says "USING COVERING INDEX" does not match; on
    // failure the whole plan is printed.
    QVERIFY2(plan.contains(QStringLiteral("USING INDEX ") + index, Qt::CaseInsensitive), qPrintable(plan));
}

// These tests show no widget, so an application object without a GUI is enough.
QTEST_GUILESS_MAIN(TstSearchCondition)
#include "tst_searchcondition.moc"
