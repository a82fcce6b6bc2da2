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
// well but not without end, and never more than a sheet we could hold. A crafted archive (a "zip bomb")
// is refused before it fills the memory.
constexpr qint64 kMaxUnpackedRatio = 100;
constexpr qint64 kMinUnpackedBudget = 16ll * 1024 * 1024;
constexpr qint64 kMaxUnpackedBudget = 512ll * 1024 * 1024;

// A 1-based row or column number as the file writes it, 0-based; nullopt when it is no number or lies
// beyond the sheet's `count` rows or columns.
std::optional<int> sheetIndex(QStringView text, int count)
{
    bool ok = false;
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
    return ok && std::isfinite(size) ? std::optional(size) : std::nullopt;
}

class ZipArchive {
public:
    explicit ZipArchive(const QString &path)
        : m_file(unzOpen64(QFile::encodeName(path).constData())),
          m_budget(std::clamp(QFileInfo(path).size() * kMaxUnpackedRatio, kMinUnpackedBudget, kMaxUnpackedBudget))
    {
    }
    ~ZipArchive()
    {
        if (m_file)
            unzClose(m_file);
    }
    Q_DISABLE_COPY(ZipArchive)

    bool isOpen() const { return m_file != nullptr; }

    std::optional<QByteArray> entry(const QString &name, QString *error)
    {
        if (unzLocateFile(m_file, name.toUtf8().constData(), 1) != UNZ_OK) {
            *error = QStringLiteral("缺少“%1”").arg(name);
            return std::nullopt;
        }
        unz_file_info64 info = {};
        if (unzGetCurrentFileInfo64(m_file, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK ||
            unzOpenCurrentFile(m_file) != UNZ_OK) {
            *error = QStringLiteral("无法读取“%1”").arg(name);
            return std::nullopt;
        }
        // The stated size is only a hint: the archive may lie about it.
        const auto tooLarge = [&] {
            unzCloseCurrentFile(m_file);
            *error = QStringLiteral("“%1”解压后过大，不是正常的工作簿").arg(name);
            return std::nullopt;
        };
        if (info.uncompressed_size > quint64(m_budget))
            return tooLarge();
        QByteArray data;
        data.reserve(qsizetype(info.uncompressed_size));
        char buffer[65536];
        int n = 0;
        while ((n = unzReadCurrentFile(m_file, buffer, sizeof buffer)) > 0) {
            if (n > m_budget - data.size())
                return tooLarge();
            data.append(buffer, n);
        }
        // Closing checks the CRC of what was read.
        const int closed = unzCloseCurrentFile(m_file);
        if (n < 0 || closed != UNZ_OK) {
            *error = QStringLiteral("“%1”已损坏").arg(name);
            return std::nullopt;
        }
        m_budget -= data.size();
        return data;
    }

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
    unzFile m_file;
    qint64 m_budget; // bytes that the parts still to read may unpack to
};

bool boolAttribute(const QXmlStreamAttributes &attrs, QLatin1String name, bool defaultValue = false)
{
    if (!attrs.hasAttribute(name))
        return defaultValue;
    const QStringView v = attrs.value(name);
    return v == u"1" || v == u"true";
}

// Text of a <si> or <is> element: its <t> parts, leaving out the phonetic guides (<rPh>).
QString readRichText(QXmlStreamReader &xml)
{
    const QString end = xml.name().toString();
    QString text;
    int phonetic = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            if (xml.name() == u"rPh")
                ++phonetic;
            else if (xml.name() == u"t" && phonetic == 0)
                text += xml.readElementText();
        } else if (xml.isEndElement()) {
            if (xml.name() == u"rPh")
                --phonetic;
            else if (xml.name() == end)
                break;
        }
    }
    return text;
}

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

BorderStyle borderStyle(QStringView style)
{
    if (style.isEmpty() || style == u"none")
        return BorderStyle::None;
    if (style == u"medium" || style == u"thick" || style == u"double" || style.startsWith(u"medium"))
        return BorderStyle::Medium;
    return BorderStyle::Thin;
}

struct FontInfo {
    QString name;
    double size = 0;
    bool bold = false;
    bool italic = false;
    QColor color;
};

struct BorderInfo {
    BorderStyle left = BorderStyle::None, top = BorderStyle::None, right = BorderStyle::None,
                bottom = BorderStyle::None;
};

struct Styles {
    std::vector<CellFormat> formats; // by cellXfs index
    std::vector<bool> unlocked;
};

