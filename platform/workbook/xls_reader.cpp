#include "platform/workbook/xls_reader.h"

#include <QFile>
#include <QFileInfo>

#include <freexl.h>

namespace {

QString freexlReason(int rc)
{
    switch (rc) {
    case FREEXL_FILE_NOT_FOUND:
        return QStringLiteral("文件不存在");
    case FREEXL_INVALID_CFBF_HEADER:
    case FREEXL_CFBF_INVALID_SIGNATURE:
    case FREEXL_BIFF_WORKBOOK_NOT_FOUND:
        return QStringLiteral("不是xls格式的工作簿");
    case FREEXL_INSUFFICIENT_MEMORY:
        return QStringLiteral("内存不足");
    default:
        return QStringLiteral("文件已损坏（错误 %1）").arg(rc);
    }
}

class FreexlHandle {
public:
    ~FreexlHandle()
    {
        if (handle)
            freexl_close(handle);
    }
    const void *handle = nullptr;
};

} // namespace

std::optional<Sheet> XlsReader::readFirstSheet(const QString &path, QString *error)
{
    auto fail = [&](const QString &why) -> std::optional<Sheet> {
        if (error)
            *error = QStringLiteral("无法读取文件“%1”：%2").arg(QFileInfo(path).fileName(), why);
        return std::nullopt;
    };
    if (!QFileInfo(path).isFile())
        return fail(QStringLiteral("文件不存在"));
    FreexlHandle xls;
    const int rc = freexl_open(QFile::encodeName(path).constData(), &xls.handle);
    if (rc != FREEXL_OK)
        return fail(freexlReason(rc));
    if (!xls.handle)
        return fail(QStringLiteral("文件中没有可读取的工作表"));
    unsigned int password = 0;
    if (freexl_get_info(xls.handle, FREEXL_BIFF_PASSWORD, &password) == FREEXL_OK && password == FREEXL_BIFF_OBFUSCATED)
        return fail(QStringLiteral("文件有密码保护"));
    unsigned int sheetCount = 0;
    if (freexl_get_info(xls.handle, FREEXL_BIFF_SHEET_COUNT, &sheetCount) != FREEXL_OK || sheetCount == 0)
        return fail(QStringLiteral("文件中没有可读取的工作表（可能只含图表）"));
    if (freexl_select_active_worksheet(xls.handle, 0) != FREEXL_OK)
        return fail(QStringLiteral("无法选择第一个工作表"));
    const char *name = nullptr;
    Sheet sheet;
    if (freexl_get_worksheet_name(xls.handle, 0, &name) == FREEXL_OK && name)
        sheet.setName(QString::fromUtf8(name));
    unsigned int rows = 0;
    unsigned short cols = 0;
    if (freexl_worksheet_dimensions(xls.handle, &rows, &cols) != FREEXL_OK)
        return fail(QStringLiteral("无法读取工作表的大小"));
    int values = 0;
    for (unsigned int r = 0; r < rows; ++r) {
        for (unsigned short c = 0; c < cols; ++c) {
            FreeXL_CellValue v;
            if (freexl_get_cell_value(xls.handle, r, c, &v) != FREEXL_OK)
                return fail(QStringLiteral("无法读取单元格 %1").arg(cellName(int(r), c)));
            switch (v.type) {
            case FREEXL_CELL_INT:
                sheet.setNumber(int(r), c, v.value.int_value);
                break;
            case FREEXL_CELL_DOUBLE:
                sheet.setNumber(int(r), c, v.value.double_value);
                break;
            case FREEXL_CELL_TEXT:
            case FREEXL_CELL_SST_TEXT:
            case FREEXL_CELL_DATE:
            case FREEXL_CELL_DATETIME:
            case FREEXL_CELL_TIME:
                sheet.setText(int(r), c, QString::fromUtf8(v.value.text_value));
                break;
            default:
                continue;
            }
            ++values;
        }
    }
    // FreeXL reads formula cells as empty and a chart sheet as a sheet without values: finding no value
    // at all means the file could not be read, not that it holds nothing.
    if (values == 0)
        return fail(QStringLiteral("第一个工作表中读不出任何值（可能只含图表或公式）"));
    return sheet;
}
