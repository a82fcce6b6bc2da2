#include "client/periodclose/opening_import.h"

#include "platform/db/db.h"
#include "platform/text/format.h"
#include "platform/workbook/workbook.h"
#include "platform/workbook/xls_reader.h"
#include "platform/workbook/xlsx_reader.h"

#include <QFileInfo>
#include <QSet>
#include <QSqlQuery>

#include <cmath>
#include <limits>

namespace {

enum class Kind { Whole, Number, Text };

struct Column {
    const char *name;
    Kind kind;
};

// The tables' columns in their order, as the workbook's columns fill them by position.
const QList<Column> &columnsOf(OpeningTable table)
{
    static const QList<Column> quantities{{"Invid", Kind::Whole}, {"prdcode", Kind::Text}, {"Qty", Kind::Number}};
    static const QList<Column> amounts{{"iyear", Kind::Whole},   {"iperiod", Kind::Whole}, {"prdcode", Kind::Text},
                                       {"preqty", Kind::Number}, {"presub", Kind::Number}, {"CurQty", Kind::Number},
                                       {"CurSub", Kind::Number}, {"Price", Kind::Number}};
    return table == OpeningTable::Quantities ? quantities : amounts;
}

QString tableName(OpeningTable table)
{
    return table == OpeningTable::Quantities ? QStringLiteral("Inv_Status_QTY") : QStringLiteral("Acc_Prd_Sub");
}

const Sheet::StoredCell *storedCell(const Sheet::Row *row, int col)
{
    if (!row)
        return nullptr;
    for (const Sheet::StoredCell &c : *row)
        if (c.col == col)
            return &c;
    return nullptr;
}

QString cellText(const Sheet &sheet, const Sheet::Row *row, int r, int col)
{
    const Sheet::StoredCell *c = storedCell(row, col);
    if (!c)
        return {};
    return c->kind == Cell::Kind::Text ? c->text.trimmed() : sheet.valueText(r, col).trimmed();
}

std::optional<double> cellNumber(const Sheet &sheet, const Sheet::Row *row, int r, int col)
{
    const Sheet::StoredCell *c = storedCell(row, col);
    if (c && c->kind == Cell::Kind::Number)
        return c->number;
    return strictNumber(cellText(sheet, row, r, col));
}

std::optional<QVariant> cellValue(const Sheet &sheet, const Sheet::Row *row, int r, int col, Kind kind)
{
    if (kind == Kind::Text)
        return QVariant(cellText(sheet, row, r, col));
    const std::optional<double> n = cellNumber(sheet, row, r, col);
    if (!n || !std::isfinite(*n))
        return std::nullopt;
    if (kind == Kind::Number)
        return QVariant(round15(*n));
    if (*n != std::floor(*n) || std::fabs(*n) > double(std::numeric_limits<int>::max()))
        return std::nullopt;
    return QVariant(qint64(*n));
}

QString keyOf(OpeningTable table, const QVariantList &row)
{
    if (table == OpeningTable::Quantities)
        return row[0].toString() + QChar(0) + row[1].toString();
    return row[2].toString();
}

int replaceTable(const QString &connString, OpeningTable table, const OpeningRows &rows,
                 const MonthEndProgress &progress)
{
    const QList<Column> &columns = columnsOf(table);
    QStringList names;
    QStringList marks;
    for (const Column &c : columns) {
        names << QString::fromLatin1(c.name);
        marks << QStringLiteral("?");
    }
    Db db(connString);
    Transaction tx(db);
    lockForWrite(db, table == OpeningTable::Quantities ? PeriodTable::WarehouseStock : PeriodTable::Costing);
    db.exec(QStringLiteral("DELETE FROM ") + tableName(table));
    QSqlQuery q = db.query();
    prepareOrThrow(q, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                          .arg(tableName(table), names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))));
    QSet<QString> written;
    const int total = int(rows.rows.size());
    int done = 0;
    for (const QVariantList &row : rows.rows) {
        if (!written.contains(keyOf(table, row))) {
            written.insert(keyOf(table, row));
            bindValues(q, row);
            execOrThrow(q);
        }
        ++done;
        if (progress)
            progress(done, total);
    }
    q.finish();
    tx.commit();
    return done;
}

} // namespace

std::optional<Sheet> readOpeningWorkbook(const QString &path, QString *error)
{
    // FreeXL cannot tell which sheet of an .xls was active: its first one is read.
    if (QFileInfo(path).suffix().compare(QStringLiteral("xls"), Qt::CaseInsensitive) == 0)
        return XlsReader::readFirstSheet(path, error);
    return XlsxReader::readActiveSheet(path, error);
}

OpeningRows checkSheet(OpeningTable table, const Sheet &sheet)
{
    const QList<Column> &columns = columnsOf(table);
    const std::map<int, Sheet::Row> &stored = sheet.rows();
    OpeningRows result;
    for (int r = 1;; ++r) {
        const auto it = stored.find(r);
        const Sheet::Row *row = it == stored.end() ? nullptr : &it->second;
        if (cellText(sheet, row, r, 0).isEmpty())
            break;
        QVariantList values;
        values.reserve(columns.size());
        for (int c = 0; c < columns.size(); ++c) {
            const std::optional<QVariant> v = cellValue(sheet, row, r, c, columns[c].kind);
            if (!v) {
                result.rows.clear();
                result.error = QStringLiteral("第%1行%2列数据无效：%3")
                                   .arg(r + 1)
                                   .arg(columnLetters(c), cellText(sheet, row, r, c));
                return result;
            }
            values << *v;
        }
        result.rows << values;
    }
    return result;
}

int importQuantities(const QString &connString, const OpeningRows &rows, const MonthEndProgress &progress)
{
    return replaceTable(connString, OpeningTable::Quantities, rows, progress);
}

int importAmounts(const QString &connString, const OpeningRows &rows, const MonthEndProgress &progress)
{
    return replaceTable(connString, OpeningTable::Amounts, rows, progress);
}
