#include "platform/db/pgpassword.h"

#include "platform/db/db.h"
#include "platform/db/pgconnection.h"

#include <libpq-fe.h>

QString scramVerifier(Db &db, const QString &role, const QString &password)
{
    PGconn *pg = db.backend() == Backend::PostgreSQL ? pgConnection(db.database()) : nullptr;
    if (!pg)
        throw DbError(QStringLiteral("只有PostgreSQL的连接能加密登录的密码"));
    // With the algorithm named, libpq asks the server nothing: the password stays on this machine.
    char *verifier =
        PQencryptPasswordConn(pg, password.toUtf8().constData(), role.toUtf8().constData(), "scram-sha-256");
    if (!verifier)
        throw DbError(QString::fromUtf8(PQerrorMessage(pg)).trimmed());
    const QString text = QString::fromLatin1(verifier);
    PQfreemem(verifier);
    return text;
}
