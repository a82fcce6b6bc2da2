/*
 * Reads one worksheet of an .xlsx archive, either whole into a Sheet or row by row into a
 * callback, and hands out raw zip entries. A reading looks up the sheet's part, the shared texts
 * and the styles through the workbook and its relationships, loads texts and styles first, and
 * only then parses the sheet, whose cells point into both by index. The unpacked bytes pass
 * through one archive object that charges them to a single budget and keeps one entry open at a
 * time, so a part is finished or closed before the next is opened. Failures travel up as a reason
 * text, to which the workbook readings add the file's name.
 */
#include "platform/workbook/xlsx_reader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>

#include <unzip.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <vector>

namespace {

// What a workbook's parts may unpack to, all together: some multiple of the file's size, as XML packs
// well but not without end, and never more than the reading allows. A crafted archive (a "zip bomb")
// is refused before it fills the memory.
constexpr qint64 kMaxUnpackedRatio = 100;
// The floor for small files: a file of 10,000 bytes would get 1,000,000 from the ratio alone, but
// may unpack to 16 MiB. It is also the lower bound of a std::clamp, so a limit handed to
// ZipArchive must not be smaller than this.
constexpr qint64 kMinUnpackedBudget = 16ll * 1024 * 1024;
// A whole sheet is held in memory at the end, whatever it unpacks to.
constexpr qint64 kMaxSheetUnpacked = 512ll * 1024 * 1024;

// A 1-based row or column number as the file writes it, 0-based; nullopt when it is no number or lies
// beyond the sheet's `count` rows or columns.
std::optional<int> sheetIndex(QStringView text, int count)
{
    bool ok = false;
    // Parsed in 64 bits and compared with `count` before it is narrowed: 4294967297 is refused
    // here, while cut to 32 bits first it would pass as row 1.
    const qlonglong n = text.toLongLong(&ok);
    if (!ok || n < 1 || n > count)
        return std::nullopt;
    return int(n - 1);
}

// A width or height the file states; nullopt when it states none that can be drawn.
std::optional<double> finiteSize(QStringView text)
{
    bool ok = false;
    const double size = text.toDouble(&ok);
    // Qt parses "inf" and "nan" as valid doubles, so `ok` alone would let them through to the
    // sheet's geometry.
    return ok && std::isfinite(size) ? std::optional(size) : std::nullopt;
}

// A cell's address such as "B3" or "$B$3" as 0-based row and column; nullopt for anything else, a
// range included, and for a cell beyond the sheet. Read by hand: every cell of a sheet has one.
std::optional<std::pair<int, int>> cellAddress(QStringView text)
{
    text = text.trimmed();
    qsizetype i = 0;
    if (i < text.size() && text[i] == u'$')
        ++i;
    int col = 0;
    int letters = 0;
    // Takes up to four letters, one more than a column may have, so that the check below can tell
    // "ABCD1" from a good address while `col` stays far from overflowing.
    for (; i < text.size() && letters < 4; ++i, ++letters) {
        const char16_t c = text[i].unicode();
        const int v = c >= u'A' && c <= u'Z' ? c - u'A' : c >= u'a' && c <= u'z' ? c - u'a' : -1;
        if (v < 0)
            break;
        // Base 26 with digits 1 to 26 instead of 0 to 25: for "AB", A gives 1 and B gives 1 * 26 +
        // 2 = 28, which is column 27 counted from 0.
        col = col * 26 + v + 1;
    }
    if (letters == 0 || letters > 3)
        return std::nullopt;
    if (i < text.size() && text[i] == u'$')
        ++i;
    int row = 0;
    int digits = 0;
    for (; i < text.size(); ++i, ++digits) {
        const char16_t c = text[i].unicode();
        // The colon of a range ends here as a character that is no digit. An eighth digit is
        // refused too, which keeps `row` at 9,999,999 at the most, well within an int.
        if (c < u'0' || c > u'9' || digits == 7)
            return std::nullopt;
        row = row * 10 + (c - u'0');
    }
    // `row` and `col` are still 1-based, so the sheet's last row and column are allowed. "B" and
    // "B$" fail for want of digits, "B0" for its row.
    if (digits == 0 || row < 1 || row > kSheetRows || col > kSheetCols)
        return std::nullopt;
    return std::pair(row - 1, col - 1);
}

// The value 0 to 15 of a hex digit in either case, or -1 for any other character, which is what
// ends the digit scan in decodeEscapes.
int hexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    return -1;
}

// Texts in a workbook's XML carry what XML cannot as "_xHHHH_", the UTF-16 unit in hex (a CR is
// "_x000D_"); an underscore that would start such an escape is itself written "_x005F_".
QString decodeEscapes(const QString &text)
{
    // Without "_x" there can be no escape, and the text goes back as it came, with no second
    // string built.
    const qsizetype first = text.indexOf(u"_x");
    if (first < 0)
        return text;
    QString out;
    out.reserve(text.size());
    out.append(QStringView(text).left(first));
    for (qsizetype i = first; i < text.size();) {
        // An escape takes seven characters, from i to i + 6, so the length is checked before the
        // closing underscore is looked at.
        if (text[i] == u'_' && i + 6 < text.size() && text[i + 1] == u'x' && text[i + 6] == u'_') {
            int code = 0;
            int k = 2;
            for (; k < 6 && hexDigit(text[i + k]) >= 0; ++k)
                code = code * 16 + hexDigit(text[i + k]);
            // Only four good hex digits bring k to 6. The whole escape is then stepped over and
            // its result is not scanned again: "_x005F_x000D_" gives "_" and goes on at "x000D_",
            // so the text becomes a literal "_x000D_".
            if (k == 6) {
                out.append(QChar(char16_t(code)));
                i += 7;
                continue;
            }
        }
        // No escape starts here, so one character is copied and the scan moves on by one. In
        // "_x00G0_" the underscore is thus kept, and a real escape beginning later is still found.
        out.append(text[i++]);
    }
    return out;
}

// Owns the minizip handle of one archive. Callers ask isOpen() before anything else. The budget
// belongs to the archive and not to an entry: closing an entry gives nothing back, and reading the
// same entry twice is charged twice.
class ZipArchive {
public:
    // The budget is the file's size times the ratio, held between the floor and `maxUnpacked`.
    // With a limit of 512 MiB, a file of 1,000,000 bytes may unpack to 100,000,000, while one of
    // 10,000,000 bytes is cut from 1,000,000,000 down to the limit.
    ZipArchive(const QString &path, qint64 maxUnpacked)
        : m_file(unzOpen64(QFile::encodeName(path).constData())), m_maxUnpacked(maxUnpacked),
          m_budget(std::clamp(QFileInfo(path).size() * kMaxUnpackedRatio, kMinUnpackedBudget, maxUnpacked))
    {
    }
    ~ZipArchive()
    {
        if (m_file)
            unzClose(m_file);
    }
    // A copy would hold the same handle and close it a second time.
    Q_DISABLE_COPY(ZipArchive)

