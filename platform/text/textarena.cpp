#include "platform/text/textarena.h"

#include <QStringDecoder>

#include <algorithm>
#include <charconv>
#include <new>

namespace {

// Characters the first block holds: a few hundred of a list's texts. Each later block holds twice as
// many as the one before, up to the largest, so that a long list takes its room in few allocations.
constexpr qsizetype kFirstBlockUnits = 4096;
constexpr qsizetype kLargestBlockUnits = 32768;
// A text longer than this is made on its own, so that a block is never mostly left unused.
constexpr qsizetype kLongestInBlock = kFirstBlockUnits / 8;

QString emptyText()
{
    return QString::fromUtf8(QByteArrayView("", 0));
}

} // namespace

char16_t *TextArena::room(qsizetype units)
{
    if (units > kLongestInBlock)
        return nullptr;
    if (m_end - m_free < units + 1) {
        m_blockUnits = m_blockUnits == 0 ? kFirstBlockUnits : std::min(2 * m_blockUnits, kLargestBlockUnits);
        auto [header, data] = QTypedArrayData<char16_t>::allocate(m_blockUnits);
        if (!header)
            throw std::bad_alloc();
        // The arena's own reference, given back when the next block starts or the arena goes.
        m_block = QString::DataPointer(header, data, 0);
        m_free = data;
        m_end = data + m_blockUnits;
    }
    return m_free;
}

QString TextArena::take(char16_t *begin, qsizetype size)
{
    begin[size] = u'\0'; // a QString's characters end in one, as Qt's own texts do
    m_free = begin + size + 1;
    m_block.ref();
    return QString(QString::DataPointer(m_block.d, begin, size));
}

QString TextArena::fromUtf8(QByteArrayView utf8, bool trim)
{
    if (utf8.isEmpty())
        return QString::fromUtf8(utf8); // null stays null, empty stays empty
    // A UTF-8 text never has more UTF-16 characters than bytes.
    char16_t *out = room(utf8.size());
    if (!out) {
        QString text = QString::fromUtf8(utf8);
        return trim ? std::move(text).trimmed() : text;
    }
    const auto *in = reinterpret_cast<const uchar *>(utf8.data());
    qsizetype ascii = 0;
    for (; ascii < utf8.size() && in[ascii] < 0x80; ++ascii)
        out[ascii] = in[ascii];
    qsizetype size = ascii;
    if (ascii < utf8.size()) {
        // A byte order mark is dropped at the text's start only, as QString::fromUtf8 drops it.
        const QStringDecoder::Flags mark =
            ascii > 0 ? QStringDecoder::Flag::ConvertInitialBom : QStringDecoder::Flag::Default;
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | mark);
        const QChar *end = decoder.appendToBuffer(reinterpret_cast<QChar *>(out + ascii), utf8.sliced(ascii));
        size = reinterpret_cast<const char16_t *>(end) - out;
    }
    char16_t *begin = out;
    if (trim) {
        char16_t *end = out + size;
        while (begin < end && QChar::isSpace(*begin))
            ++begin;
        while (end > begin && QChar::isSpace(end[-1]))
            --end;
        if (begin == end)
            return emptyText();
        size = end - begin;
    }
    return take(begin, size);
}

QString TextArena::fromLatin1(QByteArrayView latin1)
{
    char16_t *out = latin1.isEmpty() ? nullptr : room(latin1.size());
    if (!out)
        return QString::fromLatin1(latin1);
    const auto *in = reinterpret_cast<const uchar *>(latin1.data());
    for (qsizetype i = 0; i < latin1.size(); ++i)
        out[i] = in[i];
    return take(out, latin1.size());
}

QString TextArena::integer(qint64 value)
{
    char digits[24];
    const char *end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    return fromLatin1(QByteArrayView(digits, end - digits));
}

QString TextArena::copy(const QString &text)
{
    char16_t *out = text.isEmpty() ? nullptr : room(text.size());
    if (!out)
        return text;
    std::copy(text.cbegin(), text.cend(), reinterpret_cast<QChar *>(out));
    return take(out, text.size());
}
