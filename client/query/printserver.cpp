/*
 * Keeps one process-wide factory and makes a fresh server from it for each print, so a factory
 * must be installed before the first one.
 */
#include "client/query/printserver.h"

#include "platform/plugin/clsserver.h"
#include "platform/plugin/createobject.h"

namespace query {

namespace {

PrintServerFactory &installedFactory()
{
    static PrintServerFactory factory;
    return factory;
}

} // namespace

void setPrintServerFactory(PrintServerFactory factory)
{
    installedFactory() = std::move(factory);
}

std::unique_ptr<_clsServer> createPrintServer()
{
    std::unique_ptr<_clsServer> server;
    if (installedFactory())
        server = installedFactory()();
    // A factory that returns null fails like a missing one.
    if (!server)
        throw CreateObjectError(QStringLiteral("ActiveX 部件不能创建对象：clsServer"));
    return server;
}

} // namespace query
