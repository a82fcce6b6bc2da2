#include "platform/ui/flexgrid.h"

#include "platform/ui/cellblocks.h"
#include "platform/ui/flexgridmerges.h"
#include "platform/ui/keys.h"
#include "platform/ui/twips.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPalette>
#include <QSignalBlocker>
#include <QTimer>

#include <algorithm>
#include <bit>
#include <cmath>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

// Characters that take two half-width places: the Chinese, Japanese and Korean scripts, their
// punctuation and the full-width forms.
bool isWide(char16_t c)
{
    return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0x303E) || (c >= 0x3041 && c <= 0x33FF) ||
           (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xA000 && c <= 0xA4CF) ||
           (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) ||
           (c >= 0xFF00 && c <= 0xFF60) || (c >= 0xFFE0 && c <= 0xFFE6);
}

// A text's length in half-width characters, as a column is fitted to it: a CJK character is as wide
// as two Latin ones.
qsizetype displayLength(QStringView text)
{
    const char16_t *begin = text.utf16();
    return text.size() + std::count_if(begin, begin + text.size(), [](char16_t ch) { return ch >= 0x1100; });
}

Qt::Alignment qtAlignment(int flexAlignment, const QString &text)
{
    switch (flexAlignment) {
    case FlexGrid::flexAlignLeftTop:
        return Qt::AlignLeft | Qt::AlignTop;
    case FlexGrid::flexAlignLeftCenter:
        return Qt::AlignLeft | Qt::AlignVCenter;
    case FlexGrid::flexAlignLeftBottom:
        return Qt::AlignLeft | Qt::AlignBottom;
    case FlexGrid::flexAlignCenterTop:
        return Qt::AlignHCenter | Qt::AlignTop;
    case FlexGrid::flexAlignCenterCenter:
        return Qt::AlignCenter;
    case FlexGrid::flexAlignCenterBottom:
        return Qt::AlignHCenter | Qt::AlignBottom;
    case FlexGrid::flexAlignRightTop:
        return Qt::AlignRight | Qt::AlignTop;
    case FlexGrid::flexAlignRightCenter:
        return Qt::AlignRight | Qt::AlignVCenter;
    case FlexGrid::flexAlignRightBottom:
        return Qt::AlignRight | Qt::AlignBottom;
    default: {
        // General: numbers to the right, texts to the left.
        bool isNumber = false;
        QString plain = text.trimmed();
        plain.remove(QLatin1Char(','));
        plain.toDouble(&isNumber);
        return (isNumber ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
    }
    }
}

constexpr int kNoAlignment = -1;

const QString kEmptyText = QStringLiteral("");

// A grid of this many cells or more leaves its texts spread over the heap, where glibc keeps the freed
// room unless it is asked to give it back.
constexpr size_t kLargeGridCells = 500000;

// Once the event loop runs again, so that a form of several grids is trimmed once, after all of them.
void trimHeapSoon()
{
#ifdef __GLIBC__
    static bool queued = false;
    if (queued || !QCoreApplication::instance())
        return;
    queued = true;
    QTimer::singleShot(0, QCoreApplication::instance(), [] {
        queued = false;
        malloc_trim(0);
    });
#endif
}

struct CellStyle {
    QColor back;
    QColor fore;
    bool bold = false;
    int alignment = kNoAlignment;
};

// The grid's texts by entry number, in chunks that stay where they are: a long list's table grows a
// huge page at a time without moving or copying what it holds. The first chunk grows from a few
// entries, as a small grid's texts do.
class TextTable {
public:
    using Entry = FlexGrid::TextEntry;
    static constexpr size_t kChunk = size_t(1) << FlexGrid::kTextChunkShift;

    TextTable() = default;
    ~TextTable() { clear(); }
    TextTable(const TextTable &) = delete;
    TextTable &operator=(const TextTable &) = delete;
    TextTable(TextTable &&other) noexcept
        : m_chunks(std::exchange(other.m_chunks, {})), m_size(std::exchange(other.m_size, 0)),
          m_firstRoom(std::exchange(other.m_firstRoom, 0))
    {
    }
    TextTable &operator=(TextTable &&other) noexcept
    {
        if (this != &other) {
            clear();
            m_chunks = std::exchange(other.m_chunks, {});
            m_size = std::exchange(other.m_size, 0);
            m_firstRoom = std::exchange(other.m_firstRoom, 0);
        }
        return *this;
    }

    size_t size() const { return m_size; }
    Entry &operator[](size_t entry) { return m_chunks[entry >> FlexGrid::kTextChunkShift][entry & (kChunk - 1)]; }
    const Entry &operator[](size_t entry) const
    {
        return m_chunks[entry >> FlexGrid::kTextChunkShift][entry & (kChunk - 1)];
    }
    const Entry *const *chunks() const { return m_chunks.data(); }

    void push_back(Entry entry)
    {
        if (m_chunks.empty())
            m_chunks.push_back(newChunk(m_firstRoom = kFirstRoom));
        else if (m_chunks.size() == 1 && m_size == m_firstRoom && m_firstRoom < kChunk)
            growFirstChunk();
        else if (m_size == (m_chunks.size() - 1) * kChunk + m_firstRoom)
            m_chunks.push_back(newChunk(kChunk));
        new (&(*this)[m_size]) Entry(std::move(entry));
        ++m_size;
    }

    void clear()
    {
        for (size_t entry = 0; entry < m_size; ++entry)
            (*this)[entry].~Entry();
        for (size_t chunk = 0; chunk < m_chunks.size(); ++chunk)
            freeLarge(m_chunks[chunk], (chunk == 0 ? m_firstRoom : kChunk) * sizeof(Entry));
        m_chunks.clear();
        m_size = 0;
        m_firstRoom = 0;
    }

private:
    static constexpr size_t kFirstRoom = 16;
    static_assert(kChunk * sizeof(Entry) == size_t(2) << 20, "a chunk is a huge page");

    static Entry *newChunk(size_t room) { return static_cast<Entry *>(allocateLarge(room * sizeof(Entry))); }

    void growFirstChunk()
    {
        const size_t room = 2 * m_firstRoom;
        Entry *chunk = newChunk(room);
        Entry *old = m_chunks[0];
        for (size_t entry = 0; entry < m_size; ++entry) {
            new (&chunk[entry]) Entry(std::move(old[entry]));
            old[entry].~Entry();
        }
        freeLarge(old, m_firstRoom * sizeof(Entry));
        m_chunks[0] = chunk;
        m_firstRoom = room;
    }

    std::vector<Entry *> m_chunks;
    size_t m_size = 0;
    size_t m_firstRoom = 0; // entries the first chunk has room for
};

} // namespace