    bool isOpen() const { return m_file != nullptr; }

    // Opens an entry to be read in pieces; one at a time.
    bool openEntry(const QString &name, QString *error)
    {
        // Remembered so that read(), closeEntry() and tooLarge() can name the entry in their
        // messages.
        m_entry = name;
        // The 1 asks minizip for a case-sensitive match of the name. When this or the opening
        // below fails, no entry is open and the caller has nothing to close.
        if (unzLocateFile(m_file, name.toUtf8().constData(), 1) != UNZ_OK) {
            *error = QStringLiteral("缺少“%1”").arg(name);
            return false;
        }
        if (unzOpenCurrentFile(m_file) != UNZ_OK) {
            *error = QStringLiteral("无法读取“%1”").arg(name);
            return false;
        }
        return true;
    }

    // The next piece of the open entry into `buffer`: its size, 0 at the entry's end, -1 with *error.
    int read(char *buffer, int size, QString *error)
    {
        const int n = unzReadCurrentFile(m_file, buffer, unsigned(size));
        if (n < 0) {
            *error = QStringLiteral("“%1”已损坏").arg(m_entry);
            return -1;
        }
        // The piece is already unpacked when it is counted, so an entry that states a false size
        // overruns the budget by one buffer at the most before the reading stops.
        if (n > m_budget) {
            *error = tooLarge();
            return -1;
        }
        // Cannot go below zero, as a larger piece was refused above.
        m_budget -= n;
        return n;
    }

    // Closes the open entry; one read to its end has its CRC checked.
    bool closeEntry(QString *error)
    {
        if (unzCloseCurrentFile(m_file) == UNZ_OK)
            return true;
        *error = QStringLiteral("“%1”已损坏").arg(m_entry);
        return false;
    }

    // Unpacks a whole entry into memory, for small parts and for raw access. An empty entry gives
    // an empty array, not nullopt. The entry is closed on each way out, so another can be opened
    // afterwards.
    std::optional<QByteArray> entry(const QString &name, QString *error)
    {
        unz_file_info64 info = {};
        if (!openEntry(name, error))
            return std::nullopt;
        // The stated size is only a hint: the archive may lie about it.
        if (unzGetCurrentFileInfo64(m_file, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK ||
            info.uncompressed_size > quint64(m_budget)) {
            *error = tooLarge();
            // Closed directly and not through closeEntry(), which could replace the reason already
            // in *error with its own.
            unzCloseCurrentFile(m_file);
            return std::nullopt;
        }
        QByteArray data;
        // The stated size has passed the budget check, so a false one cannot make this reserve
        // more than the archive may still unpack to.
        data.reserve(qsizetype(info.uncompressed_size));
        char buffer[65536];
        int n = 0;
        while ((n = read(buffer, sizeof buffer, error)) > 0)
            data.append(buffer, n);
        // A failed read leaves its reason in *error; here too the entry is closed without
        // closeEntry() so that the reason stays.
        if (n < 0) {
            unzCloseCurrentFile(m_file);
            return std::nullopt;
        }
        if (!closeEntry(error))
            return std::nullopt;
        return data;
    }

    // Lists the entries in the order of the archive's directory. No entry is unpacked, so the
    // budget is untouched. An entry whose record cannot be read is left out, and an error in
    // moving on ends the list just as its end does.
    QStringList names()
    {
        QStringList list;
        for (int rc = unzGoToFirstFile(m_file); rc == UNZ_OK; rc = unzGoToNextFile(m_file)) {
            char name[1024];
            if (unzGetCurrentFileInfo64(m_file, nullptr, name, sizeof name, nullptr, 0, nullptr, 0) == UNZ_OK)
                list << QString::fromUtf8(name);
        }
        return list;
    }

private:
    // Past the file's multiple: a crafted archive. Past the reading's limit: a workbook too large to take.
    QString tooLarge() const
    {
        if (m_budgetFromRatio)
            return QStringLiteral("“%1”解压后过大，不是正常的工作簿").arg(m_entry);
        // Shifting by 20 bits turns bytes into MB: 536870912 becomes 512.
        return QStringLiteral("工作簿过大，解压后超过%1 MB").arg(m_maxUnpacked >> 20);
    }

    // Null when the file could not be opened as a zip archive.
    unzFile m_file;
    qint64 m_maxUnpacked;
    qint64 m_budget; // bytes that the parts still to read may unpack to
    // Settled once at construction, before the budget starts to count down, and also true when the
    // floor applied. It is initialised from the two members above, so it must stay declared after
    // them.
    bool m_budgetFromRatio = m_budget < m_maxUnpacked;
    QString m_entry;
};

// One part of the archive parsed as it unpacks, a piece at a time, so that it is never held whole.
class PartReader {
public:
    // `what` names the part in a failure: "工作表" or the part's name.
    explicit PartReader(ZipArchive &zip) : m_zip(zip) {}
    // Closes an entry that was left before its end, as when a row handler stops early or the XML
    // is invalid. Without this the archive would still have an entry open when the next part is
    // wanted.
    ~PartReader()
    {
        if (m_open)
            m_zip.closeEntry(&m_failure);
    }
    Q_DISABLE_COPY(PartReader)

    bool open(const QString &name, const QString &what, QString *error)
    {
        m_what = what;
        m_open = m_zip.openEntry(name, error);
        return m_open;
    }

    // For looking at the current token only. Callers advance with next(), since readNext() called
    // directly would take the end of a piece for the end of the document.
    QXmlStreamReader &xml() { return m_xml; }

    // Moves to the next token; false at the end of the part, or on a failure that failure() tells.
    bool next()
    {
        // A failure is final: once one is recorded, further calls return false, so nested readers
        // can simply return and leave the report to the outermost one.
        if (!m_failure.isEmpty())
            return false;
        for (;;) {
            m_xml.readNext();
            // Running out of bytes shows up as a premature end of the document. While the entry is
            // open that only means another piece is due, and QXmlStreamReader resumes where it
            // stopped once data is added. The first call gets its first piece in this way too.
            if (m_xml.error() != QXmlStreamReader::PrematureEndOfDocumentError || !m_open)
                break;
            const int n = m_zip.read(m_piece, sizeof m_piece, &m_failure);
            if (n < 0)
                return false;
            if (n == 0) {
                // Cleared before closing, so that the destructor does not close the entry again.
                // The loop then parses once more with `m_open` false, and a document that is still
                // unfinished now counts as a real error.
                m_open = false;
                if (!m_zip.closeEntry(&m_failure))
                    return false;
                continue;
            }
            // Passed on as a copy of its own, because `m_piece` is overwritten by the next read.
            m_xml.addData(QByteArray(m_piece, n));
        }
        if (m_xml.hasError()) {
            m_failure = QStringLiteral("%1内容无效：%2").arg(m_what, m_xml.errorString());
            return false;
        }
        // False at the end of the document with failure() still empty, which is how callers tell a
        // finished part from a broken one.
        return !m_xml.atEnd();
    }

