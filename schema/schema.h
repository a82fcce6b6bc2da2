#pragma once

#include "platform/db/db.h"

#include <QList>
#include <QString>

// A step of the account-set schema: a script of tables and views, or a seed.
struct SchemaStep {
    QString name; // "sql/01-shell.sql", "seed/01-shell.sql"
    QString sql;  // with the dialect tokens still in it
};

// Every step in the order it is applied: the subsystems' scripts, then the seeds.
QList<SchemaStep> schemaSteps();

// The script text for a backend: {{IDENTITY}}, {{NOW}}, {{TODAY}} and {{CASCADE}} replaced,
// split into single statements.
QStringList statementsFor(const QString &sql, Backend backend);

// Brings an account set up to date. A step runs when it is new or its text changed since it was
// recorded in schema_version, and with it every later step; each step and its record commit together,
// so a failed upgrade leaves the older version recorded. Returns the number of steps applied.
int applySchema(Db &db);
int applySchema(const QString &connString);
int applySteps(Db &db, const QList<SchemaStep> &steps);
