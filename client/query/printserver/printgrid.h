#pragma once

#include <QString>

class FlexGrid;

namespace query {

// Print preview of a grid through the print server and its column dialog. The print always reads one
// heading row, whatever titleRows says.
void PrintGrid(const QString &title, bool isTotal, qint16 titleRows, const FlexGrid &grid);

} // namespace query