    // Empty when the part was read cleanly as far as it was read.
    const QString &failure() const { return m_failure; }

private:
    // Held by reference, so the archive must outlive the reader; callers declare it first.
    ZipArchive &m_zip;
    QXmlStreamReader m_xml;
    QString m_what;
    QString m_failure;
    // True while the archive's entry is open, that is, while more bytes may follow.
    bool m_open = false;
    char m_piece[65536];
};

// The text of the element the reader stands on, up to its end.
bool readText(PartReader &part, QString *text)
{
    text->clear();
    // Counts the elements opened inside. The element's own end tag is the one that arrives at
    // depth 0: after a nested start tag the depth is 1, its end tag brings it back to 0, and the
    // next end tag finishes the reading.
    int depth = 0;
    while (part.next()) {
        const QXmlStreamReader &xml = part.xml();
        // Text is appended because it can arrive as several tokens, for one when an element is
        // spread over two pieces of the part.
        if (xml.isCharacters())
            text->append(xml.text());
        else if (xml.isStartElement())
            ++depth;
        else if (xml.isEndElement() && depth-- == 0)
            return true;
    }
    // The part ended or failed inside the element; its failure() holds the reason, if there is
    // one.
    return false;
}

// Text of the <si> or <is> element the reader stands on: its <t> parts, leaving out the phonetic guides
// (<rPh>), with its escapes decoded.
bool readRichText(PartReader &part, QStringView end, QString *text)
{
    text->clear();
    QString piece;
    // Above zero inside <rPh>, whose own <t> elements must not end up in the cell's text.
    int phonetic = 0;
    while (part.next()) {
        const QXmlStreamReader &xml = part.xml();
        if (xml.isStartElement()) {
            if (xml.name() == u"rPh") {
                ++phonetic;
            } else if (xml.name() == u"t" && phonetic == 0) {
                if (!readText(part, &piece))
                    return false;
                // Formatted text comes as several runs, each with its own <t>: runs "ab" and "cd"
                // join to "abcd". Their formatting is dropped, and the escapes are decoded once
                // over the joined text at the end.
                text->append(piece);
            }
        } else if (xml.isEndElement()) {
            if (xml.name() == u"rPh") {
                --phonetic;
            } else if (xml.name() == end) {
                *text = decodeEscapes(*text);
                return true;
            }
        }
    }
    return false;
}

// The shared texts as one block of UTF-8 and where each ends: a workbook of a million short texts costs
// little more than their characters.
class SharedStrings {
public:
    // Adds a text under the next index. Ends are byte positions in 32 bits, so the block has to
    // stay below 4 GiB.
    void append(const QString &text)
    {
        m_block += text.toUtf8();
        m_ends.push_back(quint32(m_block.size()));
    }
    qsizetype size() const { return qsizetype(m_ends.size()); }
    // The text between the previous end and its own. For "ab", "" and "c" the block is "abc" and
    // the ends are 2, 2 and 3, so text 1 starts at 2 with length 0. The index is not checked here;
    // cellOf() does that before it asks.
    QString at(qsizetype i) const
    {
        const quint32 start = i == 0 ? 0 : m_ends[std::size_t(i - 1)];
        return QString::fromUtf8(m_block.constData() + start, m_ends[std::size_t(i)] - start);
    }
    // Gives back the spare room left by growing; called once the last text is in.
    void squeeze()
    {
        m_block.squeeze();
        m_ends.shrink_to_fit();
    }

private:
    QByteArray m_block;
    std::vector<quint32> m_ends;
};

// Loads the shared texts in the order of the file, as cells refer to them by position.
bool readSharedStrings(ZipArchive &zip, const QString &name, SharedStrings *strings, QString *error)
{
    PartReader part(zip);
    if (!part.open(name, QStringLiteral("“%1”").arg(name), error))
        return false;
    QString text;
    while (part.next()) {
        // An empty <si> is appended as well, since leaving it out would shift the index of each
        // text after it.
        if (part.xml().isStartElement() && part.xml().name() == u"si" && readRichText(part, u"si", &text))
            strings->append(text);
    }
    strings->squeeze();
    *error = part.failure();
    return error->isEmpty();
}

// Reads "1" and "true" as true and any other value that is present as false. The default covers
// only an absent attribute: with a default of true, <b/> means bold and <b val="0"/> does not.
bool boolAttribute(const QXmlStreamAttributes &attrs, QLatin1String name, bool defaultValue = false)
{
    if (!attrs.hasAttribute(name))
        return defaultValue;
    const QStringView v = attrs.value(name);
    return v == u"1" || v == u"true";
}

// The format code for an id that the file uses without spelling it out. readStyles() asks for it
// only when the file defines no format of its own under that id. An id without an entry here, such
// as 0, gives an empty string.
QString builtInNumberFormat(int id)
{
    static const std::map<int, QString> formats = {
        {1, QStringLiteral("0")},
        {2, QStringLiteral("0.00")},
        {3, QStringLiteral("#,##0")},
        {4, QStringLiteral("#,##0.00")},
        {9, QStringLiteral("0%")},
        {10, QStringLiteral("0.00%")},
        {11, QStringLiteral("0.00E+00")},
        {12, QStringLiteral("# ?/?")},
        {13, QStringLiteral("# ?\?/?\?")},
        {14, QStringLiteral("yyyy-mm-dd")},
        {15, QStringLiteral("d-mmm-yy")},
        {16, QStringLiteral("d-mmm")},
        {17, QStringLiteral("mmm-yy")},
        {18, QStringLiteral("h:mm AM/PM")},
        {19, QStringLiteral("h:mm:ss AM/PM")},
        {20, QStringLiteral("h:mm")},
        {21, QStringLiteral("h:mm:ss")},
        {22, QStringLiteral("yyyy-mm-dd h:mm")},
        {37, QStringLiteral("#,##0 ;(#,##0)")},
        {38, QStringLiteral("#,##0 ;[Red](#,##0)")},
        {39, QStringLiteral("#,##0.00;(#,##0.00)")},
        {40, QStringLiteral("#,##0.00;[Red](#,##0.00)")},
        {45, QStringLiteral("mm:ss")},
        {46, QStringLiteral("[h]:mm:ss")},
        {47, QStringLiteral("mmss.0")},
        {48, QStringLiteral("##0.0E+0")},
        {49, QStringLiteral("@")},
    };
    if (const auto it = formats.find(id); it != formats.end())
        return it->second;
    // The East Asian locales' date formats.
    if ((id >= 27 && id <= 36) || (id >= 50 && id <= 58))
        return QStringLiteral("yyyy-mm-dd");
    return {};
}

// A font's colour from its ARGB attribute: the last six hex digits (or a three-digit #RGB shorthand);
// anything else is no colour.
Rgb colorOfRgbAttribute(QStringView attribute)
{
    // Drops the alpha digits in front: "FF1F4E79" leaves "1F4E79".
    const QStringView digits = attribute.right(6);
    if (digits.size() != 3 && digits.size() != 6)
        return {};
    quint32 value = 0;
    for (const QChar ch : digits) {
        const char16_t c = ch.unicode();
        const int digit = c >= u'0' && c <= u'9'   ? c - u'0'
                          : c >= u'a' && c <= u'f' ? c - u'a' + 10
                          : c >= u'A' && c <= u'F' ? c - u'A' + 10
                                                   : -1;
        if (digit < 0)
            return {};
        value = value << 4 | quint32(digit);
    }
    // Multiplying a digit by 0x11 doubles it, so each digit of the short form fills a whole byte:
    // "F80" becomes 0xFF8800.
    if (digits.size() == 3)
        value = (value >> 8 & 0xF) * 0x110000 + (value >> 4 & 0xF) * 0x1100 + (value & 0xF) * 0x11;
    return Rgb(value);
}

// Reduces the file's many line styles to the three kept here. Thick and double lines and the likes
// of "mediumDashed" count as medium; any other named style, dotted or dashed ones included, is
// thin. An edge without a style has no line.
BorderStyle borderStyle(QStringView style)
{
    if (style.isEmpty() || style == u"none")
        return BorderStyle::None;
    if (style == u"medium" || style == u"thick" || style == u"double" || style.startsWith(u"medium"))
        return BorderStyle::Medium;
    return BorderStyle::Thin;
}

// One <font> of the styles part, kept only while that part is read. The colour is left unset when
// the file gives it in another way than by an rgb attribute.
struct FontInfo {
    QString name;
    double size = 0;
    bool bold = false;
    bool italic = false;
    Rgb color;
};

struct BorderInfo {
    BorderStyle left = BorderStyle::None, top = BorderStyle::None, right = BorderStyle::None,
                bottom = BorderStyle::None;
};

// What a cell's s attribute points to. Both lists grow together, one entry for each <xf> of
// cellXfs, so an index is good for both or for neither.
struct Styles {
    std::vector<CellFormat> formats; // by cellXfs index
    std::vector<bool> unlocked;
};

bool readStyles(ZipArchive &zip, const QString &name, Styles *out, QString *error)
{
    Styles &styles = *out;
    std::map<int, QString> numberFormats;
    std::vector<FontInfo> fonts;
    std::vector<BorderInfo> borders;
    PartReader part(zip);
    if (!part.open(name, QStringLiteral("“%1”").arg(name), error))
        return false;
    QXmlStreamReader &xml = part.xml();
    // The list being read. The same element names turn up elsewhere, as <xf> does in cellStyleXfs
    // and <font> in dxfs; taking those in would shift the indices that cells and formats rely on.
    QString section;
    while (part.next()) {
        if (xml.isEndElement() && (xml.name() == u"fonts" || xml.name() == u"borders" || xml.name() == u"cellXfs"))
            section.clear();
        if (!xml.isStartElement())
            continue;
        const QStringView name = xml.name();
        const QXmlStreamAttributes attrs = xml.attributes();
        if (name == u"fonts" || name == u"borders" || name == u"cellXfs") {
            section = name.toString();
        } else if (name == u"numFmt") {
            numberFormats[attrs.value(QLatin1String("numFmtId")).toInt()] =
                attrs.value(QLatin1String("formatCode")).toString();
        } else if (section == u"fonts") {
            if (name == u"font")
                fonts.emplace_back();
            else if (fonts.empty())
                continue;
            else if (name == u"b")
                fonts.back().bold = boolAttribute(attrs, QLatin1String("val"), true);
            else if (name == u"i")
                fonts.back().italic = boolAttribute(attrs, QLatin1String("val"), true);
            else if (name == u"sz")
                fonts.back().size = attrs.value(QLatin1String("val")).toDouble();
            else if (name == u"name")
                fonts.back().name = attrs.value(QLatin1String("val")).toString();
            else if (name == u"color" && attrs.hasAttribute(QLatin1String("rgb")))
                fonts.back().color = colorOfRgbAttribute(attrs.value(QLatin1String("rgb")));
        } else if (section == u"borders") {
            // The edges come as left and right or as start and end, and both pairs are accepted.
            // An edge met before any <border> is skipped.
            if (name == u"border")
                borders.emplace_back();
            else if (borders.empty())
                continue;
            else if (name == u"left" || name == u"start")
                borders.back().left = borderStyle(attrs.value(QLatin1String("style")));
            else if (name == u"right" || name == u"end")
                borders.back().right = borderStyle(attrs.value(QLatin1String("style")));
            else if (name == u"top")
                borders.back().top = borderStyle(attrs.value(QLatin1String("style")));
            else if (name == u"bottom")
                borders.back().bottom = borderStyle(attrs.value(QLatin1String("style")));
        } else if (section == u"cellXfs") {
            // Each <xf> is resolved on the spot against the number formats, fonts and borders
            // gathered so far, which relies on these lists standing before cellXfs in the part.
            if (name == u"xf") {
                CellFormat f;
                const int numFmtId = attrs.value(QLatin1String("numFmtId")).toInt();
                const auto custom = numberFormats.find(numFmtId);
                f.numberFormat = custom != numberFormats.end() ? custom->second : builtInNumberFormat(numFmtId);
                // A missing id reads as 0 and so means the default font. An id beyond the list
                // leaves the font fields at their defaults.
                const std::size_t fontId = attrs.value(QLatin1String("fontId")).toUInt();
                if (fontId < fonts.size()) {
                    // What the default font (font 0) says is left at the model's defaults.
                    const FontInfo &font = fonts[fontId];
                    // With a default font of size 11, a cell font of the same name in size 14 sets
                    // only `fontSize`. Bold and italic are taken over as they are, without a
                    // comparison.
                    const FontInfo &base = fonts.front();
                    if (font.name != base.name)
                        f.fontName = font.name;
                    if (font.size != base.size)
                        f.fontSize = font.size;
                    f.bold = font.bold;
                    f.italic = font.italic;
                    // Plain black is treated like no colour at all.
                    if (font.color.isValid() && font.color != Rgb(0x000000))
                        f.fontColor = font.color;
                }
                const std::size_t borderId = attrs.value(QLatin1String("borderId")).toUInt();
                if (borderId < borders.size()) {
                    f.left = borders[borderId].left;
                    f.top = borders[borderId].top;
                    f.right = borders[borderId].right;
                    f.bottom = borders[borderId].bottom;
                }
                styles.formats.push_back(f);
                // Locked until a <protection> child of this <xf> says otherwise; pushed together
                // with the format to keep both lists in step.
                styles.unlocked.push_back(false);
            } else if (styles.formats.empty()) {
                continue;
            } else if (name == u"alignment") {
                CellFormat &f = styles.formats.back();
                const QStringView h = attrs.value(QLatin1String("horizontal"));
                // <alignment> follows its <xf>, so it belongs to the last format added. Alignments
                // without a counterpart here, such as "justify", fall back to General.
                f.hAlign = h == u"center" || h == u"centerContinuous" ? HAlign::Center
                           : h == u"left"                             ? HAlign::Left
                           : h == u"right"                            ? HAlign::Right
                                                                      : HAlign::General;
                const QStringView v = attrs.value(QLatin1String("vertical"));
                // An absent vertical alignment means bottom, as in the file format.
                f.vAlign = v == u"center" ? VAlign::Center : v == u"top" ? VAlign::Top : VAlign::Bottom;
                f.wrap = boolAttribute(attrs, QLatin1String("wrapText"));
            } else if (name == u"protection") {
                // A <protection> without a locked attribute keeps the cell locked, hence the
                // default of true.
                styles.unlocked.back() = !boolAttribute(attrs, QLatin1String("locked"), true);
            }
        }
    }
    *error = part.failure();
    return error->isEmpty();
}

// Splits "&Lleft&Ccentre&Rright" into its three sections; "&&" is a literal "&" and stays as it is.
void splitSections(const QString &codes, QString *left, QString *center, QString *right)
{
    // Text ahead of any section code belongs to the centre. The sections are appended to, so the
    // caller's strings should start out empty.
    QString *current = center;
    for (int i = 0; i < codes.size(); ++i) {
        // "&LPage &P&RDone" gives "Page &P" on the left and "Done" on the right. Codes other than
        // the three are copied as a pair and stepped over together, so in "&&L" the L is plain
        // text and starts no section.
        if (codes[i] == u'&' && i + 1 < codes.size()) {
            const QChar next = codes[i + 1];
            if (next == u'L' || next == u'C' || next == u'R') {
                current = next == u'L' ? left : next == u'C' ? center : right;
                ++i;
                continue;
            }
            *current += codes[i];
            *current += next;
            ++i;
            continue;
        }
        *current += codes[i];
    }
}

// Makes the target of a relationship into a name as the archive stores it. With base "xl",
// "worksheets/sheet1.xml" becomes "xl/worksheets/sheet1.xml"; "/xl/styles.xml" counts from the
// archive's root and only loses its slash.
QString resolveTarget(const QString &base, const QString &target)
{
    if (target.startsWith(u'/'))
        return target.mid(1);
    return QDir::cleanPath(base + u'/' + target);
}

// Where findParts() found things. `sheetPath` is set whenever it succeeds; the paths of shared
// texts and styles stay empty when the workbook has no such part.
struct WorkbookParts {
    QString sheetName;
    QString sheetPath;
    QString sharedStringsPath;
    QString stylesPath;
};

enum class WhichSheet { First, Active };

std::optional<WorkbookParts> findParts(ZipArchive &zip, WhichSheet which, QString *error)
{
    const std::optional<QByteArray> workbook = zip.entry(QStringLiteral("xl/workbook.xml"), error);
    if (!workbook)
        return std::nullopt;
    // The active sheet is the workbook view's tab, counted over the sheets in their order.
    int wanted = 0;
    int index = 0;
    QString sheetId;
    QString sheetName;
    QString firstId;
    QString firstName;
    QXmlStreamReader xml(*workbook);
    while (!xml.atEnd() && sheetId.isEmpty()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == u"workbookView" && which == WhichSheet::Active) {
            // A missing tab reads as 0 and a negative one is raised to 0. The view stands ahead of
            // the sheets in the part, so the number is known before they are counted.
            wanted = qMax(0, xml.attributes().value(QLatin1String("activeTab")).toInt());
        } else if (xml.name() == u"sheet") {
            QString id;
            // The relationship id is found by its local name, whatever prefix the file binds to
            // that namespace. The separate sheetId attribute has a different local name and is not
            // mistaken for it.
            for (const QXmlStreamAttribute &a : xml.attributes()) {
                if (a.name() == u"id")
                    id = a.value().toString();
            }
            const QString name = xml.attributes().value(QLatin1String("name")).toString();
            if (index == 0) {
                firstId = id;
                firstName = name;
            }
            // Tabs count from 0: with activeTab 2 the third <sheet> is taken and the loop ends.
            if (index++ == wanted) {
                sheetId = id;
                sheetName = name;
            }
        }
    }
    // A tab beyond the sheets: the first sheet, as the spreadsheet opens such a file.
    if (sheetId.isEmpty()) {
        sheetId = firstId;
        sheetName = firstName;
    }
    if (sheetId.isEmpty()) {
        *error = QStringLiteral("工作簿中没有工作表");
        return std::nullopt;
    }
    WorkbookParts parts;
    parts.sheetName = sheetName;
    if (const std::optional<QByteArray> rels = zip.entry(QStringLiteral("xl/_rels/workbook.xml.rels"), error)) {
        QXmlStreamReader r(*rels);
        while (!r.atEnd()) {
            r.readNext();
            if (!r.isStartElement() || r.name() != u"Relationship")
                continue;
            const QXmlStreamAttributes a = r.attributes();
            const QString target = resolveTarget(QStringLiteral("xl"), a.value(QLatin1String("Target")).toString());
            // Types are compared by their ending only, because the part before it differs between
            // the transitional and the strict form of the format.
            if (a.value(QLatin1String("Id")) == sheetId)
                parts.sheetPath = target;
            else if (a.value(QLatin1String("Type")).endsWith(u"/sharedStrings"))
                parts.sharedStringsPath = target;
            else if (a.value(QLatin1String("Type")).endsWith(u"/styles"))
                parts.stylesPath = target;
        }
    }
    if (parts.sheetPath.isEmpty()) {
        *error = QStringLiteral("找不到第一个工作表");
        return std::nullopt;
    }
    return parts;
}

