/*
 * Reads a written workbook back from disk and checks that its zip parts are whole. Each part is
 * unpacked piece by piece into a scan that keeps only its head, tail, size and the places of the
 * row tags, so a large sheet need not fit in memory. At the end of the part these are compared
 * with the size the zip records, the name of the root element and, for sheets, the row bytes the
 * caller expects. The first mismatch ends the check with its reason.
 */
#include "platform/workbook/xlsx_check.h"

#include <QByteArray>
#include <QFile>

#include <unzip.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr unsigned kPiece = 64 * 1024;
// The root element's start tag lies within a part's first bytes, its end tag within its last.
constexpr qsizetype kHead = 4096;
// Space after the end tag counts too: "</worksheet>" takes 12 of these bytes and leaves 244 for
// it.
constexpr qsizetype kTail = 256;

// Compared letter by letter, so the empty form <sheetData/> is not found and such a sheet has no
// row bytes to report.
constexpr std::string_view kRowsStart = "<sheetData>";
constexpr std::string_view kRowsEnd = "</sheetData>";

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Where a tag occurs first and last in a part read piece by piece, also across a piece's edge.
class TagFinder {
public:
    // The searcher keeps iterators into the tag's text, which must therefore outlive the finder;
    // the tags used here are string literals.
    TagFinder(std::string_view tag, bool firstOnly)
        : m_tag(tag), m_searcher(tag.begin(), tag.end()), m_firstOnly(firstOnly)
    {
    }

    // Pieces must come in order and without gaps, as the carried bytes are taken to lie directly
    // before offset.
    void feed(qint64 offset, std::string_view piece)
    {
        if (m_firstOnly && m_first >= 0)
            return;
        if (!m_carry.empty()) {
            // Carry and borrowed start are each one byte shorter than the tag, so a match here
            // must cross the edge. With a carry of 10 bytes and a piece at 65536, a match at index
            // 7 lies at 65536 - 10 + 7 = 65533.
            const std::string across = m_carry + std::string(piece.substr(0, m_tag.size() - 1));
            if (const std::size_t at = across.find(m_tag); at != std::string::npos)
                note(offset - qint64(m_carry.size()) + qint64(at));
        }
        for (auto it = piece.begin(); it != piece.end();) {
            it = std::search(it, piece.end(), m_searcher);
            if (it == piece.end())
                break;
            note(offset + (it - piece.begin()));
            if (m_firstOnly)
                return;
            ++it;
        }
        const std::size_t keep = m_tag.size() - 1;
        // Appended to the old carry before trimming, so that a tag spread over several very short
        // pieces is still found.
        m_carry.append(piece.substr(piece.size() > keep ? piece.size() - keep : 0));
        if (m_carry.size() > keep)
            m_carry.erase(0, m_carry.size() - keep);
    }

    qint64 first() const { return m_first; }
    qint64 last() const { return m_last; }

private:
    void note(qint64 at)
    {
        if (m_first < 0)
            m_first = at;
        m_last = at;
    }

    std::string_view m_tag;
    std::boyer_moore_horspool_searcher<std::string_view::const_iterator> m_searcher;
    bool m_firstOnly;
    std::string m_carry;
    qint64 m_first = -1;
    qint64 m_last = -1;
};

// A part as it unpacks: its first and last bytes, its size, and where a sheet's rows begin and end.
class PartScan {
public:
    // Both finders get m_size as the piece's offset, so it may grow only after they have run.
    void add(const char *data, int size)
    {
        const std::string_view piece(data, std::size_t(size));
        if (m_head.size() < kHead)
            m_head.append(data, std::min(qsizetype(size), kHead - m_head.size()));
        m_tail.append(data + std::max(0, size - int(kTail)), std::min(size, int(kTail)));
        if (m_tail.size() > kTail)
            m_tail.remove(0, m_tail.size() - kTail);
        m_rowsStart.feed(m_size, piece);
        m_rowsEnd.feed(m_size, piece);
        m_size += size;
    }

    qint64 size() const { return m_size; }

    // The bytes between the sheetData tags; -1 without them.
    qint64 rowBytes() const
    {
        // Counts from the first start tag to the last end tag. With <sheetData> at 100 and
        // </sheetData> at 150, the rows begin at 111 and take 39 bytes.
        const qint64 from = m_rowsStart.first() + qint64(kRowsStart.size());
        if (m_rowsStart.first() < 0 || m_rowsEnd.last() < from)
            return -1;
        return m_rowsEnd.last() - from;
    }

