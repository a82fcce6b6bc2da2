/*
 * Turns a sheet into printed pages, for a PDF file, a printer or the print preview. layout() first
 * works everything out in points: it sizes columns and rows, cuts them into pages, and leaves the
 * page list empty when there is nothing to print or too much. print() lays out for the paper of
 * the device it is given, then draws page by page and scales to device dots only while drawing.
 * savePdf() and exec() both draw through print(), so they follow the same rules. Text is measured
 * at a fixed 720 dots to the inch, so the printer's resolution does not move page breaks.
 */
#include "platform/workbook/workbook_preview.h"

#include <QFileInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QPrinter>

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

namespace {

const QString kFallbackFont = QStringLiteral("Noto Sans CJK SC");
constexpr double kCellPadding = 2.0; // points between a cell's edge and its text
// Row height for each point of font size, taken from the default row: one line in the default size
// gives the default height again, three lines give three times that.
constexpr double kLineFactor = Sheet::kDefaultRowHeight / Sheet::kDefaultFontSize;
// No list of the system prints near this much; a sheet that would (a cell far out in an otherwise empty
// sheet, thousands of tiny rows) is refused before the pages cost time and memory.
constexpr qint64 kMaxPrintedCells = 16'000'000;
constexpr qint64 kMaxPages = 10'000;

QFont makeFont(const QString &name, double points, bool bold, bool italic)
{
    QFont font;
    // The fallback stands second in the list, so that characters the named font lacks, Chinese
    // ones for instance, can still find a glyph.
    font.setFamilies(name.isEmpty() ? QStringList{kFallbackFont} : QStringList{name, kFallbackFont});
    font.setPointSizeF(points > 0 ? points : Sheet::kDefaultFontSize);
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

QFont cellFont(const CellFormat &f)
{
    return makeFont(f.fontName, f.fontSize, f.bold, f.italic);
}

// Measures in points: an image at 720 dots to the inch, so that one point is ten dots.
const QPaintDevice *measuringDevice()
{
    // Built once and kept until the program ends, so the pointer handed out stays valid. One pixel
    // is enough because only the resolution counts: 720 / 0.0254 rounds to 28346 dots per metre,
    // which is 720 dots per inch again.
    static const QImage image = [] {
        QImage img(1, 1, QImage::Format_ARGB32);
        img.setDotsPerMeterX(int(std::lround(720 / 0.0254)));
        img.setDotsPerMeterY(int(std::lround(720 / 0.0254)));
        return img;
    }();
    return &image;
}

// The result is in points. A negative wrapWidth means no wrapping; otherwise lines break at word
// ends within that width. Widths go in times ten and sizes come back divided by ten, so 100 points
// are measured as 1000 dots.
QSizeF textSize(const QFont &font, const QString &text, double wrapWidth = -1)
{
    const QFontMetricsF metrics(font, measuringDevice());
    if (wrapWidth < 0)
        return metrics.size(0, text) / 10;
    const QRectF box = metrics.boundingRect(QRectF(0, 0, wrapWidth * 10, 1e7), Qt::TextWordWrap, text);
    return box.size() / 10;
}

// Numbers stand right and all other kinds left unless the cell names a side itself.
Qt::Alignment cellAlignment(const Cell &cell)
{
    Qt::Alignment align;
    switch (cell.format.hAlign) {
    case HAlign::General:
        align = cell.kind == Cell::Kind::Number ? Qt::AlignRight : Qt::AlignLeft;
        break;
    case HAlign::Left:
        align = Qt::AlignLeft;
        break;
    case HAlign::Center:
        align = Qt::AlignHCenter;
        break;
    case HAlign::Right:
        align = Qt::AlignRight;
        break;
    }
    switch (cell.format.vAlign) {
    case VAlign::Bottom:
        return align | Qt::AlignBottom;
    case VAlign::Center:
        return align | Qt::AlignVCenter;
    case VAlign::Top:
        return align | Qt::AlignTop;
    }
    // Reached only for a vAlign outside the three cases above; the text then has a horizontal
    // alignment alone.
    return align;
}

// In points. Any style but Medium gets the thin width, None too, so the caller has to leave out
// BorderStyle::None before drawing.
double borderWidth(BorderStyle style)
{
    return style == BorderStyle::Medium ? 1.5 : 0.75;
}

// Looks for parts of words, so "Bold Italic" sets both flags and "Semibold" counts as bold. Both
// flags are written on every call: an empty style turns bold and italic off.
QString fontStyleName(const QString &style, bool *bold, bool *italic)
{
    const QString s = style.trimmed().toLower();
    *bold = s.contains(QLatin1String("bold")) || s.contains(QStringLiteral("加粗")) || s.contains(QStringLiteral("粗"));
    *italic = s.contains(QLatin1String("italic")) || s.contains(QLatin1String("oblique")) ||
              s.contains(QStringLiteral("倾斜")) || s.contains(QStringLiteral("斜"));
    return s;
}

} // namespace

// Walks the codes once. Formatting codes change `current` and so affect only the text after them,
// while text and field codes append a run that copies it. On page 3, &"Arial,Bold"&14Page &P gives
// a single run "Page 3" in bold Arial of 14 points.
QList<HeaderFooterRun> expandHeaderFooter(const QString &codes, const HeaderFooterContext &context)
{
    QList<HeaderFooterRun> runs;
    HeaderFooterRun current;
    auto append = [&](const QString &text) {
        if (text.isEmpty())
            return;
        // Text arrives mostly one character at a time. The probe takes over the last run's text,
        // so the comparison looks at the formatting alone; when that is unchanged, the last run
        // grows instead of a new one starting.
        if (!runs.isEmpty()) {
            HeaderFooterRun &last = runs.last();
            HeaderFooterRun probe = current;
            probe.text = last.text;
            if (probe == last) {
                last.text += text;
                return;
            }
        }
        HeaderFooterRun run = current;
        run.text = text;
        runs.append(run);
    };
    const QDateTime printed = context.printed.isValid() ? context.printed : QDateTime::currentDateTime();
    const int n = int(codes.size());
    for (int i = 0; i < n; ++i) {
        const QChar ch = codes[i];
        // An ampersand at the very end has no code after it and is printed as text.
        if (ch != u'&' || i + 1 >= n) {
            append(QString(ch));
            continue;
        }
        const QChar code = codes[++i];
        if (code == u'&') {
            append(QStringLiteral("&"));
        } else if (code == u'P') {
            int page = context.page;
            // &P+n and &P-n shift the page number.
            if (i + 2 < n && (codes[i + 1] == u'+' || codes[i + 1] == u'-') && codes[i + 2].isDigit()) {
                // Needs a digit right after the sign, otherwise the sign is ordinary text. On page
                // 3, &P+10 prints 13; i is left on the last digit because the loop itself steps
                // past it.
                const int sign = codes[i + 1] == u'+' ? 1 : -1;
                int j = i + 2;
                int offset = 0;
                while (j < n && codes[j].isDigit())
                    offset = offset * 10 + codes[j++].digitValue();
                page += sign * offset;
                i = j - 1;
            }
            append(QString::number(page));
        } else if (code == u'N') {
            append(QString::number(context.pageCount));
        } else if (code == u'D') {
            append(printed.date().toString(QStringLiteral("yyyy-MM-dd")));
        } else if (code == u'T') {
            append(printed.time().toString(QStringLiteral("HH:mm")));
        } else if (code == u'A') {
            append(context.sheetName);
        } else if (code == u'F') {
            append(context.fileName);
        } else if (code == u'B') {
            current.bold = !current.bold;
        } else if (code == u'I') {
            current.italic = !current.italic;
        } else if (code == u'U') {
            // Single and double underline exclude each other, so switching one clears the other.
            // Superscript and subscript below work the same way.
            current.underline = !current.underline;
            current.doubleUnderline = false;
        } else if (code == u'E') {
            current.doubleUnderline = !current.doubleUnderline;
            current.underline = false;
        } else if (code == u'S') {
            current.strikeOut = !current.strikeOut;
        } else if (code == u'X') {
            current.superscript = !current.superscript;
            current.subscript = false;
        } else if (code == u'Y') {
            current.subscript = !current.subscript;
            current.superscript = false;
        } else if (code.isDigit()) {
            // Reading stops once the size has reached 100, so at most three digits belong to it.
            // Digits that follow directly are taken for the size first: &142024 sets size 142 and
            // prints "024".
            int size = code.digitValue();
            while (i + 1 < n && codes[i + 1].isDigit() && size < 100)
                size = size * 10 + codes[++i].digitValue();
            current.fontSize = size;
        } else if (code == u'"') {
            // Without a closing quote the rest of the string is the font name, and i = n ends the
            // loop.
            const int end = int(codes.indexOf(u'"', i + 1));
            const QString font = codes.mid(i + 1, (end < 0 ? n : end) - i - 1);
            i = end < 0 ? n : end;
            const QString family = font.section(u',', 0, 0).trimmed();
            if (family != u'-')
                current.fontName = family;
            // A family of "-" keeps the font in use, but the style is replaced in any case: a font
            // code without a style ends an earlier &B or &I.
            fontStyleName(font.section(u',', 1), &current.bold, &current.italic);
        } else if (code == u'K') {
            i = std::min(n - 1, i + 6); // a colour: six more characters
        }
        // &L, &C, &R, &G, &Z and unknown codes print nothing here.
    }
    return runs;
}

// The result of layout(), with lengths in points and sheet row and column numbers throughout. An
// empty `pages` means nothing can be drawn; `tooLarge` tells a refused sheet from an empty one.
struct WorkbookPreview::Layout {
    // A page shows the rows to repeat when `titles` is set, then its own rows and columns.
    struct Page {
        int firstRow = 0;
        int lastRow = -1;
        int firstCol = 0;
        int lastCol = -1;
        bool titles = false;
    };
    QSizeF paper;
    double left = 0, right = 0, top = 0, bottom = 0, header = 0, footer = 0;
    int firstRow = 0;
    int firstCol = 0;
    std::vector<double> colWidths;  // of the used columns, from firstCol
    std::vector<double> rowHeights; // of the used rows, from firstRow
    std::vector<int> titleRows;
    std::map<int, double> titleHeights;
    std::vector<Page> pages;
    bool tooLarge = false;

