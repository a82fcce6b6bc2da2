/*
 * Gathers the fields set beforehand into ExportValues, runs the checks and then blocks in the
 * column dialog; without a grid it returns silently.
 */
#include "client/query/printserver/clsserver.h"

#include <QApplication>

#include "client/query/printserver.h"

namespace query {

clsServer::clsServer(QObject *parent) : QObject(parent) {}

void clsServer::Export()
{
    const ExportValues values{m_grid, m_titleNum, m_title, qint16(m_isTotal ? -1 : 0)};
    if (!values.ExportGrid)
        return;
    if (!passesExportChecks(*values.ExportGrid, values.ExportTitleRows, m_presence))
        return;
    frmFile dialog(values, m_preview, QApplication::activeWindow());
    dialog.exec();
}

void installPrintServer()
{
    // A new server per call, so no grid or title carries over between prints.
    setPrintServerFactory([] { return std::make_unique<clsServer>(); });
}

} // namespace query
