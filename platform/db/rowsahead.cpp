#include "platform/db/rowsahead.h"

#include <pthread.h>

#include <chrono>
#include <utility>

namespace db {

namespace {

// The first rows come in a batch of their own, no larger than a screenful, so that a list's first
// screenful waits for no more.
constexpr int kFirstRows = 64;
// The others in batches of up to this many, each a turn of the lock, and fewer where the reading
// would wait for the server: the rows at hand go then.
constexpr int kRowsPerBatch = 1024;
// What is read ahead is memory held: the reading waits once this many rows are ready, and goes on
// once half of them are taken, so that a reading ahead of a slower caller wakes once for many batches.
constexpr size_t kMostRowsAhead = 16384;
// A caller that has caught up waits for a whole batch, not waking for each few rows the server sends,
// but at most this long, a fraction of a repaint: then for any.
constexpr auto kLongestWait = std::chrono::milliseconds(10);

} // namespace

RowsAhead::RowsAhead(ListRows &rows)
    : m_rows(rows), m_fields(rows.fieldCount()), m_onThisThread(rows.source() == ListRows::Source::Driver)
{
    if (!m_onThisThread)
        m_reader = std::thread([this] {
            pthread_setname_np(pthread_self(), "list reader");
            read();
        });
}

RowsAhead::~RowsAhead()
{
    if (!m_reader.joinable())
        return;
    bool ended = false;
    {
        const std::lock_guard lock(m_mutex);
        m_stop = true;
        ended = m_ended;
    }
    m_changed.notify_all();
    // Rows left unread are not waited for, not even the one the reading may be waiting for.
    if (!ended)
        m_rows.interrupt();
    m_reader.join();
}

bool RowsAhead::next()
{
    if (m_onThisThread)
        return m_rows.next();
    if (++m_row < m_current.rows)
        return true;
    std::unique_lock lock(m_mutex);
    const bool tookRows = m_current.rows > 0;
    if (tookRows)
        m_taken.push_back(std::exchange(m_current, Batch()));
    if (m_ready.empty() && !m_ended) {
        // The first rows are waited for alone: a list's first screenful waits for no more.
        const auto enough = [this] { return m_readyRows >= m_wanted || m_ended; };
        m_wanted = tookRows ? size_t(kRowsPerBatch) : 1;
        if (!m_changed.wait_for(lock, kLongestWait, enough)) {
            m_wanted = 1;
            m_changed.wait(lock, enough);
        }
        m_wanted = 0;
    }
    if (m_ready.empty()) {
        if (m_failure)
            std::rethrow_exception(std::exchange(m_failure, nullptr));
        return false;
    }
    m_current = std::move(m_ready.front());
    m_ready.pop_front();
    const bool resume = m_readyRows >= kMostRowsAhead / 2 && m_readyRows - size_t(m_current.rows) < kMostRowsAhead / 2;
    m_readyRows -= size_t(m_current.rows);
    m_row = 0;
    lock.unlock();
    if (resume)
        m_changed.notify_all();
    return true;
}

void RowsAhead::read()
{
    for (int count = kFirstRows;; count = kRowsPerBatch) {
        Batch batch;
        {
            std::unique_lock lock(m_mutex);
            if (m_readyRows >= kMostRowsAhead)
                m_changed.wait(lock, [this] { return m_stop || m_readyRows < kMostRowsAhead / 2; });
            if (m_stop)
                break;
            if (!m_taken.empty()) {
                batch = std::move(m_taken.back());
                m_taken.pop_back();
            }
        }
        // The texts of a batch taken go here, on this thread, which made them.
        batch.cells.clear();
        batch.owned.clear();
        batch.rows = 0;
        bool more = false;
        std::exception_ptr failure;
        try {
            more = readBatch(batch, count);
        } catch (...) {
            // The rows read before the failure come first.
            failure = std::current_exception();
            batch.cells.resize(size_t(batch.rows) * size_t(m_fields));
        }
        bool wake = false;
        {
            const std::lock_guard lock(m_mutex);
            if (batch.rows > 0) {
                m_readyRows += size_t(batch.rows);
                m_ready.push_back(std::move(batch));
            }
            m_failure = failure;
            m_ended = !more;
            wake = m_ended || (m_wanted > 0 && m_readyRows >= m_wanted);
        }
        if (wake)
            m_changed.notify_all();
        if (!more)
            return;
    }
    {
        const std::lock_guard lock(m_mutex);
        m_ended = true;
    }
    m_changed.notify_all();
}

bool RowsAhead::readBatch(Batch &batch, int count)
{
    batch.cells.reserve(size_t(count) * size_t(m_fields));
    batch.owned.reserve(size_t(count) * size_t(m_fields));
    for (; batch.rows < count; ++batch.rows) {
        // The rows at hand go before the reading waits for more.
        if (batch.rows > 0 && !m_rows.atHand())
            return true;
        if (m_stop.load(std::memory_order_relaxed) || !m_rows.next())
            return false;
        for (int i = 0; i < m_fields; ++i) {
            const QString &text = m_rows.text(i);
            const quint32 shared = m_rows.shared(i);
            if (shared != ListRows::kOwnText) {
                batch.cells.push_back({&text, shared});
            } else {
                batch.owned.push_back(text);
                batch.cells.push_back({&batch.owned.back(), shared});
            }
        }
    }
    return true;
}

} // namespace db
