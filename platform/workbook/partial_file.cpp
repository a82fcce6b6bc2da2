#include "platform/workbook/partial_file.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kAttempts = 8;
constexpr int kTagDigits = 8;
const QLatin1String kSuffix(".tradivo-part");

// "." + the target's name + "." + eight lower-case hex digits + the suffix.
QString partialName(const QString &fileName)
{
    return u'.' + fileName + u'.' +
           QStringLiteral("%1").arg(QRandomGenerator::system()->generate(), kTagDigits, 16, QLatin1Char('0')) + kSuffix;
}

bool sameFile(const struct stat &a, const struct stat &b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Removes the file when no writer holds its lock, and only while the name still leads to the file
// locked: a writer that lost its fresh file here makes another. Opened for writing, as a network file
// system takes an exclusive lock only on a file open for writing.
void removeIfAbandoned(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_RDWR | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0)
        return;
    struct stat opened = {};
    struct stat named = {};
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) &&
        ::lstat(name.constData(), &named) == 0 && sameFile(opened, named))
        ::unlink(name.constData());
    ::close(fd);
}

} // namespace

PartialFile::PartialFile(const QString &target) : m_target(QFileInfo(target).absoluteFilePath())
{
    const QFileInfo info(m_target);
    removeAbandoned(info.absolutePath());
    for (int attempt = 0; attempt < kAttempts && !isOpen(); ++attempt)
        create();
}

PartialFile::~PartialFile()
{
    discard();
}

void PartialFile::create()
{
    const QFileInfo info(m_target);
    const QString path = info.absolutePath() + u'/' + partialName(info.fileName());
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        m_error = QStringLiteral("无法建立文件“%1”：%2").arg(m_target, qt_error_string(errno));
        return;
    }
    // A folder whose file system keeps no locks still takes the file; only its leftovers stay.
    int locked = 0;
    do
        locked = ::flock(fd, LOCK_EX);
    while (locked != 0 && errno == EINTR);
    struct stat st = {};
    if (::fstat(fd, &st) != 0 || st.st_nlink == 0) {
        // Another writer's clean-up took the name between its making and its lock.
        ::close(fd);
        m_error = QStringLiteral("无法建立文件“%1”").arg(m_target);
        return;
    }
    m_fd = fd;
    m_path = path;
    m_error.clear();
}

bool PartialFile::commit()
{
    if (m_fd < 0)
        return false;
    if (std::rename(QFile::encodeName(m_path).constData(), QFile::encodeName(m_target).constData()) != 0) {
        m_error = QStringLiteral("无法保存文件“%1”：%2").arg(m_target, qt_error_string(errno));
        discard();
        return false;
    }
    ::close(m_fd);
    m_fd = -1;
    m_path.clear();
    return true;
}

void PartialFile::discard()
{
    if (m_fd < 0)
        return;
    ::unlink(QFile::encodeName(m_path).constData());
    ::close(m_fd);
    m_fd = -1;
    m_path.clear();
}

bool PartialFile::isPartialName(const QString &fileName)
{
    const qsizetype digitsEnd = fileName.size() - kSuffix.size();
    const qsizetype digits = digitsEnd - kTagDigits;
    // At least one character of the target's name between the dots.
    if (digits < 3 || !fileName.startsWith(u'.') || !fileName.endsWith(kSuffix) || fileName[digits - 1] != u'.')
        return false;
    for (qsizetype i = digits; i < digitsEnd; ++i) {
        const char16_t c = fileName[i].unicode();
        if (!(c >= u'0' && c <= u'9') && !(c >= u'a' && c <= u'f'))
            return false;
    }
    return true;
}

void PartialFile::removeAbandoned(const QString &folder)
{
    DIR *dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir)
        return;
    while (const dirent *entry = ::readdir(dir)) {
        const QString name = QFile::decodeName(entry->d_name);
        if (isPartialName(name))
            removeIfAbandoned(folder + u'/' + name);
    }
    ::closedir(dir);
}
