#pragma once

#include "platform/db/db.h"

#include <QByteArrayView>
#include <QString>
#include <QVariant>
#include <QVariantList>

struct sqlite3;
struct sqlite3_stmt;

// SQLite: a SELECT's rows read straight from the engine, each field asked for only as the caller
// needs it: a long list that compares a field with the row above need not make a value of it first.
// Values are bound and read as the driver binds and reads them. The Db must stay with this reader
// until it goes.
class SqliteRows {
public:
    // Whether every value is of a type bound here (text, integer, double, boolean); the others are
    // left to the driver.
    static bool canBind(const QVariantList &values);
    // Prepares and starts the SELECT. Throws DbError.
    SqliteRows(Db &db, const QString &select, const QVariantList &values);
    ~SqliteRows();
    SqliteRows(const SqliteRows &) = delete;
    SqliteRows &operator=(const SqliteRows &) = delete;

    int fieldCount() const { return m_fields; }
    // To the next row; false after the last, and after a failure. Throws DbError.
    bool next();
    // Stops the statement from any thread: a next() under way, or the next one, fails.
    void interrupt();

    // How SQLite stores a field.
    enum class Stored { Integer, Real, Text, Blob, Null };

    // Field i of the current row: how it is stored and its content as stored.
    Stored type(int i) const;
    qint64 integer(int i) const;
    double real(int i) const;
    // A text's stored characters (UTF-8) or a blob's bytes; valid until the field is next asked for.
    QByteArrayView bytes(int i) const { return bytes(i, type(i)); }
    // The same, for a field whose type was just asked for.
    QByteArrayView bytes(int i, Stored stored) const;
    // A text as the driver gives it.
    QString text(int i) const;
    // The value the driver would give: the same type and value, NULL as a null text.
    QVariant value(int i) const;

private:
    DbError error() const;

    sqlite3 *m_db = nullptr;
    sqlite3_stmt *m_stmt = nullptr;
    int m_fields = 0;
    bool m_done = false;
};
