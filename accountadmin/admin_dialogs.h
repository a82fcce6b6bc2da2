#pragma once

#include <QString>
#include <Qt>

#include <functional>
#include <optional>

class QWidget;

namespace accountadmin {

// The frame of the program's dialogs: a fixed single border, a title and a close box.
Qt::WindowFlags adminDialogFlags();
// An information box titled with the form's caption, as every message of the program is.
void informIn(const QWidget *form, const QString &text);

// A file dialog of the program, as the form asks for it.
struct FileDialogRequest {
    enum class Kind { Open, Save };
    Kind kind = Kind::Open;
    QString title;
    QString folder; // where it starts
    QString filter; // "*.db"
    QString preset; // the file name it proposes
};

// Every file dialog of the program goes through here: the chosen path, or an empty text when the
// operator cancels. Tests answer it with installFileDialogHook().
QString askFileName(QWidget *parent, const FileDialogRequest &request);
using FileDialogHook = std::function<QString(const FileDialogRequest &)>;
// Replaces the real dialog; returns the previous hook (empty: the real dialog).
FileDialogHook installFileDialogHook(FileDialogHook hook);

// A data file chosen in "输入数据库名称...": the folder with its trailing separator, and the database
// name (the file name up to its last dot, the whole name when it has none).
struct DataFileChoice {
    QString folder;
    QString database;
};
DataFileChoice splitDataFile(const QString &path);
// The folder where the SQLite files of the server text lie; for a PostgreSQL server the account-set
// folder, where the folder is only recorded.
QString serverFolder(const QString &server);
// The data-file dialog of create and import: starts in the server's folder with "velmoro.db";
// nothing when cancelled.
std::optional<DataFileChoice> chooseDataFile(QWidget *parent, const QString &server);

// Whether a database name is still free in the local store, letters' case ignored. A failure of the
// store is shown here once, titled caption, and answers Failed.
enum class AccFlag { Free, Registered, Failed };
AccFlag GetAccFlag(const QString &DBName, const QString &caption);

// The checks create and import share once their boxes are filled, each with its message titled
// caption: the database name's format, the template's file names, the name still free. False when
// one refuses (its message shown).
bool checkNewDatabase(const QString &database, const QString &caption);

} // namespace accountadmin
