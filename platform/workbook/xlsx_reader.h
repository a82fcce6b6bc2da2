#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

#include "platform/workbook/workbook.h"

// Reads a worksheet of an .xlsx file; the file is opened read-only and never written.
// The sheet comes back with its values (shared, inline and formula results; numbers as numbers, dates
// as "yyyy-MM-dd" texts), formats (font, alignment, wrap, borders, number format), merged areas, custom
// column widths and row heights, page set-up, header and footer codes and protection. Charts are not read.
class XlsxReader {
public:
    // nullopt with the reason in *error when the file is missing or is no readable workbook.
    static std::optional<Sheet> readFirstSheet(const QString &path, QString *error = nullptr);
    // The same for the sheet that was active when the workbook was saved, as imports read it.
    static std::optional<Sheet> readActiveSheet(const QString &path, QString *error = nullptr);
};

// One entry of a zip archive such as an .xlsx ("xl/charts/chart1.xml"); nullopt when the archive or the
// entry cannot be read.
std::optional<QByteArray> readZipEntry(const QString &zipPath, const QString &entryName, QString *error = nullptr);
// The names of all entries of a zip archive; empty when it cannot be read.
QStringList zipEntryNames(const QString &zipPath);
