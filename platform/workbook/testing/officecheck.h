#pragma once

#include <QString>
#include <QStringList>

// Converts workbooks with LibreOffice, headless, as a check that a spreadsheet application opens what
// we write. `filter` is LibreOffice's --convert-to argument ("pdf", "csv:..."); each output lands in
// `outDir` under the workbook's base name with the filter's type. Returns what failed: LibreOffice
// missing, not finishing, or a workbook without output. Empty when every workbook converted.
QString convertWithLibreOffice(const QStringList &workbooks, const QString &filter, const QString &outDir);

// The path convertWithLibreOffice() writes for a workbook.
QString convertedPath(const QString &workbook, const QString &filter, const QString &outDir);
