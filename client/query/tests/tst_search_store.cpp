/*
 * Checks against a real database that a condition finds exactly the rows it should, from the typed
 * value through the clause and the SQL text to the rows read back. Some tests build clauses by
 * hand to reach each relation, others go through addSearchClause() as the dialog does.
 * listQuerySql() then joins the condition with the period filter and the order, and runListQuery()
 * or a ListQueryReader runs the result. Every test row gets its own account set with the seven
 * rows of q_rows, whose codes, dates and periods the expected ids refer to.
 */
#include <QTest>

#include "client/query/search_store.h"
#include "client/query/searchbuilder.h"
#include "schema/testing/testaccountset.h"

#include <memory>

using namespace query;

namespace {

// The condition, the period filter and the order are appended to this text, so it has to end with
// its FROM part.
const QString kSelect = QStringLiteral("SELECT id FROM q_rows");

// Changing a row here shifts the expected ids of many tests. Row 2 is the only one with a time of
// day, row 3 lies in period 2 and row 6 in the year before.
void createRows(const TestAccountSet &set)
{
    set.exec(QStringLiteral("CREATE TABLE q_rows (id INTEGER, code TEXT, pctime TEXT, amount DOUBLE PRECISION, "
                            "iyear INTEGER, iperiod INTEGER)"));
    // 50% and 50x, like x_y and xzy, differ only where a LIKE wildcard would stand, so a pattern
    // that isn't escaped finds a row too many. The other codes carry a quote, a double dash and a
    // backslash.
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

// Sorts the ids, because a query without an order may return its rows in any sequence. Tests of
// the order itself must not use it.
QList<int> ids(const QList<QVariantList> &rows)
{
    QList<int> out;
    for (const QVariantList &r : rows)
        out << r.value(0).toInt();
    std::sort(out.begin(), out.end());
    return out;
}

// Makes a condition of one clause straight from its parts. Nothing is trimmed, escaped or refused
// as addSearchClause() would do, so a Like value has to be a whole pattern and a number clause can
// be given text that is no number.
SearchCondition condition(const QString &expression, SearchFieldKind kind, SearchRelation relation,
                          const QString &value, const QString &value2 = {},
                          SearchValueType type = SearchValueType::Text)
{
    SearchCondition c;
    SearchClause clause;
    clause.expression = expression;
    clause.kind = kind;
    clause.relation = relation;
    clause.value = value;
    clause.value2 = value2;
    clause.valueType = type;
    c.append(clause);
    return c;
}

// The columns of a table of single clauses and the rows each finds.
void addClauseColumns()
{
    // QFETCH looks a column up by this name and this type, so the lists here and in the test
    // functions must change together. The enums travel as int and are cast back there.
    QTest::addColumn<QString>("expression");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("relation");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("value2");
    QTest::addColumn<QList<int>>("expected");
}

// The same rows through a view whose amount is computed, so SQLite knows no type for it.
void createComputedView(const TestAccountSet &set)
{
    // The arithmetic leaves every amount as it is but turns the column into an expression. SQLite
    // gives such a column no type affinity and would rank a text value above all its numbers.
    set.exec(QStringLiteral("CREATE VIEW q_calc AS SELECT id, code, pctime, amount, COALESCE(amount, 0) * 1 AS "
                            "computed FROM q_rows"));
}

} // namespace

// Each data function supplies the rows for the test of the same name, and Qt Test pairs them by
// the "_data" ending. The only shared state is the account set, which is replaced for each row.
class TstSearchStore : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void hostileValuesFindExactlyTheirRows_data();
    void hostileValuesFindExactlyTheirRows();
    void everyRelationOfEveryKind_data();
    void everyRelationOfEveryKind();
    void sumViewComparesAsANumber();
    void dialogValuesFindTheirRows_data();
    void dialogValuesFindTheirRows();
    void builtLikeClauseTakesTypedTextLiterally_data();
    void builtLikeClauseTakesTypedTextLiterally();
    void periodFilterAppliesToTheWholeOrCondition();
    void sortOrderFollowsThePeriodFilter();
    void allConditionListsEveryRow();
    void indexedCodesStillIgnoreCase_data();
    void indexedCodesStillIgnoreCase();
    void nullFieldsComeBackNull();
    void lookupsFindByMnemonic_data();
    void lookupsFindByMnemonic();
    void longListsComeWholeAndInOrder_data();
    void longListsComeWholeAndInOrder();
    void failedListLeavesTheConnectionUsable();
    void listTextsShareTheTextAbove_data();
    void listTextsShareTheTextAbove();

private:
    std::unique_ptr<TestAccountSet> m_set;
};

// Runs before every data row, not just before every test. That is why tests may create their own
// tables and views without asking whether they exist.
void TstSearchStore::init()
{
    m_set = std::make_unique<TestAccountSet>();
    createRows(*m_set);
}

// Qt Test calls this after a failed check as well, so a broken row leaves no set behind for the
// next.
void TstSearchStore::cleanup()
{
    m_set.reset();
}

