#include <QTest>

#include "client/query/search_store.h"
#include "client/query/searchbuilder.h"
#include "schema/testing/testaccountset.h"

#include <memory>

namespace {

const QString kSelect = QStringLiteral("SELECT id FROM q_rows");

void createRows(const TestAccountSet &set)
{
    set.exec(QStringLiteral("CREATE TABLE q_rows (id INTEGER, code TEXT, pctime TEXT, amount DOUBLE PRECISION, "
                            "iyear INTEGER, iperiod INTEGER)"));
    const QList<QVariantList> rows = {
        {1, QStringLiteral("O'Brien"), QStringLiteral("2024-03-01"), 5.0, 2024, 3},
        {2, QStringLiteral("a--b"), QStringLiteral("2024-03-31 10:00:00"), 12.5, 2024, 3},
        {3, QStringLiteral("50%"), QStringLiteral("2024-02-28"), 50.0, 2024, 2},
        {4, QStringLiteral("50x"), QStringLiteral("2024-04-01"), 7.0, 2024, 3},
        {5, QStringLiteral("x_y"), QStringLiteral("2024-03-15"), 100.0, 2024, 3},
        {6, QStringLiteral("xzy"), QStringLiteral("2024-03-15"), 0.5, 2023, 3},
        {7, QStringLiteral("back\\slash"), QStringLiteral("2024-03-16"), 1.0, 2024, 3},
    };
    for (const QVariantList &r : rows)
        set.exec(
            QStringLiteral("INSERT INTO q_rows (id, code, pctime, amount, iyear, iperiod) VALUES (?, ?, ?, ?, ?, ?)"),
            r);
}

QList<int> ids(const QList<QVariantList> &rows)
{
    QList<int> out;
    for (const QVariantList &r : rows)
        out << r.value(0).toInt();
    std::sort(out.begin(), out.end());
    return out;
}

SearchCondition condition(const QString &expression, SearchFieldKind kind, SearchRelation relation,
                          const QString &value, const QString &value2 = {})
{
    SearchCondition c;
    SearchClause clause;
    clause.expression = expression;
    clause.kind = kind;
    clause.relation = relation;
    clause.value = value;
    clause.value2 = value2;
    c.append(clause);
    return c;
}

} // namespace

class TstSearchStore : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void hostileValuesFindExactlyTheirRows_data();
    void hostileValuesFindExactlyTheirRows();
    void builtLikeClauseTakesTypedTextLiterally_data();
    void builtLikeClauseTakesTypedTextLiterally();
    void periodFilterAppliesToTheWholeOrCondition();
    void sortOrderFollowsThePeriodFilter();
    void allConditionListsEveryRow();
    void nullFieldsComeBackNull();
    void lookupsFindByMnemonic_data();
    void lookupsFindByMnemonic();

private:
    std::unique_ptr<TestAccountSet> m_set;
};

void TstSearchStore::init()
{
    m_set = std::make_unique<TestAccountSet>();
    createRows(*m_set);
}

void TstSearchStore::cleanup()
{
    m_set.reset();
}

void TstSearchStore::hostileValuesFindExactlyTheirRows_data()
{
    QTest::addColumn<QString>("expression");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("relation");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("value2");
    QTest::addColumn<QList<int>>("expected");

    const int plain = int(SearchFieldKind::Plain);
    const int date = int(SearchFieldKind::Date);
    const QString code = QStringLiteral("q_rows.code");
    QTest::newRow("quote") << code << plain << int(SearchRelation::Equal) << QStringLiteral("O'Brien") << QString()
                           << QList<int>{1};
    QTest::newRow("injection attempt") << code << plain << int(SearchRelation::Equal) << QStringLiteral("x' OR '1'='1")
                                       << QString() << QList<int>{};
    QTest::newRow("comment dashes") << code << plain << int(SearchRelation::Equal) << QStringLiteral("a--b")
                                    << QString() << QList<int>{2};
    QTest::newRow("percent is a plain character in =")
        << code << plain << int(SearchRelation::Equal) << QStringLiteral("50%") << QString() << QList<int>{3};
    QTest::newRow("not equal") << code << plain << int(SearchRelation::NotEqual) << QStringLiteral("O'Brien")
                               << QString() << QList<int>{2, 3, 4, 5, 6, 7};
    QTest::newRow("number column against typed text")
        << QStringLiteral("q_rows.amount") << plain << int(SearchRelation::Greater) << QStringLiteral("10") << QString()
        << QList<int>{2, 3, 5};
    QTest::newRow("integer column") << QStringLiteral("q_rows.id") << plain << int(SearchRelation::LessOrEqual)
                                    << QStringLiteral("2") << QString() << QList<int>{1, 2};
    QTest::newRow("date between takes in a date-time of the last day")
        << QStringLiteral("q_rows.pctime") << date << int(SearchRelation::Between) << QStringLiteral("2024-03-01")
        << QStringLiteral("2024-03-31") << QList<int>{1, 2, 5, 6, 7};
    QTest::newRow("date equal matches a date-time")
        << QStringLiteral("q_rows.pctime") << date << int(SearchRelation::Equal) << QStringLiteral("2024-03-31")
        << QString() << QList<int>{2};
    QTest::newRow("date before") << QStringLiteral("q_rows.pctime") << date << int(SearchRelation::Less)
                                 << QStringLiteral("2024-03-01") << QString() << QList<int>{3};
}

