#pragma once

#include <cstdint>

// What tradivo-xlsread writes on its standard output, read by XlsReader. Integers are little-endian.
//   'S' u32 n, n bytes                the first sheet's name, UTF-8
//   'C' u32 row, u16 col, then        a cell, 0-based, in row order:
//       'N' 8 bytes                   a number (IEEE double)
//       'T' u32 n, n bytes            a text (UTF-8): texts, and dates as "yyyy-MM-dd[ HH:mm:ss]"
//   'E'                               the end: every cell was written
//   'X' u32 refusal, u32 a, u32 b     the file cannot be read; the reader then exits with status 1
namespace xlsread {

enum class Refusal : std::uint32_t {
    Usage = 1,
    Missing,
    NotXls,
    NoMemory,
    Damaged, // a: FreeXL's error code
    Password,
    NoSheet,
    SheetNotSelected,
    NoDimensions,
    CellUnreadable, // a: row, b: column
    NoValues,
};

} // namespace xlsread
