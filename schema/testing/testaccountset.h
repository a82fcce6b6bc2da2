#pragma once

#include "platform/db/db.h"

#include <QString>
#include <QTemporaryDir>
#include <QVariant>

#include <memory>

// A fresh account set for one test: a copy of a SQLite template built once per test run, or,
// when TRADIVO_TEST_PG holds a ConnString, a new PostgreSQL database made from a template database.
class TestAccountSet {
public:
    TestAccountSet();
    ~TestAccountSet();
    TestAccountSet(const TestAccountSet &) = delete;
    TestAccountSet &operator=(const TestAccountSet &) = delete;

    QString connString() const { return m_connString; }
    Backend backend() const { return m_info.backend; }
    const ConnInfo &info() const { return m_info; }

    QVariant scalar(const QString &sql, const QVariantList &values = {}) const;
    void exec(const QString &sql, const QVariantList &values = {}) const;

    // "SQLite" or "PostgreSQL": the backend this run tests.
    static QString backendName();

private:
    ConnInfo m_info;
    QString m_connString;
    std::unique_ptr<QTemporaryDir> m_dir;
};
