#pragma once

#include "platform/db/db.h"

#include <QString>
#include <QThread>

class BridgeWorker;

// Forwards a port on the loopback address to the test cluster's socket folder, so that a server box
// can name the cluster as "127.0.0.1:<port>" (a socket folder in the box would mean SQLite files).
// It accepts connections from this machine only and ends with the test.
class PgTcpBridge {
public:
    explicit PgTcpBridge(const ConnInfo &cluster);
    ~PgTcpBridge();
    PgTcpBridge(const PgTcpBridge &) = delete;
    PgTcpBridge &operator=(const PgTcpBridge &) = delete;

    QString server() const;

private:
    QThread m_thread;
    BridgeWorker *m_worker = nullptr;
    quint16 m_port = 0;
};