void TstSearchStore::hostileValuesFindExactlyTheirRows_data()
{
    addClauseColumns();

    const int plain = int(SearchFieldKind::Plain);
    const int date = int(SearchFieldKind::Date);
    const int text = int(SearchValueType::Text);
    const QString code = QStringLiteral("q_rows.code");
    QTest::newRow("quote") << code << plain << text << int(SearchRelation::Equal) << QStringLiteral("O'Brien")
                           << QString() << QList<int>{1};
    // Pasted into the SQL this value would make the condition true for every row. Bound, it is
    // just a code that no row has.
    QTest::newRow("injection attempt") << code << plain << text << int(SearchRelation::Equal)
                                       << QStringLiteral("x' OR '1'='1") << QString() << QList<int>{};
    QTest::newRow("comment dashes") << code << plain << text << int(SearchRelation::Equal) << QStringLiteral("a--b")
                                    << QString() << QList<int>{2};
    QTest::newRow("percent is a plain character in =")
        << code << plain << text << int(SearchRelation::Equal) << QStringLiteral("50%") << QString() << QList<int>{3};
    // Every other row must be found, so a value cut short at its quote would show up here.
    QTest::newRow("not equal") << code << plain << text << int(SearchRelation::NotEqual) << QStringLiteral("O'Brien")
                               << QString() << QList<int>{2, 3, 4, 5, 6, 7};
    // Row 2 holds "2024-03-31 10:00:00", which as a whole text sorts after "2024-03-31". It is
    // found only because the comparison takes the first ten characters. Rows 3 and 4 lie just
    // outside on either side.
    QTest::newRow("date between takes in a date-time of the last day")
        << QStringLiteral("q_rows.pctime") << date << text << int(SearchRelation::Between)
        << QStringLiteral("2024-03-01") << QStringLiteral("2024-03-31") << QList<int>{1, 2, 5, 6, 7};
    QTest::newRow("date equal matches a date-time")
        << QStringLiteral("q_rows.pctime") << date << text << int(SearchRelation::Equal) << QStringLiteral("2024-03-31")
        << QString() << QList<int>{2};
    // Only 2024-02-28 lies before the limit. Row 1 falls on the limit itself and must stay out.
    QTest::newRow("date before") << QStringLiteral("q_rows.pctime") << date << text << int(SearchRelation::Less)
                                 << QStringLiteral("2024-03-01") << QString() << QList<int>{3};
}

void TstSearchStore::hostileValuesFindExactlyTheirRows()
{
    QFETCH(QString, expression);
    QFETCH(int, kind);
    QFETCH(int, type);
    QFETCH(int, relation);
    QFETCH(QString, value);
    QFETCH(QString, value2);
    QFETCH(QList<int>, expected);

    const SearchCondition c =
        condition(expression, SearchFieldKind(kind), SearchRelation(relation), value, value2, SearchValueType(type));
    // No period filter, so the year and the period given here are not used, and no order.
    const BoundSql sql = listQuerySql(kSelect, c, false, 0, 0, {});
    // The value may travel only among the bound values. The two checks together would catch a
    // value that was pasted in as well as one that was lost.
    QVERIFY(!sql.text.contains(value));
    QVERIFY(sql.values.contains(value));
    QCOMPARE(ids(runListQuery(m_set->connString(), sql)), expected);
}