// The spreadsheet stores a width with its cell padding; back to characters of the default font.
double columnWidthFromFile(double stored)
{
    // At 7 pixels a character with 5 of padding, a stored 9.140625 is 64 pixels, and (64 - 5) / 7
    // rounds to 8.43. Up to 12 pixels, the width of one character with its padding, the scale is a
    // plain twelfth; at 12 both formulas give 1.
    const int pixels = int(stored * 7 + 0.5);
    const double chars = pixels <= 12 ? pixels / 12.0 : (pixels - 5) / 7.0;
    return std::round(chars * 100) / 100;
}

// How a cell's value is to be taken, from its t attribute.
enum class ValueType { Number, Shared, Text, Boolean };

// Formula texts, error values such as "#N/A" and ISO dates are taken as the text they hold. An
// unknown type is tried as a number, and cellOf() keeps it as text if it does not parse.
ValueType valueType(QStringView t)
{
    if (t.isEmpty() || t == u"n")
        return ValueType::Number;
    if (t == u"s")
        return ValueType::Shared;
    if (t == u"b")
        return ValueType::Boolean;
    if (t == u"inlineStr" || t == u"str" || t == u"e" || t == u"d")
        return ValueType::Text;
    return ValueType::Number;
}

// What a <c> element holds: how to take it and the text of its value.
struct CellValue {
    ValueType type = ValueType::Number;
    QString value;
    // Tells a cell with no value element, which may carry just a format, from one whose value is
    // empty.
    bool hasValue = false;
};

