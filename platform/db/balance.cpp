/*
 * Changes a running balance in one SQL statement, so that the test for a result below zero and the
 * write cannot be separated by another connection's update. The amount is checked first, then sent
 * as an upsert when it raises the balance or as a guarded UPDATE when it lowers it. Both
 * statements return the balance they wrote, which goes through the same range check. No row
 * returned means that nothing changed.
 */
#include "platform/db/balance.h"

#include "platform/db/db.h"
#include "platform/db/dialect.h"
#include "platform/db/rows.h"
#include "platform/text/format.h"

#include <cmath>

void requireBalanceInRange(double value)
{
    // NaN needs the finite test: it compares false with everything, so the limit alone would let
    // it through.
    if (!std::isfinite(value) || std::fabs(value) > kMaxBalance)
        throw DbError(QStringLiteral("数量或金额超出允许范围，不能保存！"));
}

bool balanceCovers(double balance, double change)
{
    // A rise is written as its own rounded amount added to the row, a fall as the rounded sum.
    return round6(balance + (change > 0 ? round6Bound(change) : change)) >= 0;
}

bool changeBalance(Db &db, const BalanceTable &t, const QVariantList &key, double amount,
                   const QList<std::pair<QString, QVariant>> &alsoSet, ZeroChange zero)
{
    requireBalanceInRange(amount);
    const Backend b = db.backend();
    QVariantList extraValues;
    for (const auto &[column, value] : alsoSet)
        extraValues.append(value);
    QString sql;
    QVariantList values;
    // The new row of an INSERT is not tested by the WHERE below, which guards only the conflict
    // update, so a negative amount must never come here.
    if (amount > 0 || (amount == 0 && zero == ZeroChange::AddsRow)) {
        const QString sum = Dialect::roundedBalance(b, t.table + QLatin1Char('.') + t.balanceColumn +
                                                           QStringLiteral(" + excluded.") + t.balanceColumn);
        // Columns, marks and bound values keep one order: key, balance, then the further columns.
        QStringList columns = t.keyColumns;
        columns.append(t.balanceColumn);
        QStringList marks(t.keyColumns.size(), QStringLiteral("?"));
        marks.append(Dialect::roundedBalance(b, QStringLiteral("?")));
        QString raiseExtra;
        for (const auto &[column, value] : alsoSet) {
            columns.append(column);
            marks.append(QStringLiteral("?"));
            raiseExtra += QStringLiteral(", ") + column + QStringLiteral(" = excluded.") + column;
        }
        sql = QStringLiteral("INSERT INTO ") + t.table + QStringLiteral(" (") + columns.join(QStringLiteral(", ")) +
              QStringLiteral(") VALUES (") + marks.join(QStringLiteral(", ")) + QStringLiteral(") ON CONFLICT (") +
              t.keyColumns.join(QStringLiteral(", ")) + QStringLiteral(") DO UPDATE SET ") + t.balanceColumn +
              QStringLiteral(" = ") + sum + raiseExtra + QStringLiteral(" WHERE ") + sum + QStringLiteral(" >= 0");
        values = key;
        values.append(amount);
        values.append(extraValues);
    } else {
        // With 5 in the row, -3 writes 2, while -6 gives -1, fails the WHERE and matches no row,
        // just as a missing key does.
        const QString sum = Dialect::roundedBalance(b, t.balanceColumn + QStringLiteral(" + ?"));
        sql = QStringLiteral("UPDATE ") + t.table + QStringLiteral(" SET ") + t.balanceColumn + QStringLiteral(" = ") +
              sum;
        for (const auto &[column, value] : alsoSet)
            sql += QStringLiteral(", ") + column + QStringLiteral(" = ?");
        sql += QStringLiteral(" WHERE ");
        for (const QString &column : t.keyColumns)
            sql += column + QStringLiteral(" = ? AND ");
        sql += sum + QStringLiteral(" >= 0");
        // Values follow the markers from left to right, and the amount is bound twice because the
        // sum stands in both SET and WHERE.
        values.append(amount);
        values.append(extraValues);
        values.append(key);
        values.append(amount);
    }
    // The balance written comes back, so that one out of range is refused before anyone reads it.
    sql += QStringLiteral(" RETURNING ") + t.balanceColumn;
    const std::optional<double> balance =
        db::firstRow(db.prepared(sql), values, [](const QSqlQuery &q) { return doubleValue(q.value(0)); });
    if (balance)
        requireBalanceInRange(*balance);
    return balance.has_value();
}
