#include "client/query/searchcondition.h"

#include <QLocale>
#include <QStringList>
#include <QVariant>

#include <cmath>

namespace query {

namespace {

const QList<QPair<SearchRelation, QString>> &relationTable()
{
    static const QList<QPair<SearchRelation, QString>> table = {
        {SearchRelation::Equal, QStringLiteral("=")},
        {SearchRelation::Greater, QStringLiteral(">")},
        {SearchRelation::Less, QStringLiteral("<")},
        {SearchRelation::NotEqual, QStringLiteral("<>")},
        {SearchRelation::GreaterOrEqual, QStringLiteral(">=")},
        {SearchRelation::LessOrEqual, QStringLiteral("<=")},
        {SearchRelation::Like, QStringLiteral("like")},
        {SearchRelation::Between, QStringLiteral("between")},
    };
    return table;
}

// How one side of a comparison reads. Dates are stored as "yyyy-MM-dd" or "yyyy-MM-dd HH:mm:ss" text:
// comparing the first ten characters lets a date-time match its day. Numbers are cast on the value's
// side, so a computed view column (SUM, COALESCE, CASE), which has no declared type in SQLite, still
// compares as a number. Texts compare upper-cased on both sides, so every relation ignores letter
// case as the server did; the cast lets a number column be matched by its text too.
struct ComparisonSides {
    QString column;
    QString value;
};

ComparisonSides comparisonSides(const SearchClause &clause)
{
    const ComparisonSides text = {QStringLiteral("upper(CAST(%1 AS TEXT))").arg(clause.expression),
                                  QStringLiteral("upper(?)")};
    if (clause.relation == SearchRelation::Like)
        return text;
    if (clause.kind == SearchFieldKind::Date)
        return {QStringLiteral("substr(CAST(%1 AS TEXT), 1, 10)").arg(clause.expression), QStringLiteral("?")};
    if (clause.valueType == SearchValueType::Number)
        return {clause.expression, QStringLiteral("CAST(? AS DOUBLE PRECISION)")};
    return text;
}

QVariant boundValue(const SearchClause &clause, const QString &value)
{
    if (clause.relation == SearchRelation::Like || clause.kind == SearchFieldKind::Date ||
        clause.valueType != SearchValueType::Number)
        return value;
    const std::optional<double> number = searchNumber(value);
    return number ? QVariant(*number) : QVariant(QMetaType::fromType<double>());
}

// A case-blind text comparison is never true for NULL, so saying so first changes no row. It lets SQLite
// read an outer-joined column's table first, by its case-blind index, instead of scanning the rows it
// is joined to.
bool comparesAsText(const SearchClause &clause)
{
    return clause.relation == SearchRelation::Like ||
           (clause.kind != SearchFieldKind::Date && clause.valueType != SearchValueType::Number);
}

void appendClauseSql(const SearchClause &clause, BoundSql &out)
{
    const ComparisonSides sides = comparisonSides(clause);
    if (comparesAsText(clause))
        out.text += clause.expression + QStringLiteral(" IS NOT NULL AND ");
    switch (clause.relation) {
    case SearchRelation::Between:
        out.text += sides.column + QStringLiteral(" >= ") + sides.value + QStringLiteral(" AND ") + sides.column +
                    QStringLiteral(" <= ") + sides.value;
        out.values << boundValue(clause, clause.value) << boundValue(clause, clause.value2);
        return;
    case SearchRelation::Like:
        out.text += sides.column + QStringLiteral(" LIKE ") + sides.value + QStringLiteral(" ESCAPE '\\'");
        out.values << clause.value;
        return;
    default:
        out.text +=
            sides.column + QLatin1Char(' ') + searchRelationText(clause.relation) + QLatin1Char(' ') + sides.value;
        out.values << boundValue(clause, clause.value);
        return;
    }
}

} // namespace

QString searchRelationText(SearchRelation relation)
{
    for (const auto &entry : relationTable())
        if (entry.first == relation)
            return entry.second;
    return {};
}

QStringList searchRelationTexts()
{
    QStringList texts;
    for (const auto &entry : relationTable())
        texts << entry.second;
    return texts;
}

std::optional<SearchRelation> searchRelationFromText(const QString &text)
{
    for (const auto &entry : relationTable())
        if (entry.second == text)
            return entry.first;
    return std::nullopt;
}

std::optional<double> searchNumber(const QString &text)
{
    bool ok = false;
    const double number = QLocale::c().toDouble(text.trimmed(), &ok);
    if (!ok || !std::isfinite(number))
        return std::nullopt;
    return number;
}

SearchFieldKind searchFieldKind(const QString &caption)
{
    if (caption.contains(QStringLiteral("日期")) || caption.contains(QStringLiteral("时间")))
        return SearchFieldKind::Date;
    if (caption.contains(QStringLiteral("供应商")))
        return SearchFieldKind::Vendor;
    if (caption.contains(QStringLiteral("客户")))
        return SearchFieldKind::Customer;
    if (caption.contains(QStringLiteral("产品")))
        return SearchFieldKind::Product;
    return SearchFieldKind::Plain;
}

SearchCondition SearchCondition::all()
{
    SearchCondition c;
    c.m_all = true;
    return c;
}

void SearchCondition::clear()
{
    m_clauses.clear();
    m_displayText.clear();
    m_all = false;
}

void SearchCondition::append(const SearchClause &clause)
{
    m_clauses.append(clause);
}

BoundSql SearchCondition::sql() const
{
    BoundSql out;
    if (m_clauses.isEmpty()) {
        if (m_all)
            out.text = QStringLiteral("0=0");
        return out;
    }
    for (int i = 0; i < m_clauses.size(); ++i) {
        if (i > 0)
            out.text += m_clauses[i].join == SearchJoin::Or ? QStringLiteral(" OR ") : QStringLiteral(" AND ");
        appendClauseSql(m_clauses[i], out);
    }
    return out;
}

QString SearchOrder::sql() const
{
    if (expression.isEmpty())
        return {};
    return QStringLiteral(" ORDER BY ") + expression + (descending ? QStringLiteral(" DESC") : QStringLiteral(" ASC"));
}

QString likeEscaped(const QString &text)
{
    QString escaped;
    for (const QChar c : text) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_'))
            escaped += QLatin1Char('\\');
        escaped += c;
    }
    return escaped;
}

QString likeContainsPattern(const QString &text)
{
    return QLatin1Char('%') + likeEscaped(text) + QLatin1Char('%');
}

} // namespace query