class FlexGridModel final : public QAbstractTableModel {
public:
    explicit FlexGridModel(FlexGrid *grid) : QAbstractTableModel(grid), m_grid(grid) { resetTexts(); }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : int(m_rows.size());
    }
    int columnCount(const QModelIndex &parent = QModelIndex()) const override { return parent.isValid() ? 0 : m_cols; }
    Qt::ItemFlags flags(const QModelIndex &) const override { return Qt::ItemIsEnabled | Qt::ItemIsSelectable; }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid())
            return {};
        const int r = index.row();
        const int c = index.column();
        const CellStyle *style = this->style(r, c);
        switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
            return text(r, c);
        case Qt::TextAlignmentRole: {
            if (style && style->alignment != kNoAlignment)
                return int(qtAlignment(style->alignment, text(r, c)));
            if (m_grid->isFixed(r, c))
                return int(Qt::AlignCenter);
            return int(qtAlignment(m_grid->ColAlignment(c), text(r, c)));
        }
        case Qt::BackgroundRole:
            if (style && style->back.isValid())
                return QBrush(style->back);
            if (m_grid->isFixed(r, c))
                return QBrush(m_grid->m_backColorFixed);
            return {};
        case Qt::ForegroundRole:
            if (style && style->fore.isValid())
                return QBrush(style->fore);
            return {};
        case Qt::FontRole:
            if (style && style->bold) {
                QFont f = m_grid->font();
                f.setBold(true);
                return f;
            }
            return {};
        default:
            return {};
        }
    }

    const QString &text(int r, int c) const { return m_texts[m_rows[size_t(r)].cells[c]].text; }
    FlexGrid::RowTexts texts(int r) const { return {m_rows[size_t(r)].cells, m_texts.chunks(), size_t(m_cols)}; }

    // An edited cell holds its text alone: the cells that shared its text before keep theirs.
    void setText(int r, int c, const QString &text)
    {
        quint32 &cell = m_rows[size_t(r)].cells[c];
        if (m_texts[cell].text == text)
            return;
        if (r > 0)
            weighEdit(c, m_texts[cell].text, text);
        if (cell > kEmptyEntry && m_texts[cell].cells == 1 && !text.isEmpty()) {
            m_texts[cell].text = text;
        } else {
            release(cell);
            cell = ownEntry(text);
        }
        changed(r, c);
    }

    // The entry of a text a fill gives for column c, held by one more cell: that of the very text the
    // column's last cell was given, as a list's reader gives a value repeated down the rows, or else a
    // new one. An entry is only taken as the text's while it holds it, so a stale one merely misses.
    // A text given as an rvalue is moved into its entry when it takes a new one.
    template <typename Given> quint32 share(int c, Given &&text)
    {
        if (text.isEmpty())
            return text.isNull() ? kNullEntry : kEmptyEntry;
        quint32 &last = m_lastInColumn[size_t(c)];
        if (!holds(last, text))
            last = newEntry(std::forward<Given>(text));
        ++m_texts[last].cells;
        return last;
    }

    // The same for a text its giver numbers, found again by its number.
    quint32 shareNumbered(int c, quint32 number, const QString &text)
    {
        if (text.isEmpty())
            return text.isNull() ? kNullEntry : kEmptyEntry;
        if (number >= m_numbered.size())
            m_numbered.resize(std::max<size_t>(size_t(number) + 1, 2 * m_numbered.size()), kNullEntry);
        quint32 &entry = m_numbered[number];
        if (!holds(entry, text))
            entry = newEntry(text);
        m_lastInColumn[size_t(c)] = entry;
        ++m_texts[entry].cells;
        return entry;
    }

    // A cell lets go of its entry, which is emptied and reused once no cell holds it.
    void release(quint32 entry)
    {
        FlexGrid::TextEntry &held = m_texts[entry];
        if (entry > kEmptyEntry && --held.cells == 0) {
            held.text = QString();
            m_unused.push_back(entry);
        }
    }

    const CellStyle *style(int r, int c) const
    {
        const Row &row = m_rows[size_t(r)];
        return row.style ? &row.style[c] : nullptr;
    }

    // Changes one cell's style and repaints it.
    template <typename Change> void restyle(int r, int c, Change change)
    {
        Row &row = m_rows[size_t(r)];
        if (!row.style)
            row.style = std::make_unique<CellStyle[]>(size_t(m_cols));
        change(row.style[c]);
        changed(r, c);
    }

    void resetFixedBackgrounds()
    {
        for (int r = 0; r < rows(); ++r) {
            CellStyle *style = m_rows[size_t(r)].style.get();
            if (!style)
                continue;
            for (int c = 0; c < m_cols; ++c)
                if (m_grid->isFixed(r, c))
                    style[c].back = QColor();
        }
        repaintAll();
    }

    void repaintAll()
    {
        if (rows() > 0 && m_cols > 0)
            emit dataChanged(index(0, 0), index(rows() - 1, m_cols - 1));
    }

    void setRowTotal(int n)
    {
        const int old = rows();
        if (n > old) {
            beginInsertRows({}, old, n - 1);
            reserveRows(size_t(n));
            quint32 *cells = newBlock(n - old);
            for (int r = old; r < n; ++r, cells += m_cols)
                m_rows.push_back(Row{cells, nullptr});
            // Empty data rows: an empty text weighed once stands for all of them.
            if (m_widest.known && n > std::max(old, 1))
                for (int c = 0; c < m_cols; ++c)
                    weigh(c, QString());
            endInsertRows();
        } else if (n < old) {
            beginRemoveRows({}, n, old - 1);
            for (int r = n; r < old; ++r)
                releaseCells(m_rows[size_t(r)].cells, size_t(m_cols));
            m_rows.resize(size_t(n));
            if (n <= 1)
                resetWidest();
            else
                m_widest.known = false;
            endRemoveRows();
            compactIfSparse();
        }
    }

    void setColTotal(int n)
    {
        const int old = m_cols;
        if (n == old)
            return;
        if (n > old)
            beginInsertColumns({}, old, n - 1);
        else
            beginRemoveColumns({}, n, old - 1);
        repack(n);
        if (m_widest.known) {
            m_widest.length.resize(size_t(n), 0);
            m_widest.texts.resize(n);
            for (int c = old; c < n && rows() > 1; ++c)
                weigh(c, QString());
        }
        m_lastInColumn.assign(size_t(n), kNullEntry);
        for (Row &row : m_rows) {
            if (!row.style)
                continue;
            auto style = std::make_unique<CellStyle[]>(size_t(n));
            std::move(row.style.get(), row.style.get() + std::min(old, n), style.get());
            row.style = std::move(style);
        }
        if (n > old)
            endInsertColumns();
        else
            endRemoveColumns();
    }

    // A row of tab-separated texts, each cut straight into its cell: no list of texts is built, and
    // texts beyond the grid's columns are never made.
    void insertItemAt(int at, const QString &item)
    {
        beginInsertRows({}, at, at);
        quint32 *cells = newBlock(1);
        // Splitting gives even a null item one text, empty and not null.
        const QString &source = item.isNull() ? kEmptyText : item;
        for (qsizetype from = 0, c = 0; c < m_cols; ++c) {
            const qsizetype tab = source.indexOf(QLatin1Char('\t'), from);
            cells[c] = ownEntry(source.mid(from, tab < 0 ? -1 : tab - from));
            if (tab < 0)
                break;
            from = tab + 1;
        }
        reserveRows(m_rows.size() + 1);
        m_rows.insert(m_rows.begin() + at, Row{cells, nullptr});
        m_widest.known = false;
        endInsertRows();
    }

    // Up to count rows whose texts fill writes straight into the grid's room, row after row, until it
    // says no row follows; the room left over is given back. Returns the rows inserted.
    int fillRowsAt(int at, int count, const FlexGrid::RowFill &fill)
    {
        if (count <= 0)
            return 0;
        // Rows filled in at the end, or above empty rows only, are weighed as they come: a long list's
        // columns are then fitted without a pass over all its rows.
        const bool weighing = m_widest.known && at > 0 && onlyEmptyRowsFrom(at);
        quint32 *room = newBlock(count);
        int filled = 0;
        try {
            for (bool more = true; more && filled < count; ++filled) {
                FlexGrid::NewRow row(this, room + size_t(filled) * size_t(m_cols), m_cols);
                more = fill(row);
            }
        } catch (...) {
            // The rows written so far, the one that failed with them, go with their hold on their texts.
            releaseCells(room, size_t(filled + 1) * size_t(m_cols));
            m_cells.giveBack(size_t(count) * size_t(m_cols));
            throw;
        }
        m_cells.giveBack(size_t(count - filled) * size_t(m_cols));
        if (weighing)
            weighRows(room, filled, nullptr);
        else
            m_widest.known = false;
        beginInsertRows({}, at, at + filled - 1);
        // New rows at the end, turned into place: a row owns its styles and is never copied.
        const size_t end = m_rows.size();
        reserveRows(end + size_t(filled));
        m_rows.resize(end + size_t(filled));
        std::rotate(m_rows.begin() + at, m_rows.begin() + std::ptrdiff_t(end), m_rows.end());
        for (int r = 0; r < filled; ++r)
            m_rows[size_t(at + r)].cells = room + size_t(r) * size_t(m_cols);
        endInsertRows();
        return filled;
    }

    void removeRowAt(int at)
    {
        beginRemoveRows({}, at, at);
        releaseCells(m_rows[size_t(at)].cells, size_t(m_cols));
        m_rows.erase(m_rows.begin() + at);
        m_widest.known = false;
        endRemoveRows();
        compactIfSparse();
    }

    // The distinct texts of each column's data rows (every row but the first) with the largest display
    // length; the first few in the rows stand for the many of equal length a column of numbers or codes
    // holds.
    QList<QStringList> longestTexts()
    {
        if (!m_widest.known) {
            resetWidest();
            for (int r = 1; r < rows(); ++r)
                weighRows(m_rows[size_t(r)].cells, 1, r > 1 ? m_rows[size_t(r - 1)].cells : nullptr);
        }
        return m_widest.texts;
    }

    void clearTexts()
    {
        for (Row &row : m_rows)
            std::fill_n(row.cells, m_cols, kNullEntry);
        resetTexts();
        m_widest.known = false;
        repaintAll();
    }