    double width(int col) const { return colWidths[std::size_t(col - firstCol)]; }
    // Repeated rows may lie outside the used rows, and their height then comes from titleHeights.
    // A row found in neither makes at() throw, so ask only for rows that rows() lists.
    double height(int row) const
    {
        const std::size_t i = std::size_t(row - firstRow);
        return row >= firstRow && i < rowHeights.size() ? rowHeights[i] : titleHeights.at(row);
    }
    std::vector<int> rows(const Page &page) const
    {
        std::vector<int> rows = page.titles ? titleRows : std::vector<int>();
        for (int r = page.firstRow; r <= page.lastRow; ++r)
            rows.push_back(r);
        return rows;
    }
};

WorkbookPreview::WorkbookPreview(const Sheet &sheet) : m_sheet(sheet) {}

// The margins are zero because layout() applies the sheet's own margins itself; set here as well,
// they would count twice.
QPageLayout WorkbookPreview::pageLayout() const
{
    const PageSetup &setup = m_sheet.pageSetup();
    const QPageSize size(setup.paper == Paper::A3 ? QPageSize::A3 : QPageSize::A4);
    return QPageLayout(size,
                       setup.orientation == Orientation::Landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0), QPageLayout::Point);
}

// Works in this order: column widths, row heights (which need the widths for wrapping), groups of
// columns that fit across, groups of rows that fit down, and last the pages. Both early returns
// for size come before any page is added, so a refused sheet has an empty page list.
WorkbookPreview::Layout WorkbookPreview::layout(const QSizeF &paperPoints) const
{
    Layout l;
    l.paper = paperPoints;
    const PageSetup &setup = m_sheet.pageSetup();
    // A margin never goes negative: a table wider than the paper starts at the paper's edge.
    l.left = std::max(0.0, setup.margins.left * 72);
    l.right = std::max(0.0, setup.margins.right * 72);
    l.top = std::max(0.0, setup.margins.top * 72);
    l.bottom = std::max(0.0, setup.margins.bottom * 72);
    l.header = std::max(0.0, setup.margins.header * 72);
    l.footer = std::max(0.0, setup.margins.footer * 72);
    const int firstRow = m_sheet.firstRow();
    const int firstCol = m_sheet.firstCol();
    const int lastRow = m_sheet.lastRow();
    const int lastCol = m_sheet.lastCol();
    if (lastRow < 0)
        return l;
    // Widened to 64 bits so that the product below cannot overflow an int.
    const qint64 usedRows = lastRow - firstRow + 1;
    const qint64 usedCols = lastCol - firstCol + 1;
    if (usedRows * usedCols > kMaxPrintedCells) {
        l.tooLarge = true;
        return l;
    }
    l.firstRow = firstRow;
    l.firstCol = firstCol;

    // Running sums: columns of 50, 60 and 70 points give 0, 50, 110, 180. An area over the second
    // and third is then 180 - 50 = 130 points wide, with no loop over its columns.
    std::vector<double> colLeft{0}; // from firstCol, to measure merged areas
    for (int c = firstCol; c <= lastCol; ++c) {
        l.colWidths.push_back(m_sheet.columnPoints(c));
        colLeft.push_back(colLeft.back() + l.colWidths.back());
    }
    // Rows without a height of their own grow with their largest font and their wrapped lines.
    std::map<int, double> autoHeight;
    for (const auto &[key, cell] : m_sheet.cells()) {
        const auto [row, col] = key;
        if (m_sheet.hasRowHeight(row) || cell.isEmpty())
            continue;
        // An area over several rows has no single row to which its height belongs, so it does not
        // make any row grow.
        const std::optional<CellRange> merged = m_sheet.mergeAt(row, col);
        if (merged && merged->rowCount() > 1)
            continue;
        const double size = cell.format.fontSize > 0 ? cell.format.fontSize : Sheet::kDefaultFontSize;
        int lines = 1;
        if (cell.format.wrap) {
            const int lastMergedCol = merged ? merged->lastCol : col;
            const double width =
                colLeft[std::size_t(lastMergedCol - firstCol + 1)] - colLeft[std::size_t(col - firstCol)];
            const QFont font = cellFont(cell.format);
            const double lineHeight = QFontMetricsF(font, measuringDevice()).lineSpacing() / 10;
            const QSizeF box = textSize(font, cell.displayText(), std::max(1.0, width - 2 * kCellPadding));
            // The small allowance absorbs rounding in the measurement: a ratio of 2.003 still
            // counts as 2 lines, where a plain ceil would make it 3 and leave an empty line in the
            // row.
            lines = std::max(1, int(std::ceil(box.height() / lineHeight - 0.01)));
        }
        // The highest cell decides for the row; a row seen for the first time starts from 0.
        autoHeight[row] = std::max(autoHeight[row], lines * size * kLineFactor);
    }
    for (int r = firstRow; r <= lastRow; ++r) {
        const auto it = autoHeight.find(r);
        l.rowHeights.push_back(m_sheet.hasRowHeight(r)  ? m_sheet.rowHeight(r)
                               : it != autoHeight.end() ? it->second
                                                        : Sheet::kDefaultRowHeight);
    }

    const double availWidth = std::max(1.0, paperPoints.width() - l.left - l.right);
    const double availHeight = std::max(1.0, paperPoints.height() - l.top - l.bottom);
    std::vector<std::pair<int, int>> colGroups;
    double used = 0;
    for (int c = firstCol; c <= lastCol; ++c) {
        // A column that no longer fits starts a new group. With 500 points free, three columns of
        // 200 become groups of two and one. A column wider than the paper still gets a group, and
        // the next column with any width starts another.
        if (colGroups.empty() || used + l.width(c) > availWidth) {
            colGroups.emplace_back(c, c);
            used = 0;
        }
        colGroups.back().second = c;
        used += l.width(c);
    }
    double titleHeight = 0;
    if (setup.repeatFirstRow >= 0 && setup.repeatLastRow >= setup.repeatFirstRow && setup.repeatLastRow < kSheetRows) {
        for (int r = setup.repeatFirstRow; r <= setup.repeatLastRow; ++r) {
            l.titleRows.push_back(r);
            // The heights worked out above cover only the used rows; a repeated row outside them
            // takes the height the sheet gives for it.
            l.titleHeights[r] = r >= firstRow && r <= lastRow ? l.height(r) : m_sheet.rowHeight(r);
            titleHeight += l.titleHeights[r];
        }
    }
    std::vector<Layout::Page> rowGroups;
    qint64 printedRows = 0;
    for (int r = firstRow; r <= lastRow;) {
        Layout::Page rows;
        rows.firstRow = r;
        // Rows are repeated only on pages that start after them, so they never appear twice on one
        // page. With rows 0 and 1 repeated, the page starting at row 0 shows them as its own rows,
        // and one starting at row 40 gets them as titles.
        rows.titles = !l.titleRows.empty() && r > setup.repeatLastRow;
        double height = rows.titles ? titleHeight : 0;
        const int pageStart = r;
        // The first row of a page is taken even when it is higher than the space left. Without
        // that, r would not advance and the outer loop would never end.
        while (r <= lastRow && (r == pageStart || height + l.height(r) <= availHeight))
            height += l.height(r++);
        rows.lastRow = r - 1;
        printedRows += rows.lastRow - rows.firstRow + 1 + (rows.titles ? qint64(l.titleRows.size()) : 0);
        rowGroups.push_back(rows);
        // Checked after every group, so that an oversized sheet stops early. Repeated rows count
        // on each page where they are printed: 101 row groups by 100 column groups would be 10100
        // pages and are refused.
        if (qint64(rowGroups.size()) * qint64(colGroups.size()) > kMaxPages ||
            printedRows * usedCols > kMaxPrintedCells) {
            l.tooLarge = true;
            return l;
        }
    }
    // Down, then across, as the spreadsheet orders its pages.
    for (const auto &[first, last] : colGroups) {
        // Each page is a copy of its row group that gets its columns here. Three row groups and
        // two column groups give pages 1 to 3 for the left columns and 4 to 6 for the right ones.
        for (Layout::Page page : rowGroups) {
            page.firstCol = first;
            page.lastCol = last;
            l.pages.push_back(page);
        }
    }
    return l;
}

