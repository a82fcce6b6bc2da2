/*
 * Reads file contents and folder listings for tests, giving an empty result where nothing can be
 * read.
 */
#include "platform/workbook/testing/files.h"

#include <QDir>
#include <QFile>

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList filesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}
