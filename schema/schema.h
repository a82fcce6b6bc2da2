#pragma once

#include "platform/db/db.h"

#include <QList>
#include <QString>

// A step of the account-set schema: a subsystem's script of tables and views, an upgrade of what
// account sets already hold, or a seed.
struct SchemaStep {
    int version = 0; // its place in the order; an account set records each version applied
    QString name;    // "sql/01-shell.sql", "seed/01-shell.sql"
    QString sql;     // with the dialect tokens still in it
};

// Every step of this program's schema, oldest version first.
QList<SchemaStep> schemaSteps();

// The script text for a backend: {{IDENTITY}}, {{NOW}}, {{TODAY}}, {{CASCADE}} and {{VIEW_COLLATE}} replaced,
// split into single statements.
QStringList statementsFor(const QString &sql, Backend backend);

struct SchemaUpgrade {
    int applied = 0;              // steps run now
    bool accountSetNewer = false; // a newer program has upgraded the account set: left untouched
};

// Brings an account set up to this program's schema. Only the steps whose version is above the
// highest one recorded in schema_version run, in order, each in one transaction with its record,
// so a step runs exactly once and a failed upgrade leaves the older version recorded. An account
// set holding a version above this program's last one is left as it is: nothing is written to it.
// On PostgreSQL a step also puts back the views that its DROP VIEW ... CASCADE took with it and that
// it does not name itself (the readers of a re-run script's views). After any step, SQLite's planner
// statistics are gathered afresh (ANALYZE); its connections keep them up to date as they close.
SchemaUpgrade applySchema(Db &db);
SchemaUpgrade applySchema(const QString &connString);
SchemaUpgrade applySteps(Db &db, const QList<SchemaStep> &steps);
// The same for a set whose contents were just copied in (the template, a backup): its SQLite
// statistics are gathered afresh also when no step ran.
SchemaUpgrade applySchemaToCopiedSet(Db &db);

// The text the client shows once in its status bar when the account set is newer than itself.
QString newerAccountSetNotice();
