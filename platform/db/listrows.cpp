#include "platform/db/listrows.h"

#include "platform/db/db.h"
#include "platform/db/pgrows.h"
#include "platform/db/sqliteconnection.h"
#include "platform/db/sqliterows.h"
#include "platform/text/format.h"
#include "platform/text/textarena.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include <cstring>
#include <deque>
#include <optional>
#include <utility>
#include <vector>

namespace db {

class ListRows::Reader {
public:
    Reader() = default;
    virtual ~Reader() = default;
    Reader(const Reader &) = delete;
    Reader &operator=(const Reader &) = delete;

    virtual int fieldCount() const = 0;
    virtual bool next() = 0;
    virtual QVariant value(int i) const = 0;
    virtual const QString &text(int i) = 0;
    virtual quint32 shared(int) const { return ListRows::kOwnText; }
    virtual bool atHand() { return true; }
    virtual Source source() const = 0;
    virtual void interrupt() {}
    virtual void abandon() { interrupt(); }
};

namespace {

const QString kNullText;

QString cellText(const QVariant &v, bool trim)
{
    return trim ? storedText(v).trimmed() : storedText(v);
}

// Whether a list value is the one above it: same type, both NULL or equal. Texts, most of a list's
// values, are compared as texts without the variant's general comparison.
bool sameValue(const QVariant &value, const QVariant &above)
{
    const int type = value.typeId();
    if (type != above.typeId() || value.data_ptr().is_null != above.data_ptr().is_null)
        return false;
    if (type == QMetaType::QString)
        return *static_cast<const QString *>(value.constData()) == *static_cast<const QString *>(above.constData());
    return value.isNull() == above.isNull() && value == above;
}

// A field's last text, which stays put: text points at one of the field's kept texts, numbered
// shared, or at spare.
struct LastText {
    LastText() = default;
    LastText(const LastText &) = delete;
    LastText &operator=(const LastText &) = delete;

    const QString *text = &kNullText;
    quint32 shared = ListRows::kOwnText;
    QString spare; // the text of a value not kept
};

// The texts a field has given, by the value they were made of: a long list repeats its products,
// units and quantities down the rows, so each value is made into a text once and that text is shared
// by every cell showing it, instead of a text of its own per cell. Up to kMostKept values are kept,
// each where it is until the rows go, under a number of the reader's (one count for all its fields),
// by which the grid finds it again.
class FieldTexts {
public:
    explicit FieldTexts(quint32 &numbers) : m_numbers(&numbers) {}

    // The text of the value held in key as kind (the reader's own numbering of how it is held) into
    // last: the one kept for it, or else the one make() gives, kept now while there is room and
    // otherwise put into last's spare.
    template <typename Make> void give(int kind, QByteArrayView key, LastText &last, Make make)
    {
        const auto own = [&] {
            last.spare = make();
            last.text = &last.spare;
            last.shared = ListRows::kOwnText;
        };
        const auto kept = [&](const Kept &k) {
            last.text = &k.text;
            last.shared = k.number;
        };
        if (m_stopped) {
            own();
            return;
        }
        const auto hash = quint32(qHash(key, size_t(kind)));
        size_t slot = m_slots.empty() ? 0 : hash & (m_slots.size() - 1);
        for (; !m_slots.empty(); slot = (slot + 1) & (m_slots.size() - 1)) {
            const Slot s = m_slots[slot];
            if (s.entry == kEmpty)
                break;
            const Kept &k = m_kept[s.entry];
            if (s.hash == hash && k.kind == kind && QByteArrayView(m_keys).sliced(k.offset, k.size) == key) {
                ++m_found;
                kept(k);
                return;
            }
        }
        if (m_kept.size() >= kMostKept) {
            own();
            countFullLookup();
            return;
        }
        if (2 * (m_kept.size() + 1) > m_slots.size()) {
            grow();
            slot = hash & (m_slots.size() - 1);
            while (m_slots[slot].entry != kEmpty)
                slot = (slot + 1) & (m_slots.size() - 1);
        }
        m_slots[slot] = Slot{hash, quint32(m_kept.size())};
        m_kept.push_back(Kept{make(), m_keys.size(), key.size(), kind, (*m_numbers)++});
        m_keys.append(key);
        if (m_kept.size() == kMostKept)
            m_found = 0; // the window starts once full
        kept(m_kept.back());
    }

private:
    static constexpr size_t kMostKept = 16384;
    // Once full, a field that finds fewer than one value in kFewFound of a window of lookups (a
    // document number, a voucher's own code) stops looking: its values are made into texts directly.
    static constexpr size_t kWindow = 1024;
    static constexpr size_t kFewFound = 16;
    static constexpr quint32 kEmpty = ~quint32(0);
    // The table holds only a value's hash and where it is kept: small, so that its room is little
    // memory to clear and its probes stay in the cache.
    struct Slot {
        quint32 hash = 0;
        quint32 entry = kEmpty; // in m_kept
    };
    struct Kept {
        QString text;
        qsizetype offset = 0; // of the key in m_keys
        qsizetype size = 0;
        int kind = 0;
        quint32 number = 0;
    };

