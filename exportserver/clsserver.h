#pragma once

#include <QObject>

#include "platform/plugin/clsserver.h"
#include "platform/workbook/gridexport.h"

namespace Lumerac {

// The export server: a caller sets the grid, its heading rows, the title and the totals flag, then
// Export shows the choice between a workbook and a chart and returns at once.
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

    // Refuses without a workbook writer or without data rows; ends silently without a grid. Never
    // throws to its caller.
    void Export() override;
    void Main() override {}

    // For tests: the writer's presence.
    void setPresenceTest(WriterPresenceTest test) { m_presence = std::move(test); }

private:
    GridHandle m_grid;
    qint16 m_titleNum = 0;
    QString m_title;
    bool m_isTotal = false;
    WriterPresenceTest m_presence = workbookWriterAvailable;
};

} // namespace Lumerac