// Reads to the end of the <c> element the reader stands on; nullopt when the part fails.
std::optional<CellValue> readCellValue(PartReader &part, ValueType type)
{
    CellValue v{type, {}, false};
    const QXmlStreamReader &xml = part.xml();
    while (part.next()) {
        // Ends on </c>, leaving the next next() to move to the following cell. Other children such
        // as <f> are passed over, so a formula cell counts by the result stored with it.
        if (xml.isEndElement() && xml.name() == u"c")
            return v;
        if (!xml.isStartElement())
            continue;
        if (xml.name() == u"v") {
            if (!readText(part, &v.value))
                return std::nullopt;
            // Only direct text needs decoding at this point: readRichText() has already decoded an
            // <is>, and a shared value is just an index.
            if (type == ValueType::Text)
                v.value = decodeEscapes(v.value);
            v.hasValue = true;
        } else if (xml.name() == u"is") {
            if (!readRichText(part, u"is", &v.value))
                return std::nullopt;
            v.hasValue = true;
        }
    }
    return std::nullopt;
}

// Reads past the end of the element the reader stands on.
bool skipElement(PartReader &part)
{
    // Counts nested elements as readText() does and stops on the element's own end tag.
    int depth = 0;
    while (part.next()) {
        if (part.xml().isStartElement())
            ++depth;
        else if (part.xml().isEndElement() && depth-- == 0)
            return true;
    }
    return false;
}