void TstSearchStore::hostileValuesFindExactlyTheirRows()
{
    QFETCH(QString, expression);
    QFETCH(int, kind);
    QFETCH(int, relation);
    QFETCH(QString, value);
    QFETCH(QString, value2);
    QFETCH(QList<int>, expected);

    const SearchCondition c = condition(expression, SearchFieldKind(kind), SearchRelation(relation), value, value2);
    const BoundSql sql = listQuerySql(kSelect, c, false, 0, 0, {});
    QVERIFY(!sql.text.contains(value));
    QVERIFY(sql.values.contains(value));
    QCOMPARE(ids(runListQuery(m_set->connString(), sql)), expected);
}

void TstSearchStore::builtLikeClauseTakesTypedTextLiterally_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QList<int>>("expected");
    QTest::newRow("percent") << QStringLiteral("50%") << QList<int>{3};
    QTest::newRow("underscore") << QStringLiteral("_") << QList<int>{5};
    QTest::newRow("backslash") << QStringLiteral("k\\s") << QList<int>{7};
    QTest::newRow("quote, letter case ignored") << QStringLiteral("o'b") << QList<int>{1};
    QTest::newRow("dashes") << QStringLiteral("--") << QList<int>{2};
    QTest::newRow("blanks around are trimmed") << QStringLiteral("  50 ") << QList<int>{3, 4};
}

void TstSearchStore::builtLikeClauseTakesTypedTextLiterally()
{
    QFETCH(QString, typed);
    QFETCH(QList<int>, expected);
    ClauseInput in;
    in.field = 0;
    in.fieldListText = QStringLiteral("编码");
    in.relation = QStringLiteral("like");
    in.value = typed;
    SearchCondition c;
    QCOMPARE(addSearchClause(c, SearchJoin::And, in, {QStringLiteral("q_rows.code")}, {QStringLiteral("编码")}),
             ClauseOutcome::Added);
    QCOMPARE(ids(runListQuery(m_set->connString(), listQuerySql(kSelect, c, false, 0, 0, {}))), expected);
}

void TstSearchStore::periodFilterAppliesToTheWholeOrCondition()
{
    SearchCondition c =
        condition(QStringLiteral("q_rows.code"), SearchFieldKind::Plain, SearchRelation::Equal, QStringLiteral("50%"));
    SearchClause second;
    second.join = SearchJoin::Or;
    second.expression = QStringLiteral("q_rows.code");
    second.value = QStringLiteral("50x");
    c.append(second);
    SearchClause third;
    third.join = SearchJoin::Or;
    third.expression = QStringLiteral("q_rows.code");
    third.value = QStringLiteral("xzy");
    c.append(third);
    const BoundSql sql = listQuerySql(kSelect, c, true, 2024, 3, {});
    QCOMPARE(sql.text, QStringLiteral("SELECT id FROM q_rows WHERE (q_rows.code = ? OR q_rows.code = ? OR q_rows.code "
                                      "= ?) AND iyear = ? AND iperiod = ?"));
    // Row 3 is period 2 and row 6 the year before: only the current period's row 4 is listed.
    QCOMPARE(ids(runListQuery(m_set->connString(), sql)), QList<int>{4});
}

void TstSearchStore::sortOrderFollowsThePeriodFilter()
{
    const SearchCondition c = condition(QStringLiteral("q_rows.amount"), SearchFieldKind::Plain,
                                        SearchRelation::GreaterOrEqual, QStringLiteral("1"));
    const BoundSql sql = listQuerySql(kSelect, c, true, 2024, 3, SearchOrder{QStringLiteral("q_rows.amount"), true});
    QVERIFY(sql.text.endsWith(QStringLiteral("AND iyear = ? AND iperiod = ? ORDER BY q_rows.amount DESC")));
    QList<int> order;
    for (const QVariantList &r : runListQuery(m_set->connString(), sql))
        order << r.value(0).toInt();
    QCOMPARE(order, (QList<int>{5, 2, 4, 1, 7}));
}