    // Whether the XML ends where its root element ends.
    bool xmlEnds() const
    {
        // Finds the root element's name in the head and then looks for its end tag at the very end
        // of the tail. A part cut off anywhere before that tag fails, even if the zip itself is
        // consistent.
        qsizetype i = 0;
        auto skipSpace = [&] {
            while (i < m_head.size() && isSpace(m_head[i]))
                ++i;
        };
        skipSpace();
        // Skips the XML declaration and other processing instructions, which come before the root
        // element.
        while (m_head.mid(i, 2) == "<?") {
            i = m_head.indexOf("?>", i);
            if (i < 0)
                return false;
            i += 2;
            skipSpace();
        }
        if (i >= m_head.size() || m_head[i] != '<')
            return false;
        const qsizetype nameStart = ++i;
        while (i < m_head.size() && !isSpace(m_head[i]) && m_head[i] != '/' && m_head[i] != '>')
            ++i;
        const qsizetype startTagEnd = m_head.indexOf('>', i);
        if (i == nameStart || startTagEnd < 0)
            return false;
        // Writers may end a file with a line break, so trailing space is not held against the
        // part.
        qsizetype trailing = 0;
        while (trailing < m_tail.size() && isSpace(m_tail[m_tail.size() - 1 - trailing]))
            ++trailing;
        // An empty root closes in its start tag, and nothing but space may follow it.
        if (m_head[startTagEnd - 1] == '/')
            return m_size - trailing == startTagEnd + 1;
        const QByteArray endTag = "</" + m_head.mid(nameStart, i - nameStart) + '>';
        return m_tail.chopped(trailing).endsWith(endTag);
    }

private:
    QByteArray m_head;
    QByteArray m_tail;
    qint64 m_size = 0;
    TagFinder m_rowsStart{kRowsStart, true};
    TagFinder m_rowsEnd{kRowsEnd, false};
};

// Other parts, such as pictures, have no root element and are checked by size and checksum alone.
bool isXmlPart(const QString &name)
{
    return name.endsWith(QLatin1String(".xml")) || name.endsWith(QLatin1String(".rels")) ||
           name.endsWith(QLatin1String(".vml"));
}

bool failed(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}

} // namespace

// rowBytes maps part names, spelled as in the zip, to the bytes expected between the sheetData
// tags. Each listed part must exist, even one with 0 bytes, for which only the comparison of rows
// is skipped.
bool checkWrittenXlsx(const QString &path, const std::map<QString, qint64> &rowBytes, QString *error)
{
    const std::unique_ptr<void, int (*)(unzFile)> zip(unzOpen64(QFile::encodeName(path).constData()), unzClose);
    if (!zip)
        return failed(error, QStringLiteral("写成的文件无法读回"));
    std::vector<char> buffer(kPiece);
    std::set<QString> seen;
    int rc = unzGoToFirstFile(zip.get());
    for (; rc == UNZ_OK; rc = unzGoToNextFile(zip.get())) {
        char name[1024];
        unz_file_info64 info = {};
        // Leaving the loop here keeps rc at UNZ_OK, which the test after the loop reports as
        // damage, since only the end of the list is accepted there.
        if (unzGetCurrentFileInfo64(zip.get(), &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK)
            break;
        const QString part = QString::fromUtf8(name);
        const QString damaged = QStringLiteral("“%1”已损坏").arg(part);
        const QString incomplete = QStringLiteral("“%1”不完整").arg(part);
        if (unzOpenCurrentFile(zip.get()) != UNZ_OK)
            return failed(error, damaged);
        PartScan scan;
        int n = 0;
        // Ends with 0 at the end of the part or a negative error. The error is looked at after
        // closing, so the part is closed in both cases.
        while ((n = unzReadCurrentFile(zip.get(), buffer.data(), kPiece)) > 0)
            scan.add(buffer.data(), n);
        // The checksum is compared only when the part was read to its end.
        if (unzCloseCurrentFile(zip.get()) != UNZ_OK || n < 0)
            return failed(error, damaged);
        if (quint64(scan.size()) != info.uncompressed_size || (isXmlPart(part) && !scan.xmlEnds()))
            return failed(error, incomplete);
        // A sheet without rows has no bytes to lose.
        if (const auto expected = rowBytes.find(part);
            expected != rowBytes.end() && expected->second > 0 && scan.rowBytes() != expected->second)
            return failed(error, incomplete);
        seen.insert(part);
    }
    if (rc != UNZ_END_OF_LIST_OF_FILE)
        return failed(error, QStringLiteral("写成的文件已损坏"));
    // The loop above sees only parts that are present, so a sheet missing altogether is noticed
    // only here.
    for (const auto &[part, bytes] : rowBytes) {
        if (!seen.count(part))
            return failed(error, QStringLiteral("缺少“%1”").arg(part));
    }
    return true;
}