// Runs all eight relations over text, number and date fields. All the clauses go through the view
// q_calc, which offers the amount both as stored and as computed.
void TstSearchStore::everyRelationOfEveryKind_data()
{
    addClauseColumns();

    const int plain = int(SearchFieldKind::Plain);
    const int date = int(SearchFieldKind::Date);
    const int text = int(SearchValueType::Text);
    const int number = int(SearchValueType::Number);
    struct Case {
        const char *name;
        SearchRelation relation;
        const char *value;
        const char *value2;
        QList<int> expected;
    };

    // Codes upper-cased: 1 O'BRIEN, 2 A--B, 3 50%, 4 50X, 5 X_Y, 6 XZY, 7 BACK\SLASH.
    const QString code = QStringLiteral("q_calc.code");
    // The typed values differ from the stored codes in letter case, so each row passes only if
    // both sides are upper-cased. For example "between a and c" becomes A to C, and of the seven
    // codes only A--B and BACK\SLASH lie in that range.
    for (const Case &c : {Case{"=", SearchRelation::Equal, "XZY", "", {6}},
                          Case{"<>", SearchRelation::NotEqual, "xZy", "", {1, 2, 3, 4, 5, 7}},
                          Case{">", SearchRelation::Greater, "o'brien", "", {5, 6}},
                          Case{"<", SearchRelation::Less, "a--B", "", {3, 4}},
                          Case{">=", SearchRelation::GreaterOrEqual, "o'BRIEN", "", {1, 5, 6}},
                          Case{"<=", SearchRelation::LessOrEqual, "50x", "", {3, 4}},
                          Case{"like", SearchRelation::Like, "%b%", "", {1, 2, 7}},
                          Case{"between", SearchRelation::Between, "a", "c", {2, 7}}})
        QTest::addRow("text %s, letter case ignored", c.name)
            << code << plain << text << int(c.relation) << QString::fromUtf8(c.value) << QString::fromUtf8(c.value2)
            << c.expected;

    // Amounts: 1 5, 2 12.5, 3 50, 4 7, 5 100, 6 0.5, 7 1; the same in the stored and the computed column.
    const QList<Case> amounts = {Case{"=", SearchRelation::Equal, "7", "", {4}},
                                 Case{"<>", SearchRelation::NotEqual, "7", "", {1, 2, 3, 5, 6, 7}},
                                 Case{">", SearchRelation::Greater, "10", "", {2, 3, 5}},
                                 Case{"<", SearchRelation::Less, "1", "", {6}},
                                 Case{">=", SearchRelation::GreaterOrEqual, "50", "", {3, 5}},
                                 Case{"<=", SearchRelation::LessOrEqual, " 1.0 ", "", {6, 7}},
                                 Case{"like", SearchRelation::Like, "%5%", "", {1, 2, 3, 6}},
                                 Case{"between", SearchRelation::Between, "5", "50", {1, 2, 3, 4}},
                                 Case{"not a number", SearchRelation::Equal, "abc", "", {}}};
    // The stored and the computed column must find the same rows. The value " 1.0 " is trimmed and
    // read as 1, which finds 0.5 and 1. "%5%" matches the amount's text, so 5, 12.5, 50 and 0.5.
    // "abc" is bound as a null number, and a comparison with NULL is true for no row.
    for (const char *column : {"amount", "computed"})
        for (const Case &c : amounts)
            QTest::addRow("number %s, %s", column, c.name)
                << QStringLiteral("q_calc.") + QString::fromLatin1(column) << plain << number << int(c.relation)
                << QString::fromUtf8(c.value) << QString::fromUtf8(c.value2) << c.expected;
    // The cast on the value's side keeps 5.5 a fraction beside an integer column. Rounded up to 6
    // it would lose row 6.
    QTest::newRow("integer column against a fraction")
        << QStringLiteral("q_calc.id") << plain << number << int(SearchRelation::Greater) << QStringLiteral("5.5")
        << QString() << QList<int>{6, 7};

    // Dates: 1 03-01, 2 03-31 10:00, 3 02-28, 4 04-01, 5 03-15, 6 03-15, 7 03-16.
    const QString pctime = QStringLiteral("q_calc.pctime");
    // "=" finds row 2 by its day although the row also holds a time. Like is the exception among
    // the relations: it compares the whole stored text with the pattern, so "2024-03-1%" finds the
    // 15th and the 16th.
    for (const Case &c : {Case{"=", SearchRelation::Equal, "2024-03-31", "", {2}},
                          Case{"<>", SearchRelation::NotEqual, "2024-03-15", "", {1, 2, 3, 4, 7}},
                          Case{">", SearchRelation::Greater, "2024-03-15", "", {2, 4, 7}},
                          Case{"<", SearchRelation::Less, "2024-03-01", "", {3}},
                          Case{">=", SearchRelation::GreaterOrEqual, "2024-03-31", "", {2, 4}},
                          Case{"<=", SearchRelation::LessOrEqual, "2024-02-28", "", {3}},
                          Case{"like", SearchRelation::Like, "2024-03-1%", "", {5, 6, 7}},
                          Case{"between", SearchRelation::Between, "2024-03-01", "2024-03-31", {1, 2, 5, 6, 7}}})
        QTest::addRow("date %s", c.name) << pctime << date << text << int(c.relation) << QString::fromUtf8(c.value)
                                         << QString::fromUtf8(c.value2) << c.expected;
}

void TstSearchStore::everyRelationOfEveryKind()
{
    QFETCH(QString, expression);
    QFETCH(int, kind);
    QFETCH(int, type);
    QFETCH(int, relation);
    QFETCH(QString, value);
    QFETCH(QString, value2);
    QFETCH(QList<int>, expected);

    // Has to come before the query, as every expression in the data names a column of this view.
    createComputedView(*m_set);
    const SearchCondition c =
        condition(expression, SearchFieldKind(kind), SearchRelation(relation), value, value2, SearchValueType(type));
    QCOMPARE(ids(runListQuery(m_set->connString(),
                              listQuerySql(QStringLiteral("SELECT id FROM q_calc"), c, false, 0, 0, {}))),
             expected);
}

