#include "platform/workbook/workbook_files.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>

QString temporaryWorkbookFolder()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    const QString base = !runtime.isEmpty() && QFileInfo(runtime).isDir() && QFileInfo(runtime).isWritable()
                             ? runtime
                             : QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (base.isEmpty())
        return {};
    const QString folder = QDir(base).filePath(QStringLiteral("Tradivo/workbooks"));
    if (!QDir().mkpath(folder))
        return {};
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return folder;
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
