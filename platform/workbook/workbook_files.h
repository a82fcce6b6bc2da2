#pragma once

#include <QString>

class QWidget;

// The current user's own folder for temporary workbooks (created when missing, readable by the user
// alone): below $XDG_RUNTIME_DIR when the session has one, else below the user's cache folder. Never
// the program's folder, which a user may not write and other users share, and never a folder that is a
// link, belongs to someone else or that others may write to. Empty, with the reason in *error, when
// there is no such folder.
QString temporaryWorkbookFolder(QString *error = nullptr);

// The name an .xlsx workbook is saved under when the operator chose `chosen`: an ".xls" ending becomes
// ".xlsx", and a name without ".xlsx" gets it, so the file's name says what it holds. Empty stays empty.
QString xlsxFileName(const QString &chosen);

// Asks where to save a workbook. The name that comes back is the file really written: the dialog
// turns the name typed into an .xlsx name (xlsxFileName()) before it asks whether to replace an
// existing file, so the question covers that file. Empty when the operator cancels.
QString askForWorkbookFile(QWidget *owner, const QString &caption, const QString &filter);

// Opens a saved workbook with the desktop's default application for its type; false when none starts.
bool openWithDefaultApplication(const QString &path);