    void grow()
    {
        std::vector<Slot> old = std::exchange(m_slots, std::vector<Slot>(std::max<size_t>(64, 2 * m_slots.size())));
        for (const Slot &s : old) {
            if (s.entry == kEmpty)
                continue;
            size_t slot = s.hash & (m_slots.size() - 1);
            while (m_slots[slot].entry != kEmpty)
                slot = (slot + 1) & (m_slots.size() - 1);
            m_slots[slot] = s;
        }
    }

    // Called for each value not found once the texts kept are full.
    void countFullLookup()
    {
        if (++m_missed + m_found < kWindow)
            return;
        m_stopped = m_found * kFewFound < kWindow;
        m_found = m_missed = 0;
        if (m_stopped) {
            m_slots = {};
            m_keys = {};
        }
    }

    std::vector<Slot> m_slots; // open addressing; a power of two, at most half full
    std::deque<Kept> m_kept;   // stays put as it grows
    QByteArray m_keys;         // the kept values' bytes, one after another
    size_t m_found = 0;        // values found in the window so far
    size_t m_missed = 0;       // values not found in the window so far, once full
    bool m_stopped = false;
    quint32 *m_numbers; // the reader's count of the texts its fields keep
};

// A field's kept texts each, numbered in one count.
struct FieldsTexts {
    explicit FieldsTexts(int fields) : texts(size_t(fields), FieldTexts(numbers)) {}
    FieldsTexts(const FieldsTexts &) = delete;
    FieldsTexts &operator=(const FieldsTexts &) = delete;
    FieldTexts &operator[](int i) { return texts[size_t(i)]; }

    quint32 numbers = 0;
    std::vector<FieldTexts> texts;
};

// A number's bytes as a key.
template <typename Number> QByteArrayView keyOf(const Number &n)
{
    return QByteArrayView(reinterpret_cast<const char *>(&n), sizeof n);
}

// Copies the bytes into the kept array, whose room the last ones leave serves.
void keepBytes(QByteArray &kept, QByteArrayView bytes)
{
    kept.resize(bytes.size());
    if (!bytes.isEmpty()) // a NULL's view has no data to copy from
        std::memcpy(kept.data(), bytes.data(), size_t(bytes.size()));
}

// SQLite: the rows stepped in the engine; each value compared with the one above where it is stored.
class SqliteReader final : public ListRows::Reader {
public:
    SqliteReader(Db &db, const QString &select, const QVariantList &values, bool trim)
        : m_rows(db, select, values), m_above(size_t(m_rows.fieldCount())), m_texts(m_rows.fieldCount()), m_trim(trim)
    {
    }

    int fieldCount() const override { return m_rows.fieldCount(); }
    bool next() override { return m_rows.next(); }
    QVariant value(int i) const override { return m_rows.value(i); }
    ListRows::Source source() const override { return ListRows::Source::Sqlite; }
    quint32 shared(int i) const override { return m_above[size_t(i)].shared; }
    void interrupt() override { m_rows.interrupt(); }

    // The same texts as the values would give.
    const QString &text(int i) override
    {
        Above &above = m_above[size_t(i)];
        using Stored = SqliteRows::Stored;
        const Stored type = m_rows.type(i);
        const bool sameType = type == above.type;
        above.type = type;
        switch (type) {
        case Stored::Null:
            if (!sameType) {
                above.text = &kNullText;
                above.shared = ListRows::kOwnText;
            }
            break;
        case Stored::Integer: {
            const qint64 v = m_rows.integer(i);
            if (!sameType || v != above.integer)
                m_texts[i].give(int(type), keyOf(v), above, [&] { return m_arena.integer(v); });
            above.integer = v;
            break;
        }
        case Stored::Real: {
            const double v = m_rows.real(i);
            if (!sameType || v != above.real)
                m_texts[i].give(int(type), keyOf(v), above, [&] { return m_arena.copy(plainNumber(v)); });
            above.real = v;
            break;
        }
        case Stored::Text:
        case Stored::Blob: {
            const QByteArrayView stored = m_rows.bytes(i, type);
            if (sameType && stored == above.bytes)
                break;
            keepBytes(above.bytes, stored);
            // A blob is read as a text, as its value would be: both as SqliteRows::text makes them.
            m_texts[i].give(int(type), stored, above, [&] { return m_arena.fromUtf8(stored, m_trim); });
        }
        }
        return *above.text;
    }

private:
    // The last value of a field and its text.
    struct Above : LastText {
        std::optional<SqliteRows::Stored> type; // none before the first row
        qint64 integer = 0;
        double real = 0;
        QByteArray bytes; // a text or blob as stored
    };

    SqliteRows m_rows;
    std::vector<Above> m_above;
    FieldsTexts m_texts;
    TextArena m_arena;
    bool m_trim = false;
};

// PostgreSQL: the statement's rows as the server sends them. A field's type is the column's: equal
// values are sent as equal texts, and values sent alike give the same text in the list.
class StreamReader final : public ListRows::Reader {
public:
    StreamReader(std::unique_ptr<StatementRows> rows, bool trim)
        : m_rows(std::move(rows)), m_above(size_t(m_rows->fieldCount())), m_texts(m_rows->fieldCount()), m_trim(trim)
    {
    }

