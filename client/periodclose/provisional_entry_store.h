#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace periodclose {

// The database work of the provisional entry form: its number, the period's saved entry and the save.
// A database failure throws DbError; a refusal is the return value.

// "ZG", the year's last two digits, the period as two digits and "001": the one number of every
// entry of the period (2006/3 -> "ZG0603001").
QString provisionalEntryNumber(int year, int period);

struct ProvisionalEntry {
    qint64 id = 0;
    QString zgFile;
    QString pcTime;
};

// The entry saved for the period, if any.
std::optional<ProvisionalEntry> periodEntry(const QString &connString, int year, int period);

struct ProvisionalLine {
    QString vencherId;
    QString prdCode;
    double qty = 0;
    double price = 0;
    double sub = 0;
};

enum class SaveProvisional { Saved, EntryChanged };

// Saves the period's entry, replacing the one the clerk agreed to replace (replaces: its id; nullopt
// when there was none). Another desk having saved or replaced the period's entry since the clerk was
// asked gives EntryChanged and writes nothing. Codes are written trimmed, figures as round15 gives
// them. The new header's id goes to *newId.
SaveProvisional saveEntry(const QString &connString, int year, int period, const QString &number, const QString &pcTime,
                          const QList<ProvisionalLine> &lines, std::optional<qint64> replaces, qint64 *newId = nullptr);

} // namespace periodclose
