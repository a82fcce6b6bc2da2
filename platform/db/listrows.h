#pragma once

#include <QString>
#include <QVariant>
#include <QVariantList>

#include <memory>

class Db;

namespace db {

// A long list's SELECT read row by row, by the fastest reader the connection has: on SQLite the
// engine itself, on PostgreSQL the rows one at a time as the server sends them, otherwise the driver,
// which has the whole result before the first row. Every reader gives the same values and texts, so a
// long list is never held twice. The Db must stay with the rows until they go: nothing else may use the
// connection meanwhile.
class ListRows {
public:
    // Trimmed: text() gives texts without their surrounding spaces.
    enum class Texts { AsStored, Trimmed };
    // Where the rows come from, for tests and benchmarks.
    enum class Source { Sqlite, Streamed, Driver };
    // Runs the SELECT, as given, with its values bound in order. Throws DbError, also for a text with
    // values whose markers no reader numbers as the server reads them (see prepareOrThrow).
    ListRows(Db &db, const QString &select, const QVariantList &values, Texts texts = Texts::AsStored);
    ~ListRows();
    ListRows(const ListRows &) = delete;
    ListRows &operator=(const ListRows &) = delete;

    // The fields of each row, in the order of the SELECT.
    int fieldCount() const;
    // To the next row; false after the last, and after a failure. Throws DbError.
    bool next();
    // Field i of the current row as the driver gives it; NULL as a null QVariant.
    QVariant value(int i) const;
    // Field i of the current row as a list shows it: a double as plainNumber writes it, NULL as a null
    // text. A value equal to the one above it (same type, same value) gives the very text above, and
    // on the engine's readers so does one met before further up, so a long list holds each such text
    // once; such a value is compared as the engine stores it or the server sent it, without being
    // read out. The reference holds until the field's next text: copy it.
    const QString &text(int i);
    // The number of the text field i gave last, where the rows keep that text as it is, where it is,
    // until they go and give it again for the same value: one number for one text, in every field.
    // kOwnText for a text the rows do not keep: the caller copies it.
    static constexpr quint32 kOwnText = ~quint32(0);
    quint32 shared(int i) const;
    // Whether next() has a row without waiting for the server.
    bool atHand();
    Source source() const;
    // Asks the engine to stop the statement, from any thread: a next() under way, or the next one,
    // then fails. Not the driver's rows; not PostgreSQL's in a transaction, which would end with it.
    void interrupt();
    // The same for rows whose Db goes with them, without waiting for the engine: on PostgreSQL the
    // connection ends too, and is not used again.
    void abandon();

    class Reader;

private:
    std::unique_ptr<Reader> m_reader;
};

} // namespace db
