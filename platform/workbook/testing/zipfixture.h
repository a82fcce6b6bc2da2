#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <utility>

// Zip archives written by hand, for tests, to stand for workbooks that another program saved.

// The rest of an archive's last entry, one piece per call until an empty one: a part far larger than
// the test holds at any time.
using ZipTail = std::function<QByteArray()>;

// `bytes` blanks, a megabyte at a time.
ZipTail blankTail(qint64 bytes);

bool writeZip(const QString &path, const QList<std::pair<QString, QByteArray>> &entries, const ZipTail &tail = {});

// A workbook of one sheet with the given worksheet XML (followed by the tail), as the smallest file
// another program could save; with shared strings when `sharedStrings` holds their part's XML.
bool writeWorkbook(const QString &path, const QByteArray &sheetXml, const ZipTail &tail = {},
                   const QByteArray &sharedStrings = {});

// "<worksheet><sheetData>" + sheetData + "</sheetData>" + after + "</worksheet>".
QByteArray worksheet(const QByteArray &sheetData, const QByteArray &after = QByteArray());