private:
    // A row's cells live in a block of rows; its styles, one per column, exist only once one of its
    // cells has one. Two pointers: a long list's rows are little fresh memory.
    struct Row {
        quint32 *cells = nullptr;
        std::unique_ptr<CellStyle[]> style;
    };

    // The entries every table starts with, held by any number of cells and never reused.
    static constexpr quint32 kNullEntry = 0;
    static constexpr quint32 kEmptyEntry = 1;
    static constexpr size_t kSpareCells = 4096;
    // The longest texts kept for each column; more of equal length add nothing to its width.
    static constexpr qsizetype kMostWidestTexts = 16;
    static constexpr size_t kSpareTexts = 4096;

    int rows() const { return int(m_rows.size()); }

    // No data row yet: nothing weighed.
    void resetWidest()
    {
        m_widest.known = true;
        m_widest.length.assign(size_t(m_cols), 0);
        m_widest.texts = QList<QStringList>(m_cols);
    }

    // A data cell's text in column c, weighed after those of the rows above it.
    void weigh(int c, const QString &text)
    {
        qsizetype &longest = m_widest.length[size_t(c)];
        if (text.size() * 2 < longest)
            return;
        const qsizetype length = displayLength(text);
        if (length < longest)
            return;
        QStringList &column = m_widest.texts[c];
        if (length > longest) {
            longest = length;
            column = {text};
        } else if (column.size() < kMostWidestTexts && !column.contains(text)) {
            column << text;
        }
    }

    // Count rows of cells, one after another, weighed in order; above is the row over the first, if a
    // data row. A cell holding the same entry as the one above it was weighed with that one.
    void weighRows(const quint32 *cells, int count, const quint32 *above)
    {
        for (int r = 0; r < count; ++r, above = cells, cells += m_cols)
            for (int c = 0; c < m_cols; ++c)
                if (!above || cells[c] != above[c])
                    weigh(c, m_texts[cells[c]].text);
    }

    // A data cell's text changes from before to after. Where before may be one of the longest, or after is
    // as long as the many already kept, which of them are kept depends on the rows: they are weighed
    // afresh when next asked for.
    void weighEdit(int c, const QString &before, const QString &after)
    {
        if (!m_widest.known)
            return;
        const qsizetype longest = m_widest.length[size_t(c)];
        const QStringList &column = m_widest.texts[c];
        if ((before.size() * 2 >= longest && displayLength(before) >= longest) ||
            (column.size() == kMostWidestTexts && displayLength(after) == longest && !column.contains(after))) {
            m_widest.known = false;
            return;
        }
        weigh(c, after);
    }

    // Whether the rows from row at down hold no text but empty ones; only a few rows are looked at.
    bool onlyEmptyRowsFrom(int at) const
    {
        constexpr int kMostLookedAt = 4;
        if (rows() - at > kMostLookedAt)
            return false;
        for (int r = at; r < rows(); ++r)
            for (int c = 0; c < m_cols; ++c)
                if (m_rows[size_t(r)].cells[c] > kEmptyEntry)
                    return false;
        return true;
    }

    // Room for n rows. The rows double as they grow and take all their allocation holds: a long
    // list's rows then move a few times instead of once per huge page they pass.
    void reserveRows(size_t n)
    {
        if (n > m_rows.capacity())
            m_rows.reserve(largeRoom(std::max(n, 2 * m_rows.capacity()) * sizeof(Row)) / sizeof(Row));
    }

    // Room for count rows of the current width, next to each other, their cells null.
    quint32 *newBlock(int count) { return m_cells.take(size_t(count) * size_t(m_cols)); }

    bool holds(quint32 entry, const QString &text) const
    {
        const QString &held = m_texts[entry].text;
        return held.constData() == text.constData() && held.size() == text.size();
    }

    // A new entry holding text, held by no cell yet.
    quint32 newEntry(QString text)
    {
        if (m_unused.empty()) {
            m_texts.push_back({std::move(text), 0});
            return quint32(m_texts.size() - 1);
        }
        const quint32 entry = m_unused.back();
        m_unused.pop_back();
        m_texts[entry].text = std::move(text);
        return entry;
    }

    // The entry of a text of one cell's own.
    quint32 ownEntry(const QString &text)
    {
        if (text.isEmpty())
            return text.isNull() ? kNullEntry : kEmptyEntry;
        const quint32 entry = newEntry(text);
        m_texts[entry].cells = 1;
        return entry;
    }

    void releaseCells(const quint32 *cells, size_t count)
    {
        for (size_t i = 0; i < count; ++i)
            release(cells[i]);
    }

    // No cell holds a text but the null and the empty one.
    void resetTexts()
    {
        m_texts.clear();
        m_texts.push_back({QString(), 0});
        m_texts.push_back({kEmptyText, 0});
        m_unused = {};
        forgetTexts();
    }

    // The lookups of texts given before start afresh.
    void forgetTexts()
    {
        m_lastInColumn.assign(size_t(m_cols), kNullEntry);
        m_numbered.clear();
    }

    // Rows removed leave room behind in their blocks and entries no cell holds: once more than half
    // of either is unused, the rows move into one block of their own, the entries close up.
    void compactIfSparse()
    {
        const size_t used = size_t(rows()) * size_t(m_cols);
        if (m_cells.room() > 2 * used + kSpareCells)
            repack(m_cols);
        if (2 * m_unused.size() > m_texts.size() + kSpareTexts)
            renumberTexts();
    }

    // Moves every row into one new block of the given width; the cells cut off let go of their texts.
    void repack(int width)
    {
        CellBlocks cells;
        quint32 *to = cells.take(size_t(rows()) * size_t(width));
        const int kept = std::min(width, m_cols);
        for (Row &row : m_rows) {
            std::copy(row.cells, row.cells + kept, to);
            if (kept < m_cols)
                releaseCells(row.cells + kept, size_t(m_cols - kept));
            row.cells = to;
            to += width;
        }
        m_cells = std::move(cells);
        m_cols = width;
    }

    // Drops the entries no cell holds; the cells take the numbers of the entries left.
    void renumberTexts()
    {
        std::vector<quint32> renumbered(m_texts.size(), kNullEntry);
        TextTable texts;
        for (size_t entry = 0; entry < m_texts.size(); ++entry) {
            if (entry > kEmptyEntry && m_texts[entry].cells == 0)
                continue;
            renumbered[entry] = quint32(texts.size());
            texts.push_back(std::move(m_texts[entry]));
        }
        for (Row &row : m_rows)
            for (int c = 0; c < m_cols; ++c)
                row.cells[c] = renumbered[row.cells[c]];
        m_texts = std::move(texts);
        m_unused = {};
        forgetTexts();
    }

    // Cells changed one by one are repainted together once control returns to the event loop: a
    // form filling a grid cell by cell costs no repaint bookkeeping per cell.
    void changed(int r, int c)
    {
        if (m_dirtyTop < 0) {
            QMetaObject::invokeMethod(this, &FlexGridModel::repaintChanged, Qt::QueuedConnection);
            m_dirtyTop = m_dirtyBottom = r;
            m_dirtyLeft = m_dirtyRight = c;
            return;
        }
        m_dirtyTop = std::min(m_dirtyTop, r);
        m_dirtyBottom = std::max(m_dirtyBottom, r);
        m_dirtyLeft = std::min(m_dirtyLeft, c);
        m_dirtyRight = std::max(m_dirtyRight, c);
    }

    void repaintChanged()
    {
        // Rows or columns removed since are no longer there to repaint.
        const int bottom = std::min(m_dirtyBottom, rows() - 1);
        const int right = std::min(m_dirtyRight, m_cols - 1);
        if (m_dirtyTop <= bottom && m_dirtyLeft <= right)
            emit dataChanged(index(m_dirtyTop, m_dirtyLeft), index(bottom, right));
        m_dirtyTop = -1;
    }

    FlexGrid *m_grid;
    std::vector<Row, LargeAllocator<Row>> m_rows;
    // Rows point into it.
    CellBlocks m_cells;
    int m_cols = 0;
    // The texts the cells show, a cell holding an entry's number. Each entry but the first two
    // counts the cells that hold it; an entry no cell holds is null and waits in m_unused.
    TextTable m_texts;
    std::vector<quint32> m_unused;
    // The entry a fill gave each column last, and the entries of numbered texts by their number; only
    // hints, checked before use.
    std::vector<quint32> m_lastInColumn;
    std::vector<quint32> m_numbered;
    // Each data column's longest display length and its texts of that length, while known: kept up to date
    // as rows are added or cells written, and weighed afresh from the rows after any other change.
    struct Widest {
        bool known = false;
        std::vector<qsizetype> length;
        QList<QStringList> texts;
    };
    Widest m_widest;
    // The rows and columns of the cells changed since the last repaint; none while top is -1.
    int m_dirtyTop = -1;
    int m_dirtyBottom = -1;
    int m_dirtyLeft = -1;
    int m_dirtyRight = -1;
};