Styles readStyles(const QByteArray &data)
{
    Styles styles;
    std::map<int, QString> numberFormats;
    std::vector<FontInfo> fonts;
    std::vector<BorderInfo> borders;
    QXmlStreamReader xml(data);
    QString section;
    while (!xml.atEnd()) {
        xml.readNext();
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
                fonts.back().color = QColor(u'#' + attrs.value(QLatin1String("rgb")).right(6).toString());
        } else if (section == u"borders") {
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
            if (name == u"xf") {
                CellFormat f;
                const int numFmtId = attrs.value(QLatin1String("numFmtId")).toInt();
                const auto custom = numberFormats.find(numFmtId);
                f.numberFormat = custom != numberFormats.end() ? custom->second : builtInNumberFormat(numFmtId);
                const std::size_t fontId = attrs.value(QLatin1String("fontId")).toUInt();
                if (fontId < fonts.size()) {
                    // What the default font (font 0) says is left at the model's defaults.
                    const FontInfo &font = fonts[fontId];
                    const FontInfo &base = fonts.front();
                    if (font.name != base.name)
                        f.fontName = font.name;
                    if (font.size != base.size)
                        f.fontSize = font.size;
                    f.bold = font.bold;
                    f.italic = font.italic;
                    if (font.color.isValid() && font.color != QColor(Qt::black))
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
                styles.unlocked.push_back(false);
            } else if (styles.formats.empty()) {
                continue;
            } else if (name == u"alignment") {
                CellFormat &f = styles.formats.back();
                const QStringView h = attrs.value(QLatin1String("horizontal"));
                f.hAlign = h == u"center" || h == u"centerContinuous" ? HAlign::Center
                           : h == u"left"                             ? HAlign::Left
                           : h == u"right"                            ? HAlign::Right
                                                                      : HAlign::General;
                const QStringView v = attrs.value(QLatin1String("vertical"));
                f.vAlign = v == u"center" ? VAlign::Center : v == u"top" ? VAlign::Top : VAlign::Bottom;
                f.wrap = boolAttribute(attrs, QLatin1String("wrapText"));
            } else if (name == u"protection") {
                styles.unlocked.back() = !boolAttribute(attrs, QLatin1String("locked"), true);
            }
        }
    }
    return styles;
}

// Splits "&Lleft&Ccentre&Rright" into its three sections; "&&" is a literal "&" and stays as it is.
void splitSections(const QString &codes, QString *left, QString *center, QString *right)
{
    QString *current = center;
    for (int i = 0; i < codes.size(); ++i) {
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

QString resolveTarget(const QString &base, const QString &target)
{
    if (target.startsWith(u'/'))
        return target.mid(1);
    return QDir::cleanPath(base + u'/' + target);
}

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
            wanted = qMax(0, xml.attributes().value(QLatin1String("activeTab")).toInt());
        } else if (xml.name() == u"sheet") {
            QString id;
            for (const QXmlStreamAttribute &a : xml.attributes()) {
                if (a.name() == u"id")
                    id = a.value().toString();
            }
            const QString name = xml.attributes().value(QLatin1String("name")).toString();
            if (index == 0) {
                firstId = id;
                firstName = name;
            }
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

QStringList readSharedStrings(const QByteArray &data)
{
    QStringList strings;
    QXmlStreamReader xml(data);
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == u"si")
            strings << readRichText(xml);
    }
    return strings;
}

// The spreadsheet stores a width with its cell padding; back to characters of the default font.
double columnWidthFromFile(double stored)
{
    const int pixels = int(stored * 7 + 0.5);
    const double chars = pixels <= 12 ? pixels / 12.0 : (pixels - 5) / 7.0;
    return std::round(chars * 100) / 100;
}

