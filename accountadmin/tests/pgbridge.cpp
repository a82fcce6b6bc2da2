/*
 * Pairs each TCP connection on a loopback port with one to the cluster's socket file and copies
 * bytes both ways. The worker has its own thread, so it keeps forwarding while the test's thread
 * waits in a database call. The constructor returns only once the port is known, so server() can
 * be used from then on.
 */
#include "pgbridge.h"

#include <QDir>
#include <QLocalSocket>
#include <QTcpServer>
#include <QTcpSocket>

class BridgeWorker : public QObject {
public:
    explicit BridgeWorker(const QString &socketFile) : m_socketFile(socketFile) {}

    quint16 listen()
    {
        m_server = new QTcpServer(this);
        if (!m_server->listen(QHostAddress::LocalHost, 0))
            return 0;
        connect(m_server, &QTcpServer::newConnection, this, &BridgeWorker::accept);
        return m_server->serverPort();
    }

private:
    void accept()
    {
        while (QTcpSocket *tcp = m_server->nextPendingConnection()) {
            auto *local = new QLocalSocket(tcp);
            local->connectToServer(m_socketFile);
            // Holds up the worker's other connections too, for at most five seconds.
            if (!local->waitForConnected(5000)) {
                tcp->deleteLater();
                continue;
            }
            connect(tcp, &QTcpSocket::readyRead, local, [tcp, local] { local->write(tcp->readAll()); });
            connect(local, &QLocalSocket::readyRead, tcp, [tcp, local] { tcp->write(local->readAll()); });
            connect(tcp, &QTcpSocket::disconnected, tcp, [tcp, local] {
                local->disconnectFromServer();
                tcp->deleteLater();
            });
            connect(local, &QLocalSocket::disconnected, tcp, [tcp] { tcp->disconnectFromHost(); });
            // Bytes that came before readyRead was connected would otherwise wait for the next
            // signal.
            if (tcp->bytesAvailable() > 0)
                local->write(tcp->readAll());
        }
    }

    QString m_socketFile;
    QTcpServer *m_server = nullptr;
};

PgTcpBridge::PgTcpBridge(const ConnInfo &cluster)
{
    // Folder /tmp with port 5432 gives /tmp/.s.PGSQL.5432.
    const QString socketFile = QDir(cluster.host()).filePath(QStringLiteral(".s.PGSQL.%1").arg(cluster.port()));
    m_worker = new BridgeWorker(socketFile);
    m_worker->moveToThread(&m_thread);
    QObject::connect(&m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    m_thread.start();
    // Blocks until listen() has set m_port; the thread must already be running, or this never
    // returns.
    QMetaObject::invokeMethod(
        m_worker, [this] { m_port = m_worker->listen(); }, Qt::BlockingQueuedConnection);
    if (m_port == 0)
        qFatal("the test bridge found no free port on the loopback address");
}

PgTcpBridge::~PgTcpBridge()
{
    // A QThread must not be destroyed while it runs.
    m_thread.quit();
    m_thread.wait();
}

QString PgTcpBridge::server() const
{
    return QStringLiteral("127.0.0.1:%1").arg(m_port);
}
