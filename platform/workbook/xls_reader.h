#pragma once

#include <QString>

#include <optional>

#include "platform/workbook/workbook.h"

// Reads the cells of the first worksheet of a legacy .xls file, read-only. Numbers come back as numbers,
// texts as texts, dates as "yyyy-MM-dd" (with " HH:mm:ss" when they carry a time). Formats, merges and
// sizes are not read.
class XlsReader {
public:
    // nullopt with the reason in *error when the file cannot be read. A first sheet from which no value
    // at all can be read (a chart, or cells that are all formulas, which FreeXL reads as empty) counts as
    // unreadable, so that an import never reports that it found nothing to import.
    static std::optional<Sheet> readFirstSheet(const QString &path, QString *error = nullptr);
};
