#pragma once

#include "platform/db/db.h"

#include <QString>
#include <QTemporaryDir>
#include <QVariant>

#include <memory>

// A fresh account set for one test: a copy of a SQLite template built once per test program, or,
// when TRADIVO_TEST_PG holds a ConnString, a new PostgreSQL database copied from a template database
// that the first test program of the run builds for all of them; it is dropped when the test is done.
class TestAccountSet {
public:
    enum class Contents { CurrentSchema, Nothing };

    TestAccountSet();
    // Contents::Nothing: an empty database, for building an account set step by step.
    explicit TestAccountSet(Contents contents);
    ~TestAccountSet();
    TestAccountSet(const TestAccountSet &) = delete;
    TestAccountSet &operator=(const TestAccountSet &) = delete;

    QString connString() const { return m_connString; }
    // On PostgreSQL, the same set reached over TCP at the address the test cluster listens on besides
    // its socket; empty on SQLite or where the cluster listens on no address of its own.
    QString connStringOverTcp() const;
    Backend backend() const { return m_info.backend; }
    const ConnInfo &info() const { return m_info; }

    // On the account set's one connection of its own.
    QVariant scalar(const QString &sql, const QVariantList &values = {}) const;
    void exec(const QString &sql, const QVariantList &values = {}) const;
    // SQLite's plan of a statement with its values bound: the details of its steps, one a line.
    QString queryPlan(const QString &sql, const QVariantList &values = {}) const;

    // "SQLite" or "PostgreSQL": the backend this run tests.
    static QString backendName();

private:
    Db &db() const;

    ConnInfo m_info;
    QString m_connString;
    std::unique_ptr<QTemporaryDir> m_dir;
    mutable std::unique_ptr<Db> m_db;
};
