/*
 * Checks how search clauses picked in a form turn into two parallel outputs: a readable condition
 * for the screen and SQL text with positional placeholders plus the values bound to them. Each
 * case fills a ClauseInput, passes it to addSearchClause with the shared name, caption and type
 * lists, and then compares the outcome code and the SearchCondition that the call changed. The
 * condition accumulates clauses, so call order decides both the texts and the order of the values.
 * Table-driven cases cover single clauses, refusals and caption words, while the plain test
 * functions cover sequences of clauses and the relation list.
 */
#include <QTest>

#include "client/query/searchbuilder.h"

using namespace query;

namespace {

// Parallel to kCaptions: the same index picks the column here and its caption there, so field 5 is
// VW_In_InDetail.PCTIME and 制单日期. Inserting an entry in one list means inserting it in the other
// and renumbering the field column of the rows below. kTypes stops after index 3, and the rows
// expect later fields without a date or lookup word to be handled as text.
const QStringList kNames = {
    QStringLiteral("VW_In_InDetail.VencherID"), QStringLiteral("VW_In_InDetail.VencherName"),
    QStringLiteral("VW_In_InDetail.prdcode"),   QStringLiteral("VW_In_InDetail.numid"),
    QStringLiteral("VW_In_InDetail.PurCode"),   QStringLiteral("VW_In_InDetail.PCTIME"),
    QStringLiteral("VW_Sale.cstmid"),           QStringLiteral("VW_Sale.cstmname"),
    QStringLiteral("B_PrdFile.ClassName"),      QStringLiteral("VW_Arrive.ArriveDate"),
    QStringLiteral("VW_Issue.IssueTime"),
};
// The words inside a caption matter, not just its position: 日期 or 时间 selects date handling, and
// 供应商, 客户 or 产品 selects a lookup. Index 9 holds both 供应商 and 日期 on purpose, to test which one
// wins.
const QStringList kCaptions = {
    QStringLiteral("供应商编码"),     QStringLiteral("供应商名称"), QStringLiteral("产品编码"),
    QStringLiteral("单据ID"),         QStringLiteral("合同编码"),   QStringLiteral("制单日期"),
    QStringLiteral("客户编码"),       QStringLiteral("客户名称"),   QStringLiteral("产品类别"),
    QStringLiteral("供应商到货日期"), QStringLiteral("领用时间"),
};

// The field "单据ID" holds a number; the others are texts.
const QList<SearchValueType> kTypes = {SearchValueType::Text, SearchValueType::Text, SearchValueType::Text,
                                       SearchValueType::Number};

// The default range runs forward, so a between clause built from it is accepted unless a row
// replaces one of the dates.
const QDate kMar1(2024, 3, 1);
const QDate kMar31(2024, 3, 31);
// The C++ literal '\\' is a single backslash in the SQL. It must be the same character that the
// expected values put before a literal percent sign or underscore.
const QString kLike = QStringLiteral(" LIKE upper(?) ESCAPE '\\'");

// A text column as every relation but the dates compares it: letter case ignored, NULL never matching.
QString textSide(const QString &expr)
{
    // arg() replaces both occurrences of %1, so the column is named twice. The fragment holds
    // nothing but AND, which binds tighter than OR, so it can be joined to other clauses without
    // brackets.
    return QStringLiteral("%1 IS NOT NULL AND upper(CAST(%1 AS TEXT))").arg(expr);
}
// Used for the comparison relations on a number field. With like, a number column goes through
// textSide instead.
const QString kNumberValue = QStringLiteral(" CAST(? AS DOUBLE PRECISION)");

// Cuts a timestamp's text down to its day, so 2024-03-31 17:45:00 becomes 2024-03-31 and still
// passes <= '2024-03-31'. Comparing the whole text would lose everything after the start of the
// last day. Year-month-day texts sort in calendar order, which makes a text comparison enough.
QString dateSide(const QString &expr)
{
    return QStringLiteral("substr(CAST(%1 AS TEXT), 1, 10)").arg(expr);
}

// Builds the common part of a clause request. The three lookup texts stay unset, so a test on a
// vendor, customer or product field has to fill them in itself.
ClauseInput input(int field, const QString &relation, const QString &value = {})
{
    ClauseInput in;
    in.field = field;
    // A negative index stands for no selection and gets an empty caption. An index past the end
    // also gets one, because value() returns a default instead of asserting as at() would; the
    // refusal row with field 40 depends on this.
    in.fieldListText = field < 0 ? QString() : kCaptions.value(field);
    in.relation = relation;
    in.date1 = kMar1;
    in.date2 = kMar31;
    in.value = value;
    return in;
}

} // namespace

