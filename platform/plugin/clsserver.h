#pragma once

#include "platform/ui/gridsnapshot.h"

#include <QString>
#include <QtPlugin>

#include <memory>

using GridHandle = std::shared_ptr<const GridSnapshot>;

// The export server's interface, members in their published order. The grid is handed over as a
// snapshot: the server reads it through Rows, Cols, Row, Col, Text, MergeCol and MergeRow.
class _clsServer {
public:
    virtual ~_clsServer() = default;

    virtual GridHandle m_fgReport() const = 0;
    virtual void setM_fgReport(GridHandle grid) = 0;
    virtual qint16 m_TitleNum() const = 0;
    virtual void setM_TitleNum(qint16 rows) = 0;
    virtual QString m_ChtTitle() const = 0;
    virtual void setM_ChtTitle(const QString &title) = 0;
    virtual bool m_IsTotal() const = 0;
    virtual void setM_IsTotal(bool total) = 0;

    virtual void fgReport(GridHandle grid) = 0;
    virtual void TitleNum(qint16 rows) = 0;
    virtual void ChtTitle(const QString &title) = 0;
    virtual void IsTotal(bool total) = 0;

    virtual void Export() = 0;
    virtual void Main() = 0;
};

#define ClsServer_iid "org.tradivo._clsServer/1.0"
Q_DECLARE_INTERFACE(_clsServer, ClsServer_iid)
