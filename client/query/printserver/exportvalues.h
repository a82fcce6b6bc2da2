#pragma once

#include <QString>

#include <memory>

class GridSnapshot;

namespace query {

// What Export hands to the column dialog: the grid, its heading rows, the title and the totals flag.
// The dialog keeps its own copy for as long as it is open.
struct ExportValues {
    std::shared_ptr<const GridSnapshot> ExportGrid;
    qint16 ExportTitleRows = 0;
    QString ExportTitle;
    qint16 ExportHasTotal = 0;
};

} // namespace query
