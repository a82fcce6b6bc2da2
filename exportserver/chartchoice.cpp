#include "exportserver/chartchoice.h"

namespace Lumerac {

void openChartDialog(const ExportValues &values)
{
    // The chart dialog lives in its own library (exportserver/chart), linked in here once it is built.
    Q_UNUSED(values)
}

} // namespace Lumerac
