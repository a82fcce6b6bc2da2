#pragma once

#include "client/query/searchcondition.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace query {

// What one click of a clause button reads from the query dialog.
struct ClauseInput {
    int field = -1;        // the chosen position in the field list; none chosen counts as the first
    QString fieldListText; // the text the field list shows: its words decide the field's kind
    QString relation;      // the text of the relation list
    QDate date1;
    QDate date2;
    QString vendorText; // the texts of the three lookup combos, "code  |  name" when picked
    QString customerText;
    QString productText;
    QString value; // the value box, as typed
};

enum class ClauseOutcome {
    Added,
    Dropped,            // a between whose first date is later than its second: nothing, silently
    RelationError,      // "关系错误！": between on a lookup field, like on a date field
    UnsuitableRelation, // "请选择合适的比较关系!": between on a plain field
    MissingValue,       // "缺少查询内容!": the OR button with an empty value box
    NotANumber,         // "请输入数字": a number field whose value box holds no number
    Failed,             // "操作错误!": no such field, or no relation chosen
};

// Adds one clause to the condition and to its display text, as the AND or the OR button builds it.
// A refusal leaves both untouched. fieldTypes runs parallel to the names; a field past its end is text.
ClauseOutcome addSearchClause(SearchCondition &condition, SearchJoin join, const ClauseInput &in,
                              const QStringList &fieldNames, const QStringList &fieldCaptions,
                              const QList<SearchValueType> &fieldTypes = {});

} // namespace query
