#include "client/query/searchcondition.h"

#include <QStringList>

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

// The side of a comparison that holds the column. Dates are stored as "yyyy-MM-dd" or
// "yyyy-MM-dd HH:mm:ss" text: comparing the first ten characters lets a date-time match its day.
QString columnSide(const SearchClause &clause)
{
    if (clause.kind == SearchFieldKind::Date)
        return QStringLiteral("substr(CAST(%1 AS TEXT), 1, 10)").arg(clause.expression);
    return clause.expression;
}

void appendClauseSql(const SearchClause &clause, BoundSql &out)
{
    const QString column = columnSide(clause);
    switch (clause.relation) {
    case SearchRelation::Between:
        out.text += column + QStringLiteral(" >= ? AND ") + column + QStringLiteral(" <= ?");
        out.values << clause.value << clause.value2;
        return;
    case SearchRelation::Like:
        // Both backends then match letters whatever their case, as the server did.
        out.text += QStringLiteral("upper(CAST(%1 AS TEXT)) LIKE upper(?) ESCAPE '\\'").arg(clause.expression);
        out.values << clause.value;
        return;
    default:
        out.text += column + QLatin1Char(' ') + searchRelationText(clause.relation) + QStringLiteral(" ?");
        out.values << clause.value;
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
