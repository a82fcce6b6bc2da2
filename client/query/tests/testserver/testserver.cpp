// A stand-in export server for the tests: it records what the client hands it on the application
// object, where the test reads it back.
#include <QCoreApplication>
#include <QObject>
#include <QStringList>
#include <QVariant>

#include "platform/plugin/clsserver.h"
#include "platform/plugin/createobject.h"

class RecordingServer : public QObject, public _clsServer {
    Q_OBJECT
    Q_INTERFACES(_clsServer)
public:
    GridHandle m_fgReport() const override { return m_grid; }
    void setM_fgReport(GridHandle grid) override { m_grid = std::move(grid); }
    qint16 m_TitleNum() const override { return m_titleNum; }
    void setM_TitleNum(qint16 rows) override { m_titleNum = rows; }
    QString m_ChtTitle() const override { return m_title; }
    void setM_ChtTitle(const QString &title) override { m_title = title; }
    bool m_IsTotal() const override { return m_total; }
    void setM_IsTotal(bool total) override { m_total = total; }
    void fgReport(GridHandle grid) override { setM_fgReport(std::move(grid)); }
    void TitleNum(qint16 rows) override { m_titleNum = rows; }
    void ChtTitle(const QString &title) override { m_title = title; }
    void IsTotal(bool total) override { m_total = total; }

    void Export() override
    {
        QStringList rows;
        if (m_grid)
            for (int r = 0; r < m_grid->Rows(); ++r) {
                QStringList cells;
                for (int c = 0; c < m_grid->Cols(); ++c)
                    cells << m_grid->TextMatrix(r, c);
                rows << cells.join(QLatin1Char('|'));
            }
        QCoreApplication *app = QCoreApplication::instance();
        app->setProperty("exportCalls", app->property("exportCalls").toInt() + 1);
        app->setProperty("exportTitle", m_title);
        app->setProperty("exportTitleNum", int(m_titleNum));
        app->setProperty("exportIsTotal", m_total);
        app->setProperty("exportRows", rows);
    }
    void Main() override {}

private:
    GridHandle m_grid;
    qint16 m_titleNum = 0;
    QString m_title;
    bool m_total = false;
};

class RecordingFactory : public QObject, public ObjectFactory {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ObjectFactory_iid FILE "testserver.json")
    Q_INTERFACES(ObjectFactory)
public:
    QObject *createObject(const QString &) override { return new RecordingServer; }
};

#include "testserver.moc"