template <typename Share> void FlexGrid::NewRow::put(int c, Share share)
{
    if (c < 0 || c >= m_size)
        return;
    // Taken before the cell lets go of what it held: the same text written twice keeps its entry.
    const quint32 entry = share();
    m_model->release(m_cells[c]);
    m_cells[c] = entry;
}

void FlexGrid::NewRow::setText(int c, const QString &text)
{
    put(c, [&] { return m_model->share(c, text); });
}

void FlexGrid::NewRow::setText(int c, QString &&text)
{
    put(c, [&] { return m_model->share(c, std::move(text)); });
}

void FlexGrid::NewRow::setShared(int c, quint32 number, const QString &text)
{
    put(c, [&] { return m_model->shareNumbered(c, number, text); });
}

FlexGrid::FlexGrid(QWidget *parent)
    : QTableView(parent), m_model(new FlexGridModel(this)), m_merges(std::make_unique<FlexGridMerges>())
{
    setModel(m_model);
    // Opaque: a repaint of the grid, a list over its form most of all, leaves what lies beneath it.
    setAutoFillBackground(true);
    horizontalHeader()->hide();
    verticalHeader()->hide();
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    verticalHeader()->setDefaultSectionSize(twips(255));
    verticalHeader()->setMinimumSectionSize(1);
    horizontalHeader()->setMinimumSectionSize(0);
    horizontalHeader()->setDefaultSectionSize(twips(960));
    m_backColorFixed = palette().color(QPalette::Button);
    setRows(2);
    setCols(2);
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current, const QModelIndex &previous) {
                const int r = current.row();
                const int c = current.column();
                // The view's spans follow the current cell, which keys move from.
                showMerges();
                if (m_moving || r < 0 || c < 0)
                    return;
                if (previous.isValid())
                    emit LeaveCell();
                m_row = r;
                m_col = c;
                emit RowColChange();
                emit EnterCell();
            });
}

