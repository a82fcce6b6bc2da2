#pragma once

#include <QString>

// The current user's own folder for temporary workbooks (created when missing, readable by the user
// alone): below $XDG_RUNTIME_DIR when the session has one, else below the user's cache folder. Never
// the program's folder, which a user may not write and other users share, and never a folder that is a
// link, belongs to someone else or that others may write to. Empty, with the reason in *error, when
// there is no such folder.
QString temporaryWorkbookFolder(QString *error = nullptr);

// The name an .xlsx workbook is saved under when the operator chose `chosen`: an ".xls" ending becomes
// ".xlsx", and a name without ".xlsx" gets it, so the file's name says what it holds. Empty stays empty.
QString xlsxFileName(const QString &chosen);

// Opens a saved workbook with the desktop's default application for its type; false when none starts.
bool openWithDefaultApplication(const QString &path);
