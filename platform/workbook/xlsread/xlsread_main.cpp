// tradivo-xlsread <file> <columns>: the cells of the first sheet of a legacy .xls file, read with FreeXL,
// written to standard output (xlsread_protocol.h), of the first <columns> columns (0: all of them).
// The client runs it as a child process, so that a fault of the library on a damaged file ends this
// short-lived process and never the client.

#include "platform/workbook/xlsread/xlsread_protocol.h"

#include <freexl.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

using xlsread::Refusal;

// Collects records in memory and writes them out in large blocks. The size is tested only in
// tag(), so the buffer may pass 1 MiB by the rest of a record.
class Output {
public:
    // Writes what is left when main() returns; the end record of a successful run relies on this.
    ~Output() { flush(); }

    void tag(char t)
    {
        if (m_buffer.size() >= (1u << 20))
            flush();
        m_buffer.push_back(t);
    }
    // Low byte first, whatever the machine's own order: 300 (0x012C) is written as 2C 01.
    void u16(std::uint16_t v)
    {
        for (int i = 0; i < 2; ++i)
            m_buffer.push_back(char(v >> (8 * i)));
    }
    void u32(std::uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            m_buffer.push_back(char(v >> (8 * i)));
    }
    // The bits are copied into an integer so that the shifts fix the byte order: 1.0, which is
    // 0x3FF0000000000000, goes out as six zero bytes, then F0 and 3F.
    void number(double d)
    {
        std::uint64_t v = 0;
        std::memcpy(&v, &d, sizeof v);
        for (int i = 0; i < 8; ++i)
            m_buffer.push_back(char(v >> (8 * i)));
    }
    // The length counts bytes, not characters. A null pointer is written as an empty text, which
    // is how a sheet name that cannot be read is sent.
    void text(const char *s)
    {
        const std::size_t n = s ? std::strlen(s) : 0;
        u32(std::uint32_t(n));
        m_buffer.append(s ? s : "", n);
    }
    void flush()
    {
        if (!m_buffer.empty())
            std::fwrite(m_buffer.data(), 1, m_buffer.size(), stdout);
        m_buffer.clear();
        std::fflush(stdout);
    }

private:
    std::string m_buffer;
};

// Flushes at once and returns the exit status, which read() and main() pass on. It may follow
// cells already written, so the client has to accept a refusal at any point.
int refuse(Output &out, Refusal why, std::uint32_t a = 0, std::uint32_t b = 0)
{
    out.tag('X');
    out.u32(std::uint32_t(why));
    out.u32(a);
    out.u32(b);
    out.flush();
    return 1;
}

// Codes not listed here count as damage. The caller sends the raw code along, and the client shows
// it for Damaged.
Refusal openRefusal(int rc)
{
    switch (rc) {
    case FREEXL_FILE_NOT_FOUND:
        return Refusal::Missing;
    case FREEXL_INVALID_CFBF_HEADER:
    case FREEXL_CFBF_INVALID_SIGNATURE:
    case FREEXL_BIFF_WORKBOOK_NOT_FOUND:
        return Refusal::NotXls;
    case FREEXL_INSUFFICIENT_MEMORY:
        return Refusal::NoMemory;
    default:
        return Refusal::Damaged;
    }
}

// Decides both whether the sheet holds anything and which cells are written. Each type accepted
// here must be handled in read(), where whatever is not an integer or a double is sent as text.
bool isValue(const FreeXL_CellValue &v)
{
    switch (v.type) {
    case FREEXL_CELL_INT:
    case FREEXL_CELL_DOUBLE:
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
    case FREEXL_CELL_DATE:
    case FREEXL_CELL_DATETIME:
    case FREEXL_CELL_TIME:
        return true;
    default:
        return false;
    }
}

