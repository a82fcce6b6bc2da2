/*
 * Turns the ticked columns into a print preview by way of a saved workbook. OK fixes the path,
 * collects the columns and runs buildAndPreview, where a failure at any step becomes the same
 * message; the dialog then closes either way. The injected Preview decides what is finally shown.
 */
#include "client/query/printserver/frmfile.h"

#include <QCheckBox>
#include <QFile>
#include <QRadioButton>

#include "client/query/printserver/printlayout.h"
#include "platform/ui/msgbox.h"
#include "platform/workbook/workbook_preview.h"
#include "platform/workbook/xlsx_reader.h"
#include "platform/workbook/xlsx_writer.h"

namespace query {

namespace {

ColumnChoiceDialog::Style printStyle()
{
    ColumnChoiceDialog::Style style;
    style.listHeight = 2085;
    style.buttonFontFamily = QStringLiteral("宋体");
    style.buttonFontSize = 9;
    return style;
}

} // namespace

bool frmFile::showPrintPreview(const Sheet &sheet, const QString &title, QWidget *owner)
{
    const WorkbookPreview preview(sheet);
    // Zero pages count as a failure, so the user gets the message instead of an empty preview.
    if (preview.pageCount() == 0)
        return false;
    preview.exec(owner, title);
    return true;
}

frmFile::frmFile(const ExportValues &values, Preview preview, QWidget *parent)
    : ColumnChoiceDialog(values.ExportGrid, values.ExportTitleRows, printStyle(), parent), m_values(values),
      m_preview(std::move(preview))
{
    // The last print's workbook goes when the next print dialog opens, whether or not it prints.
    const QString last = printWorkbookPath();
    if (!last.isEmpty())
        QFile::remove(last);
}

void frmFile::cmdOK_Click()
{
    m_path = printWorkbookPath();
    const QList<int> columns = beginBuild();
    // With no columns to build, the dialog stays open and nothing is written.
    if (columns.isEmpty())
        return;
    if (!buildAndPreview(columns)) {
        MsgBox(QStringLiteral("没有生成文件，请检查打印机是否支持A3打印幅面！"), MsgBoxButtons::Ok, MsgBoxIcon::None,
               QStringLiteral("信息提示"));
        // A failure up to and including the save skips the endBusy in buildAndPreview, so the busy
        // state is ended here.
        endBusy();
    }
    unload();
}

bool frmFile::buildAndPreview(const QList<int> &columns)
{
    setProgress(10);
    setProgress(20);
    if (m_path.isEmpty())
        return false;
    setProgress(30);
    const Workbook book =
        printWorkbook(grid(), columns, m_values.ExportTitle, [this](int percent) { setProgress(percent); });
    if (!XlsxWriter::save(book, m_path))
        return false;
    setProgress(100);
    endBusy();

    // The preview works on the saved file, as printed from the spreadsheet application; its paper
    // settings are the preview's own and are not saved.
    std::optional<Sheet> sheet = XlsxReader::readFirstSheet(m_path);
    if (!sheet)
        return false;
    // Check1 forces A4, and Option1 matters only then. Otherwise the width is summed over as many
    // sheet columns as were ticked.
    applyPrintPaper(sheet->pageSetup(),
                    choosePrintPaper(*sheet, int(columns.size()), Check1->isChecked(), Option1->isChecked()));
    return m_preview && m_preview(*sheet, m_values.ExportTitle, this);
}

} // namespace query
