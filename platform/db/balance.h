#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <utility>

class Db;

// The largest balance a row may hold either way: a thousand receipts of the largest quantity a clerk
// may type. A change of more, or one that would leave the balance beyond it or not finite (a SQLite
// sum past the double range reads inf, a PostgreSQL one fails), is refused with a DbError.
inline constexpr double kMaxBalance = 1e15;
// Throws that DbError when value is not finite or beyond kMaxBalance.
void requireBalanceInRange(double value);

// A running balance table: stock, goods awaiting invoice, open amounts. Names are fixed in code.
struct BalanceTable {
    QString table;
    QStringList keyColumns; // the row's unique key
    QString balanceColumn;
};

// Adds amount to the balance of the row with that key, in one statement that writes
// round(balance + amount, 6) and tests that same value not below zero: two desks posting at once
// can neither take it below zero nor lose an update, and sums that are exact on paper stay exact
// (0.3 - 0.1 - 0.2 leaves 0, not 2.8e-17). A rise adds the row when it is missing; a fall needs a
// row that holds enough. alsoSet: further columns written with the change. True when a row changed.
// Every posting changes its balance rows in one fixed order, by warehouse, then party, then product
// code, so that two postings of the same products never wait for each other in a circle.
// zero: whether an amount of 0 needs the row (as a fall does) or adds it holding 0 (as a rise does).
// An amount or a result beyond kMaxBalance throws DbError: the caller's transaction must roll back.
enum class ZeroChange { NeedsRow, AddsRow };
bool changeBalance(Db &db, const BalanceTable &t, const QVariantList &key, double amount,
                   const QList<std::pair<QString, QVariant>> &alsoSet = {}, ZeroChange zero = ZeroChange::NeedsRow);
// Whether a row holding balance takes the change as changeBalance tests it: the balance it would
// write, rounded to six decimals, not below 0. For the checks a posting makes before it writes.
bool balanceCovers(double balance, double change);