void TstSearchStore::sumViewComparesAsANumber()
{
    // Totals 3, 7 and 12.5: compared as text, SQLite would find none of them above 5.
    m_set->exec(QStringLiteral("CREATE TABLE q_lines (grp TEXT, qty DOUBLE PRECISION)"));
    // Group A sums to 3 with a largest line of 2, B to 7 with 4, and C to 12.5 with 10.
    for (const QVariantList &line : QList<QVariantList>{{QStringLiteral("A"), 1.0},
                                                        {QStringLiteral("A"), 2.0},
                                                        {QStringLiteral("B"), 4.0},
                                                        {QStringLiteral("B"), 3.0},
                                                        {QStringLiteral("C"), 10.0},
                                                        {QStringLiteral("C"), 2.5}})
        m_set->exec(QStringLiteral("INSERT INTO q_lines (grp, qty) VALUES (?, ?)"), line);
    // Three kinds of computed column: a sum, a COALESCE and a CASE. With the lines above "big" is
    // 0 for A and B and 12.5 for C.
    m_set->exec(QStringLiteral("CREATE VIEW q_sums AS SELECT grp, SUM(qty) AS total, COALESCE(MAX(qty), 0) AS top, "
                               "CASE WHEN SUM(qty) > 10 THEN SUM(qty) ELSE 0 END AS big FROM q_lines GROUP BY grp"));

    const QStringList names = {QStringLiteral("q_sums.total"), QStringLiteral("q_sums.top"),
                               QStringLiteral("q_sums.big")};
    const QStringList captions = {QStringLiteral("合计"), QStringLiteral("最大"), QStringLiteral("大额")};
    // One entry for each name, since the types are matched to the fields by index. Without them
    // the three columns would count as text.
    const QList<SearchValueType> types(3, SearchValueType::Number);
    struct Case {
        int field;
        const char *relation;
        const char *value;
        QStringList groups;
    };
    // Field 0 above 5 finds the totals 7 and 12.5, and at most 7 finds 3 and 7. Field 1 from 4 up
    // finds B on the limit itself. Field 2 above 5 finds C alone.
    for (const Case &c :
         {Case{0, ">", "5", {QStringLiteral("B"), QStringLiteral("C")}},
          Case{0, "<=", "7", {QStringLiteral("A"), QStringLiteral("B")}},
          Case{1, ">=", "4", {QStringLiteral("B"), QStringLiteral("C")}}, Case{2, ">", "5", {QStringLiteral("C")}}}) {
        ClauseInput in;
        in.field = c.field;
        // The kind of a field is read from this text, not from its index. None of these captions
        // holds a word for a date or a lookup, so the clause takes its value from the value box.
        in.fieldListText = captions[c.field];
        in.relation = QString::fromLatin1(c.relation);
        in.value = QString::fromLatin1(c.value);
        SearchCondition where;
        // Goes the dialog's way so that the number type from the list is what reaches the clause.
        QCOMPARE(addSearchClause(where, SearchJoin::And, in, names, captions, types), ClauseOutcome::Added);
        QStringList groups;
        for (const QVariantList &row : runListQuery(
                 m_set->connString(), listQuerySql(QStringLiteral("SELECT grp FROM q_sums"), where, false, 0, 0, {})))
            groups << row.value(0).toString();
        groups.sort();
        QCOMPARE(groups, c.groups);
    }
}

// The expected ids belong to the q_codes rows that the test itself inserts: 8 is p03, 9 is 001, 10
// is 1 and 11 is 10, with quantities 3, 0.5, 1 and 10.
void TstSearchStore::dialogValuesFindTheirRows_data()
{
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("relation");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QList<int>>("expected");
    QTest::newRow("p03 finds P03") << 0 << QStringLiteral("=") << QStringLiteral("p03") << QList<int>{8};
    // Besides the letter case this row has a blank behind the value, which must be trimmed before
    // the comparison.
    QTest::newRow("P03 finds p03 stored in lower case")
        << 0 << QStringLiteral("=") << QStringLiteral("P03 ") << QList<int>{8};
    QTest::newRow("not p03") << 0 << QStringLiteral("<>") << QStringLiteral("p03") << QList<int>{9, 10, 11};
    // A code keeps its leading zeros because the field is text: "001" and "1" are two codes, and
    // each finds only its own row.
    QTest::newRow("001 stays 001") << 0 << QStringLiteral("=") << QStringLiteral("001") << QList<int>{9};
    QTest::newRow("1 is not 001") << 0 << QStringLiteral("=") << QStringLiteral("1") << QList<int>{10};
    // Compared as text, "1", "10" and "P03" come after "01", while "001" comes before it. As
    // numbers, 1 would not be greater than 01.
    QTest::newRow("codes order as text") << 0 << QStringLiteral(">") << QStringLiteral("01") << QList<int>{8, 10, 11};
    // The same typed text on the quantity field becomes the number 1 and finds the row with
    // quantity 1.0.
    QTest::newRow("a number field reads 001 as 1")
        << 1 << QStringLiteral("=") << QStringLiteral("001") << QList<int>{10};
    // As text "10" would sort before "9" and nothing would be found above it.
    QTest::newRow("a number field orders as numbers")
        << 1 << QStringLiteral(">") << QStringLiteral("9") << QList<int>{11};
}

void TstSearchStore::dialogValuesFindTheirRows()
{
    QFETCH(int, field);
    QFETCH(QString, relation);
    QFETCH(QString, typed);
    QFETCH(QList<int>, expected);

    m_set->exec(QStringLiteral("CREATE TABLE q_codes (id INTEGER, code TEXT, qty DOUBLE PRECISION)"));
    for (const QVariantList &row : QList<QVariantList>{{8, QStringLiteral("p03"), 3.0},
                                                       {9, QStringLiteral("001"), 0.5},
                                                       {10, QStringLiteral("1"), 1.0},
                                                       {11, QStringLiteral("10"), 10.0}})
        m_set->exec(QStringLiteral("INSERT INTO q_codes (id, code, qty) VALUES (?, ?, ?)"), row);
    const QStringList names = {QStringLiteral("q_codes.code"), QStringLiteral("q_codes.qty")};
    const QStringList captions = {QStringLiteral("合同编码"), QStringLiteral("数量")};
    ClauseInput in;
    in.field = field;
    in.fieldListText = captions[field];
    in.relation = relation;
    in.value = typed;
    SearchCondition where;
    // The types decide how the same input is compared: the first field as text, the second as a
    // number.
    QCOMPARE(
        addSearchClause(where, SearchJoin::And, in, names, captions, {SearchValueType::Text, SearchValueType::Number}),
        ClauseOutcome::Added);
    QCOMPARE(ids(runListQuery(m_set->connString(),
                              listQuerySql(QStringLiteral("SELECT id FROM q_codes"), where, false, 0, 0, {}))),
             expected);
}

