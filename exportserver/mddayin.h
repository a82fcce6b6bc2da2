#pragma once

#include <QString>

#include <memory>

class GridSnapshot;

namespace Lumerac {

// The values Export copies from the server before its choice dialog opens. Each dialog keeps its own
// copy, so a later export never redirects a dialog that is still open.
struct ExportValues {
    std::shared_ptr<const GridSnapshot> ExportGrid;
    double ExportTitleRows = 0; // the dialogs act only on exactly 1 or 2
    QString ExportTitle;
    double ExportHasTotal = 0; // -1 when the row above the closing row is a totals row
};

} // namespace Lumerac