// Qt Test runs the private slots in declaration order. A slot ending in _data is not a test
// itself: it fills the table for the slot of the same name, which then runs once per row.
class TstSearchBuilder : public QObject {
    Q_OBJECT
private slots:
    void clauseTexts_data();
    void clauseTexts();
    void refusalsLeaveTheConditionAlone_data();
    void refusalsLeaveTheConditionAlone();
    void workedExampleOfThreeClicks();
    void mixedClausesKeepTheirOrderWithoutBrackets();
    void relationTextsInListOrder();
    void fieldKindByCaptionWords_data();
    void fieldKindByCaptionWords();
};

// Every row must stream its cells in the order and with the exact types of the columns declared
// here, and clauseTexts fetches them by the same names. A new column therefore means touching each
// row and the matching QFETCH.
void TstSearchBuilder::clauseTexts_data()
{
    QTest::addColumn<bool>("afterFirst"); // a clause "合同编码= 'P01'" stands before this one
    // The join travels as an int and is cast back to SearchJoin in clauseTexts, so the enum needs
    // no meta-type registration.
    QTest::addColumn<int>("join");
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("relation");
    QTest::addColumn<QDate>("date1");
    QTest::addColumn<QDate>("date2");
    QTest::addColumn<QString>("lookup"); // the vendor combo; the others hold their own marker texts
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("display");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QVariantList>("values");

    const int AND = int(SearchJoin::And);
    const int OR = int(SearchJoin::Or);
    const QString purCode = QStringLiteral("VW_In_InDetail.PurCode");
    const QString numid = QStringLiteral("VW_In_InDetail.numid");

    struct Rel {
        const char *text;
        const char *sql;
    };
    // Runs the six comparison signs against the number field. For >= the screen shows 单据ID>= '5',
    // with the blank after the sign, while the SQL is VW_In_InDetail.numid >= CAST(? AS DOUBLE
    // PRECISION), with a blank on both sides and 5.0 bound as a double.
    for (const Rel &r :
         {Rel{"=", "="}, Rel{">", ">"}, Rel{"<", "<"}, Rel{"<>", "<>"}, Rel{">=", ">="}, Rel{"<=", "<="}}) {
        const QString rel = QString::fromLatin1(r.text);
        QTest::addRow("plain %s", r.text)
            << false << AND << 3 << rel << kMar1 << kMar31 << QString() << QStringLiteral("5")
            << QStringLiteral("单据ID") + rel + QStringLiteral(" '5'") << numid + QLatin1Char(' ') + rel + kNumberValue
            << QVariantList{5.0};
    }
    // The screen keeps the blanks inside the quotes; the bound value is the double -12.5.
    QTest::newRow("number trimmed and read as a number")
        << false << AND << 3 << QStringLiteral("<=") << kMar1 << kMar31 << QString() << QStringLiteral(" -12.5 ")
        << QStringLiteral("单据ID<= ' -12.5 '") << numid + QStringLiteral(" <=") + kNumberValue << QVariantList{-12.5};
    // Pattern matching needs text, so the number column is cast and the value stays a string: 12
    // finds 12, 112 and 120.
    QTest::newRow("number like matches the number's text")
        << false << AND << 3 << QStringLiteral("like") << kMar1 << kMar31 << QString() << QStringLiteral("12")
        << QStringLiteral("单据ID like '%12%'") << textSide(numid) + kLike << QVariantList{QStringLiteral("%12%")};
    // Read as a number, 001 and 1 would be the same code, so the bound value must remain the
    // string with its leading zeros.
    QTest::newRow("a code of digits stays text")
        << false << AND << 4 << QStringLiteral("=") << kMar1 << kMar31 << QString() << QStringLiteral("001")
        << QStringLiteral("合同编码= '001'") << textSide(purCode) + QStringLiteral(" = upper(?)")
        << QVariantList{QStringLiteral("001")};
    QTest::newRow("plain value trimmed for the database, as typed on screen")
        << false << AND << 4 << QStringLiteral("=") << kMar1 << kMar31 << QString() << QStringLiteral("  P03 ")
        << QStringLiteral("合同编码= '  P03 '") << textSide(purCode) + QStringLiteral(" = upper(?)")
        << QVariantList{QStringLiteral("P03")};
    // Unlike the = row above, the blanks disappear from the screen text too, because the percent
    // signs are set directly around the trimmed value.
    QTest::newRow("plain like, trimmed on both sides")
        << false << AND << 4 << QStringLiteral("like") << kMar1 << kMar31 << QString() << QStringLiteral(" P03 ")
        << QStringLiteral("合同编码 like '%P03%'") << textSide(purCode) + kLike
        << QVariantList{QStringLiteral("%P03%")};
    // The typed 5%_a is bound as %5\%\_a%: the outer percent signs remain wildcards, the inner two
    // characters are escaped. The screen shows the text without escapes.
    QTest::newRow("plain like takes percent and underscore literally")
        << false << AND << 4 << QStringLiteral("like") << kMar1 << kMar31 << QString() << QStringLiteral("5%_a")
        << QStringLiteral("合同编码 like '%5%_a%'") << textSide(purCode) + kLike
        << QVariantList{QStringLiteral("%5\\%\\_a%")};
    // The clause is still added and finds rows holding an empty text, while NULL rows stay out
    // through the IS NOT NULL part. The same input joined with OR is refused as MissingValue.
    QTest::newRow("AND with an empty value compares with the empty text")
        << false << AND << 4 << QStringLiteral("=") << kMar1 << kMar31 << QString() << QString()
        << QStringLiteral("合同编码= ''") << textSide(purCode) + QStringLiteral(" = upper(?)")
        << QVariantList{QString()};
    // Field -1 comes with an empty caption. The clause takes the column and caption of index 0,
    // yet uses the typed x1 and ignores the vendor text, although that caption names a vendor.
    QTest::newRow("no field chosen: the first field by the plain rule")
        << false << AND << -1 << QStringLiteral("=") << kMar1 << kMar31 << QStringLiteral("V001  |  Acme")
        << QStringLiteral("x1") << QStringLiteral("供应商编码= 'x1'")
        << textSide(QStringLiteral("VW_In_InDetail.VencherID")) + QStringLiteral(" = upper(?)")
        << QVariantList{QStringLiteral("x1")};

    // A between clause is two comparisons with a placeholder each, so it binds two values, the
    // earlier date first. The screen text is matched exactly as well, including the blank after
    // the first date and the =< sign, which differ from the SQL.
    const QString pctime = dateSide(QStringLiteral("VW_In_InDetail.PCTIME"));
    const QString between = pctime + QStringLiteral(" >= ? AND ") + pctime + QStringLiteral(" <= ?");
    QTest::newRow("date between, AND") << false << AND << 5 << QStringLiteral("between") << kMar1 << kMar31 << QString()
                                       << QString()
                                       << QStringLiteral("制单日期>= '2024-03-01 ' and 制单日期=<'2024-03-31'")
                                       << between
                                       << QVariantList{QStringLiteral("2024-03-01"), QStringLiteral("2024-03-31")};
    // The two leading blanks belong to the screen text of a date clause that opens the condition
    // with OR. The SQL is the same as for AND, since a first clause has nothing to be joined to.
    QTest::newRow("date between, OR first clause starts with two blanks")
        << false << OR << 5 << QStringLiteral("between") << kMar1 << kMar31 << QString() << QString()
        << QStringLiteral("  制单日期>= '2024-03-01 ' and 制单日期=<'2024-03-31'") << between
        << QVariantList{QStringLiteral("2024-03-01"), QStringLiteral("2024-03-31")};
    // Both ends are inclusive, so equal dates form a valid range of one day.
    QTest::newRow("date between on one day")
        << false << AND << 5 << QStringLiteral("between") << kMar1 << kMar1 << QString() << QString()
        << QStringLiteral("制单日期>= '2024-03-01 ' and 制单日期=<'2024-03-01'") << between
        << QVariantList{QStringLiteral("2024-03-01"), QStringLiteral("2024-03-01")};
    // Every relation except between reads date1 alone; the second date is filled in but must not
    // show up in the result.
    QTest::newRow("single date, AND") << false << AND << 5 << QStringLiteral(">=") << kMar1 << kMar31 << QString()
                                      << QString() << QStringLiteral("制单日期>= '2024-03-01'")
                                      << pctime + QStringLiteral(" >= ?") << QVariantList{QStringLiteral("2024-03-01")};
    QTest::newRow("single date, OR first clause")
        << false << OR << 5 << QStringLiteral("=") << kMar1 << kMar31 << QString() << QString()
        << QStringLiteral("  制单日期= '2024-03-01'") << pctime + QStringLiteral(" = ?")
        << QVariantList{QStringLiteral("2024-03-01")};
    // The earlier clause's P01 comes first in the values. They are bound by position, so their
    // order has to follow the question marks from left to right.
    QTest::newRow("single date, OR appended has no blanks")
        << true << OR << 5 << QStringLiteral("<") << kMar1 << kMar31 << QString() << QString()
        << QStringLiteral("合同编码= 'P01' or 制单日期< '2024-03-01'")
        << textSide(purCode) + QStringLiteral(" = upper(?) OR ") + pctime + QStringLiteral(" < ?")
        << QVariantList{QStringLiteral("P01"), QStringLiteral("2024-03-01")};
    // The vendor text is filled in deliberately: if the vendor rule won, V001 would appear in
    // place of the date.
    QTest::newRow("date wins over vendor in a caption")
        << false << AND << 9 << QStringLiteral("=") << kMar1 << kMar31 << QStringLiteral("V001  |  Acme") << QString()
        << QStringLiteral("供应商到货日期= '2024-03-01'")
        << dateSide(QStringLiteral("VW_Arrive.ArriveDate")) + QStringLiteral(" = ?")
        << QVariantList{QStringLiteral("2024-03-01")};
    QTest::newRow("time caption is a date") << false << AND << 10 << QStringLiteral("<=") << kMar1 << kMar31
                                            << QString() << QString() << QStringLiteral("领用时间<= '2024-03-01'")
                                            << dateSide(QStringLiteral("VW_Issue.IssueTime")) + QStringLiteral(" <= ?")
                                            << QVariantList{QStringLiteral("2024-03-01")};

    // A lookup text has the form code, bar, name. A code caption takes the part left of the bar, a
    // name caption the part right of it, each without the surrounding blanks: here V001, in the
    // next row Acme.
    QTest::newRow("vendor code picked") << false << AND << 0 << QStringLiteral("=") << kMar1 << kMar31
                                        << QStringLiteral("V001  |  Acme") << QString()
                                        << QStringLiteral("供应商编码= 'V001'")
                                        << textSide(QStringLiteral("VW_In_InDetail.VencherID")) +
                                               QStringLiteral(" = upper(?)")
                                        << QVariantList{QStringLiteral("V001")};
    QTest::newRow("vendor name picked") << false << AND << 1 << QStringLiteral("<>") << kMar1 << kMar31
                                        << QStringLiteral("V001  |  Acme") << QString()
                                        << QStringLiteral("供应商名称<> 'Acme'")
                                        << textSide(QStringLiteral("VW_In_InDetail.VencherName")) +
                                               QStringLiteral(" <> upper(?)")
                                        << QVariantList{QStringLiteral("Acme")};
    // Without a bar the whole trimmed text counts as the code. Its letter case is kept in the
    // value, and upper() on both sides still lets v001 match V001.
    QTest::newRow("vendor code typed without a bar")
        << false << AND << 0 << QStringLiteral("=") << kMar1 << kMar31 << QStringLiteral(" v001 ") << QString()
        << QStringLiteral("供应商编码= 'v001'")
        << textSide(QStringLiteral("VW_In_InDetail.VencherID")) + QStringLiteral(" = upper(?)")
        << QVariantList{QStringLiteral("v001")};
    // Without a bar there is no right-hand part, so the name is empty and Acme is not used. The
    // clause is nevertheless added.
    QTest::newRow("vendor name typed without a bar is empty")
        << false << AND << 1 << QStringLiteral("=") << kMar1 << kMar31 << QStringLiteral("Acme") << QString()
        << QStringLiteral("供应商名称= ''")
        << textSide(QStringLiteral("VW_In_InDetail.VencherName")) + QStringLiteral(" = upper(?)")
        << QVariantList{QString()};
    QTest::newRow("empty lookup compares with the empty text")
        << false << AND << 0 << QStringLiteral("=") << kMar1 << kMar31 << QString() << QString()
        << QStringLiteral("供应商编码= ''")
        << textSide(QStringLiteral("VW_In_InDetail.VencherID")) + QStringLiteral(" = upper(?)")
        << QVariantList{QString()};
    // No percent signs are added for a lookup, so like finds just the picked code, and the escaped
    // underscore keeps V_01 from matching VX01. The screen text has no blank before like, in
    // contrast to a plain field.
    QTest::newRow("lookup like matches the picked code")
        << false << AND << 0 << QStringLiteral("like") << kMar1 << kMar31 << QStringLiteral("V_01  |  Acme")
        << QString() << QStringLiteral("供应商编码like 'V_01'")
        << textSide(QStringLiteral("VW_In_InDetail.VencherID")) + kLike << QVariantList{QStringLiteral("V\\_01")};
    // Vendor and customer texts are both filled in. C001 in the result proves that the caption
    // chose the right one.
    QTest::newRow("customer field reads the customer combo")
        << false << AND << 6 << QStringLiteral("=") << kMar1 << kMar31 << QStringLiteral("V001  |  Acme") << QString()
        << QStringLiteral("客户编码= 'C001'")
        << textSide(QStringLiteral("VW_Sale.cstmid")) + QStringLiteral(" = upper(?)")
        << QVariantList{QStringLiteral("C001")};
    // Opens the condition with OR but gets no leading blanks, unlike a date clause in the same
    // position.
    QTest::newRow("customer name") << false << OR << 7 << QStringLiteral("=") << kMar1 << kMar31 << QString()
                                   << QString() << QStringLiteral("客户名称= '北京分公司'")
                                   << textSide(QStringLiteral("VW_Sale.cstmname")) + QStringLiteral(" = upper(?)")
                                   << QVariantList{QStringLiteral("北京分公司")};
    QTest::newRow("product class caption takes the product lookup's name")
        << false << AND << 8 << QStringLiteral("=") << kMar1 << kMar31 << QString() << QString()
        << QStringLiteral("产品类别= '阿司匹林'")
        << textSide(QStringLiteral("B_PrdFile.ClassName")) + QStringLiteral(" = upper(?)")
        << QVariantList{QStringLiteral("阿司匹林")};
    // The joining word is lower case on the screen and upper case in the SQL.
    QTest::newRow("like appended after another clause")
        << true << AND << 4 << QStringLiteral("like") << kMar1 << kMar31 << QString() << QStringLiteral("P03")
        << QStringLiteral("合同编码= 'P01' and 合同编码 like '%P03%'")
        << textSide(purCode) + QStringLiteral(" = upper(?) AND ") + textSide(purCode) + kLike
        << QVariantList{QStringLiteral("P01"), QStringLiteral("%P03%")};
    // Values of different types share one list: the text P01 for the first clause, the double 7.0
    // for the second.
    QTest::newRow("OR appended") << true << OR << 3 << QStringLiteral(">") << kMar1 << kMar31 << QString()
                                 << QStringLiteral("7") << QStringLiteral("合同编码= 'P01' or 单据ID> '7'")
                                 << textSide(purCode) + QStringLiteral(" = upper(?) OR ") + numid +
                                        QStringLiteral(" >") + kNumberValue
                                 << QVariantList{QStringLiteral("P01"), 7.0};
}

