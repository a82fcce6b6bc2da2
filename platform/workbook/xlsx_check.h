#pragma once

#include <QString>

#include <map>

// Reads back an .xlsx file that libxlsxwriter has just written, for what it may have lost without a
// word: it writes every part through a temporary file and never checks those writes. Every part must
// unpack whole to its checksum, every XML part must end with its root element's end tag, and each
// sheet part named in `rowBytes` must hold exactly that many bytes between its sheetData tags. False
// with the reason in *error.
bool checkWrittenXlsx(const QString &path, const std::map<QString, qint64> &rowBytes, QString *error);
