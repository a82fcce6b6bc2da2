/*
 * Creates files and gives them their final names through POSIX calls that test for an existing
 * file and act in a single step, leaving no gap for another process.
 */
#include "accountadmin/files.h"

#include "platform/db/db.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace accountadmin {

namespace {

DbError fileError(const QString &file, int error)
{
    return DbError(QStringLiteral("无法写入文件：%1（%2）").arg(file, QString::fromLocal8Bit(std::strerror(error))));
}

} // namespace

void createOwnerOnlyFile(const QString &file)
{
    // O_EXCL makes open fail on an existing name; the umask can narrow mode 0600 but not widen it.
    const int fd = ::open(QFile::encodeName(file).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        if (errno == EEXIST)
            throw DbError(QStringLiteral("文件已经存在：%1").arg(file));
        throw fileError(file, errno);
    }
    ::close(fd);
}

bool publishWithoutReplacing(const QString &from, const QString &to)
{
    // link() refuses an existing target, where a rename would silently replace it.
    if (::link(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0) {
        if (errno == EEXIST)
            return false;
        throw fileError(to, errno);
    }
    // Both names now lead to the same data, so removing the old one loses nothing.
    QFile::remove(from);
    return true;
}

} // namespace accountadmin