// The cell a value makes, as the spreadsheet shows it: texts, TRUE or FALSE, numbers, and numbers in a
// date format (`dateFormat`, when not null) as "yyyy-MM-dd" texts. nullopt for a shared text that
// does not exist.
std::optional<Cell> cellOf(const CellValue &v, const QString *dateFormat, const SharedStrings &strings)
{
    Cell cell;
    switch (v.type) {
    case ValueType::Shared: {
        bool ok = false;
        const qlonglong index = v.value.toLongLong(&ok);
        // The index comes from the file, so it is checked here before SharedStrings::at() uses it
        // unchecked.
        if (!ok || index < 0 || index >= strings.size())
            return std::nullopt;
        cell.kind = Cell::Kind::Text;
        cell.text = strings.at(qsizetype(index));
        break;
    }
    case ValueType::Text:
        cell.kind = Cell::Kind::Text;
        cell.text = v.value;
        break;
    case ValueType::Boolean:
        cell.kind = Cell::Kind::Text;
        cell.text = v.value == u"1" ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
        break;
    case ValueType::Number:
        // An empty <v> makes no number; the cell stays as it was constructed.
        if (v.value.isEmpty())
            break;
        bool ok = false;
        const double number = v.value.toDouble(&ok);
        // A value that is no number is kept as its text rather than lost or refused.
        if (!ok) {
            cell.kind = Cell::Kind::Text;
            cell.text = v.value;
        } else if (dateFormat) {
            cell.kind = Cell::Kind::Text;
            cell.text = formatNumber(number, *dateFormat);
        } else {
            cell.kind = Cell::Kind::Number;
            cell.number = number;
        }
        break;
    }
    // An empty text is turned into an empty cell, so a blank string and no content look the same
    // to the caller.
    if (cell.kind == Cell::Kind::Text && cell.text.isEmpty())
        cell.kind = Cell::Kind::Empty;
    return cell;
}