FlexGrid::~FlexGrid()
{
    if (size_t(rowCount()) * size_t(columnCount()) >= kLargeGridCells)
        trimHeapSoon();
}

int FlexGrid::rowCount() const
{
    return m_model->rowCount();
}

int FlexGrid::columnCount() const
{
    return m_model->columnCount();
}

void FlexGrid::setRows(int n)
{
    n = qMax(n, m_fixedRows);
    const int old = rowCount();
    m_model->setRowTotal(n);
    m_mergeRow.resize(n, false);
    if (m_row >= n)
        m_row = qMax(0, n - 1);
    rowsChanged(qMin(old, n));
}

void FlexGrid::setCols(int n)
{
    n = qMax(n, m_fixedCols);
    m_model->setColTotal(n);
    m_colAlignment.resize(n, flexAlignGeneral);
    m_mergeCol.resize(n, false);
    if (m_col >= n)
        m_col = qMax(0, n - 1);
    rowsChanged(0);
}

void FlexGrid::setFixedRows(int n)
{
    m_fixedRows = qMax(0, n);
    if (rowCount() < m_fixedRows)
        setRows(m_fixedRows);
    m_model->resetFixedBackgrounds();
}

void FlexGrid::setFixedCols(int n)
{
    m_fixedCols = qMax(0, n);
    if (columnCount() < m_fixedCols)
        setCols(m_fixedCols);
    m_model->resetFixedBackgrounds();
}