// Runs one row on a fresh condition, so no clause carries over from the row before. QCOMPARE
// leaves the function on a mismatch, which means the texts are examined only if the clause was
// accepted.
void TstSearchBuilder::clauseTexts()
{
    QFETCH(bool, afterFirst);
    QFETCH(int, join);
    QFETCH(int, field);
    QFETCH(QString, relation);
    QFETCH(QDate, date1);
    QFETCH(QDate, date2);
    QFETCH(QString, lookup);
    QFETCH(QString, value);
    QFETCH(QString, display);
    QFETCH(QString, sql);
    QFETCH(QVariantList, values);

    SearchCondition c;
    if (afterFirst)
        QCOMPARE(addSearchClause(c, SearchJoin::And, input(4, QStringLiteral("="), QStringLiteral("P01")), kNames,
                                 kCaptions, kTypes),
                 ClauseOutcome::Added);
    ClauseInput in = input(field, relation, value);
    in.date1 = date1;
    in.date2 = date2;
    in.vendorText = lookup;
    // The customer and product texts are the same in every row and differ from the vendor texts,
    // so reading the wrong combo changes the expected value.
    in.customerText = QStringLiteral("C001  |  北京分公司");
    in.productText = QStringLiteral("P001  |  阿司匹林");
    QCOMPARE(addSearchClause(c, SearchJoin(join), in, kNames, kCaptions, kTypes), ClauseOutcome::Added);
    QCOMPARE(c.displayText(), display);
    QCOMPARE(c.sql().text, sql);
    QCOMPARE(c.sql().values, values);
}

