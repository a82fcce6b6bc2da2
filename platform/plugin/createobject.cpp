/*
 * Turns a program identifier into a new object by going through the plug-in folder in name order.
 * A library's embedded metadata is read first, so only one that declares the identifier gets
 * loaded and asked for its factory. The first match decides: if it fails to load or to create, the
 * search ends in an error and later files are not tried.
 */
#include "platform/plugin/createobject.h"

#include <QCoreApplication>
#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QLibrary>
#include <QPluginLoader>

namespace {

QString g_pluginFolder;

bool declares(const QJsonObject &metaData, const QString &progId)
{
    // Absent or differently shaped metadata turns into an empty array here, so such a library just
    // does not match.
    const QJsonArray ids =
        metaData.value(QStringLiteral("MetaData")).toObject().value(QStringLiteral("ProgIds")).toArray();
    for (const QJsonValue &id : ids)
        if (id.toString().compare(progId, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

} // namespace

QString pluginFolder()
{
    if (!g_pluginFolder.isEmpty())
        return g_pluginFolder;
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("plugins"));
}

void setPluginFolder(const QString &folder)
{
    g_pluginFolder = folder;
}

std::unique_ptr<QObject> CreateObject(const QString &progId)
{
    const QDir folder(pluginFolder());
    for (const QString &file : folder.entryList(QDir::Files, QDir::Name)) {
        const QString path = folder.filePath(file);
        if (!QLibrary::isLibrary(path))
            continue;
        QPluginLoader loader(path);
        if (!declares(loader.metaData(), progId))
            continue;
        auto *factory = qobject_cast<ObjectFactory *>(loader.instance());
        if (!factory)
            throw CreateObjectError(QStringLiteral("ActiveX 部件不能创建对象：%1").arg(progId));
        QObject *object = factory->createObject(progId);
        if (!object)
            throw CreateObjectError(QStringLiteral("ActiveX 部件不能创建对象：%1").arg(progId));
        // The loader's destructor leaves the library loaded, so the object's code outlives this
        // scope.
        return std::unique_ptr<QObject>(object);
    }
    throw CreateObjectError(QStringLiteral("ActiveX 部件不能创建对象：%1").arg(progId));
}
