#include "exportserver/chart/chartdialog.h"

#include <QPointer>

#include "exportserver/chart/frmcharttype.h"
#include "platform/ui/gridsnapshot.h"

namespace Lumerac {

void showChartDialog(std::shared_ptr<const GridSnapshot> grid, const QString &title, int titleRows, bool hasTotal)
{
    if (!grid)
        return;
    // One dialog at a time; it deletes itself on closing.
    static QPointer<FrmChartType> instance;
    if (instance)
        instance->close();
    instance = new FrmChartType(std::move(grid), title, titleRows, hasTotal);
    instance->show();
    instance->raise();
    instance->activateWindow();
}

} // namespace Lumerac