// The typed text is plain text here and not a pattern. "50%" is escaped to "50\%" and set between
// two wildcards, so it finds 50% but not 50x. An underscore left as a wildcard would match every
// code.
void TstSearchStore::builtLikeClauseTakesTypedTextLiterally_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QList<int>>("expected");
    QTest::newRow("percent") << QStringLiteral("50%") << QList<int>{3};
    QTest::newRow("underscore") << QStringLiteral("_") << QList<int>{5};
    // The C++ literal stands for k, one backslash and s. The backslash is also the escape
    // character, so it must itself be doubled in the pattern.
    QTest::newRow("backslash") << QStringLiteral("k\\s") << QList<int>{7};
    QTest::newRow("quote, letter case ignored") << QStringLiteral("o'b") << QList<int>{1};
    QTest::newRow("dashes") << QStringLiteral("--") << QList<int>{2};
    // Once trimmed, the remaining "50" is found inside both 50% and 50x.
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
    // No types are passed, and a field past the end of that list counts as text.
    QCOMPARE(addSearchClause(c, SearchJoin::And, in, {QStringLiteral("q_rows.code")}, {QStringLiteral("编码")}),
             ClauseOutcome::Added);
    QCOMPARE(ids(runListQuery(m_set->connString(), listQuerySql(kSelect, c, false, 0, 0, {}))), expected);
}

void TstSearchStore::periodFilterAppliesToTheWholeOrCondition()
{
    // Three clauses joined by OR, each matching one row: 3, 4 and 6. The period filter must apply
    // to all three.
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
    const QString code = QStringLiteral("q_rows.code IS NOT NULL AND upper(CAST(q_rows.code AS TEXT)) = upper(?)");
    // The brackets carry the rule. AND binds before OR, so without them the filter would hold for
    // the last code only and row 3 would come through. The AND inside each clause needs no
    // brackets for the same reason.
    QCOMPARE(sql.text, QStringLiteral("SELECT id FROM q_rows WHERE (") + code + QStringLiteral(" OR ") + code +
                           QStringLiteral(" OR ") + code + QStringLiteral(") AND iyear = ? AND iperiod = ?"));
    // Row 3 is period 2 and row 6 the year before: only the current period's row 4 is listed.
    QCOMPARE(ids(runListQuery(m_set->connString(), sql)), QList<int>{4});
}

// Amounts of 1 and more in period 3 of 2024 are 5, 12.5, 7, 100 and 1, in rows 1, 2, 4, 5 and 7.
// Row 3 has the amount but not the period, and row 6 has neither the amount nor the year.
void TstSearchStore::sortOrderFollowsThePeriodFilter()
{
    const SearchCondition c =
        condition(QStringLiteral("q_rows.amount"), SearchFieldKind::Plain, SearchRelation::GreaterOrEqual,
                  QStringLiteral("1"), {}, SearchValueType::Number);
    const BoundSql sql = listQuerySql(kSelect, c, true, 2024, 3, SearchOrder{QStringLiteral("q_rows.amount"), true});
    QVERIFY(sql.text.endsWith(QStringLiteral("AND iyear = ? AND iperiod = ? ORDER BY q_rows.amount DESC")));
    // Kept in the order read and not sorted by ids(), since the order is what is tested. From 100
    // down to 1 that gives 5, 2, 4, 1, 7.
    QList<int> order;
    for (const QVariantList &r : runListQuery(m_set->connString(), sql))
        order << r.value(0).toInt();
    QCOMPARE(order, (QList<int>{5, 2, 4, 1, 7}));
}

// A condition for all rows has no clauses but still gives the text "0=0", so something stands
// behind WHERE. A condition with nothing in it gives no text at all and counts as empty, and the
// two must stay apart.
void TstSearchStore::allConditionListsEveryRow()
{
    const BoundSql sql = listQuerySql(kSelect, SearchCondition::all(), false, 0, 0, {});
    QCOMPARE(sql.text, QStringLiteral("SELECT id FROM q_rows WHERE (0=0)"));
    QCOMPARE(runListQuery(m_set->connString(), sql).size(), 7);
    QVERIFY(SearchCondition().sql().text.isEmpty());
    QVERIFY(!SearchCondition::all().isEmpty());
}

