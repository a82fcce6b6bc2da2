#pragma once

#include <QString>

#include <optional>

#include "platform/workbook/workbook.h"

// Reads the cells of the first worksheet of a legacy .xls file, read-only. Numbers come back as numbers,
// texts as texts, dates as "yyyy-MM-dd" (with " HH:mm:ss" when they carry a time). Formats, merges and
// sizes are not read.
//
// The file is read by the program tradivo-xlsread, run as a child process with FreeXL: a fault of the
// library on a damaged file ends that process, and the reading is refused. A reader that crashes, takes
// too long or writes what it should not is a refusal too; so is a sheet that writes out to more than
// kMaxOutput bytes.
class XlsReader {
public:
    // nullopt with the reason in *error when the file cannot be read. A first sheet from which no value
    // at all can be read (a chart, or cells that are all formulas, which FreeXL reads as empty) counts as
    // unreadable, so that an import never reports that it found nothing to import.
    static std::optional<Sheet> readFirstSheet(const QString &path, QString *error = nullptr);
    // The rows of the first sheet that hold a value, in order, each with the values of its first
    // `columns` columns, until `onRow` returns false; it may throw, and the reader is stopped. False with
    // the reason in *error as readFirstSheet().
    static bool readFirstSheetRows(const QString &path, int columns, const SheetRowHandler &onRow,
                                   QString *error = nullptr);

    // The reader program is tradivo-xlsread beside the running program, given kTimeoutMs to finish.
    // Tests point it at stand-ins; an empty path goes back to the program beside.
    static void setProgram(const QString &path, int timeoutMs = kTimeoutMs);

    static constexpr int kTimeoutMs = 30000;
    static constexpr qint64 kMaxOutput = 128ll * 1024 * 1024;
};
