#pragma once

#include "platform/db/db.h"

#include <QElapsedTimer>

#include <functional>

// Pieces the benchmarks share: the raw-SQL floors' statements and the runs that take turns.

// The codes of the products and vendors the benchmarks' account sets hold.
inline QString productCode(int i)
{
    return QStringLiteral("B%1").arg(i, 5, 10, QLatin1Char('0'));
}

inline QString vendorCode(int i)
{
    return QStringLiteral("V0101%1").arg(i, 4, 10, QLatin1Char('0'));
}

// A statement of a floor, prepared once on its connection.
inline QSqlQuery preparedStatement(Db &db, const QString &sql)
{
    QSqlQuery q = db.query();
    prepareOrThrow(q, sql);
    return q;
}

// Runs a prepared statement with the values in order; true when it changed a row.
inline bool changedRows(QSqlQuery &q, const QVariantList &values)
{
    for (const QVariant &v : values)
        q.addBindValue(v);
    execOrThrow(q);
    const bool rows = q.numRowsAffected() > 0;
    q.finish();
    return rows;
}

// Two ways of doing the same work (side 0 the floor, side 1 the unit) take turns, `turn` items each,
// so that both meet the same load of the machine; each round gives the other way the first turn. Each
// item is timed on its own.
struct TakingTurns {
    qint64 nanoseconds[2] = {0, 0};
    qint64 items[2] = {0, 0};
    int round = 0;

    double perSecond(int side) const
    {
        return nanoseconds[side] > 0 ? items[side] * 1e9 / double(nanoseconds[side]) : 0;
    }

    // One round over count items; false when an item's work failed.
    bool run(size_t count, size_t turn, const std::function<bool(int side, size_t item)> &work)
    {
        bool ok = true;
        for (size_t i = 0; i < count; ++i) {
            const int side = int((i / turn + size_t(round)) % 2);
            QElapsedTimer timer;
            timer.start();
            ok = work(side, i) && ok;
            nanoseconds[side] += timer.nsecsElapsed();
            ++items[side];
        }
        ++round;
        return ok;
    }
};