// Each row names the one outcome expected for an input that must not be added. Several break two
// rules at once and so fix which check reports first.
void TstSearchBuilder::refusalsLeaveTheConditionAlone_data()
{
    QTest::addColumn<int>("join");
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("relation");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QDate>("date1");
    QTest::addColumn<int>("outcome");

    const int AND = int(SearchJoin::And);
    const int OR = int(SearchJoin::Or);
    QTest::newRow("between on a plain field") << AND << 4 << QStringLiteral("between") << QStringLiteral("x") << kMar1
                                              << int(ClauseOutcome::UnsuitableRelation);
    // An empty value is refused for OR but accepted for AND on a text field.
    QTest::newRow("OR with an empty value")
        << OR << 4 << QStringLiteral("=") << QString() << kMar1 << int(ClauseOutcome::MissingValue);
    QTest::newRow("OR, empty value and between: the value is missing first")
        << OR << 4 << QStringLiteral("between") << QString() << kMar1 << int(ClauseOutcome::MissingValue);
    // A lookup field does not use the typed value, so its emptiness is not reported. The product
    // row below shows this for OR as well: it expects RelationError, not MissingValue.
    QTest::newRow("between on a vendor field")
        << AND << 0 << QStringLiteral("between") << QString() << kMar1 << int(ClauseOutcome::RelationError);
    QTest::newRow("between on a product field")
        << OR << 2 << QStringLiteral("between") << QString() << kMar1 << int(ClauseOutcome::RelationError);
    QTest::newRow("like on a date field")
        << AND << 5 << QStringLiteral("like") << QString() << kMar1 << int(ClauseOutcome::RelationError);
    // The second date stays at 31 March from input(), so 1 April as the first date makes the range
    // run backwards.
    QTest::newRow("between with the first date later")
        << AND << 5 << QStringLiteral("between") << QString() << QDate(2024, 4, 1) << int(ClauseOutcome::Dropped);
    // The whole text has to parse as a number; a leading 5 is not enough.
    QTest::newRow("letters for a number field")
        << AND << 3 << QStringLiteral(">") << QStringLiteral("5a") << kMar1 << int(ClauseOutcome::NotANumber);
    // There is no empty number to compare with, so AND does not accept an empty value here as it
    // does for a text field.
    QTest::newRow("AND with an empty value for a number field")
        << AND << 3 << QStringLiteral("=") << QString() << kMar1 << int(ClauseOutcome::NotANumber);
    QTest::newRow("OR with an empty value for a number field: the value is missing first")
        << OR << 3 << QStringLiteral("=") << QString() << kMar1 << int(ClauseOutcome::MissingValue);
    QTest::newRow("no relation chosen") << AND << 4 << QString() << QStringLiteral("x") << kMar1
                                        << int(ClauseOutcome::Failed);
    // An index past the end fails, whereas -1 falls back to the first field.
    QTest::newRow("field beyond the list")
        << OR << 40 << QStringLiteral("=") << QStringLiteral("x") << kMar1 << int(ClauseOutcome::Failed);
}