    int fieldCount() const override { return m_rows->fieldCount(); }
    bool next() override { return m_rows->next(); }
    QVariant value(int i) const override { return m_rows->value(i); }
    ListRows::Source source() const override { return ListRows::Source::Streamed; }
    quint32 shared(int i) const override { return m_above[size_t(i)].shared; }
    bool atHand() override { return m_rows->atHand(); }
    void interrupt() override { m_rows->cancel(); }
    void abandon() override { m_rows->abandon(); }

    const QString &text(int i) override
    {
        Above &above = m_above[size_t(i)];
        const int kind = m_rows->isNull(i) ? 0 : 1;
        const QByteArrayView sent = kind == 0 ? QByteArrayView() : m_rows->sent(i);
        if (kind == above.kind && sent == above.bytes)
            return *above.text;
        above.kind = kind;
        keepBytes(above.bytes, sent);
        if (kind == 0) {
            above.text = &kNullText;
            above.shared = ListRows::kOwnText;
        } else {
            m_texts[i].give(kind, sent, above, [&] { return madeText(i, sent); });
        }
        return *above.text;
    }

private:
    // The text of a value sent: a text and a whole number are the text the server sent, as their
    // values would give it; a plain decimal its digits, as its value would give them; the others
    // through their values.
    QString madeText(int i, QByteArrayView sent)
    {
        switch (m_rows->type(i)) {
        case QMetaType::QString:
            return m_arena.fromUtf8(sent, m_trim);
        case QMetaType::Int:
        case QMetaType::LongLong:
            return m_arena.fromLatin1(sent);
        case QMetaType::Double: {
            // A figure's plain text from the digits sent, without the double between.
            char digits[64];
            const qsizetype size = sent.size() < qsizetype(sizeof digits) ? plainNumberOfDecimal(sent, digits) : -1;
            if (size >= 0)
                return m_arena.fromLatin1(QByteArrayView(digits, size));
            [[fallthrough]];
        }
        default:
            return cellText(m_rows->value(i), m_trim);
        }
    }

    // The last value of a field and its text.
    struct Above : LastText {
        int kind = -1;    // 0 NULL, 1 a value; -1 before the first row
        QByteArray bytes; // as sent
    };

    std::unique_ptr<StatementRows> m_rows;
    std::vector<Above> m_above;
    FieldsTexts m_texts;
    TextArena m_arena;
    bool m_trim = false;
};

// The driver's rows: the statement run whole, unprepared without values; a text whose markers the
// driver might number wrong is refused (runOrThrow).
class DriverReader final : public ListRows::Reader {
public:
    DriverReader(Db &db, const QString &select, const QVariantList &values, bool trim)
        : m_query(db.query()), m_trim(trim)
    {
        runOrThrow(m_query, select, values);
        m_fields = m_query.record().count();
        m_above.resize(size_t(m_fields));
    }
    ~DriverReader() override { m_query.finish(); }

    int fieldCount() const override { return m_fields; }
    bool next() override { return m_query.next(); }
    QVariant value(int i) const override { return m_query.value(i); }
    ListRows::Source source() const override { return ListRows::Source::Driver; }

    const QString &text(int i) override
    {
        Above &above = m_above[size_t(i)];
        QVariant v = m_query.value(i);
        if (!sameValue(v, above.value)) {
            above.text = cellText(v, m_trim);
            above.value = std::move(v);
        }
        return above.text;
    }

private:
    struct Above {
        QVariant value;
        QString text;
    };

    QSqlQuery m_query;
    std::vector<Above> m_above;
    bool m_trim = false;
    int m_fields = 0;
};

} // namespace

ListRows::ListRows(Db &db, const QString &select, const QVariantList &values, Texts texts)
{
    const bool trim = texts == Texts::Trimmed;
    if (db.backend() == Backend::PostgreSQL) {
        // A value, a column or a text StatementRows leaves to the driver: read whole before the first row.
        if (std::unique_ptr<StatementRows> rows = StatementRows::run(db, select, values))
            m_reader = std::make_unique<StreamReader>(std::move(rows), trim);
    } else if (sqliteConnection(db.database()) && SqliteRows::canBind(values)) {
        m_reader = std::make_unique<SqliteReader>(db, select, values, trim);
    }
    if (!m_reader)
        m_reader = std::make_unique<DriverReader>(db, select, values, trim);
}

ListRows::~ListRows() = default;

int ListRows::fieldCount() const
{
    return m_reader->fieldCount();
}

bool ListRows::next()
{
    return m_reader->next();
}

QVariant ListRows::value(int i) const
{
    return m_reader->value(i);
}

const QString &ListRows::text(int i)
{
    return m_reader->text(i);
}

quint32 ListRows::shared(int i) const
{
    return m_reader->shared(i);
}

bool ListRows::atHand()
{
    return m_reader->atHand();
}

ListRows::Source ListRows::source() const
{
    return m_reader->source();
}

void ListRows::interrupt()
{
    m_reader->interrupt();
}

void ListRows::abandon()
{
    m_reader->abandon();
}

} // namespace db
