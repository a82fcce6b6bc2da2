#pragma once

#include <QObject>
#include <QString>
#include <QtPlugin>

#include <memory>
#include <stdexcept>

// The root object of a server plug-in: it makes a new object for each request. The plug-in's
// metadata lists the identifiers it serves: {"ProgIds": ["Lumerac.clsServer"]}.
class ObjectFactory {
public:
    virtual ~ObjectFactory() = default;
    virtual QObject *createObject(const QString &progId) = 0;
};

#define ObjectFactory_iid "org.tradivo.ObjectFactory/1.0"
Q_DECLARE_INTERFACE(ObjectFactory, ObjectFactory_iid)

class CreateObjectError : public std::runtime_error {
public:
    explicit CreateObjectError(const QString &description)
        : std::runtime_error(description.toStdString()), m_description(description)
    {
    }
    QString description() const { return m_description; }

private:
    QString m_description;
};

// The folder the servers are loaded from: plugins/ beside the programs.
QString pluginFolder();
void setPluginFolder(const QString &folder); // tests

// A new object of the server that declares progId in the plug-in folder. Throws CreateObjectError
// when no plug-in declares it, it does not load, or the object lacks the asked interface.
std::unique_ptr<QObject> CreateObject(const QString &progId);

template <class Interface> Interface *asInterface(QObject *object)
{
    return qobject_cast<Interface *>(object);
}
