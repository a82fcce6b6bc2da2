#pragma once

#include "client/shell/procedures/splitfield.h"

#include <QString>

class FlexGrid;

namespace shell {

// The next document number: the upper-cased prefix (written back into prefix), the server's date as
// yymmdd and a serial of at least three digits. Only the document-number columns the code knows may
// be named. A failure is shown with its own text and gives an empty text.
QString NextDocNumber(const QString &field, const QString &table, QString &prefix);

// The sum of a column over the data rows, the heading row and the last (totals) row left out; cells
// that are not numbers count nothing.
double SumColumn(const FlexGrid &grid, int column);

// True, after telling the user, when the document date lies outside the current period (PubVar);
// otherwise whether AccToken locks the document class for the year and period. A failed check
// shows the error and answers true: it never reads as "not locked".
bool IsPeriodLocked(qint16 classId, qint16 year, qint16 period, const QString &documentDate);

} // namespace shell