// Starts from a condition that already holds one clause. That way a refusal that cleared it,
// replaced it or left a dangling joining word would show up in the text.
void TstSearchBuilder::refusalsLeaveTheConditionAlone()
{
    QFETCH(int, join);
    QFETCH(int, field);
    QFETCH(QString, relation);
    QFETCH(QString, value);
    QFETCH(QDate, date1);
    QFETCH(int, outcome);

    SearchCondition c;
    QCOMPARE(addSearchClause(c, SearchJoin::And, input(4, QStringLiteral("="), QStringLiteral("P01")), kNames,
                             kCaptions, kTypes),
             ClauseOutcome::Added);
    ClauseInput in = input(field, relation, value);
    in.date1 = date1;
    QCOMPARE(int(addSearchClause(c, SearchJoin(join), in, kNames, kCaptions, kTypes)), outcome);
    QCOMPARE(c.displayText(), QStringLiteral("合同编码= 'P01'"));
    // Catches a clause that was stored but adds nothing to the screen text.
    QCOMPARE(c.clauses().size(), 1);
}

// Adds a date range, a vendor by OR and a contract code by AND to one condition, checking the
// screen text after each step to show that earlier clauses stay unchanged.
void TstSearchBuilder::workedExampleOfThreeClicks()
{
    SearchCondition c;
    QCOMPARE(addSearchClause(c, SearchJoin::And, input(5, QStringLiteral("between")), kNames, kCaptions, kTypes),
             ClauseOutcome::Added);
    QCOMPARE(c.displayText(), QStringLiteral("制单日期>= '2024-03-01 ' and 制单日期=<'2024-03-31'"));

    // The typed value is empty and the join is OR, which a plain field would refuse. It is
    // accepted here because the vendor clause takes its value from the combo text.
    ClauseInput vendor = input(0, QStringLiteral("="));
    vendor.vendorText = QStringLiteral("V0312  |  华北供应");
    QCOMPARE(addSearchClause(c, SearchJoin::Or, vendor, kNames, kCaptions, kTypes), ClauseOutcome::Added);
    QCOMPARE(c.displayText(),
             QStringLiteral("制单日期>= '2024-03-01 ' and 制单日期=<'2024-03-31' or 供应商编码= 'V0312'"));

    QCOMPARE(addSearchClause(c, SearchJoin::And, input(4, QStringLiteral("like"), QStringLiteral("P03")), kNames,
                             kCaptions, kTypes),
             ClauseOutcome::Added);
    QCOMPARE(c.displayText(), QStringLiteral("制单日期>= '2024-03-01 ' and 制单日期=<'2024-03-31' or 供应商编码= "
                                             "'V0312' and 合同编码 like '%P03%'"));
    // Three clauses give four placeholders, as the range needs two. AND binds tighter than OR, so
    // the SQL selects rows within the range, or rows with vendor V0312 whose contract code
    // contains P03.
    const QString pctime = dateSide(QStringLiteral("VW_In_InDetail.PCTIME"));
    QCOMPARE(c.sql().text, pctime + QStringLiteral(" >= ? AND ") + pctime + QStringLiteral(" <= ? OR ") +
                               textSide(QStringLiteral("VW_In_InDetail.VencherID")) +
                               QStringLiteral(" = upper(?) AND ") + textSide(QStringLiteral("VW_In_InDetail.PurCode")) +
                               kLike);
    QCOMPARE(c.sql().values, (QVariantList{QStringLiteral("2024-03-01"), QStringLiteral("2024-03-31"),
                                           QStringLiteral("V0312"), QStringLiteral("%P03%")}));
}

