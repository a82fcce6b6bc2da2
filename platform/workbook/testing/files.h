#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// A file's bytes; empty when it cannot be read.
QByteArray fileBytes(const QString &path);

// The names of a folder's files, hidden ones included, in name order: what a failed write left there.
QStringList filesIn(const QString &folder);
