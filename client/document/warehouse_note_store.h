#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class Db;
class QSqlQuery;

namespace document {

// What the stores of the warehouse notes (the stock-in receipt, the stock-out note) share. Each
// function opens its own connection on connString unless it is handed one; a database failure
// throws DbError. The table names are the stores' own constants, never input.

enum class VoidNote { Voided, NotFound, VoidOrPosted };

// A stored line as the note shows it.
struct StoredNoteLine {
    QString prdCode;
    QString prdName;
    QString guige;
    QString unit;
    double qty = 0;
};

// An entry of the warehouse list: deptcode-deptname, carrying the warehouse id.
struct WarehouseEntry {
    qint64 id = 0;
    QString text;
};
QList<WarehouseEntry> warehouseEntries(const QString &connString);

namespace warehousenote {

// Whether the period already holds the number in the header table.
bool numberTaken(Db &db, const QString &table, int year, int period, qint64 numid);
// Voids a valid unposted note of the period. The flag changes only while the note is still valid and
// unposted, so a posting at another desk in between wins.
VoidNote voidNote(const QString &connString, const QString &table, int year, int period, qint64 numid);
// The lines of the note, from a query of prdcode, prdname, guige, unit, qty with the header id bound.
QList<StoredNoteLine> storedLines(const QString &connString, const QString &sql, qint64 headerId);
// The second column of every row: the note types of a query of id and type.
QStringList secondColumn(const QString &connString, const QString &sql);
// A source document's line from a query of code, name, guige, unit and quantity: texts trimmed, the
// quantity as plain number text (empty when null).
QStringList trimmedSourceTexts(const QSqlQuery &q);
template <class Line> Line trimmedSourceLine(const QSqlQuery &q)
{
    const QStringList t = trimmedSourceTexts(q);
    return {t.at(0), t.at(1), t.at(2), t.at(3), t.at(4)};
}

} // namespace warehousenote

} // namespace document