QString FlexGrid::TextMatrix(int r, int c) const
{
    return validCell(r, c) ? m_model->text(r, c) : QString();
}

FlexGrid::RowTexts FlexGrid::rowTexts(int r) const
{
    return m_model->texts(r);
}

QList<QStringList> FlexGrid::longestTexts() const
{
    return m_model->longestTexts();
}

void FlexGrid::setTextMatrix(int r, int c, const QString &text)
{
    if (!validCell(r, c))
        return;
    m_model->setText(r, c, text);
    // In a merging row a text decides whether its neighbours are covered by the row's runs.
    if (MergeRow(r))
        textsChanged(r, c - 1, c + 1);
    else
        textsChanged(r, c, c);
}

void FlexGrid::moveCurrent(int r, int c)
{
    m_moving = true;
    setCurrentCell(r, c);
    m_moving = false;
}

void FlexGrid::setCurrentCell(int r, int c)
{
    if (validCell(r, c))
        selectionModel()->setCurrentIndex(m_model->index(r, c), QItemSelectionModel::ClearAndSelect);
}

void FlexGrid::setRow(int r)
{
    if (r < 0 || r >= rowCount())
        return;
    m_row = r;
    moveCurrent(m_row, m_col);
}

void FlexGrid::setCol(int c)
{
    if (c < 0 || c >= columnCount())
        return;
    m_col = c;
    moveCurrent(m_row, m_col);
}

int FlexGrid::ColWidth(int c) const
{
    return toTwips(columnWidth(c));
}

void FlexGrid::setColWidth(int c, int twipsWidth)
{
    const int width = twips(qMax(0, twipsWidth));
    if (c < 0 || c >= columnCount() || width == columnWidth(c))
        return;
    // The view lays out what changed before and repaints with its next paint, without the timers of
    // its own that would paint it again after that one: a list laid out as it is shown paints once.
    executeDelayedItemsLayout();
    {
        const QSignalBlocker quiet(horizontalHeader());
        setColumnWidth(c, width);
    }
    updateGeometries();
    viewport()->update();
}

int FlexGrid::RowHeight(int r) const
{
    return toTwips(rowHeight(r));
}

void FlexGrid::setRowHeight(int r, int twipsHeight)
{
    QTableView::setRowHeight(r, twips(qMax(0, twipsHeight)));
}

void FlexGrid::setColAlignment(int c, int alignment)
{
    if (c < 0 || c >= m_colAlignment.size())
        return;
    m_colAlignment[c] = alignment;
    m_model->repaintAll();
}

int FlexGrid::CellAlignment(int r, int c) const
{
    const CellStyle *style = validCell(r, c) ? m_model->style(r, c) : nullptr;
    return style && style->alignment != kNoAlignment ? style->alignment : ColAlignment(c);
}

void FlexGrid::setCellAlignment(int r, int c, int alignment)
{
    if (validCell(r, c))
        m_model->restyle(r, c, [alignment](CellStyle &s) { s.alignment = alignment; });
}
qreal formatTextWidth(const QFontMetricsF &metrics, const QString &text)
{
    qsizetype places = 0;
    for (const QChar c : text)
        places += isWide(c.unicode()) ? 2 : 1;
    return std::max(metrics.horizontalAdvance(text), places * metrics.horizontalAdvance(QLatin1Char('0')));
}