void TstSearchStore::indexedCodesStillIgnoreCase_data()
{
    QTest::addColumn<QString>("expression");
    QTest::addColumn<QString>("relation");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("found"); // the products of the lines found
    const QString product = QStringLiteral("VW_In_InDetail.prdcode");
    const QString vendor = QStringLiteral("VW_In_InDetail.VencherID");
    // The stored codes differ only in letter case, so both spellings have to be found by either.
    // In the expected lists "AB01" stands before "ab01" because the test sorts with capitals
    // first.
    QTest::newRow("product upper") << product << "="
                                   << "AB01" << QStringList{"AB01", "ab01"};
    QTest::newRow("product lower") << product << "="
                                   << "ab01" << QStringList{"AB01", "ab01"};
    // An index could also serve a prefix search, but "=" has to compare the whole code.
    QTest::newRow("product prefix finds nothing") << product << "="
                                                  << "AB0" << QStringList{};
    QTest::newRow("product not equal") << product << "<>"
                                       << "Ab01" << QStringList{"CD02"};
    // The upper limit is "AB02", which the test sets for every row. Only this row's relation reads
    // it.
    QTest::newRow("product range") << product << "between"
                                   << "ab00" << QStringList{"AB01", "ab01"};
    // Finds both lines of the first receipt and so shows that the condition on the receipt's
    // vendor reaches its lines.
    QTest::newRow("vendor mixed case") << vendor << "="
                                       << "vEn1" << QStringList{"AB01", "CD02"};
}

// The code columns carry indexes on their upper-cased text; conditions through them keep ignoring
// letter case, whichever side it differs on.
void TstSearchStore::indexedCodesStillIgnoreCase()
{
    QFETCH(QString, expression);
    QFETCH(QString, relation);
    QFETCH(QString, typed);
    QFETCH(QStringList, found);
    // Writes one receipt with a line for each product. RETURNING gives back the new key from the
    // insert itself, so the lines can refer to it without a second query.
    const auto receipt = [this](int numid, const QString &vendor, const QStringList &products) {
        const qint64 id = m_set
                              ->scalar(QStringLiteral("INSERT INTO Inv_InFile (iyear, iperiod, numid, VencherID) "
                                                      "VALUES (2024, 3, ?, ?) RETURNING id"),
                                       {numid, vendor})
                              .toLongLong();
        for (const QString &p : products)
            m_set->exec(QStringLiteral("INSERT INTO Inv_InDetail (ID, PrdCode, qty) VALUES (?, ?, 1)"), {id, p});
    };
    receipt(1, QStringLiteral("Ven1"), {QStringLiteral("AB01"), QStringLiteral("CD02")});
    receipt(2, QStringLiteral("VEN2"), {QStringLiteral("ab01")});
    SearchClause clause;
    clause.expression = expression;
    // The optional is read without a check, so a relation in the data must be one of the dialog's
    // eight texts.
    clause.relation = *searchRelationFromText(relation);
    clause.value = typed;
    clause.value2 = QStringLiteral("AB02");
    SearchCondition where;
    where.append(clause);
    // The year and the period are those that receipt() writes. With others the filter would hide
    // every line.
    const BoundSql sql = listQuerySql(QStringLiteral("SELECT prdcode FROM VW_In_InDetail"), where, true, 2024, 3, {},
                                      QStringLiteral("prdcode"));
    QStringList listed;
    for (const QVariantList &row : runListQuery(m_set->connString(), sql))
        listed << row[0].toString();
    listed.sort();
    QCOMPARE(listed, found);
}

void TstSearchStore::nullFieldsComeBackNull()
{
    // Only the id is set, so every other column of row 8 is NULL.
    m_set->exec(QStringLiteral("INSERT INTO q_rows (id) VALUES (8)"));
    // The clause compares the id as text, which works on an integer column because the column side
    // is cast.
    const QList<QVariantList> rows =
        runListQuery(m_set->connString(), listQuerySql(QStringLiteral("SELECT id, code, amount FROM q_rows"),
                                                       condition(QStringLiteral("id"), SearchFieldKind::Plain,
                                                                 SearchRelation::Equal, QStringLiteral("8")),
                                                       false, 0, 0, {}));
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows[0].size(), 3);
    // A missing text and a missing number must both come back as null and not as an empty text or
    // a zero.
    QVERIFY(rows[0][1].isNull());
    QVERIFY(rows[0][2].isNull());
}

// The typed text is looked for in the mnemonic, not in the code or the name. The expected lists
// stand in sorted order, as the test sorts what it gets.
void TstSearchStore::lookupsFindByMnemonic_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("expected");
    const int vendor = int(SearchFieldKind::Vendor);
    QTest::newRow("vendor, lower case") << vendor << QStringLiteral("bj")
                                        << QStringList{QStringLiteral("V001  |  北京供应")};
    // GY occurs at the end of both BJGY and SHGY, so a search that only matched the beginning
    // would find neither.
    QTest::newRow("vendor, middle of the mnemonic")
        << vendor << QStringLiteral("GY")
        << QStringList{QStringLiteral("V001  |  北京供应"), QStringLiteral("V002  |  上海供应")};
    QTest::newRow("vendor, apostrophe finds nothing and fails nothing")
        << vendor << QStringLiteral("'") << QStringList{};
    QTest::newRow("customer") << int(SearchFieldKind::Customer) << QStringLiteral("gd")
                              << QStringList{QStringLiteral("C001  |  广东客户")};
    // Nothing typed puts no limit on the lookup, and the table's one product is listed.
    QTest::newRow("product") << int(SearchFieldKind::Product) << QString()
                             << QStringList{QStringLiteral("P001  |  阿司匹林")};
    // A plain field has no table behind it, so the result is an empty list and not an error.
    QTest::newRow("plain field has no lookup") << int(SearchFieldKind::Plain) << QString() << QStringList{};
}