// Fills the sheet in one pass over the part. An invalid address, range or shared index stops it
// with its own reason; a broken part leaves the loop and is reported after it.
bool readSheet(PartReader &part, const SharedStrings &strings, const Styles &styles, Sheet &sheet, QString *error)
{
    QXmlStreamReader &xml = part.xml();
    int row = -1;
    int col = -1;
    int lastDescribedCol = -1;
    // Columns whose style unlocks them. Compared with the sheet's whole width at the end, so a
    // single <col> range over all columns with an unlocked style makes a protected sheet's
    // contents count as unprotected.
    int unlockedColumns = 0;
    bool protectedSheet = false;
    QList<CellRange> merges;
    // Guards against indices that the styles part does not have, or any at all when the workbook
    // has no styles; such cells get the default format.
    auto formatOf = [&styles](int s) {
        return s >= 0 && std::size_t(s) < styles.formats.size() ? styles.formats[std::size_t(s)] : CellFormat();
    };
    while (part.next()) {
        if (!xml.isStartElement())
            continue;
        const QStringView name = xml.name();
        const QXmlStreamAttributes attrs = xml.attributes();
        if (name == u"col") {
            const std::optional<int> first = sheetIndex(attrs.value(QLatin1String("min")), kSheetCols);
            const std::optional<int> last = sheetIndex(attrs.value(QLatin1String("max")), kSheetCols);
            if (!first || !last || *last < *first) {
                *error = QStringLiteral("列的范围无效：%1-%2")
                             .arg(attrs.value(QLatin1String("min")), attrs.value(QLatin1String("max")));
                return false;
            }
            // Column descriptions come in order and apart; one that goes back over another is left out.
            if (*first <= lastDescribedCol)
                continue;
            // Skipping overlaps also keeps a column from being counted twice as unlocked: after
            // 1-3, a range 3-5 is dropped whole.
            lastDescribedCol = *last;
            const int style = attrs.value(QLatin1String("style")).toInt();
            // A negative style turns into a huge unsigned number and fails this bound as well.
            if (std::size_t(style) < styles.unlocked.size() && styles.unlocked[std::size_t(style)])
                unlockedColumns += *last - *first + 1;
            // A range over the whole sheet only carries a style; the widths that matter are set column by column.
            const std::optional<double> width = finiteSize(attrs.value(QLatin1String("width")));
            if (boolAttribute(attrs, QLatin1String("customWidth")) && width && *last - *first < 1024) {
                for (int c = *first; c <= *last; ++c)
                    sheet.setColumnWidth(c, columnWidthFromFile(*width));
            }
        } else if (name == u"row") {
            // A row without a number follows the one before it, the first one being row 0.
            const std::optional<int> r = attrs.hasAttribute(QLatin1String("r"))
                                             ? sheetIndex(attrs.value(QLatin1String("r")), kSheetRows)
                                         : row + 1 < kSheetRows ? std::optional(row + 1)
                                                                : std::nullopt;
            if (!r) {
                *error = QStringLiteral("行号无效：%1").arg(attrs.value(QLatin1String("r")));
                return false;
            }
            row = *r;
            // The first cell without an address then lands in column 0.
            col = -1;
            const std::optional<double> height = finiteSize(attrs.value(QLatin1String("ht")));
            if (boolAttribute(attrs, QLatin1String("customHeight")) && height)
                sheet.setRowHeight(row, *height);
        } else if (name == u"c") {
            if (attrs.hasAttribute(QLatin1String("r"))) {
                const std::optional<std::pair<int, int>> ref = cellAddress(attrs.value(QLatin1String("r")));
                if (!ref) {
                    *error = QStringLiteral("单元格地址无效：%1").arg(attrs.value(QLatin1String("r")));
                    return false;
                }
                // The cell's own address decides its row, even against the enclosing <row>, and
                // cells without one continue from there.
                row = ref->first;
                col = ref->second;
            } else if (++col >= kSheetCols) {
                *error = QStringLiteral("第 %1 行的单元格超出了工作表的最后一列").arg(std::max(row, 0) + 1);
                return false;
            }
            if (row < 0)
                row = 0;
            const CellFormat format = formatOf(attrs.value(QLatin1String("s")).toInt());
            // Set before the value is looked at, so that blank cells keep their borders and other
            // formatting.
            sheet.setFormat(row, col, format);
            const std::optional<CellValue> value = readCellValue(part, valueType(attrs.value(QLatin1String("t"))));
            if (!value)
                break;
            if (!value->hasValue)
                continue;
            const std::optional<Cell> cell =
                cellOf(*value, isDateFormat(format.numberFormat) ? &format.numberFormat : nullptr, strings);
            if (!cell) {
                *error = QStringLiteral("单元格 %1 的共享字符串无效").arg(cellName(row, col));
                return false;
            }
            if (cell->kind == Cell::Kind::Number)
                sheet.setNumber(row, col, cell->number);
            else
                sheet.setText(row, col, cell->text);
        } else if (name == u"mergeCell") {
            const std::optional<CellRange> range = CellRange::fromA1(attrs.value(QLatin1String("ref")).toString());
            if (!range) {
                *error = QStringLiteral("合并区域无效：%1").arg(attrs.value(QLatin1String("ref")));
                return false;
            }
            // Collected and handed over in a single call after the last element, where overlapping
            // ranges are refused.
            merges.append(*range);
        } else if (name == u"sheetProtection") {
            protectedSheet = boolAttribute(attrs, QLatin1String("sheet"));
            sheet.protection().enabled = protectedSheet;
            sheet.protection().drawingObjects = boolAttribute(attrs, QLatin1String("objects"));
            sheet.protection().scenarios = boolAttribute(attrs, QLatin1String("scenarios"));
        } else if (name == u"printOptions") {
            sheet.pageSetup().centerHorizontally = boolAttribute(attrs, QLatin1String("horizontalCentered"));
            sheet.pageSetup().centerVertically = boolAttribute(attrs, QLatin1String("verticalCentered"));
        } else if (name == u"pageMargins") {
            PageMargins &m = sheet.pageSetup().margins;
            m.left = attrs.value(QLatin1String("left")).toDouble();
            m.right = attrs.value(QLatin1String("right")).toDouble();
            m.top = attrs.value(QLatin1String("top")).toDouble();
            m.bottom = attrs.value(QLatin1String("bottom")).toDouble();
            m.header = attrs.value(QLatin1String("header")).toDouble();
            m.footer = attrs.value(QLatin1String("footer")).toDouble();
        } else if (name == u"pageSetup") {
            const int paper = attrs.value(QLatin1String("paperSize")).toInt();
            sheet.pageSetup().paper = paper == 9 ? Paper::A4 : paper == 8 ? Paper::A3 : Paper::Default;
            sheet.pageSetup().orientation = attrs.value(QLatin1String("orientation")) == u"landscape"
                                                ? Orientation::Landscape
                                                : Orientation::Portrait;
        } else if (name == u"oddHeader") {
            PageSetup &p = sheet.pageSetup();
            QString codes;
            if (!readText(part, &codes))
                break;
            splitSections(codes, &p.leftHeader, &p.centerHeader, &p.rightHeader);
        } else if (name == u"oddFooter") {
            PageSetup &p = sheet.pageSetup();
            QString codes;
            if (!readText(part, &codes))
                break;
            splitSections(codes, &p.leftFooter, &p.centerFooter, &p.rightFooter);
        }
    }
    // The loop also ends when a nested reader fails, so only this check tells a complete sheet
    // from a broken part.
    if (!part.failure().isEmpty()) {
        *error = part.failure();
        return false;
    }
    if (!sheet.setMerges(merges)) {
        *error = QStringLiteral("合并区域互相重叠");
        return false;
    }
    // Contents count as unprotected when every column of the sheet is unlocked.
    sheet.protection().contents = protectedSheet && unlockedColumns < kSheetCols;
    return true;
}

// The rows of the sheet, each handed over as its values of the first `columns` columns.
bool readRows(PartReader &part, const SharedStrings &strings, const std::vector<QString> &dateFormats, int columns,
              const SheetRowHandler &onRow, QString *error)
{
    const QXmlStreamReader &xml = part.xml();
    // One list serves all rows. It is reset at each <row>, so a column the file leaves out comes
    // through as a default cell and not as the previous row's value.
    QList<Cell> values(columns);
    int row = -1;
    int col = -1;
    bool inRow = false;
    while (part.next()) {
        if (xml.isEndElement()) {
            if (xml.name() == u"row") {
                inRow = false;
                // A handler that returns false ends the reading early, and this still counts as
                // success.
                if (!onRow(row, values))
                    return true;
            } else if (xml.name() == u"sheetData") {
                // Nothing after the rows matters here, so merges and page setup are not parsed;
                // the part's destructor closes the entry.
                return true;
            }
            continue;
        }
        if (!xml.isStartElement())
            continue;
        if (xml.name() == u"row") {
            const QXmlStreamAttributes attrs = xml.attributes();
            const bool numbered = attrs.hasAttribute(QLatin1String("r"));
            const std::optional<int> r = numbered ? sheetIndex(attrs.value(QLatin1String("r")), kSheetRows)
                                         : row + 1 < kSheetRows ? std::optional(row + 1)
                                                                : std::nullopt;
            // Rows come in order, as the spreadsheet writes them: a row handed over is never added to.
            if (!r || *r <= row) {
                *error = QStringLiteral("行号无效：%1")
                             .arg(numbered ? attrs.value(QLatin1String("r")).toString() : QString::number(row + 2));
                return false;
            }
            // Rows missing from the file are not made up: after rows 0 and 4 the handler has been
            // called twice, and the row number is how it sees the gap.
            row = *r;
            col = -1;
            inRow = true;
            std::fill(values.begin(), values.end(), Cell());
        } else if (xml.name() == u"c") {
            if (!inRow) {
                *error = QStringLiteral("工作表内容无效：单元格不在行中");
                return false;
            }
            ValueType type = ValueType::Number;
            int style = 0;
            {
                // Taken apart at once: the reader reuses its attributes for the next element.
                const QXmlStreamAttributes attrs = xml.attributes();
                if (attrs.hasAttribute(QLatin1String("r"))) {
                    const std::optional<std::pair<int, int>> ref = cellAddress(attrs.value(QLatin1String("r")));
                    // Unlike readSheet(), a cell that names another row is an error, because only
                    // the current row's values are at hand.
                    if (!ref || ref->first != row) {
                        *error = QStringLiteral("单元格地址无效：%1").arg(attrs.value(QLatin1String("r")));
                        return false;
                    }
                    col = ref->second;
                } else if (++col >= kSheetCols) {
                    *error = QStringLiteral("第 %1 行的单元格超出了工作表的最后一列").arg(row + 1);
                    return false;
                }
                type = valueType(attrs.value(QLatin1String("t")));
                style = attrs.value(QLatin1String("s")).toInt();
            }
            // Cells beyond the wanted columns are passed over without being converted, so a bad
            // shared index out there does not fail the reading.
            if (col >= columns) {
                if (!skipElement(part))
                    break;
                continue;
            }
            const std::optional<CellValue> value = readCellValue(part, type);
            if (!value)
                break;
            if (!value->hasValue)
                continue;
            // An empty entry in `dateFormats` marks a style that is no date format, and an index
            // beyond the list is treated alike.
            const bool dated =
                style >= 0 && std::size_t(style) < dateFormats.size() && !dateFormats[std::size_t(style)].isEmpty();
            const std::optional<Cell> cell =
                cellOf(*value, dated ? &dateFormats[std::size_t(style)] : nullptr, strings);
            if (!cell) {
                *error = QStringLiteral("单元格 %1 的共享字符串无效").arg(cellName(row, col));
                return false;
            }
            values[col] = *cell;
        }
    }
    *error = part.failure();
    return error->isEmpty();
}

} // namespace