void TstSearchStore::allConditionListsEveryRow()
{
    const BoundSql sql = listQuerySql(kSelect, SearchCondition::all(), false, 0, 0, {});
    QCOMPARE(sql.text, QStringLiteral("SELECT id FROM q_rows WHERE (0=0)"));
    QCOMPARE(runListQuery(m_set->connString(), sql).size(), 7);
    QVERIFY(SearchCondition().sql().text.isEmpty());
    QVERIFY(!SearchCondition::all().isEmpty());
}

void TstSearchStore::nullFieldsComeBackNull()
{
    m_set->exec(QStringLiteral("INSERT INTO q_rows (id) VALUES (8)"));
    const QList<QVariantList> rows =
        runListQuery(m_set->connString(), listQuerySql(QStringLiteral("SELECT id, code, amount FROM q_rows"),
                                                       condition(QStringLiteral("id"), SearchFieldKind::Plain,
                                                                 SearchRelation::Equal, QStringLiteral("8")),
                                                       false, 0, 0, {}));
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows[0].size(), 3);
    QVERIFY(rows[0][1].isNull());
    QVERIFY(rows[0][2].isNull());
}

void TstSearchStore::lookupsFindByMnemonic_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("expected");
    const int vendor = int(SearchFieldKind::Vendor);
    QTest::newRow("vendor, lower case") << vendor << QStringLiteral("bj")
                                        << QStringList{QStringLiteral("V001  |  北京供应")};
    QTest::newRow("vendor, middle of the mnemonic")
        << vendor << QStringLiteral("GY")
        << QStringList{QStringLiteral("V001  |  北京供应"), QStringLiteral("V002  |  上海供应")};
    QTest::newRow("vendor, apostrophe finds nothing and fails nothing")
        << vendor << QStringLiteral("'") << QStringList{};
    QTest::newRow("customer") << int(SearchFieldKind::Customer) << QStringLiteral("gd")
                              << QStringList{QStringLiteral("C001  |  广东客户")};
    QTest::newRow("product") << int(SearchFieldKind::Product) << QString()
                             << QStringList{QStringLiteral("P001  |  阿司匹林")};
    QTest::newRow("plain field has no lookup") << int(SearchFieldKind::Plain) << QString() << QStringList{};
}

void TstSearchStore::lookupsFindByMnemonic()
{
    QFETCH(int, kind);
    QFETCH(QString, typed);
    QFETCH(QStringList, expected);
    m_set->exec(
        QStringLiteral("CREATE TABLE IF NOT EXISTS B_VercherDetail (VencherID TEXT, VencherName TEXT, fzcode TEXT)"));
    m_set->exec(QStringLiteral("CREATE TABLE IF NOT EXISTS B_CstmDetail (cstmID TEXT, cstmname TEXT, fzcode TEXT)"));
    m_set->exec(QStringLiteral("CREATE TABLE IF NOT EXISTS B_PrdFile (PrdCode TEXT, PrdName TEXT, FZCode TEXT)"));
    m_set->exec(QStringLiteral("INSERT INTO B_VercherDetail (VencherID, VencherName, fzcode) VALUES (?, ?, ?)"),
                {QStringLiteral("V001"), QStringLiteral("北京供应"), QStringLiteral("BJGY")});
    m_set->exec(QStringLiteral("INSERT INTO B_VercherDetail (VencherID, VencherName, fzcode) VALUES (?, ?, ?)"),
                {QStringLiteral("V002"), QStringLiteral("上海供应"), QStringLiteral("SHGY")});
    m_set->exec(QStringLiteral("INSERT INTO B_CstmDetail (cstmID, cstmname, fzcode) VALUES (?, ?, ?)"),
                {QStringLiteral("C001"), QStringLiteral("广东客户"), QStringLiteral("GDKH")});
    m_set->exec(QStringLiteral("INSERT INTO B_PrdFile (PrdCode, PrdName, FZCode) VALUES (?, ?, ?)"),
                {QStringLiteral("P001"), QStringLiteral("阿司匹林"), QStringLiteral("ASPL")});
    QStringList got = searchLookupEntries(m_set->connString(), SearchFieldKind(kind), typed);
    got.sort();
    QCOMPARE(got, expected);
}

QTEST_GUILESS_MAIN(TstSearchStore)
#include "tst_search_store.moc"
