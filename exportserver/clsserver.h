#pragma once

#include <QObject>

#include "platform/plugin/clsserverfields.h"
#include "platform/workbook/gridexport.h"

namespace Lumerac {

// The export server: a caller sets the grid, its heading rows, the title and the totals flag, then
// Export shows the choice between a workbook and a chart and returns at once.
class clsServer : public QObject, public ClsServerFields {
    Q_OBJECT
    Q_INTERFACES(_clsServer)
public:
    explicit clsServer(QObject *parent = nullptr);

    // Refuses without a workbook writer or without data rows; ends silently without a grid. Never
    // throws to its caller.
    void Export() override;
    void Main() override {}

    // For tests: the writer's presence.
    void setPresenceTest(WriterPresenceTest test) { m_presence = std::move(test); }

private:
    WriterPresenceTest m_presence = workbookWriterAvailable;
};

} // namespace Lumerac