void FlexGrid::setFormatString(const QString &format)
{
    m_formatString = format;
    const QStringList parts = format.split(QLatin1Char('|'));
    setCols(parts.size());
    if (rowCount() < 1)
        setRows(1);
    const QFontMetricsF metrics(font());
    for (int c = 0; c < parts.size(); ++c) {
        QString text = parts[c];
        if (!text.isEmpty() && QStringLiteral("<^>").contains(text.at(0))) {
            const QChar a = text.at(0);
            text.remove(0, 1);
            setColAlignment(c, a == QLatin1Char('<')   ? flexAlignLeftCenter
                               : a == QLatin1Char('^') ? flexAlignCenterCenter
                                                       : flexAlignRightCenter);
        }
        setTextMatrix(0, c, text);
        setColumnWidth(c, static_cast<int>(std::ceil(formatTextWidth(metrics, text))) + 8);
    }
}

void FlexGrid::setMergeCells(int mode)
{
    const bool was = m_mergeCells != flexMergeNever;
    m_mergeCells = mode;
    if (mode == flexMergeNever) {
        clearSpans();
        m_spans.clear();
        m_merges->reset();
        return;
    }
    // Runs are not followed while nothing merges.
    if (!was)
        m_merges->reset();
    showMerges();
}

void FlexGrid::setMergeCol(int c, bool on)
{
    if (c >= 0 && c < m_mergeCol.size() && m_mergeCol[c] != on) {
        m_mergeCol[c] = on;
        m_merges->stale(0, c, c);
        showMerges();
    }
}

void FlexGrid::setMergeRow(int r, bool on)
{
    if (r >= 0 && r < m_mergeRow.size() && m_mergeRow[r] != on) {
        m_mergeRow[r] = on;
        m_merges->stale(r);
        showMerges();
    }
}

QRect FlexGrid::mergedCell(int r, int c) const
{
    if (!validCell(r, c) || m_mergeCells == flexMergeNever)
        return QRect(c, r, 1, 1);
    // The runs are a cache of the texts: brought up to date by whoever reads them first.
    m_merges->update(*this);
    return m_merges->area(*this, r, c);
}

void FlexGrid::textsChanged(int r, int first, int last)
{
    if (m_mergeCells == flexMergeNever)
        return;
    m_merges->stale(r, first, last);
    queueMerges();
}

// Rows from r on were added, removed or moved: the view has moved its spans with them.
void FlexGrid::rowsChanged(int r)
{
    m_spansKnown = false;
    textsChanged(r);
}

// Texts written one by one are merged together once control returns to the event loop; anything
// the clerk does reaches the grid through its events, which merge first.
void FlexGrid::queueMerges()
{
    if (m_mergesQueued)
        return;
    m_mergesQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (m_mergesQueued)
                showMerges();
        },
        Qt::QueuedConnection);
}

// The view spans the merged areas around the rows in view and around the current cell, each with a
// row either side: what is painted, clicked or reached by a key. Spans over the whole of a long list
// would cost the view an object each.
void FlexGrid::showMerges()
{
    m_mergesQueued = false;
    if (m_mergeCells == flexMergeNever)
        return;
    m_merges->update(*this);
    // A grid not laid out yet shows no row; below the last row nothing is shown either.
    const int height = viewport()->height();
    int top = height > 0 ? rowAt(0) : -1;
    int bottom = top < 0 ? -1 : rowAt(height - 1);
    if (top < 0)
        top = rowCount();
    else if (bottom < 0)
        bottom = rowCount() - 1;
    std::vector<QRect> areas = m_merges->areasIn(*this, top - 1, bottom + 1);
    const int current = currentIndex().isValid() ? currentIndex().row() : m_row;
    if (current < top - 1 || current > bottom + 1) {
        const std::vector<QRect> around = m_merges->areasIn(*this, current - 1, current + 1);
        areas.insert(areas.end(), around.begin(), around.end());
        std::sort(areas.begin(), areas.end(),
                  [](const QRect &a, const QRect &b) { return a.y() != b.y() ? a.y() < b.y() : a.x() < b.x(); });
        areas.erase(std::unique(areas.begin(), areas.end()), areas.end());
    }
    if (m_spansKnown && areas == m_spans)
        return;
    clearSpans();
    for (const QRect &a : areas)
        setSpan(a.y(), a.x(), a.height(), a.width());
    m_spans = std::move(areas);
    m_spansKnown = true;
}

QRect FlexGrid::cellRect(int r, int c) const
{
    // A merged cell outside the view's spans measures as the cells it covers together.
    const QRect area = mergedCell(r, c);
    QRect inViewport = visualRect(model()->index(area.top(), area.left()));
    if (area.width() > 1 || area.height() > 1)
        inViewport |= visualRect(model()->index(area.bottom(), area.right()));
    return inViewport.translated(viewport()->pos());
}

int FlexGrid::CellLeft() const
{
    return toTwips(cellRect(m_row, m_col).left());
}

int FlexGrid::CellTop() const
{
    return toTwips(cellRect(m_row, m_col).top());
}

int FlexGrid::CellWidth() const
{
    return toTwips(cellRect(m_row, m_col).width());
}

int FlexGrid::CellHeight() const
{
    return toTwips(cellRect(m_row, m_col).height());
}

void FlexGrid::AddItem(const QString &itemText, int index)
{
    const int at = (index < 0 || index > rowCount()) ? rowCount() : index;
    m_model->insertItemAt(at, itemText);
    m_mergeRow.insert(at, false);
    rowsChanged(at);
}

void FlexGrid::insertRows(int index, QList<QString> &cells, int width)
{
    const int kept = std::min(width, columnCount());
    qsizetype from = 0;
    insertRows(index, width > 0 ? int(cells.size() / width) : 0, [&](NewRow &row) {
        for (int c = 0; c < kept; ++c)
            row.setText(c, cells[from + c]);
        from += width;
        return true;
    });
    cells.clear();
}

