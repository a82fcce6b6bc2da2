#pragma once

#include <QString>

namespace periodclose {

// One key of a vendor's (or a party's) product, for maps of pairs.
QString pairKey(const QString &party, const QString &prdCode);
// The same key made in `key`, whose room is kept: for lookups over many rows.
void pairKeyInto(QString &key, const QString &party, const QString &prdCode);

} // namespace periodclose