// No brackets are added, so the SQL reads as (numid = 1 AND code = B) OR code = C. A row with
// numid 2 and code C matches; grouping strictly by click order from the right would exclude it.
void TstSearchBuilder::mixedClausesKeepTheirOrderWithoutBrackets()
{
    SearchCondition c;
    addSearchClause(c, SearchJoin::And, input(3, QStringLiteral("="), QStringLiteral("1")), kNames, kCaptions, kTypes);
    addSearchClause(c, SearchJoin::And, input(4, QStringLiteral("="), QStringLiteral("B")), kNames, kCaptions, kTypes);
    addSearchClause(c, SearchJoin::Or, input(4, QStringLiteral("="), QStringLiteral("C")), kNames, kCaptions, kTypes);
    QCOMPARE(c.displayText(), QStringLiteral("单据ID= '1' and 合同编码= 'B' or 合同编码= 'C'"));
    const QString purCode = textSide(QStringLiteral("VW_In_InDetail.PurCode")) + QStringLiteral(" = upper(?)");
    QCOMPARE(c.sql().text, QStringLiteral("VW_In_InDetail.numid = CAST(? AS DOUBLE PRECISION) AND ") + purCode +
                               QStringLiteral(" OR ") + purCode);
}

// Compares the order as well as the wording. These are the same strings that the other tests pass
// as the relation of a clause.
void TstSearchBuilder::relationTextsInListOrder()
{
    QCOMPARE(searchRelationTexts(), (QStringList{QStringLiteral("="), QStringLiteral(">"), QStringLiteral("<"),
                                                 QStringLiteral("<>"), QStringLiteral(">="), QStringLiteral("<="),
                                                 QStringLiteral("like"), QStringLiteral("between")}));
}

