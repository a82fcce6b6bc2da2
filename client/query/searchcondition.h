#pragma once

#include <QList>
#include <QString>
#include <QVariantList>

#include <optional>

namespace query {

// SQL text with positional placeholders and the values they take, in order.
struct BoundSql {
    QString text;
    QVariantList values;
};

// The relations of the query dialog, in the order of its list.
enum class SearchRelation { Equal, Greater, Less, NotEqual, GreaterOrEqual, LessOrEqual, Like, Between };

// "=", ">", "<", "<>", ">=", "<=", "like", "between".
QString searchRelationText(SearchRelation relation);
QStringList searchRelationTexts();
std::optional<SearchRelation> searchRelationFromText(const QString &text);

// How the dialog treats a field, decided by the words of its caption.
enum class SearchFieldKind { Plain, Date, Vendor, Customer, Product };
SearchFieldKind searchFieldKind(const QString &caption);

enum class SearchJoin { And, Or };

// What a field holds, as its list or view declares it. A number field compares as a number on both
// backends; every other field (codes such as "001" included) compares as text, letter case ignored.
enum class SearchValueType { Text, Number };

// The value typed for a number field, or nothing when the text is not a number.
std::optional<double> searchNumber(const QString &text);

// One comparison. The expression is a column expression from a caller's fixed field list, never typed
// text. For Like the value is the whole pattern; Between compares value <= column <= value2. Date
// clauses compare the date part of the column, so a date-time column matches its whole day. A number
// clause binds its value as a number (like still matches the column's text); a value that is not a
// number matches no row.
struct SearchClause {
    SearchJoin join = SearchJoin::And; // how it joins the clauses before it; the first ignores it
    QString expression;
    SearchFieldKind kind = SearchFieldKind::Plain;
    SearchRelation relation = SearchRelation::Equal;
    QString value;
    QString value2;
    SearchValueType valueType = SearchValueType::Text;
};

// A condition built in the query dialog or by a form that pre-filters another form's list. The
// clauses are joined in order without brackets, so AND binds before OR as the database reads it.
class SearchCondition {
public:
    // The condition that keeps every row.
    static SearchCondition all();

    bool isEmpty() const { return m_clauses.isEmpty() && !m_all; }
    void clear();
    void append(const SearchClause &clause);
    const QList<SearchClause> &clauses() const { return m_clauses; }

    // What the dialog shows under "已定义条件".
    QString displayText() const { return m_displayText; }
    void setDisplayText(const QString &text) { m_displayText = text; }

    // The condition with "?" placeholders, without the word WHERE; empty for an empty condition.
    BoundSql sql() const;

private:
    QList<SearchClause> m_clauses;
    QString m_displayText;
    bool m_all = false;
};

// The sort order chosen in the dialog.
struct SearchOrder {
    QString expression; // from the caller's field list
    bool descending = false;

    bool isEmpty() const { return expression.isEmpty(); }
    QString sql() const; // " ORDER BY <expression> ASC" or " DESC"; empty when there is none
};

// A text as a LIKE pattern that matches it literally: '%', '_' and '\' escaped with '\'.
QString likeEscaped(const QString &text);
// A text to find anywhere in a column.
QString likeContainsPattern(const QString &text);

} // namespace query
