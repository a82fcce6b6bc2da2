#pragma once

#include "client/periodclose/month_end_store.h"
#include "platform/db/db.h"

#include <QSqlQuery>
#include <QString>
#include <QVariantList>

namespace periodclose {

// Many rows into one table through one prepared insert of many rows at a time, and one of a single
// row for the rest: a statement per row costs the month-end's runs more than their reads. The two
// statements are kept on the connection (Db::prepared): a statement freed inside the transaction
// after a failed row could not be freed on PostgreSQL, since the rollback has not run yet.
class RowWriter {
public:
    RowWriter(Db &db, const QString &table, const QString &columns, int width);
    ~RowWriter();
    Q_DISABLE_COPY(RowWriter)

    void add(const QVariantList &values);
    // Writes the rows still pending.
    void flush();

private:
    static constexpr int kRows = 50; // 16 columns of the costing's breakdown stay below SQLite's 999 values
    int m_width = 0;
    QSqlQuery &m_batch;
    QSqlQuery &m_single;
    QVariantList m_pending;
};

// Reports about a hundred steps however many items there are, and the last one.
class ProgressSteps {
public:
    ProgressSteps(const MonthEndProgress &progress, int total);
    void advance();

private:
    const MonthEndProgress &m_progress;
    int m_total = 0;
    int m_every = 1;
    int m_done = 0;
};

} // namespace periodclose
