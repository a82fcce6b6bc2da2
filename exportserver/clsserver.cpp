#include "exportserver/clsserver.h"

#include "exportserver/dlgexporttype.h"
#include "exportserver/mddayin.h"

namespace Lumerac {

clsServer::clsServer(QObject *parent) : QObject(parent) {}

void clsServer::Export()
{
    try {
        ExportValues values;
        values.ExportGrid = m_grid;
        if (!values.ExportGrid)
            return;
        values.ExportTitleRows = m_titleNum;
        values.ExportTitle = m_title;
        values.ExportHasTotal = m_isTotal ? -1 : 0;
        if (!passesExportChecks(*values.ExportGrid, values.ExportTitleRows, m_presence))
            return;
        (new dlgExportType(values))->show();
    } catch (...) {
        // An export that fails ends without a word; nothing reaches the caller.
    }
}

} // namespace Lumerac
