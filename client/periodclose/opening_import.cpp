/*
 * Reads a workbook into typed rows and, in a separate call, refills a whole table from them. Both
 * halves use the same column list, chosen by OpeningTable: its order ties a sheet column to a
 * table column and to a bound value. Reading happens in a callback that takes one sheet row at a
 * time and stops at the first blank column A or invalid cell; an error leaves no rows. The writing
 * half does not look at the error and empties the table even for an empty list, so the caller has
 * to check the error first.
 */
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
#include <optional>

namespace periodclose {

namespace {

enum class Kind { Whole, Number, Text };

struct Column {
    const char *name;
    Kind kind;
};

// The tables' columns in their order, as the workbook's columns fill them by position.
const QList<Column> &columnsOf(OpeningTable table)
{
    // The order matters beyond the INSERT: keyOf reads the warehouse and product by position, 0
    // and 1 here, and the product at 2 in the amounts.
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

QString cellText(const Cell &cell)
{
    return cell.valueText().trimmed();
}

// A text cell holding only spaces counts as blank too, so in column A it ends the data.
bool isBlank(const Cell &cell)
{
    return cell.kind == Cell::Kind::Empty || (cell.kind == Cell::Kind::Text && cell.text.trimmed().isEmpty());
}

// A numeric cell gives its stored number; only other cells are parsed from their text.
std::optional<double> cellNumber(const Cell &cell)
{
    if (cell.kind == Cell::Kind::Number)
        return cell.number;
    return strictNumber(cellText(cell));
}

// `texts` keeps one copy of each code, however many rows name it.
std::optional<QVariant> cellValue(const Cell &cell, Kind kind, QSet<QString> &texts)
{
    if (kind == Kind::Text) {
        // PostgreSQL takes no NUL in a text and SQLite would cut the code at it.
        const QString text = cellText(cell);
        if (text.contains(QChar(0)))
            return std::nullopt;
        // insert returns the element already in the set when the code is known, so repeated codes
        // share one string's data.
        return QVariant(*texts.insert(text));
    }
    const std::optional<double> n = cellNumber(cell);
    if (!n || !std::isfinite(*n))
        return std::nullopt;
    if (kind == Kind::Number)
        return QVariant(round15(*n));
    // A whole-number column refuses 2006.5 and anything beyond 2147483647 in size; zero and
    // negative numbers pass.
    if (*n != std::floor(*n) || std::fabs(*n) > double(std::numeric_limits<int>::max()))
        return std::nullopt;
    return QVariant(qint64(*n));
}

// What makes a row a duplicate. The NUL keeps warehouse 1 with code "23" apart from warehouse 12
// with code "3", and cellValue lets no code contain one. For the amounts the product alone counts,
// so rows of one product in two periods are duplicates.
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
    // Locked before the delete, so that emptying and refilling both run under the table's lock.
    lockForWrite(db, table == OpeningTable::Quantities ? PeriodTable::WarehouseStock : PeriodTable::Costing);
    db.exec(QStringLiteral("DELETE FROM ") + tableName(table));
    QSqlQuery q = db.query();
    prepareOrThrow(q, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                          .arg(tableName(table), names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))));
    QSet<QString> written;
    const int total = int(rows.rows.size());
    int done = 0;
    for (const QVariantList &row : rows.rows) {
        // Rows with codes A, B, A for the amounts insert two records, yet progress and the result
        // count three.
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

OpeningRows readOpeningRows(OpeningTable table, const QString &path, const std::function<void(int rows)> &rowRead)
{
    const QList<Column> &columns = columnsOf(table);
    OpeningRows result;
    QSet<QString> texts;
    // Rows count from 0 here, so 1 is the sheet's second row.
    int next = 1; // the row the data goes on with; row 1 holds the headings
    const SheetRowHandler onRow = [&](int row, const QList<Cell> &cells) {
        if (row < next)
            return true;
        // A row the file leaves out is empty: the data ends there.
        if (row > next || isBlank(cells[0]))
            return false;
        // Checked before the row is added: exactly 200000 rows pass, and a further data row
        // refuses the workbook.
        if (result.rows.size() == kMaxOpeningRows) {
            result.error = QStringLiteral("工作簿过大：数据超过%1行，不能引入。").arg(kMaxOpeningRows);
            return false;
        }
        QVariantList values;
        values.reserve(columns.size());
        for (int c = 0; c < columns.size(); ++c) {
            const std::optional<QVariant> v = cellValue(cells[c], columns[c].kind, texts);
            if (!v) {
                result.error =
                    QStringLiteral("第%1行%2列数据无效：%3").arg(row + 1).arg(columnLetters(c), cellText(cells[c]));
                return false;
            }
            values << *v;
        }
        result.rows << values;
        ++next;
        if (rowRead)
            rowRead(int(result.rows.size()));
        return true;
    };
    QString error;
    // FreeXL cannot tell which sheet of an .xls was active: its first one is read.
    const bool read = QFileInfo(path).suffix().compare(QStringLiteral("xls"), Qt::CaseInsensitive) == 0
                          ? XlsReader::readFirstSheetRows(path, int(columns.size()), onRow, &error)
                          : XlsxReader::readActiveSheetRows(path, int(columns.size()), onRow, &error);
    if (!read)
        result.error = error;
    // Rows gathered before the error go too, so a refused workbook never yields part of its data.
    if (!result.error.isEmpty())
        result.rows.clear();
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

} // namespace periodclose
