#include "platform/workbook/workbook_files.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A folder is private when it is a real folder (no link to one), the user's own, and nobody else may
// write to it: others could otherwise put or swap files there that the user then opens or overwrites.
bool isPrivateFolder(const QString &path, QString *why)
{
    struct stat st = {};
    if (lstat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        *why = QStringLiteral("“%1”不是文件夹").arg(path);
    else if (st.st_uid != geteuid())
        *why = QStringLiteral("文件夹“%1”不属于当前用户").arg(path);
    else if (st.st_mode & (S_IWGRP | S_IWOTH))
        *why = QStringLiteral("其他用户可以写入文件夹“%1”").arg(path);
    else
        return true;
    return false;
}

// base/Tradivo/workbooks, made where missing, when every step from base on is private.
QString workbookFolderBelow(const QString &base, QString *why)
{
    QString path = QDir::cleanPath(base);
    if (!isPrivateFolder(path, why))
        return {};
    for (const QString &part : {QStringLiteral("Tradivo"), QStringLiteral("workbooks")}) {
        path += u'/' + part;
        if (mkdir(QFile::encodeName(path).constData(), 0700) != 0 && errno != EEXIST) {
            *why = QStringLiteral("无法创建文件夹“%1”").arg(path);
            return {};
        }
        if (!isPrivateFolder(path, why))
            return {};
    }
    return path;
}

} // namespace

QString temporaryWorkbookFolder(QString *error)
{
    QStringList bases;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty())
        bases << runtime;
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (!cache.isEmpty()) {
        // The cache folder may not exist yet in a fresh account.
        QDir().mkpath(cache);
        bases << cache;
    }
    QString firstReason = QStringLiteral("没有用户自己的临时文件夹");
    for (const QString &base : bases) {
        QString why;
        const QString folder = workbookFolderBelow(base, &why);
        if (!folder.isEmpty())
            return folder;
        if (base == bases.first())
            firstReason = why;
    }
    if (error)
        *error = firstReason;
    return {};
}

QString xlsxFileName(const QString &chosen)
{
    if (chosen.isEmpty() || chosen.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive))
        return chosen;
    // An .xls name would make the spreadsheet refuse or warn, and a name without a type opens nowhere.
    if (chosen.endsWith(QLatin1String(".xls"), Qt::CaseInsensitive))
        return chosen.chopped(4) + QStringLiteral(".xlsx");
    return chosen + QStringLiteral(".xlsx");
}

namespace {

class WorkbookSaveDialog : public QFileDialog {
public:
    using QFileDialog::QFileDialog;

    void accept() override
    {
        // The name is settled before the dialog looks for an existing file of that name.
        const QStringList files = selectedFiles();
        if (!files.isEmpty()) {
            const QString real = xlsxFileName(files.first());
            if (real != files.first())
                selectFile(real);
        }
        QFileDialog::accept();
    }
};

} // namespace

QString askForWorkbookFile(QWidget *owner, const QString &caption, const QString &filter)
{
    WorkbookSaveDialog dialog(owner, caption, QString(), filter);
    dialog.setObjectName(QStringLiteral("WorkbookSaveDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("xlsx"));
    // Qt's own dialog: a desktop's dialog would ask about replacing the name as typed.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return xlsxFileName(dialog.selectedFiles().first());
}

bool openWithDefaultApplication(const QString &path)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
}