// Counts for the paper set in the sheet, whereas print() goes by the device's paper. Zero for an
// empty sheet and for one that is too large.
int WorkbookPreview::pageCount() const
{
    return int(layout(pageLayout().fullRectPoints().size()).pages.size());
}

// Draws all pages on the device and ends the painter itself, so no other painter may be active on
// the device. False when there are no pages or painting cannot start.
bool WorkbookPreview::print(QPagedPaintDevice *device) const
{
    // Puts the origin at the paper's corner on both kinds of device, as layout() measures from
    // there. This has to happen before the painter starts.
    if (auto *printer = dynamic_cast<QPrinter *>(device))
        printer->setFullPage(true);
    else
        device->setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Point);
    const Layout l = layout(device->pageLayout().fullRectPoints().size());
    if (l.pages.empty())
        return false;
    QPainter painter(device);
    if (!painter.isActive())
        return false;
    const double sx = device->logicalDpiX() / 72.0;
    const double sy = device->logicalDpiY() / 72.0;
    auto dev = [sx, sy](const QRectF &r) { return QRectF(r.x() * sx, r.y() * sy, r.width() * sx, r.height() * sy); };
    const PageSetup &setup = m_sheet.pageSetup();
    const double availWidth = l.paper.width() - l.left - l.right;
    const double availHeight = l.paper.height() - l.top - l.bottom;

    HeaderFooterContext context;
    context.pageCount = int(l.pages.size());
    // Read once for the whole print, so that &D and &T show the same time on every page.
    context.printed = m_printTime.isValid() ? m_printTime : QDateTime::currentDateTime();
    context.sheetName = m_sheet.name();
    context.fileName = m_fileName;

    // Measures all runs first, since the start of the line depends on their total width and the
    // baseline on the highest and deepest run. It reads `context` by reference, so context.page
    // must be set before the call.
    auto drawSection = [&](const QString &codes, Qt::Alignment align, bool isHeader) {
        const QList<HeaderFooterRun> runs = expandHeaderFooter(codes, context);
        if (runs.isEmpty())
            return;
        struct Piece {
            QFont font;
            double width;
            double ascent;
            double descent;
            double shift;
            const HeaderFooterRun *run;
        };
        // Each piece points into `runs`, which therefore must stay unchanged until the pieces are
        // drawn.
        std::vector<Piece> pieces;
        double total = 0;
        double ascent = 0;
        double descent = 0;
        for (const HeaderFooterRun &run : runs) {
            const double size = run.fontSize > 0 ? run.fontSize : Sheet::kDefaultFontSize;
            const bool script = run.superscript || run.subscript;
            QFont font = makeFont(run.fontName, script ? size * 0.6 : size, run.bold, run.italic);
            font.setUnderline(run.underline);
            font.setStrikeOut(run.strikeOut);
            const QFontMetricsF m(font, measuringDevice());
            // Negative is upwards. At size 20 a superscript is drawn at 12 points, 7 above the
            // baseline, and a subscript at 12 points, 3 below it.
            const double shift = run.superscript ? -size * 0.35 : run.subscript ? size * 0.15 : 0;
            const Piece piece{font, m.horizontalAdvance(run.text) / 10, m.ascent() / 10, m.descent() / 10, shift, &run};
            total += piece.width;
            ascent = std::max(ascent, piece.ascent - shift);
            descent = std::max(descent, piece.descent + shift);
            pieces.push_back(piece);
        }
        // The centre section is centred on the whole paper, not between the margins, so unequal
        // margins do not move it.
        double x = align == Qt::AlignLeft    ? l.left
                   : align == Qt::AlignRight ? l.paper.width() - l.right - total
                                             : (l.paper.width() - total) / 2;
        // A header hangs from its margin by its highest ascent, and a footer stands on its margin
        // by its deepest descent, so mixed font sizes share one baseline.
        const double baseline = isHeader ? l.header + ascent : l.paper.height() - l.footer - descent;
        for (const Piece &p : pieces) {
            QFont font = p.font;
            painter.setFont(font);
            painter.setPen(Qt::black);
            painter.drawText(QPointF(x * sx, (baseline + p.shift) * sy), p.run->text);
            // QFont knows only a single underline, so the double one is drawn by hand, 1 and 2.5
            // points below the run's baseline.
            if (p.run->doubleUnderline) {
                painter.setPen(QPen(Qt::black, 0.5 * sy));
                for (double gap : {1.0, 2.5}) {
                    const double y = (baseline + p.shift + gap) * sy;
                    painter.drawLine(QPointF(x * sx, y), QPointF((x + p.width) * sx, y));
                }
            }
            x += p.width;
        }
    };

    for (std::size_t index = 0; index < l.pages.size(); ++index) {
        struct {
            std::vector<int> rows;
            std::vector<int> cols;
        } page;
        page.rows = l.rows(l.pages[index]);
        for (int c = l.pages[index].firstCol; c <= l.pages[index].lastCol; ++c)
            page.cols.push_back(c);
        // The device already starts on its first page; a call before index 0 would leave that page
        // blank.
        if (index > 0)
            device->newPage();
        context.page = int(index) + 1;
        double tableWidth = 0;
        for (int c : page.cols)
            tableWidth += l.width(c);
        double tableHeight = 0;
        for (int r : page.rows)
            tableHeight += l.height(r);
        // A table wider than the space between the margins stays at the left margin instead of
        // moving out over it.
        const double x0 = l.left + (setup.centerHorizontally ? std::max(0.0, (availWidth - tableWidth) / 2) : 0);
        const double y0 = l.top + (setup.centerVertically ? std::max(0.0, (availHeight - tableHeight) / 2) : 0);
        std::map<int, double> xs;
        std::map<int, double> ys;
        double x = x0;
        for (int c : page.cols) {
            xs[c] = x;
            x += l.width(c);
        }
        double y = y0;
        for (int r : page.rows) {
            ys[r] = y;
            y += l.height(r);
        }
        auto cellRect = [&](int row, int col) { return QRectF(xs[col], ys[row], l.width(col), l.height(row)); };
        // The part of a merged area that lies on this page.
        auto areaRect = [&](const CellRange &area) {
            // Right and bottom start below left and top to mark "nothing found yet", so the first
            // matching row or column sets the edge and later ones only widen it. An area with no
            // row or column on this page gives an empty rectangle.
            double top = 0, bottom = -1, left = 0, right = -1;
            for (int r : page.rows) {
                if (r >= area.firstRow && r <= area.lastRow) {
                    top = bottom < top ? ys[r] : std::min(top, ys[r]);
                    bottom = std::max(bottom, ys[r] + l.height(r));
                }
            }
            for (int c : page.cols) {
                if (c >= area.firstCol && c <= area.lastCol) {
                    left = right < left ? xs[c] : std::min(left, xs[c]);
                    right = std::max(right, xs[c] + l.width(c));
                }
            }
            return bottom < top || right < left ? QRectF() : QRectF(left, top, right - left, bottom - top);
        };

        // Starts anew on each page: an area cut by a page break is drawn once on every page it
        // touches, each time with the text of its first cell, placed within the part shown there.
        std::vector<CellRange> drawnAreas;
        for (int r : page.rows) {
            for (std::size_t ci = 0; ci < page.cols.size(); ++ci) {
                const int c = page.cols[ci];
                const std::optional<CellRange> merged = m_sheet.mergeAt(r, c);
                QRectF rect = cellRect(r, c);
                Cell cell = m_sheet.cell(r, c);
                QRectF clip = rect;
                if (merged) {
                    if (std::find(drawnAreas.begin(), drawnAreas.end(), *merged) != drawnAreas.end())
                        continue;
                    drawnAreas.push_back(*merged);
                    cell = m_sheet.cell(merged->firstRow, merged->firstCol);
                    rect = clip = areaRect(*merged);
                } else if (!cell.format.wrap && cell.kind == Cell::Kind::Text &&
                           (cell.format.hAlign == HAlign::General || cell.format.hAlign == HAlign::Left)) {
                    // A text runs on over empty cells to its right.
                    for (std::size_t next = ci + 1; next < page.cols.size(); ++next) {
                        // Stops at the first filled or merged cell: with text in A, nothing in B
                        // and C and a value in D, the text may run to the end of C. The page's
                        // last column ends it too.
                        const int nc = page.cols[next];
                        if (!m_sheet.cell(r, nc).isEmpty() || m_sheet.mergeAt(r, nc))
                            break;
                        clip = clip.united(cellRect(r, nc));
                    }
                }
                const QString text = cell.displayText();
                if (text.isEmpty())
                    continue;
                // The clip holds for this cell alone; restore() lifts it, otherwise borders,
                // headers and footers would be cut to the last cell's area.
                painter.save();
                painter.setClipRect(dev(clip));
                painter.setFont(cellFont(cell.format));
                painter.setPen(cell.format.fontColor.isValid() ? QColor(QRgb(cell.format.fontColor.rgb()))
                                                               : QColor(Qt::black));
                const QRectF inner = (clip == rect ? rect : clip).adjusted(kCellPadding, 0.5, -kCellPadding, -0.5);
                painter.drawText(dev(inner), int(cellAlignment(cell)) | (cell.format.wrap ? Qt::TextWordWrap : 0),
                                 text);
                painter.restore();
            }
        }
        // Borders last, so that no text covers them. A merged area shows the sides on its outline only.
        for (int r : page.rows) {
            for (int c : page.cols) {
                const CellFormat f = m_sheet.format(r, c);
                const std::optional<CellRange> merged = m_sheet.mergeAt(r, c);
                const QRectF rect = dev(cellRect(r, c));
                auto side = [&](BorderStyle style, bool onOutline, QPointF a, QPointF b) {
                    if (style == BorderStyle::None || !onOutline)
                        return;
                    painter.setPen(QPen(Qt::black, borderWidth(style) * sx));
                    painter.drawLine(a, b);
                };
                // In an area of two rows and two columns, the first cell draws only its left and
                // top sides and the last only its right and bottom ones. Each cell's own format
                // decides, and a side cut open by a page break gets no line.
                side(f.left, !merged || c == merged->firstCol, rect.topLeft(), rect.bottomLeft());
                side(f.right, !merged || c == merged->lastCol, rect.topRight(), rect.bottomRight());
                side(f.top, !merged || r == merged->firstRow, rect.topLeft(), rect.topRight());
                side(f.bottom, !merged || r == merged->lastRow, rect.bottomLeft(), rect.bottomRight());
            }
        }
        drawSection(setup.leftHeader, Qt::AlignLeft, true);
        drawSection(setup.centerHeader, Qt::AlignHCenter, true);
        drawSection(setup.rightHeader, Qt::AlignRight, true);
        drawSection(setup.leftFooter, Qt::AlignLeft, false);
        drawSection(setup.centerFooter, Qt::AlignHCenter, false);
        drawSection(setup.rightFooter, Qt::AlignRight, false);
    }
    return painter.end();
}

