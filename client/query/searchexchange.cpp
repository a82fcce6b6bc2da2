/*
 * Holds the state that callers and the query dialog share, and keeps the names, captions and types
 * parallel, so that one index reaches all three.
 */
#include "client/query/searchexchange.h"

namespace query {

QStringList SearchFieldNames;
QStringList SearchFieldCaptions;
QList<SearchValueType> SearchFieldTypes;
qint16 SearchAccepted = 0;
SearchCondition SearchWhere;
SearchOrder SearchOrderBy;

void setSearchFields(const QList<SearchField> &fields)
{
    SearchFieldNames.clear();
    SearchFieldCaptions.clear();
    SearchFieldTypes.clear();
    for (const SearchField &f : fields) {
        SearchFieldNames << f.name;
        SearchFieldCaptions << f.caption;
        SearchFieldTypes << f.type;
    }
    SearchFieldNames << QString();
    SearchFieldCaptions << QString();
    SearchFieldTypes << SearchValueType::Text;
}

int searchFieldCount()
{
    int n = 0;
    // Both sizes are checked because the lists are open to every caller and may differ in length.
    while (n < SearchFieldCaptions.size() && n < SearchFieldNames.size() && !SearchFieldCaptions[n].isEmpty())
        ++n;
    return n;
}

} // namespace query
