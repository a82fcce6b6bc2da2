/*
 * Turns rows of values into prepared inserts. RowWriter::add collects the values in one flat list
 * and runs the fifty-row statement whenever that list is full; flush writes the remainder row by
 * row. A caller must flush after its last add, since the destructor writes nothing. ProgressSteps
 * thins out a long run's progress calls.
 */
#include "client/periodclose/row_writer.h"

#include "platform/db/db.h"

#include <QStringList>

#include <algorithm>

namespace periodclose {

namespace {

QString rowPlaceholders(int width)
{
    QString row = QStringLiteral("(?");
    for (int i = 1; i < width; ++i)
        row += QStringLiteral(", ?");
    return row + QLatin1Char(')');
}

QString insertHead(const QString &table, const QString &columns)
{
    return QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") + columns + QStringLiteral(") VALUES ");
}

QString batchInsert(const QString &table, const QString &columns, int width, int rows)
{
    QStringList values;
    for (int i = 0; i < rows; ++i)
        values.append(rowPlaceholders(width));
    return insertHead(table, columns) + values.join(QStringLiteral(", "));
}

} // namespace

RowWriter::RowWriter(Db &db, const QString &table, const QString &columns, int width)
    : m_width(width), m_batch(db.prepared(batchInsert(table, columns, width, kRows))),
      m_single(db.prepared(insertHead(table, columns) + rowPlaceholders(width)))
{
}

// Ends both statements without freeing them; rows still pending are dropped.
RowWriter::~RowWriter()
{
    m_batch.finish();
    m_single.finish();
}

void RowWriter::add(const QVariantList &values)
{
    // Appends the values one by one, so a call must bring exactly m_width of them, or the size
    // could step past the equality below.
    m_pending.append(values);
    if (m_pending.size() == kRows * m_width) {
        bindValues(m_batch, m_pending);
        execOrThrow(m_batch);
        m_pending.clear();
    }
}

void RowWriter::flush()
{
    for (qsizetype i = 0; i < m_pending.size(); i += m_width) {
        bindValues(m_single, m_pending.mid(i, m_width));
        execOrThrow(m_single);
    }
    m_pending.clear();
}

ProgressSteps::ProgressSteps(const MonthEndProgress &progress, int total) : m_progress(progress), m_total(total)
{
    // At least 1, so that a total below 100 cannot make advance divide by zero; 250 items report
    // every 2.
    m_every = std::max(1, total / 100);
    if (m_progress)
        m_progress(0, total);
}

void ProgressSteps::advance()
{
    ++m_done;
    if (m_progress && (m_done % m_every == 0 || m_done == m_total))
        m_progress(m_done, m_total);
}

} // namespace periodclose
