/*
 * Asks the operator for files, shows the program's messages and checks the name of a new account
 * set before it is created or imported. chooseDataFile() builds a request from the server's
 * folder, sends it through askFileName() and splits the answer into folder and database name.
 * checkNewDatabase() then judges such a name, using GetAccFlag() for the look into the local
 * store. The installed file-dialog hook is the only state kept between calls.
 */
#include "accountadmin/admin_dialogs.h"

#include "accountadmin/account_set_server.h"
#include "accountadmin/local_store.h"
#include "platform/db/connstring.h"
#include "platform/db/db.h"
#include "platform/ui/msgbox.h"

#include <QDir>
#include <QFileDialog>
#include <QWidget>

namespace accountadmin {

namespace {

FileDialogHook &fileDialogHook()
{
    static FileDialogHook hook;
    return hook;
}

} // namespace

Qt::WindowFlags adminDialogFlags()
{
    // Naming the hints replaces Qt's default set for a dialog, so a button not listed here, such
    // as maximize, is not asked for.
    return Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
}

void informIn(const QWidget *form, const QString &text)
{
    MsgBox(text, MsgBoxButtons::Ok, MsgBoxIcon::Information, form->windowTitle());
}

QString askFileName(QWidget *parent, const FileDialogRequest &request)
{
    // A hook stands in for the whole dialog: its answer is returned as it is, and no widget is
    // made.
    if (fileDialogHook())
        return fileDialogHook()(request);
    QFileDialog dialog(parent, request.title, request.folder, request.filter);
    dialog.setAcceptMode(request.kind == FileDialogRequest::Kind::Save ? QFileDialog::AcceptSave
                                                                       : QFileDialog::AcceptOpen);
    // AnyFile lets a save name a file that does not exist yet; ExistingFile holds an open to one
    // that does.
    dialog.setFileMode(request.kind == FileDialogRequest::Kind::Save ? QFileDialog::AnyFile
                                                                     : QFileDialog::ExistingFile);
    // Only the name is taken; whether the file exists is the operation's business.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (!request.preset.isEmpty())
        dialog.selectFile(request.preset);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

FileDialogHook installFileDialogHook(FileDialogHook hook)
{
    // The old hook is moved out before the new one goes in, so the caller can install it again
    // later. The assignment below also gives the moved-from function a defined content.
    FileDialogHook previous = std::move(fileDialogHook());
    fileDialogHook() = std::move(hook);
    return previous;
}

DataFileChoice splitDataFile(const QString &path)
{
    const QString f = path.trimmed();
    // Without a slash lastIndexOf() gives -1, so this becomes 0: the folder is empty and the whole
    // text is the name. "D:/sets/shop.db" has its last slash at 7, giving 8: folder "D:/sets/",
    // then "shop" once the extension is cut.
    const qsizetype slash = f.lastIndexOf(QLatin1Char('/')) + 1;
    DataFileChoice choice;
    choice.folder = f.left(slash);
    choice.database = f.mid(slash);
    const qsizetype dot = choice.database.lastIndexOf(QLatin1Char('.'));
    if (dot >= 0)
        choice.database.truncate(dot);
    return choice;
}

QString serverFolder(const QString &server)
{
    const ConnInfo info = connInfoForServer(server, {}, {}, {});
    return info.backend == Backend::SQLite ? info.dataSource : defaultAccountSetFolder();
}

std::optional<DataFileChoice> chooseDataFile(QWidget *parent, const QString &server)
{
    FileDialogRequest request;
    // A save dialog, because the database file to be named usually does not exist yet.
    request.kind = FileDialogRequest::Kind::Save;
    request.title = QStringLiteral("输入数据库名称...");
    request.folder = serverFolder(server);
    request.filter = QStringLiteral("*.db");
    request.preset = QStringLiteral("velmoro.db");
    // Made before the dialog opens, so that it can start there on a first run too.
    QDir().mkpath(request.folder);
    const QString chosen = askFileName(parent, request);
    if (chosen.isEmpty())
        return std::nullopt;
    return splitDataFile(chosen);
}

AccFlag GetAccFlag(const QString &DBName, const QString &caption)
{
    try {
        return isDatabaseRegistered(LocalConnString, DBName) ? AccFlag::Registered : AccFlag::Free;
    } catch (const DbError &e) {
        MsgBox(e.description(), MsgBoxButtons::Ok, MsgBoxIcon::Information, caption);
        return AccFlag::Failed;
    }
}

bool checkNewDatabase(const QString &database, const QString &caption)
{
    // Shows the text and returns false, so each check can refuse in a single return statement.
    auto refuse = [&caption](const QString &text) {
        MsgBox(text, MsgBoxButtons::Ok, MsgBoxIcon::Information, caption);
        return false;
    };
    // The format comes first because it needs no store: a malformed name is refused even when the
    // store cannot be read.
    if (!isValidDatabaseName(database))
        return refuse(QStringLiteral("信息不全或者格式不正确！"));
    try {
        if (!hasTemplateFileNames(LocalConnString))
            return refuse(QStringLiteral("系统没有监测到文件名不能进行引入帐套!"));
    } catch (const DbError &e) {
        return refuse(e.description());
    }
    switch (GetAccFlag(database, caption)) {
    case AccFlag::Free:
        return true;
    case AccFlag::Registered:
        return refuse(existingSetMessage());
    // GetAccFlag() has already shown the store's error; a refusal here would show a second box.
    case AccFlag::Failed:
        break;
    }
    return false;
}

} // namespace accountadmin
