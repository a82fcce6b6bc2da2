#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <utility>
#include <vector>

class GridSnapshot;
class Sheet;
class XlsxStream;

// The most grid columns that the print and the workbook export take: sheet columns A to Y.
constexpr int kMaxExportColumns = 25;

// The column list of the export and print dialogs: one entry per grid column, the text of heading row 0,
// or of rows 0 and 1 joined without a separator when the grid has two heading rows. Any other number
// of heading rows gives no entries.
QStringList headingCaptions(const GridSnapshot &grid, double titleRows);

// Whether the grid has rows below its headings: more than one row with one heading row, more than
// two with two. Other heading-row counts are not tested and pass.
bool gridHasData(const GridSnapshot &grid, double titleRows);

enum class ColumnTicks { Accepted, TooMany, NoneTicked };
ColumnTicks checkTickedColumns(int ticked);

// Stands in for starting the spreadsheet application before an export: the workbook writer is
// linked into every program, so this answers true. The servers take it as a replaceable test.
bool workbookWriterAvailable();
using WriterPresenceTest = std::function<bool()>;

// The checks that both grid servers make before their dialog opens, in their order: the writer is
// there, then the grid holds data. A failed check shows its message (title "提示信息") and gives false.
bool passesExportChecks(const GridSnapshot &grid, double titleRows, const WriterPresenceTest &writerPresent);

struct GridSheetOptions {
    // The export writes the run's text into the merged cell when a run along a row ends on a
    // different text; the print relies on the one text left in the run.
    bool rowRunTakesText = false;
};

// Writes the chosen grid columns (in the given order) to the sheet as the print and the workbook export
// lay them out. Chosen column k lands in sheet column k and grid row r in sheet row r + 1 (row 0, the
// title row, stays free). A text that is a number as the grid shows numbers ("1,234.50", "-3") becomes
// that number, shown through a number format as the grid showed it; other texts stay texts. Runs of equal, non-empty
// texts are merged down each column the grid merges and along each row it merges, and centred; the merged cell shows
// the run's text. Then the block of grid rows 0 to Rows - 2 gets fitted column widths, size 10, wrapping, centring and
// thin lines all round; the grid's last row (the empty row that closes a list) stays plain. Reports progress from 30
// to 90.
void writeGridColumns(Sheet &sheet, const GridSnapshot &grid, const QList<int> &columns,
                      const GridSheetOptions &options = {}, const std::function<void(int percent)> &progress = {});

// writeGridColumns' sheet written straight to a file, row after row, without the sheet in memory. It
// serves grids whose merged runs lie apart: where a run down a column crosses a run along a row, the
// sheet joins them into one larger area, which only writeGridColumns lays out. The grid must outlive it.
class GridColumnsStream {
public:
    GridColumnsStream(const GridSnapshot &grid, const QList<int> &columns);
    bool streamable() const { return m_streamable; }
    // Sheet rows 1 down as writeGridColumns lays them out, with either option; row 0 is the caller's, to
    // write before. Reports progress from 30 to 90.
    void write(XlsxStream &out, const std::function<void(int percent)> &progress = {}) const;

private:
    // The run down chosen column k over the grid row, if any.
    const std::pair<int, int> *runDownAt(int k, int gridRow) const;

    const GridSnapshot &m_grid;
    QList<int> m_columns;
    std::vector<std::vector<std::pair<int, int>>> m_down;    // grid rows, by chosen column
    std::map<int, std::vector<std::pair<int, int>>> m_along; // chosen columns, by grid row
    bool m_streamable = true;
};
