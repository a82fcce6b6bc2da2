#pragma once

#include "platform/db/listrows.h"

#include <QString>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace db {

// A long list's texts read on a thread of their own, some thousands of rows ahead of the caller, so that
// reading the rows and the caller's work on those it has (a grid filling) go side by side. The rows are
// taken over before their first next(); nothing else may use them, or their Db, until this goes. Rows
// the driver reads stay on the caller's thread, as the driver's connections do.
class RowsAhead {
public:
    explicit RowsAhead(ListRows &rows);
    // Stops the reading and its statement, and waits for the reading: a row long in coming (a server
    // still sorting) is not waited for.
    ~RowsAhead();
    RowsAhead(const RowsAhead &) = delete;
    RowsAhead &operator=(const RowsAhead &) = delete;

    int fieldCount() const { return m_fields; }
    // To the next row; false after the last. Throws what reading the rows threw, once the rows read
    // before the failure are taken.
    bool next();
    // Field i of the current row, as ListRows::text gives it; it holds until the next row.
    const QString &text(int i);
    // Field i of the current row for the caller to move from, where the text is this row's alone: read
    // for the rows, not lasting, and not the next row's too. Otherwise nullptr, and text(i) gives it.
    QString *takeable(int i);

private:
    // Rows read together: each cell the number of its text in the batch, a text repeated down a
    // field held once. A text that lasts as long as the rows is pointed at, not copied: a copy's count
    // would be shared with the caller's thread, which holds such texts too.
    struct Batch {
        std::vector<const QString *> texts;
        std::vector<QString> owned; // room for every cell, made before the rows, so that it stays put
        std::vector<quint32> cells;
        int rows = 0;
    };

    void read();
    // Up to count rows into batch; false once the rows have ended.
    bool readBatch(Batch &batch, int count);

    ListRows &m_rows;
    const int m_fields;
    const bool m_onThisThread;
    Batch m_current;
    int m_row = -1; // in m_current

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Batch> m_ready;  // read, not yet taken
    std::vector<Batch> m_taken; // taken, for the reading thread to empty and fill again
    bool m_ended = false;       // the reading thread reads no more
    size_t m_wanted = 0;        // the batches the caller waits for; 0 while it does not wait
    std::atomic<bool> m_stop = false;
    std::exception_ptr m_failure;
    std::thread m_reader;
};

// Called for every cell of a long list: here, so that they are inlined where the cells are taken.
inline const QString &RowsAhead::text(int i)
{
    if (m_onThisThread)
        return m_rows.text(i);
    return *m_current.texts[m_current.cells[size_t(m_row) * size_t(m_fields) + size_t(i)]];
}

inline QString *RowsAhead::takeable(int i)
{
    if (m_onThisThread)
        return nullptr;
    const size_t cell = size_t(m_row) * size_t(m_fields) + size_t(i);
    const quint32 index = m_current.cells[cell];
    const QString *text = m_current.texts[index];
    const std::vector<QString> &owned = m_current.owned;
    const std::less<const QString *> before;
    if (owned.empty() || before(text, owned.data()) || !before(text, owned.data() + owned.size()))
        return nullptr;
    // A text repeated down a field is held once for the rows that follow one another.
    if (m_row + 1 < m_current.rows && m_current.cells[cell + size_t(m_fields)] == index)
        return nullptr;
    return const_cast<QString *>(text);
}

} // namespace db
