/*
 * Builds archives through minizip. writeWorkbook() puts together the parts of a one-sheet workbook
 * and hands them to writeZip(), which writes them in list order and lets the tail run on inside
 * the last one. The worksheet therefore has to stay last in the list. Failure comes back as false,
 * without a reason.
 */
#include "platform/workbook/testing/zipfixture.h"

#include <QFile>

#include <zip.h>

#include <algorithm>

ZipTail blankTail(qint64 bytes)
{
    // The count lives in the function object, so one archive uses a tail up: 2.5 MiB gives pieces
    // of 1, 1 and 0.5 MiB, then empty ones.
    return [left = bytes]() mutable {
        const qint64 n = std::min<qint64>(left, 1 << 20);
        left -= n;
        return QByteArray(n, ' ');
    };
}

bool writeZip(const QString &path, const QList<std::pair<QString, QByteArray>> &entries, const ZipTail &tail)
{
    zipFile zip = zipOpen64(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
    if (!zip)
        return false;
    bool ok = true;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const auto &[name, data] = entries[i];
        const bool last = i == entries.size() - 1;
        zip_fileinfo info = {};
        // Zip64 goes with the tail, whose total size is unknown here and may pass 4 GB.
        ok = ok &&
             zipOpenNewFileInZip64(zip, name.toUtf8().constData(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                   Z_BEST_COMPRESSION, last && tail) == ZIP_OK &&
             zipWriteInFileInZip(zip, data.constData(), unsigned(data.size())) == ZIP_OK;
        if (last && tail) {
            for (QByteArray piece = tail(); ok && !piece.isEmpty(); piece = tail())
                ok = zipWriteInFileInZip(zip, piece.constData(), unsigned(piece.size())) == ZIP_OK;
        }
        ok = ok && zipCloseFileInZip(zip) == ZIP_OK;
    }
    // Closed after a failed entry too, since zipClose() also frees the handle; the earlier failure
    // still decides the result.
    return zipClose(zip, nullptr) == ZIP_OK && ok;
}

bool writeWorkbook(const QString &path, const QByteArray &sheetXml, const ZipTail &tail,
                   const QByteArray &sharedStrings)
{
    QByteArray rels = "<Relationships><Relationship Id=\"r1\" Type=\"x/worksheet\" Target=\"worksheets/sheet1.xml\"/>";
    // Null means no shared strings; an empty array that is not null still gets its part.
    if (!sharedStrings.isNull())
        rels += "<Relationship Id=\"r2\" Type=\"x/sharedStrings\" Target=\"sharedStrings.xml\"/>";
    rels += "</Relationships>";
    QList<std::pair<QString, QByteArray>> entries{
        {QStringLiteral("xl/workbook.xml"),
         QByteArray("<workbook xmlns:r=\"urn:r\"><sheets><sheet name=\"a\" r:id=\"r1\"/></sheets></workbook>")},
        {QStringLiteral("xl/_rels/workbook.xml.rels"), rels}};
    if (!sharedStrings.isNull())
        entries.append({QStringLiteral("xl/sharedStrings.xml"), sharedStrings});
    entries.append({QStringLiteral("xl/worksheets/sheet1.xml"), sheetXml});
    return writeZip(path, entries, tail);
}

QByteArray worksheet(const QByteArray &sheetData, const QByteArray &after)
{
    return "<worksheet><sheetData>" + sheetData + "</sheetData>" + after + "</worksheet>";
}
