#pragma once

#include <QObject>

#include "client/query/printserver/frmfile.h"
#include "platform/plugin/clsserverfields.h"
#include "platform/workbook/gridexport.h"

namespace query {

// The client's own print server: the same members as the export server, but Export goes straight to
// the column dialog, modal, whose OK shows the print preview.
class clsServer : public QObject, public ClsServerFields {
    Q_OBJECT
    Q_INTERFACES(_clsServer)
public:
    explicit clsServer(QObject *parent = nullptr);

    // A column count that no step of the print reads.
    void mcols(qint16 count) { m_cols = count; }

    // Refuses without a workbook writer or without data rows; otherwise returns when the dialog closes.
    void Export() override;
    void Main() override {}

    // For tests: the writer's presence and the preview.
    void setPresenceTest(WriterPresenceTest test) { m_presence = std::move(test); }
    void setPreview(frmFile::Preview preview) { m_preview = std::move(preview); }

private:
    qint16 m_cols = 0;
    WriterPresenceTest m_presence = workbookWriterAvailable;
    frmFile::Preview m_preview = frmFile::showPrintPreview;
};

// Makes this the print server that "打印" of the toolbar forms creates; called once at start-up.
void installPrintServer();

} // namespace query
