/*
 * Cuts a text to a number of characters and works out the next serial under a code prefix from the
 * codes already in a table. It only reads and reserves nothing, so a proposed code stays open
 * until a record is stored with it.
 */
#include "client/masterdata/masterfile_store.h"

#include "platform/db/db.h"
#include "platform/db/rows.h"

namespace masterdata {

QString firstCharacters(const QString &text, int n)
{
    // A QString counts UTF-16 units, and a character outside the basic plane takes two; cutting
    // the UCS-4 form keeps such a pair whole.
    const QList<uint> chars = text.toUcs4();
    return chars.size() <= n ? text : QString::fromUcs4(reinterpret_cast<const char32_t *>(chars.constData()), n);
}

std::optional<QString> nextSerialCode(Db &db, const QString &table, const QString &keyColumn, const QString &prefix)
{
    constexpr int kSerialDigits = 4;
    constexpr int kLastSerial = 9999;
    // A text maximum would stop at 9999 and then propose an existing code, so the serials are read
    // as numbers here.
    int highest = 0;
    db::forEachRow(db,
                   QStringLiteral("SELECT ") + keyColumn + QStringLiteral(" FROM ") + table +
                       QStringLiteral(" WHERE substr(") + keyColumn + QStringLiteral(", 1, ?) = ?"),
                   {static_cast<int>(prefix.size()), prefix}, [&](const QSqlQuery &q) {
                       const QString code = q.value(0).toString().trimmed();
                       // With the prefix V0312, V03120007 leaves 0007, while V031212 leaves only
                       // two digits and is skipped.
                       const QString serial = code.mid(prefix.size());
                       if (!code.startsWith(prefix) || serial.size() != kSerialDigits)
                           return;
                       bool digits = true;
                       for (const QChar c : serial)
                           digits = digits && c >= QLatin1Char('0') && c <= QLatin1Char('9');
                       if (digits)
                           highest = std::max(highest, serial.toInt());
                   });
    if (highest >= kLastSerial)
        return std::nullopt;
    // With 0007 and 0012 stored the new code ends in 0013: gaps are not refilled, and an empty
    // series starts at 0001.
    return prefix + QStringLiteral("%1").arg(highest + 1, kSerialDigits, 10, QLatin1Char('0'));
}

} // namespace masterdata