bool readSheet(const QByteArray &data, const QStringList &strings, const Styles &styles, Sheet &sheet, QString *error)
{
    QXmlStreamReader xml(data);
    int row = -1;
    int col = -1;
    int lastDescribedCol = -1;
    int unlockedColumns = 0;
    bool protectedSheet = false;
    QList<CellRange> merges;
    auto formatOf = [&styles](int s) {
        return s >= 0 && std::size_t(s) < styles.formats.size() ? styles.formats[std::size_t(s)] : CellFormat();
    };
    while (!xml.atEnd()) {
        xml.readNext();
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
            lastDescribedCol = *last;
            const int style = attrs.value(QLatin1String("style")).toInt();
            if (std::size_t(style) < styles.unlocked.size() && styles.unlocked[std::size_t(style)])
                unlockedColumns += *last - *first + 1;
            // A range over the whole sheet only carries a style; the widths that matter are set column by column.
            const std::optional<double> width = finiteSize(attrs.value(QLatin1String("width")));
            if (boolAttribute(attrs, QLatin1String("customWidth")) && width && *last - *first < 1024) {
                for (int c = *first; c <= *last; ++c)
                    sheet.setColumnWidth(c, columnWidthFromFile(*width));
            }
        } else if (name == u"row") {
            const std::optional<int> r = attrs.hasAttribute(QLatin1String("r"))
                                             ? sheetIndex(attrs.value(QLatin1String("r")), kSheetRows)
                                         : row + 1 < kSheetRows ? std::optional(row + 1)
                                                                : std::nullopt;
            if (!r) {
                *error = QStringLiteral("行号无效：%1").arg(attrs.value(QLatin1String("r")));
                return false;
            }
            row = *r;
            col = -1;
            const std::optional<double> height = finiteSize(attrs.value(QLatin1String("ht")));
            if (boolAttribute(attrs, QLatin1String("customHeight")) && height)
                sheet.setRowHeight(row, *height);
        } else if (name == u"c") {
            if (attrs.hasAttribute(QLatin1String("r"))) {
                const std::optional<CellRange> ref = CellRange::fromA1(attrs.value(QLatin1String("r")).toString());
                if (!ref || ref->rowCount() != 1 || ref->colCount() != 1) {
                    *error = QStringLiteral("单元格地址无效：%1").arg(attrs.value(QLatin1String("r")));
                    return false;
                }
                row = ref->firstRow;
                col = ref->firstCol;
            } else if (++col >= kSheetCols) {
                *error = QStringLiteral("第 %1 行的单元格超出了工作表的最后一列").arg(std::max(row, 0) + 1);
                return false;
            }
            if (row < 0)
                row = 0;
            const QString type = attrs.value(QLatin1String("t")).toString();
            const CellFormat format = formatOf(attrs.value(QLatin1String("s")).toInt());
            QString value;
            bool hasValue = false;
            while (!xml.atEnd()) {
                xml.readNext();
                if (xml.isEndElement() && xml.name() == u"c")
                    break;
                if (!xml.isStartElement())
                    continue;
                if (xml.name() == u"v") {
                    value = xml.readElementText();
                    hasValue = true;
                } else if (xml.name() == u"is") {
                    value = readRichText(xml);
                    hasValue = true;
                }
            }
            sheet.setFormat(row, col, format);
            if (!hasValue)
                continue;
            if (type == u"s") {
                bool ok = false;
                const int index = value.toInt(&ok);
                if (!ok || index < 0 || index >= strings.size()) {
                    *error = QStringLiteral("单元格 %1 的共享字符串无效").arg(cellName(row, col));
                    return false;
                }
                sheet.setText(row, col, strings[index]);
            } else if (type == u"inlineStr" || type == u"str" || type == u"e" || type == u"d") {
                sheet.setText(row, col, value);
            } else if (type == u"b") {
                sheet.setText(row, col, value == u"1" ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
            } else if (!value.isEmpty()) {
                bool ok = false;
                const double number = value.toDouble(&ok);
                if (!ok)
                    sheet.setText(row, col, value);
                else if (isDateFormat(format.numberFormat))
                    sheet.setText(row, col, formatNumber(number, format.numberFormat));
                else
                    sheet.setNumber(row, col, number);
            }
        } else if (name == u"mergeCell") {
            const std::optional<CellRange> range = CellRange::fromA1(attrs.value(QLatin1String("ref")).toString());
            if (!range) {
                *error = QStringLiteral("合并区域无效：%1").arg(attrs.value(QLatin1String("ref")));
                return false;
            }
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
            splitSections(xml.readElementText(), &p.leftHeader, &p.centerHeader, &p.rightHeader);
        } else if (name == u"oddFooter") {
            PageSetup &p = sheet.pageSetup();
            splitSections(xml.readElementText(), &p.leftFooter, &p.centerFooter, &p.rightFooter);
        }
    }
    if (xml.hasError()) {
        *error = QStringLiteral("工作表内容无效：%1").arg(xml.errorString());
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

} // namespace

namespace {

std::optional<Sheet> readSheetOf(const QString &path, WhichSheet which, QString *error)
{
    QString reason;
    auto fail = [&](const QString &why) -> std::optional<Sheet> {
        if (error)
            *error = QStringLiteral("无法读取文件“%1”：%2").arg(QFileInfo(path).fileName(), why);
        return std::nullopt;
    };
    if (!QFileInfo(path).isFile())
        return fail(QStringLiteral("文件不存在"));
    ZipArchive zip(path);
    if (!zip.isOpen())
        return fail(QStringLiteral("不是xlsx格式的工作簿"));
    const std::optional<WorkbookParts> parts = findParts(zip, which, &reason);
    if (!parts)
        return fail(reason);
    QStringList strings;
    if (!parts->sharedStringsPath.isEmpty()) {
        const std::optional<QByteArray> data = zip.entry(parts->sharedStringsPath, &reason);
        if (!data)
            return fail(reason);
        strings = readSharedStrings(*data);
    }
    Styles styles;
    if (!parts->stylesPath.isEmpty()) {
        const std::optional<QByteArray> data = zip.entry(parts->stylesPath, &reason);
        if (!data)
            return fail(reason);
        styles = readStyles(*data);
    }
    const std::optional<QByteArray> data = zip.entry(parts->sheetPath, &reason);
    if (!data)
        return fail(reason);
    Sheet sheet(parts->sheetName);
    if (!readSheet(*data, strings, styles, sheet, &reason))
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

std::optional<QByteArray> readZipEntry(const QString &zipPath, const QString &entryName, QString *error)
{
    QString reason;
    ZipArchive zip(zipPath);
    if (!zip.isOpen())
        reason = QStringLiteral("无法打开“%1”").arg(zipPath);
    else if (std::optional<QByteArray> data = zip.entry(entryName, &reason))
        return data;
    if (error)
        *error = reason;
    return std::nullopt;
}

QStringList zipEntryNames(const QString &zipPath)
{
    ZipArchive zip(zipPath);
    return zip.isOpen() ? zip.names() : QStringList();
}
