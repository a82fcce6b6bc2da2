/*
 * Takes a snapshot of the live grid and prints it through a local server, which may die here
 * because Export returns only after its dialog closes.
 */
#include "client/query/printserver/printgrid.h"

#include "client/query/printserver/clsserver.h"
#include "platform/ui/flexgrid.h"

namespace query {

void PrintGrid(const QString &title, bool isTotal, qint16 titleRows, const FlexGrid &grid)
{
    Q_UNUSED(titleRows)
    clsServer server;
    server.ChtTitle(title);
    server.IsTotal(isTotal);
    server.TitleNum(1);
    server.fgReport(std::make_shared<const GridSnapshot>(grid.snapshot()));
    server.Export();
}

} // namespace query
