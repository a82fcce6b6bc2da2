#pragma once

#include <QList>
#include <QString>

#include <functional>

class GridSnapshot;
class Sheet;
class Workbook;

namespace Lumerac {

// The column workbook: the chosen grid columns from sheet row 2 down, merged and formatted as the
// grid print lays them out, under the title merged across row 1. Reports progress from 30 to 90.
Workbook columnWorkbook(const GridSnapshot &grid, const QList<int> &columns, const QString &title,
                        const std::function<void(int percent)> &progress = {});
// Writes the column workbook to path, as XlsxWriter::save writes columnWorkbook(): row by row where the
// grid allows it, without the workbook in memory. False with the reason in *error when the file fails.
bool saveColumnWorkbook(const GridSnapshot &grid, const QList<int> &columns, const QString &title, const QString &path,
                        const std::function<void(int percent)> &progress = {}, QString *error = nullptr);
// The title over the first columnCount columns of row 1: merged, bold, size 16, centred.
void writeTitleRow(Sheet &sheet, const QString &title, int columnCount);

} // namespace Lumerac
