#pragma once

#include <QObject>

#include "client/query/printserver/frmfile.h"
#include "platform/plugin/clsserver.h"
#include "platform/workbook/gridexport.h"

// The client's own print server: the same members as the export server, but Export goes straight to
// the column dialog, modal, whose OK shows the print preview.
class clsServer : public QObject, public _clsServer {
    Q_OBJECT
    Q_INTERFACES(_clsServer)
public:
    explicit clsServer(QObject *parent = nullptr);

    GridHandle m_fgReport() const override { return m_grid; }
    void setM_fgReport(GridHandle grid) override { m_grid = std::move(grid); }
    qint16 m_TitleNum() const override { return m_titleNum; }
    void setM_TitleNum(qint16 rows) override { m_titleNum = rows; }
    QString m_ChtTitle() const override { return m_title; }
    void setM_ChtTitle(const QString &title) override { m_title = title; }
    bool m_IsTotal() const override { return m_isTotal; }
    void setM_IsTotal(bool total) override { m_isTotal = total; }

    void fgReport(GridHandle grid) override { m_grid = std::move(grid); }
    void TitleNum(qint16 rows) override { m_titleNum = rows; }
    void ChtTitle(const QString &title) override { m_title = title; }
    void IsTotal(bool total) override { m_isTotal = total; }
    // A column count that no step of the print reads.
    void mcols(qint16 count) { m_cols = count; }

    // Refuses without a workbook writer or without data rows; otherwise returns when the dialog closes.
    void Export() override;
    void Main() override {}

    // For tests: the writer's presence and the preview.
    void setPresenceTest(WriterPresenceTest test) { m_presence = std::move(test); }
    void setPreview(frmFile::Preview preview) { m_preview = std::move(preview); }

private:
    GridHandle m_grid;
    qint16 m_titleNum = 0;
    QString m_title;
    bool m_isTotal = false;
    qint16 m_cols = 0;
    WriterPresenceTest m_presence = workbookWriterAvailable;
    frmFile::Preview m_preview = frmFile::showPrintPreview;
};

// Makes this the print server that "打印" of the toolbar forms creates; called once at start-up.
void installPrintServer();
