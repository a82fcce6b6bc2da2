#pragma once

#include <QString>

#include <memory>

class Workbook;
struct CellFormat;
struct CellRange;

// Saves a Workbook as an .xlsx file through libxlsxwriter. Cells are written as values, never as formulas:
// a text that starts with "=" stays a text. Charts become native workbook charts.
class XlsxWriter {
public:
    // Writes beside the target first and moves the file into place only once it reads back whole, so a
    // failed save leaves no partial file and an older file of that name stays as it was. On failure
    // returns false with the reason in *error.
    static bool save(const Workbook &workbook, const QString &path, QString *error = nullptr);
};

// One sheet written straight to an .xlsx file, row after row, for lists too long to hold as a Workbook
// as well. Rows come in order: a row once left cannot be written again. The cells go out as XlsxWriter
// writes the same cells of a Workbook. Like XlsxWriter::save, it writes beside the target, and only
// finish() puts the file in its place; a stream dropped unfinished leaves nothing.
class XlsxStream {
public:
    using FormatId = int; // 0: the default format
    explicit XlsxStream(const QString &path, const QString &sheetName = QStringLiteral("Sheet1"));
    ~XlsxStream();
    Q_DISABLE_COPY(XlsxStream)

    // The format's id, made once per distinct format.
    FormatId format(const CellFormat &format);
    void writeText(int row, int col, const QString &text, FormatId format);
    void writeNumber(int row, int col, double value, FormatId format);
    // Nothing is written for the default format, as for an empty cell without a format of its own.
    void writeBlank(int row, int col, FormatId format);
    // A cell of a merged area other than its top-left one: always written, to cover the area.
    void writeMergedBlank(int row, int col, FormatId format);
    // Declares a merged area, in its last row once a cell of that row is written. It covers the area's
    // cells of that row with blanks, so write them again after it; write the area's cells of every row:
    // the top-left cell's value and the others' merged blanks.
    void merge(const CellRange &area, FormatId topLeft);
    void setColumnWidth(int col, double width);
    // Closes the file and moves it into place; false with the reason in *error when any step failed.
    bool finish(QString *error = nullptr);

private:
    struct Private;
    std::unique_ptr<Private> d;
};