namespace {

// The results of openWorkbook(). `strings` and `styles` stay empty when the workbook has no such
// parts.
struct OpenedWorkbook {
    WorkbookParts parts;
    SharedStrings strings;
    Styles styles;
};

// What every reading needs before the sheet: where the sheet is, the shared texts and the styles.
bool openWorkbook(ZipArchive &zip, WhichSheet which, OpenedWorkbook *book, QString *reason)
{
    const std::optional<WorkbookParts> parts = findParts(zip, which, reason);
    if (!parts)
        return false;
    book->parts = *parts;
    // A workbook without shared texts or styles is accepted. A part that is named but cannot be
    // read fails the whole reading.
    if (!parts->sharedStringsPath.isEmpty() &&
        !readSharedStrings(zip, parts->sharedStringsPath, &book->strings, reason))
        return false;
    return parts->stylesPath.isEmpty() || readStyles(zip, parts->stylesPath, &book->styles, reason);
}

// Gives only the file's name, without its folder.
QString unreadable(const QString &path, const QString &why)
{
    return QStringLiteral("无法读取文件“%1”：%2").arg(QFileInfo(path).fileName(), why);
}

std::optional<Sheet> readSheetOf(const QString &path, WhichSheet which, QString *error)
{
    QString reason;
    // `error` may be null, so the inner functions write to `reason`, and the caller's string is
    // touched only on failure.
    auto fail = [&](const QString &why) -> std::optional<Sheet> {
        if (error)
            *error = unreadable(path, why);
        return std::nullopt;
    };
    // Checked first so that a missing file is not reported as one in the wrong format.
    if (!QFileInfo(path).isFile())
        return fail(QStringLiteral("文件不存在"));
    ZipArchive zip(path, kMaxSheetUnpacked);
    if (!zip.isOpen())
        return fail(QStringLiteral("不是xlsx格式的工作簿"));
    OpenedWorkbook book;
    if (!openWorkbook(zip, which, &book, &reason))
        return fail(reason);
    // Declared after `zip`, hence destroyed before it, while the archive can still close the
    // entry.
    PartReader part(zip);
    if (!part.open(book.parts.sheetPath, QStringLiteral("工作表"), &reason))
        return fail(reason);
    Sheet sheet(book.parts.sheetName);
    if (!readSheet(part, book.strings, book.styles, sheet, &reason))
        return fail(reason);
    return sheet;
}

} // namespace

std::optional<Sheet> XlsxReader::readFirstSheet(const QString &path, QString *error)
{
    return readSheetOf(path, WhichSheet::First, error);
}

std::optional<Sheet> XlsxReader::readActiveSheet(const QString &path, QString *error)
{
    return readSheetOf(path, WhichSheet::Active, error);
}

bool XlsxReader::readActiveSheetRows(const QString &path, int columns, const SheetRowHandler &onRow, QString *error)
{
    QString reason;
    auto fail = [&](const QString &why) {
        if (error)
            *error = unreadable(path, why);
        return false;
    };
    if (!QFileInfo(path).isFile())
        return fail(QStringLiteral("文件不存在"));
    // Rows are handed over one at a time and not kept, so this reading has a limit of its own,
    // apart from that of a whole sheet.
    ZipArchive zip(path, kMaxRowsUnpacked);
    if (!zip.isOpen())
        return fail(QStringLiteral("不是xlsx格式的工作簿"));
    OpenedWorkbook book;
    if (!openWorkbook(zip, WhichSheet::Active, &book, &reason))
        return fail(reason);
    // The date test is made once for each style here instead of once for each cell in readRows().
    // Entries keep the index of their style, with an empty string for those that are no dates.
    std::vector<QString> dateFormats;
    dateFormats.reserve(book.styles.formats.size());
    for (const CellFormat &f : book.styles.formats)
        dateFormats.push_back(isDateFormat(f.numberFormat) ? f.numberFormat : QString());
    PartReader part(zip);
    if (!part.open(book.parts.sheetPath, QStringLiteral("工作表"), &reason))
        return fail(reason);
    if (!readRows(part, book.strings, dateFormats, columns, onRow, &reason))
        return fail(reason);
    return true;
}

// Unpacks one entry by its exact name, case included, under the same budget as a whole sheet.
// `error` may be null and is written only on failure.
std::optional<QByteArray> readZipEntry(const QString &zipPath, const QString &entryName, QString *error)
{
    QString reason;
    ZipArchive zip(zipPath, kMaxSheetUnpacked);
    if (!zip.isOpen())
        reason = QStringLiteral("无法打开“%1”").arg(zipPath);
    else if (std::optional<QByteArray> data = zip.entry(entryName, &reason))
        return data;
    if (error)
        *error = reason;
    return std::nullopt;
}

// An archive that cannot be opened and one without entries both give an empty list.
QStringList zipEntryNames(const QString &zipPath)
{
    ZipArchive zip(zipPath, kMaxSheetUnpacked);
    return zip.isOpen() ? zip.names() : QStringList();
}
