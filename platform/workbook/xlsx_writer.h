#pragma once

#include <QString>

class Workbook;

// Saves a Workbook as an .xlsx file through libxlsxwriter. Cells are written as values, never as formulas:
// a text that starts with "=" stays a text. Charts become native workbook charts.
class XlsxWriter {
public:
    // Writes beside the target first and renames at the end, so a failed save leaves no partial file
    // and an older file of that name stays as it was. On failure returns false with the reason in *error.
    static bool save(const Workbook &workbook, const QString &path, QString *error = nullptr);
};