// Lays out once before the writer exists, so that an empty or too large sheet gets its own
// message. After that check, a failed print() is reported as a file that cannot be written.
bool WorkbookPreview::savePdf(const QString &path, QString *error) const
{
    const Layout l = layout(pageLayout().fullRectPoints().size());
    if (l.pages.empty()) {
        if (error)
            *error = l.tooLarge ? QStringLiteral("工作表太大，无法打印") : QStringLiteral("没有可打印的内容");
        return false;
    }
    QPdfWriter writer(path);
    writer.setPageLayout(pageLayout());
    writer.setTitle(m_sheet.name());
    writer.setCreator(QStringLiteral("Tradivo"));
    if (!print(&writer)) {
        if (error)
            *error = QStringLiteral("无法写入文件“%1”").arg(path);
        return false;
    }
    return true;
}

// Shows the preview and returns the dialog's result code. An empty title leaves the dialog's own
// window title and names the print job after the sheet.
int WorkbookPreview::exec(QWidget *parent, const QString &title) const
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(pageLayout());
    printer.setFullPage(true);
    printer.setDocName(title.isEmpty() ? m_sheet.name() : title);
    QPrintPreviewDialog dialog(&printer, parent);
    if (!title.isEmpty())
        dialog.setWindowTitle(title);
    // The dialog asks for the pages again whenever it has to redraw them, and print() lays them
    // out anew each time, so a paper size changed in the dialog takes effect. Capturing `this`
    // works because the dialog ends within this call.
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, [this](QPrinter *p) { print(p); });
    return dialog.exec();
}
