#pragma once

#include <QObject>

#include "platform/plugin/createobject.h"

namespace Lumerac {

// The plug-in's root object: a new export server for each request of "Lumerac.clsServer".
class LumeracPlugin : public QObject, public ObjectFactory {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ObjectFactory_iid FILE "lumerac.json")
    Q_INTERFACES(ObjectFactory)
public:
    QObject *createObject(const QString &progId) override;
};

} // namespace Lumerac
