#pragma once

#include "platform/plugin/clsserver.h"

// The four values a server keeps for its Export, reachable through both spellings of the members.
// Servers derive from this and supply Export and Main.
class ClsServerFields : public _clsServer {
public:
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

protected:
    GridHandle m_grid;
    qint16 m_titleNum = 0;
    QString m_title;
    bool m_isTotal = false;
};
