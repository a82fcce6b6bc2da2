#pragma once

#include "exportserver/mddayin.h"

namespace Lumerac {

// Opens the chart dialog "图表生成" on the export's values, modeless and without an owner; returns at once.
void openChartDialog(const ExportValues &values);

} // namespace Lumerac
