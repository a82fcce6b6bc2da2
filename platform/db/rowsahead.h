#pragma once

#include "platform/db/listrows.h"

#include <QString>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace db {

// A long list's texts read on a thread of their own, some thousands of rows ahead of the caller, so that
// reading the rows and the caller's work on those it has (a grid filling) go side by side.
//
// Which thread owns what, for the whole of a list's reading:
// - The reading thread, made here, owns the ListRows from the first next() on: it alone steps the
//   engine or calls libpq (PQgetResult among them), makes the texts and decides which are shared. It
//   hands the rows over in batches, through the one hand-over below, and takes back the batches the
//   caller is done with, freeing their texts on the thread that made them.
// - The caller's thread (the GUI's) owns the Db, the grid and the current batch; it reaches the rows
//   only through next(), text(), shared() and own(), and through ListRows::abandon() or interrupt(),
//   which may be called from any thread.
// - The driver's rows, and the driver's connections, stay on the caller's thread: there is no reading
//   thread for them.
// Nothing else may use the rows, or their Db, until this goes.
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
    // The rows' number of that text, as ListRows::shared gives it: one number, one text, kept as long
    // as the rows; ListRows::kOwnText for a text of this cell's own.
    quint32 shared(int i);
    // A text of this cell's own, for the caller to move from; otherwise nullptr (a shared text, or a
    // row the driver read), and text(i) gives it.
    QString *own(int i);

private:
    // Rows read together: a cell's text is the rows' own where they keep it, or else one of the
    // batch's, made for that cell alone before the rows, so that it stays put. A kept text is pointed
    // at, not copied: a copy's count would be changed on both threads.
    struct Cell {
        const QString *text = nullptr;
        quint32 shared = ListRows::kOwnText;
    };
    struct Batch {
        std::vector<Cell> cells;
        std::vector<QString> owned;
        int rows = 0;
    };

    void read();
    // Up to count rows into batch, or fewer once more would be waited for; false once the rows have ended.
    bool readBatch(Batch &batch, int count);
    const Cell &cell(int i) const { return m_current.cells[size_t(m_row) * size_t(m_fields) + size_t(i)]; }

    ListRows &m_rows;
    const int m_fields;
    const bool m_onThisThread;
    Batch m_current;
    int m_row = -1; // in m_current

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Batch> m_ready;  // read, not yet taken
    size_t m_readyRows = 0;     // in m_ready
    std::vector<Batch> m_taken; // taken, for the reading thread to empty and fill again
    bool m_ended = false;       // the reading thread reads no more
    size_t m_wanted = 0;        // the rows ready the caller waits for; 0 while it does not wait
    std::atomic<bool> m_stop = false;
    std::exception_ptr m_failure;
    std::thread m_reader;
};

// Called for every cell of a long list: here, so that they are inlined where the cells are taken.
inline const QString &RowsAhead::text(int i)
{
    if (m_onThisThread)
        return m_rows.text(i);
    return *cell(i).text;
}

inline quint32 RowsAhead::shared(int i)
{
    return m_onThisThread ? ListRows::kOwnText : cell(i).shared;
}

inline QString *RowsAhead::own(int i)
{
    if (m_onThisThread)
        return nullptr;
    const Cell &c = cell(i);
    return c.shared == ListRows::kOwnText ? const_cast<QString *>(c.text) : nullptr;
}

} // namespace db
