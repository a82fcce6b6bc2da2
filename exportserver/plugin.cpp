/*
 * Creates a new clsServer for its one program id, ignoring case, and returns null otherwise.
 */
#include "exportserver/plugin.h"

#include "exportserver/clsserver.h"

namespace Lumerac {

QObject *LumeracPlugin::createObject(const QString &progId)
{
    if (progId.compare(QLatin1String("Lumerac.clsServer"), Qt::CaseInsensitive) != 0)
        return nullptr;
    return new Lumerac::clsServer;
}

} // namespace Lumerac
