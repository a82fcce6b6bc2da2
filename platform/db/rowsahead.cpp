#include "platform/db/rowsahead.h"

#include "platform/db/handings.h"

#include <pthread.h>

#include <chrono>
#include <utility>

namespace db {

namespace {

// The first rows come in a batch of their own, small, so that a list's first screenful waits for no
// more; the others in larger ones, each handed over under the lock. The reading waits once this many
// batches are ahead of the caller, as what is read ahead is memory held, and goes on once half of them
// are taken: a reading ahead of a slower caller then wakes once for many batches, not for each.
constexpr int kFirstRows = 64;
constexpr int kRowsPerBatch = 512;
constexpr size_t kMostBatchesAhead = 32;
constexpr size_t kResumeBatchesAhead = kMostBatchesAhead / 2;
constexpr int kRowsBetweenClocks = 16;
constexpr auto kLongestBatch = std::chrono::milliseconds(10);
// A caller that has caught up with the reading waits for this many batches at once, or at most
// kLongestWait.
constexpr size_t kBatchesPerWake = 8;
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
    {
        const std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_changed.notify_all();
    bool ended = false;
    {
        const std::lock_guard lock(m_mutex);
        ended = m_ended;
    }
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
    // The first rows are waited for alone: a list's first screenful waits for no more.
    if (m_ready.empty() && !m_ended)
        waitForHandings(
            m_changed, lock, m_wanted, tookRows ? kBatchesPerWake : 1, kLongestWait, [this] { return m_ready.size(); },
            [this] { return m_ended; });
    if (m_ready.empty()) {
        if (m_failure)
            std::rethrow_exception(std::exchange(m_failure, nullptr));
        return false;
    }
    m_current = std::move(m_ready.front());
    m_ready.pop_front();
    m_row = 0;
    const bool resume = m_ready.size() == kResumeBatchesAhead;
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
            if (m_ready.size() >= kMostBatchesAhead)
                m_changed.wait(lock, [this] { return m_stop || m_ready.size() <= kResumeBatchesAhead; });
            if (m_stop)
                break;
            if (!m_taken.empty()) {
                batch = std::move(m_taken.back());
                m_taken.pop_back();
            }
        }
        // The texts of a batch taken go here, on this thread, which made them.
        batch.texts.clear();
        batch.owned.clear();
        batch.cells.clear();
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
            if (batch.rows > 0)
                m_ready.push_back(std::move(batch));
            m_failure = failure;
            m_ended = !more;
            wake = m_ended || (m_wanted > 0 && m_ready.size() >= m_wanted);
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
    // The text a field gave last in this batch: the reader gives a value repeated down the rows as the
    // very same text, unchanged, and the batch holds it once.
    struct Last {
        const QString *text = nullptr;
        const QChar *data = nullptr;
        qsizetype size = 0;
        bool null = false;
        quint32 index = 0;
    };
    std::vector<Last> last(static_cast<size_t>(m_fields));
    batch.cells.reserve(size_t(count) * size_t(m_fields));
    batch.owned.reserve(size_t(count) * size_t(m_fields));
    const auto began = std::chrono::steady_clock::now();
    for (; batch.rows < count; ++batch.rows) {
        // Rows slow in coming are handed over every so often, not once the batch is full.
        if (batch.rows % kRowsBetweenClocks == kRowsBetweenClocks - 1 &&
            std::chrono::steady_clock::now() - began > kLongestBatch)
            return true;
        if (m_stop.load(std::memory_order_relaxed) || !m_rows.next())
            return false;
        for (int i = 0; i < m_fields; ++i) {
            const QString &text = m_rows.text(i);
            Last &l = last[size_t(i)];
            if (&text != l.text || text.constData() != l.data || text.size() != l.size || text.isNull() != l.null) {
                l = {&text, text.constData(), text.size(), text.isNull(), quint32(batch.texts.size())};
                if (m_rows.lasting(i)) {
                    batch.texts.push_back(&text);
                } else {
                    batch.owned.push_back(text);
                    batch.texts.push_back(&batch.owned.back());
                }
            }
            batch.cells.push_back(l.index);
        }
    }
    return true;
}

} // namespace db
