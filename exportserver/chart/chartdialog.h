#pragma once

#include <QString>

#include <memory>

class GridSnapshot;

namespace Lumerac {

// Opens the chart dialog "图表生成" on the grid snapshot, modeless and without an owner, and returns
// at once. The dialog keeps its own copy of the title. A dialog still open from an earlier call is
// closed first, so the one on screen always shows the grid of the latest export.
void showChartDialog(std::shared_ptr<const GridSnapshot> grid, const QString &title, int titleRows, bool hasTotal);

} // namespace Lumerac
