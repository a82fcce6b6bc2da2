/*
 * Passes the export values to showChartDialog; any nonzero ExportHasTotal, such as -1, means true.
 */
#include "exportserver/chartchoice.h"

#include "exportserver/chart/chartdialog.h"

namespace Lumerac {

void openChartDialog(const ExportValues &values)
{
    showChartDialog(values.ExportGrid, values.ExportTitle, int(values.ExportTitleRows), values.ExportHasTotal != 0);
}

} // namespace Lumerac