int FlexGrid::insertRows(int index, int count, const RowFill &fill)
{
    const int at = (index < 0 || index > rowCount()) ? rowCount() : index;
    const int added = m_model->fillRowsAt(at, count, fill);
    if (added == 0)
        return 0;
    m_mergeRow.insert(at, added, false);
    rowsChanged(at);
    return added;
}

void FlexGrid::RemoveItem(int index)
{
    if (index < m_fixedRows || index >= rowCount())
        return;
    if (rowCount() - m_fixedRows <= 1) {
        for (int c = 0; c < columnCount(); ++c)
            setTextMatrix(index, c, QString());
        return;
    }
    m_model->removeRowAt(index);
    m_mergeRow.removeAt(index);
    if (m_row >= rowCount())
        m_row = rowCount() - 1;
    rowsChanged(index);
}

void FlexGrid::Clear()
{
    m_model->clearTexts();
    textsChanged(0);
}

QColor FlexGrid::CellBackColor() const
{
    return CellBackColor(m_row, m_col);
}

void FlexGrid::setCellBackColor(const QColor &colour)
{
    setCellBackColor(m_row, m_col, colour);
}

QColor FlexGrid::CellForeColor() const
{
    return CellForeColor(m_row, m_col);
}

void FlexGrid::setCellForeColor(const QColor &colour)
{
    setCellForeColor(m_row, m_col, colour);
}

QColor FlexGrid::CellBackColor(int r, int c) const
{
    if (!validCell(r, c))
        return {};
    const CellStyle *style = m_model->style(r, c);
    if (style && style->back.isValid())
        return style->back;
    return isFixed(r, c) ? m_backColorFixed : QColor();
}

QColor FlexGrid::CellForeColor(int r, int c) const
{
    const CellStyle *style = validCell(r, c) ? m_model->style(r, c) : nullptr;
    return style ? style->fore : QColor();
}

void FlexGrid::setCellBackColor(int r, int c, const QColor &colour)
{
    if (validCell(r, c))
        m_model->restyle(r, c, [&colour](CellStyle &s) { s.back = colour; });
}

void FlexGrid::setCellForeColor(int r, int c, const QColor &colour)
{
    if (validCell(r, c))
        m_model->restyle(r, c, [&colour](CellStyle &s) { s.fore = colour; });
}

bool FlexGrid::CellFontBold() const
{
    return CellFontBold(m_row, m_col);
}

bool FlexGrid::CellFontBold(int r, int c) const
{
    const CellStyle *style = validCell(r, c) ? m_model->style(r, c) : nullptr;
    return style && style->bold;
}

void FlexGrid::setCellFontBold(bool bold)
{
    if (validCell(m_row, m_col))
        m_model->restyle(m_row, m_col, [bold](CellStyle &s) { s.bold = bold; });
}

void FlexGrid::setBackColorFixed(const QColor &colour)
{
    m_backColorFixed = colour;
    m_model->resetFixedBackgrounds();
}

GridSnapshot FlexGrid::snapshot() const
{
    GridSnapshot s(rowCount(), columnCount());
    s.setFixedRows(m_fixedRows);
    s.setMergeCells(m_mergeCells);
    s.setRow(m_row);
    s.setCol(m_col);
    for (int c = 0; c < columnCount(); ++c) {
        s.setMergeCol(c, MergeCol(c));
        s.setColWidth(c, ColWidth(c));
    }
    for (int r = 0; r < rowCount(); ++r) {
        s.setMergeRow(r, MergeRow(r));
        s.setRowHeight(r, RowHeight(r));
        for (int c = 0; c < columnCount(); ++c)
            s.setTextMatrix(r, c, TextMatrix(r, c));
    }
    return s;
}

bool FlexGrid::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::ShortcutOverride:
        showMerges();
        break;
    default:
        break;
    }
    return QTableView::event(event);
}

// Whatever is painted or clicked is merged first: a list never shows or takes a click half merged.
bool FlexGrid::viewportEvent(QEvent *event)
{
    switch (event->type()) {
    case QEvent::Paint:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::ToolTip:
    case QEvent::ContextMenu:
        showMerges();
        break;
    default:
        break;
    }
    return QTableView::viewportEvent(event);
}

void FlexGrid::scrollContentsBy(int dx, int dy)
{
    QTableView::scrollContentsBy(dx, dy);
    if (dy != 0)
        showMerges();
}

// A key lands on a merged cell's first cell, also where the view has no span for it.
QModelIndex FlexGrid::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers)
{
    const QModelIndex to = QTableView::moveCursor(cursorAction, modifiers);
    if (!to.isValid())
        return to;
    const QRect area = mergedCell(to.row(), to.column());
    return model()->index(area.top(), area.left());
}

void FlexGrid::keyPressEvent(QKeyEvent *event)
{
    int code = vbKeyCode(event);
    if (code != 0) {
        emit KeyDown(code, vbShiftState(event));
        if (code == 0)
            return;
    }
    int ascii = vbKeyAscii(event);
    if (ascii != 0) {
        emit KeyPress(ascii);
        return;
    }
    QTableView::keyPressEvent(event);
}

void FlexGrid::mouseReleaseEvent(QMouseEvent *event)
{
    QTableView::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton)
        emit Click();
}

void FlexGrid::mouseDoubleClickEvent(QMouseEvent *event)
{
    QTableView::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton)
        emit DblClick();
}
