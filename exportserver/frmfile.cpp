/*
 * Carries out the export behind the column dialog. cmdOK_Click asks for a path, takes the ticked
 * columns from beginBuild, lets build write the workbook and then offers to open it. A failed save
 * and a failed opening both end in fail, which shows one message and unloads the dialog.
 */
#include "exportserver/frmfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <dlfcn.h>

#include "exportserver/columnworkbook.h"
#include "platform/ui/msgbox.h"
#include "platform/workbook/workbook_files.h"

namespace Lumerac {

namespace {

ColumnChoiceDialog::Style exportStyle()
{
    ColumnChoiceDialog::Style style;
    style.listHeight = 1860;
    style.centreOnScreen = true;
    return style;
}

} // namespace

QString frmFile::askForFile(QWidget *owner)
{
    // The file is a real .xlsx workbook, so the filter offers that type.
    return askForWorkbookFile(owner, QStringLiteral("导出xls文件"), QStringLiteral("xlsx (*.xlsx)"));
}

QString frmFile::libraryFolder()
{
    Dl_info info{};
    // dladdr finds the loaded module that contains this function's own address. An empty result
    // tells the caller that the lookup failed.
    if (dladdr(reinterpret_cast<void *>(&frmFile::libraryFolder), &info) == 0 || !info.dli_fname)
        return {};
    return QFileInfo(QFile::decodeName(info.dli_fname)).absolutePath();
}

frmFile::frmFile(const ExportValues &values, ChooseFile chooseFile, OpenFile openFile)
    : ColumnChoiceDialog(values.ExportGrid, values.ExportTitleRows, exportStyle()), m_values(values),
      m_chooseFile(std::move(chooseFile)), m_openFile(openFile ? std::move(openFile) : openWithDefaultApplication)
{
    setAttribute(Qt::WA_DeleteOnClose);
    const QString folder = libraryFolder();
    // QDir takes an empty path as the current directory, so without this test a file there could
    // be removed.
    if (!folder.isEmpty())
        QFile::remove(QDir(folder).filePath(QStringLiteral("aa.xls")));
}

void frmFile::cmdOK_Click()
{
    // The file is an .xlsx workbook, and its name says so whatever was typed.
    const QString path = xlsxFileName(m_chooseFile ? m_chooseFile(this) : QString());
    if (path.isEmpty()) {
        unload();
        return;
    }
    // The ticks are checked only after a path was chosen. An empty list ends the attempt with no
    // further message from here.
    const QList<int> columns = beginBuild();
    if (columns.isEmpty())
        return;
    if (!build(path, columns)) {
        fail();
        return;
    }
    if (MsgBox(QStringLiteral("查看文件吗？"), MsgBoxButtons::OkCancel, MsgBoxIcon::None, QStringLiteral("提示")) ==
            MsgBoxResult::Ok &&
        !m_openFile(path)) {
        fail();
        return;
    }
    unload();
}

bool frmFile::build(const QString &path, const QList<int> &columns)
{
    setProgress(10);
    setProgress(20);
    setProgress(30);
    if (!saveColumnWorkbook(grid(), columns, m_values.ExportTitle, path, [this](int percent) { setProgress(percent); }))
        return false;
    setProgress(100);
    endBusy();
    return true;
}

void frmFile::fail()
{
    MsgBox(QStringLiteral("没有生成文件，请检查打印机是否支持A3打印幅面,或系统安装了打印机！"), MsgBoxButtons::Ok,
           MsgBoxIcon::None, QStringLiteral("信息提示"));
    // build returns before its own endBusy when the save fails, so the busy state is ended here.
    endBusy();
    unload();
}

} // namespace Lumerac
