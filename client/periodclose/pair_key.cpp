/*
 * Joins the two codes with U+001F between them, so that "1" with "23" and "12" with "3" give
 * different keys.
 */
#include "client/periodclose/pair_key.h"

namespace periodclose {

void pairKeyInto(QString &key, const QString &party, const QString &prdCode)
{
    key.truncate(0);
    key.append(party).append(QChar(0x1f)).append(prdCode);
}

QString pairKey(const QString &party, const QString &prdCode)
{
    QString key;
    key.reserve(party.size() + 1 + prdCode.size());
    pairKeyInto(key, party, prdCode);
    return key;
}

} // namespace periodclose