void TstSearchStore::lookupsFindByMnemonic()
{
    QFETCH(int, kind);
    QFETCH(QString, typed);
    QFETCH(QStringList, expected);
    // The account set may already hold these tables, so they are created only when absent.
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
    // The test states which entries come back and leaves their order open.
    got.sort();
    QCOMPARE(got, expected);
}

// Empty, short and long lists, a mark inside a quoted text beside the bound values.
void TstSearchStore::longListsComeWholeAndInOrder_data()
{
    QTest::addColumn<int>("count");
    // 0 tests the empty list. The others lie on and next to 256 and 1280, five times 256, where a
    // reader that fetches in blocks could lose or repeat a row at the edge.
    for (int count : {0, 1, 255, 256, 257, 1280, 1281, 30000})
        QTest::addRow("%d", count) << count;
}

void TstSearchStore::longListsComeWholeAndInOrder()
{
    QFETCH(int, count);
    // The recursion yields 1 even when the count is 0, and the outer condition removes it again.
    // Only three of the question marks are placeholders: the one in 'a?b' is part of a literal,
    // and the one in "it's ?" is part of a bound value.
    const BoundSql sql{QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                                      "SELECT i, 'a?b', CAST(? AS TEXT) FROM n WHERE i <= ? ORDER BY i DESC"),
                       {count, QStringLiteral("it's ?"), count}};
    ListQueryReader list(m_set->connString(), sql);
    QCOMPARE(list.fieldCount(), 3);
    int expected = count;
    while (list.next()) {
        // The rows come in descending order, so a row that is lost, repeated or out of place
        // breaks the countdown at once.
        QCOMPARE(list.value(0).toInt(), expected--);
        QCOMPARE(list.value(1).toString(), QStringLiteral("a?b"));
        QCOMPARE(list.value(2).toString(), QStringLiteral("it's ?"));
    }
    // Zero means that the countdown ran to its end and the list did not stop early.
    QCOMPARE(expected, 0);
    // Asking again after the end has to give false once more.
    QVERIFY(!list.next());
}

void TstSearchStore::failedListLeavesTheConnectionUsable()
{
    // The first statement names a column that doesn't exist. The second is valid, but its value
    // holds a null character, which must be refused and not silently cut off.
    QVERIFY_THROWS_EXCEPTION(
        DbError, runListQuery(m_set->connString(), {QStringLiteral("SELECT nosuch FROM q_rows WHERE id = ?"), {1}}));
    QVERIFY_THROWS_EXCEPTION(DbError, runListQuery(m_set->connString(), {kSelect + QStringLiteral(" WHERE code = ?"),
                                                                         {QStringLiteral("a") + QChar(0)}}));
    {
        // Left half-read, a long list must not stand in the way of the next one.
        ListQueryReader list(m_set->connString(),
                             {QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE "
                                             "i < ?) SELECT i FROM n ORDER BY i"),
                              {30000}});
        // Stops at 300 of 30000 rows. The block then ends and destroys the reader with most of its
        // list unread.
        for (int i = 0; i < 300; ++i)
            QVERIFY(list.next());
        QCOMPARE(list.value(0).toInt(), 300);
    }
    {
        // A row that fails past the first batches (on PostgreSQL while the next is on its way) fails the
        // list there, after the rows before it.
        const QString failing = m_set->backend() == Backend::PostgreSQL
                                    ? QStringLiteral("1 / (i - ?)")
                                    : QStringLiteral("abs(-9223372036854775807 - (i >= ?))"); // overflows
        // The first bound value, 30000, limits the recursion and the second, 3000, picks the
        // failing row. There PostgreSQL divides by zero, while in SQLite the argument becomes the
        // smallest 64-bit integer, which has no positive counterpart for abs().
        ListQueryReader list(m_set->connString(),
                             {QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE "
                                             "i < ?) SELECT ") +
                                  failing + QStringLiteral(" FROM n"),
                              {30000, 3000}});
        int read = 0;
        // The exception has to come out of next() in the middle of the loop, so the rows before it
        // are counted as they are read.
        QVERIFY_THROWS_EXCEPTION(DbError, {
            while (list.next())
                ++read;
        });
        // At most 2999 rows come before the failing one. Fewer are accepted, because rows fetched
        // along with the failure may be lost with it.
        QVERIFY(read >= 256 && read < 3000);
        // A failed reader reports its end and doesn't raise the error again.
        QVERIFY(!list.next());
    }
    // After two refused statements, a list left half-read and one that failed midway, an ordinary
    // query must still give its full result.
    QCOMPARE(ids(runListQuery(m_set->connString(), {kSelect + QStringLiteral(" WHERE id > ?"), {5}})),
             (QList<int>{6, 7}));
}

