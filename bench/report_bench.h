#pragma once
// The reports' benchmarks share one account set and one timing loop.
//
// ReportBenchSet: 10,000 products, 100 vendors and 100 customers, and 1,000,000 posted document lines
// in one period (kYear/kPeriod) made by plain SQL: 250,000 lines each of receipts, stock-outs,
// purchase invoices and sales invoices, ten lines a document, dated over the period; payments,
// receipts and settlements of both sides (10,000 each); the previous period's seven snapshots. Vendor
// V0 (vendorCode(0)) and customer C0 have a tenth of the documents: the busiest parties. Balance
// tables hold what the documents add up to. For the analyses: customers' provinces, stock in two
// warehouses for every product, previous-period unit costs for 8,000 products and a contract price
// for 1,000.
//
// ReportCase: one report, measured three ways. unit is what the form's load calls (store and
// builder through the ConnString); floor reads the same rows by one hand-written query on the base
// tables; open, when given, opens the form as the clerk does. Unit and floor take turns over
// kReportRounds rounds (each round gives the other the first turn); the medians, their ratio and
// the plans of the unit's queries are printed.

#include "bench/bench_support.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>

class ReportBenchSet : public BenchAccountSet {
public:
    static constexpr int kYear = 2026;
    static constexpr int kPeriod = 3;
    static constexpr int kProducts = 10000;
    static constexpr int kParties = 100;
    static constexpr int kLinesPerKind = 250000;
    static constexpr int kLinesPerDocument = 10;
    static constexpr int kVouchers = 10000;

    explicit ReportBenchSet(const ConnInfo &info);

    static QString customerCode(int i) { return QStringLiteral("C%1").arg(i); }
    static QString partyVendor(int i) { return QStringLiteral("V%1").arg(i); }
    // The business date the daily report runs on: a day in the middle of the period.
    static QString day() { return QStringLiteral("2026-03-15"); }

private:
    void fill();
};

// A query whose plan is printed, with its bound values.
struct PlanQuery {
    QString sql;
    QVariantList values;
};

struct ReportCase {
    QString name;
    std::function<bool(const ReportBenchSet *)> unit;
    std::function<bool(const ReportBenchSet *)> floor;
    std::function<bool(const ReportBenchSet *)> open; // may be empty
    QList<PlanQuery> plans;
};

constexpr int kReportRounds = 7;

// Reads a query to its last row, taking every value; the number of rows.
qint64 readAll(const QString &connString, const QString &sql, const QVariantList &values);
// The same, each row kept; the number of rows.
qint64 keepAll(const QString &connString, const QString &sql, const QVariantList &values);

// Registers the cases on each backend, runs them and prints the medians, ratios and plans.
int runReportBenchmarks(int &argc, char **argv, const std::function<QList<ReportCase>()> &cases);
