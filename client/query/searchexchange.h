#pragma once

#include "client/query/searchcondition.h"

#include <QList>
#include <QStringList>

namespace query {

// The query-dialog exchange, shared by every list form and the dialog frmsearch. A caller fills the
// field list, shows the dialog and reads the outcome; a form may also set SearchWhere itself before it
// runs another form's list.
extern QStringList SearchFieldNames;            // column expressions, from the caller's fixed list
extern QStringList SearchFieldCaptions;         // their captions; the list ends at the first empty caption
extern QList<SearchValueType> SearchFieldTypes; // their value types; a field past its end is text
extern qint16 SearchAccepted;                   // -1 after OK with a condition, else 0
extern SearchCondition SearchWhere;             // the last accepted condition, or one a form set
extern SearchOrder SearchOrderBy;               // written when a sort direction is clicked

struct SearchField {
    QString name;
    QString caption;
    SearchValueType type = SearchValueType::Text;
};

// Fills the field arrays from index 0, with the empty entry that ends the list.
void setSearchFields(const QList<SearchField> &fields);
// The fields the dialog offers: the entries before the first empty caption.
int searchFieldCount();

} // namespace query
