#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

#include "platform/workbook/workbook.h"

// Reads a worksheet of an .xlsx file; the file is opened read-only and never written.
// The sheet comes back with its values (shared, inline and formula results, with their "_xHHHH_" escapes
// decoded; numbers as numbers, dates as "yyyy-MM-dd" texts), formats (font, alignment, wrap, borders,
// number format), merged areas, custom column widths and row heights, page set-up, header and footer
// codes and protection. Charts are not read.
class XlsxReader {
public:
    // nullopt with the reason in *error when the file is missing or is no readable workbook.
    static std::optional<Sheet> readFirstSheet(const QString &path, QString *error = nullptr);
    // The same for the sheet that was active when the workbook was saved, as imports read it.
    static std::optional<Sheet> readActiveSheet(const QString &path, QString *error = nullptr);

    // The rows of the sheet that was active when the workbook was saved, for imports of any length: the
    // sheet is parsed as it unpacks, its shared texts are held compactly, and only the values of its
    // first `columns` columns are kept. `onRow` gets every row the file holds, in order, until it
    // returns false; it may throw, and the file is closed. False with the reason in *error when the file
    // cannot be read, its rows do not ascend, or what was read unpacks to more than kMaxRowsUnpacked
    // (the reason then starts "工作簿过大").
    static bool readActiveSheetRows(const QString &path, int columns, const SheetRowHandler &onRow,
                                    QString *error = nullptr);
    static constexpr qint64 kMaxRowsUnpacked = 128ll * 1024 * 1024;
};

// One entry of a zip archive such as an .xlsx ("xl/charts/chart1.xml"); nullopt when the archive or the
// entry cannot be read.
std::optional<QByteArray> readZipEntry(const QString &zipPath, const QString &entryName, QString *error = nullptr);
// The names of all entries of a zip archive; empty when it cannot be read.
QStringList zipEntryNames(const QString &zipPath);