// The rows with two words settle the priority: date before vendor, vendor before customer.
void TstSearchBuilder::fieldKindByCaptionWords_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("kind");
    QTest::newRow("日期") << QStringLiteral("单据日期") << int(SearchFieldKind::Date);
    QTest::newRow("时间") << QStringLiteral("领用时间") << int(SearchFieldKind::Date);
    QTest::newRow("日期 before 供应商") << QStringLiteral("供应商日期") << int(SearchFieldKind::Date);
    QTest::newRow("供应商") << QStringLiteral("供应商名称") << int(SearchFieldKind::Vendor);
    // 客户 stands first in this caption and still loses, so the order of the checks decides, not the
    // position of the words.
    QTest::newRow("供应商 before 客户") << QStringLiteral("客户供应商") << int(SearchFieldKind::Vendor);
    QTest::newRow("客户") << QStringLiteral("客户编码") << int(SearchFieldKind::Customer);
    QTest::newRow("产品") << QStringLiteral("产品类别") << int(SearchFieldKind::Product);
    QTest::newRow("plain") << QStringLiteral("合同编码") << int(SearchFieldKind::Plain);
    // An empty caption counts as plain, which agrees with the row for no chosen field, where the
    // typed value is used.
    QTest::newRow("empty") << QString() << int(SearchFieldKind::Plain);
}

void TstSearchBuilder::fieldKindByCaptionWords()
{
    QFETCH(QString, caption);
    QFETCH(int, kind);
    QCOMPARE(int(searchFieldKind(caption)), kind);
}

// Creates a main() without an application object, which is enough because these tests need no
// event loop or widgets. The moc include after it is required since a Q_OBJECT class is defined in
// this source file.
QTEST_APPLESS_MAIN(TstSearchBuilder)
#include "tst_searchbuilder.moc"
