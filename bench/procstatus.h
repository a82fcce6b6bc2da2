#pragma once

#include <QByteArray>
#include <QFile>

// A field of the process's /proc/self/status in KiB ("VmRSS", "VmHWM"); 0 when there is none.
inline long processStatusKib(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray key = QByteArray(field) + ':';
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().split(' ').value(0).toLong();
    }
    return 0;
}
