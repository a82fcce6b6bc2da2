// A stand-in export server for the tests: it records what the client hands it on the application
// object, where the test reads it back.
#include <QCoreApplication>
#include <QObject>
#include <QStringList>
#include <QVariant>

#include "platform/plugin/clsserverfields.h"
#include "platform/plugin/createobject.h"

// The factory makes a new server for each request, so the record is kept in properties of the
// application object, which outlives a server.
class RecordingServer : public QObject, public ClsServerFields {
    Q_OBJECT
    Q_INTERFACES(_clsServer)
public:
    void Export() override
    {
        QStringList rows;
        // Without a grid the row list stays empty, yet the other properties are still written.
        if (m_grid)
            for (int r = 0; r < m_grid->Rows(); ++r) {
                QStringList cells;
                for (int c = 0; c < m_grid->Cols(); ++c)
                    cells << m_grid->TextMatrix(r, c);
                rows << cells.join(QLatin1Char('|'));
            }
        QCoreApplication *app = QCoreApplication::instance();
        // An unset property reads as 0, so the first call stores 1.
        app->setProperty("exportCalls", app->property("exportCalls").toInt() + 1);
        app->setProperty("exportTitle", m_title);
        app->setProperty("exportTitleNum", int(m_titleNum));
        app->setProperty("exportIsTotal", m_isTotal);
        app->setProperty("exportRows", rows);
    }
    void Main() override {}
};

class RecordingFactory : public QObject, public ObjectFactory {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ObjectFactory_iid FILE "testserver.json")
    Q_INTERFACES(ObjectFactory)
public:
    // The server has no parent, so deleting it is left to the caller.
    QObject *createObject(const QString &) override { return new RecordingServer; }
};

#include "testserver.moc"
