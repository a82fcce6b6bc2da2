#pragma once

#include <QString>

class Db;

// A login's password as the SCRAM-SHA-256 verifier the server stores, made here by libpq with a
// salt of its own: a role statement that carries it never carries the password, which a server
// that logs its statements would keep. db is a PostgreSQL connection; DbError otherwise, or when
// libpq fails.
QString scramVerifier(Db &db, const QString &role, const QString &password);