void TstSearchStore::listTextsShareTheTextAbove_data()
{
    QTest::addColumn<QString>("above"); // SQL expressions of one column's two rows
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("trim");
    QTest::addColumn<QString>("text"); // the second row's text; null for NULL
    QTest::addColumn<int>("shared");   // the very characters of the row above's text: 1, 0, or -1 for either
    QTest::addColumn<bool>("oneType"); // both rows of one type, as PostgreSQL needs
    // A default-built QString is null, whereas "" is merely empty. The rows below use both to keep
    // NULL apart from an empty text.
    const QString null;
    const auto row = [](const char *name, const char *above, const char *value, bool trim, const QString &text,
                        int shared, bool oneType) {
        QTest::newRow(name) << QString::fromUtf8(above) << QString::fromUtf8(value) << trim << text << shared
                            << oneType;
    };
    row("same text", "'北京'", "'北京'", false, "北京", 1, true);
    row("other text", "'北京'", "'上海'", false, "上海", 0, true);
    row("longer text", "'ab'", "'abc'", false, "abc", 0, true);
    row("spaces kept", "' a '", "' a '", false, " a ", 1, true);
    row("spaces trimmed", "' a '", "' a '", true, "a", 1, true);
    // Both values trim to "a", but the values themselves differ, and sharing goes by the value and
    // not by the trimmed result.
    row("other spaces, one trimmed text", "'a '", "' a'", true, "a", 0, true);
    row("null after text", "'a'", "NULL", false, null, 0, true);
    row("null after null", "NULL", "NULL", false, null, 1, true);
    row("empty after null", "NULL", "''", false, "", 0, true);
    row("same integer", "12", "12", false, "12", 1, true);
    row("other integer", "12", "-13", false, "-13", 0, true);
    // This is 2^53 + 1, which a double can't hold. A reader that went through one would show a
    // last digit of 2.
    row("large integer", "1", "9007199254740993", false, "9007199254740993", 0, true);
    row("same real", "2.5", "2.5", false, "2.5", 1, true);
    row("other real", "2.5", "0.25", false, "0.25", 0, true);
    // The sign of a negative zero must not show, and as the two values are equal the text is
    // shared.
    row("negative zero after zero", "0.0", "-0.0", false, "0", 1, true);
    // Equal values that one backend stores or sends apart: the text is the same either way.
    row("double zeros", "CAST(0 AS DOUBLE PRECISION)", "CAST(-0.0 AS DOUBLE PRECISION)", false, "0", -1, true);
    row("numeric scales", "CAST(2.50 AS NUMERIC)", "CAST(2.5 AS NUMERIC)", false, "2.5", -1, true);
    // In these last three rows the type changes from one row to the next. The shown text may be
    // the same, as with '7' and 7, but a value of another type doesn't reuse the text above.
    row("integer after text", "'7'", "7", false, "7", 0, false);
    row("real after integer", "7", "7.0", false, "7", 0, false);
    row("blob after text", "'ab'", "x'6162'", false, "ab", 0, false);
}

// A list's texts: each value as the list shows it, and the text of the row above where the value is
// the same, so that a long list keeps one text for a document's repeated fields.
void TstSearchStore::listTextsShareTheTextAbove()
{
    QFETCH(QString, above);
    QFETCH(QString, value);
    QFETCH(bool, trim);
    QFETCH(QString, text);
    QFETCH(int, shared);
    QFETCH(bool, oneType);
    if (!oneType && m_set->backend() != Backend::SQLite)
        QSKIP("a column of two types is SQLite's");
    // Both expressions are filled in by one arg() call, which doesn't search the first for further
    // marks. The condition on k keeps both rows and is there so that the query has a bound value.
    const BoundSql sql{QStringLiteral("SELECT v, k FROM (SELECT 1 AS k, %1 AS v UNION ALL SELECT 2, %2) AS t "
                                      "WHERE k > ? ORDER BY k")
                           .arg(above, value),
                       {0}};
    ListQueryReader list(m_set->connString(), sql, trim);
    QVERIFY(list.next());
    // The copy shares the characters and keeps them alive after the reader moves on. An equal
    // address below therefore means real sharing and not memory that was used again.
    const QString first = list.text(0);
    QCOMPARE(list.text(1), QStringLiteral("1"));
    QVERIFY(list.next());
    const QString &second = list.text(0);
    QCOMPARE(second, text);
    // Needed beside the comparison above, since Qt treats a null and an empty QString as equal.
    QCOMPARE(second.isNull(), text.isNull());
    // Null and empty texts have no characters to compare, and -1 marks the rows where sharing
    // depends on the backend.
    if (!text.isEmpty() && shared >= 0)
        QCOMPARE(second.constData() == first.constData(), shared == 1);
    QCOMPARE(list.text(1), QStringLiteral("2"));
    QVERIFY(!list.next());
}

// No widgets are used here, so a core application is enough and the tests need no display.
QTEST_GUILESS_MAIN(TstSearchStore)
#include "tst_search_store.moc"
