/*
 * Finds products by a part of their mnemonic code. The result is ordered by product code, which
 * decides the row that Enter takes in the lookup.
 */
#include "client/document/product_lookup_store.h"

#include "client/query/searchcondition.h"
#include "platform/db/db.h"
#include "platform/db/rows.h"
#include "platform/text/format.h"

namespace document {

QList<ProductMatch> productsByMnemonic(const QString &connString, const QString &text)
{
    Db conn(connString);
    // Both sides are uppercased to ignore case. The ESCAPE clause makes a backslash in the pattern
    // turn a following % or _ into a plain character.
    return db::rows(conn,
                    QStringLiteral("SELECT PrdCode, PrdName, guige, unit FROM B_PrdFile "
                                   "WHERE upper(FZCode) LIKE upper(?) ESCAPE '\\' ORDER BY PrdCode"),
                    {query::likeContainsPattern(text)}, [](const QSqlQuery &q) {
                        return ProductMatch{storedText(q.value(0)).trimmed(), storedText(q.value(1)).trimmed(),
                                            storedText(q.value(2)).trimmed(), storedText(q.value(3)).trimmed()};
                    });
}

} // namespace document
