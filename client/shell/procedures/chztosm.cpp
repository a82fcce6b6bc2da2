#include "client/shell/procedures/chztosm.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringDecoder>

namespace shell {

namespace {

constexpr int kTrailBytesPerLead = 191; // trail bytes 0x40..0xFE
constexpr uchar kFirstLead = 0x81;
constexpr uchar kFirstTrail = 0x40;
// Letters are accepted up to code 144, not 90: the table may hold any character from 'A' on.
constexpr uchar kLowestLetterCode = 65;
constexpr uchar kHighestLetterCode = 144;

// The first character of the text: one code unit, or two for a surrogate pair.
qsizetype firstCharLength(QStringView text)
{
    if (text.size() > 1 && text.at(0).isHighSurrogate() && text.at(1).isLowSurrogate())
        return 2;
    return text.isEmpty() ? 0 : 1;
}

} // namespace

cHztoSM::cHztoSM(LoadFailureReporter reportLoadFailure)
    : m_reportLoadFailure(std::move(reportLoadFailure)), m_gbk("GBK", QStringConverter::Flag::Stateless)
{
}

QString cHztoSM::defaultLibPath()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/GB2312SM.Lib");
}

QString cHztoSM::loadFailureText(const QString &fileName)
{
    return QStringLiteral("加载库文件 ") + fileName + QStringLiteral(" 失败！");
}

QString cHztoSM::loadFailureTitle()
{
    return QStringLiteral("来自类 cHZtoSM 的错误");
}

void cHztoSM::LoadLibFile()
{
    LoadLibFile(defaultLibPath());
}

void cHztoSM::LoadLibFile(const QString &fileName)
{
    QFile file(fileName);
    QByteArray bytes;
    bool read = file.open(QIODevice::ReadOnly);
    if (read) {
        bytes = file.readAll();
        read = file.error() == QFileDevice::NoError;
    }
    if (!read) {
        m_table.clear();
        m_loaded = false;
        if (m_reportLoadFailure)
            m_reportLoadFailure(loadFailureText(fileName), loadFailureTitle());
        return;
    }
    // The file is in the ANSI code page; its lines joined without their breaks are the table.
    // A second load replaces the table: appending would shift nothing but would let codes past
    // the first copy's end read letters from the second.
    QString text = QStringDecoder("GBK").decode(bytes);
    text.remove(QLatin1Char('\r'));
    text.remove(QLatin1Char('\n'));
    m_table = text;
    m_loaded = true;
}

QString cHztoSM::HZtoSM(const QString &text) const
{
    const QString c = text.left(firstCharLength(text));
    if (c.isEmpty())
        return c;

    // A character the code page cannot hold encodes as a one-byte replacement and stays as it is.
    const QByteArray code = m_gbk.encode(c);
    m_gbk.resetState();
    if (code.size() != 2 || uchar(code.at(0)) < kFirstLead)
        return c;

    const qsizetype index =
        qsizetype(uchar(code.at(0)) - kFirstLead) * kTrailBytesPerLead + (uchar(code.at(1)) - kFirstTrail) + 1;
    if (index < 1 || index > m_table.size())
        return c;

    const QChar letter = m_table.at(index - 1).toUpper();
    const QByteArray letterCode = m_gbk.encode(QStringView(&letter, 1));
    m_gbk.resetState();
    if (letterCode.size() != 1 || uchar(letterCode.at(0)) < kLowestLetterCode ||
        uchar(letterCode.at(0)) > kHighestLetterCode)
        return c;
    return QString(letter);
}

QString cHztoSM::HZtoSMEx(const QString &text) const
{
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype length = firstCharLength(QStringView(text).mid(i));
        result += HZtoSM(text.mid(i, length));
        i += length;
    }
    return result;
}

} // namespace shell