// Goes over the sheet twice: first up to the first value, to learn whether there is any, then to
// write the cells. The sheet's name is held back until then, so a sheet without values yields a
// refusal and nothing else.
int read(const char *path, unsigned columns, Output &out)
{
    const void *handle = nullptr;
    const int rc = freexl_open(path, &handle);
    if (rc != FREEXL_OK)
        return refuse(out, openRefusal(rc), std::uint32_t(rc));
    struct Closer {
        const void *handle;
        ~Closer() { freexl_close(handle); }
    };
    // A file that holds only a chart opens "successfully" without a handle.
    if (!handle)
        return refuse(out, Refusal::NoSheet);
    // Created only after the null check, so each return from here on closes a handle that exists.
    Closer closer{handle};
    unsigned int password = 0;
    if (freexl_get_info(handle, FREEXL_BIFF_PASSWORD, &password) == FREEXL_OK && password == FREEXL_BIFF_OBFUSCATED)
        return refuse(out, Refusal::Password);
    unsigned int sheets = 0;
    if (freexl_get_info(handle, FREEXL_BIFF_SHEET_COUNT, &sheets) != FREEXL_OK || sheets == 0)
        return refuse(out, Refusal::NoSheet);
    if (freexl_select_active_worksheet(handle, 0) != FREEXL_OK)
        return refuse(out, Refusal::SheetNotSelected);
    unsigned int rows = 0;
    unsigned short cols = 0;
    if (freexl_worksheet_dimensions(handle, &rows, &cols) != FREEXL_OK)
        return refuse(out, Refusal::NoDimensions);

    // FreeXL reads formula cells as empty and a chart sheet as a sheet without values: a sheet without
    // any value could not be read, rather than holding nothing.
    bool anyValue = false;
    // Looks at all columns, not just the requested ones. A sheet whose values all lie further
    // right is therefore no refusal: the client gets a name and an end record, and
    // readFirstSheetRows() succeeds without calling its handler.
    for (unsigned int r = 0; r < rows && !anyValue; ++r) {
        for (unsigned short c = 0; c < cols && !anyValue; ++c) {
            FreeXL_CellValue v;
            if (freexl_get_cell_value(handle, r, c, &v) != FREEXL_OK)
                return refuse(out, Refusal::CellUnreadable, r, c);
            anyValue = isValue(v);
        }
    }
    if (!anyValue)
        return refuse(out, Refusal::NoValues);

    const char *name = nullptr;
    out.tag('S');
    out.text(freexl_get_worksheet_name(handle, 0, &name) == FREEXL_OK ? name : nullptr);
    // With 10 columns in the sheet, a request for 3 gives 3, while 0 or 20 gives 10. The cast
    // loses nothing, as the value is then no larger than cols.
    const unsigned short shown = columns == 0 || columns > cols ? cols : (unsigned short)columns;
    for (unsigned int r = 0; r < rows; ++r) {
        for (unsigned short c = 0; c < shown; ++c) {
            FreeXL_CellValue v;
            if (freexl_get_cell_value(handle, r, c, &v) != FREEXL_OK)
                return refuse(out, Refusal::CellUnreadable, r, c);
            // Cells without a value are left out, and the client sees them as gaps in the
            // positions.
            if (!isValue(v))
                continue;
            out.tag('C');
            out.u32(r);
            out.u16(c);
            if (v.type == FREEXL_CELL_INT) {
                out.tag('N');
                out.number(v.value.int_value);
            } else if (v.type == FREEXL_CELL_DOUBLE) {
                out.tag('N');
                out.number(v.value.double_value);
            } else {
                out.tag('T');
                out.text(v.value.text_value);
            }
        }
    }
    // Reached only when no cell failed, so the client can take it as proof that nothing was left
    // out. It stays in the buffer until Output is destroyed.
    out.tag('E');
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    Output out;
    char *end = nullptr;
    const unsigned long columns = argc == 3 ? std::strtoul(argv[2], &end, 10) : 0;
    // strtoul() stops at the first character that is no digit, so "12a" leaves end on the "a" and
    // is refused. The upper limit is the largest value an unsigned short column count can hold.
    if (argc != 3 || !end || *end != '\0' || columns > 65535)
        return refuse(out, Refusal::Usage);
    return read(argv[1], unsigned(columns), out);
}
