#!/usr/bin/env python3
"""Writes the small legacy .xls workbooks that the reader tests open.

No tool on the build machines writes the legacy format, so this script lays out the
compound file and the BIFF8 records by hand, with only what a reader needs:
  values.xls   - texts (Chinese too), a float, an integer and a date on the first sheet
  formulas.xls - a first sheet whose only cells are formulas
  chart.xls    - a workbook that holds a chart sheet and no worksheet
Run it from this folder; the files are committed beside it.
"""
import struct

FREESECT, ENDOFCHAIN, FATSECT, NOSTREAM = 0xFFFFFFFF, 0xFFFFFFFE, 0xFFFFFFFD, 0xFFFFFFFF


def record(rtype, data=b""):
    return struct.pack("<HH", rtype, len(data)) + data


def bof(kind):
    return record(0x0809, struct.pack("<HHHHII", 0x0600, kind, 0x0DBB, 0x07CC, 0, 0x06))


def xf(fmt):
    # Font 0, the given number format, a cell XF with nothing else set.
    return record(0x00E0, struct.pack("<HHHBBBBIIH", 0, fmt, 0x0001, 0x20, 0, 0, 0, 0, 0, 0x20C0))


def unicode_string(text, length_bytes=2):
    data = text.encode("utf-16-le")
    prefix = struct.pack("<H" if length_bytes == 2 else "<B", len(text))
    return prefix + b"\x01" + data


def workbook_stream(sheet_records, strings, sheet_type=0x00, sheet_bof=0x0010):
    def globals_part(sheet_offset):
        out = bof(0x0005)
        out += record(0x0042, struct.pack("<H", 1200))  # CODEPAGE: UTF-16
        out += record(0x0022, struct.pack("<H", 0))  # DATEMODE: 1900
        out += record(0x0031, struct.pack("<HHHHHBBBB", 200, 0, 0x7FFF, 400, 0, 0, 0, 0, 0) + unicode_string("Arial", 1))
        for _ in range(15):
            out += record(0x00E0, struct.pack("<HHHBBBBIIH", 0, 0, 0xFFF5, 0x20, 0, 0, 0, 0, 0, 0x20C0))
        out += xf(0)  # XF 15: General
        out += xf(14)  # XF 16: a date
        out += record(0x0085, struct.pack("<IBB", sheet_offset, 0, sheet_type) + unicode_string("Sheet1", 1))
        sst = struct.pack("<II", len(strings), len(strings))
        for s in strings:
            sst += unicode_string(s)
        out += record(0x00FC, sst)
        out += record(0x000A)
        return out

    size = len(globals_part(0))
    sheet = bof(sheet_bof) + b"".join(sheet_records) + record(0x000A)
    return globals_part(size) + sheet


def dimensions(rows, cols):
    return record(0x0200, struct.pack("<IIHHH", 0, rows, 0, cols, 0))


def label_sst(row, col, index):
    return record(0x00FD, struct.pack("<HHHI", row, col, 15, index))


def number(row, col, value, xf_index=15):
    return record(0x0203, struct.pack("<HHHd", row, col, xf_index, value))


def rk_integer(row, col, value):
    return record(0x027E, struct.pack("<HHHI", row, col, 15, (value << 2) | 2))


def formula(row, col, cached):
    # =1+1: ptgInt 1, ptgInt 1, ptgAdd.
    tokens = b"\x1e\x01\x00\x1e\x01\x00\x03"
    return record(0x0006, struct.pack("<HHHdHIH", row, col, 15, cached, 0, 0, len(tokens)) + tokens)


def compound_file(stream):
    mini_count = (len(stream) + 63) // 64
    mini_data = stream.ljust(mini_count * 64, b"\0")
    container_sectors = (len(mini_data) + 511) // 512
    fat = [FATSECT, ENDOFCHAIN, ENDOFCHAIN]
    fat += [3 + i + 1 for i in range(container_sectors - 1)] + [ENDOFCHAIN]
    fat += [FREESECT] * (128 - len(fat))
    minifat = [i + 1 for i in range(mini_count - 1)] + [ENDOFCHAIN]
    minifat += [FREESECT] * (128 - len(minifat))

    def entry(name, kind, child, start, size):
        encoded = (name + "\0").encode("utf-16-le") if name else b""
        return (encoded.ljust(64, b"\0") + struct.pack("<HBB", len(encoded), kind, 1)
                + struct.pack("<III", NOSTREAM, NOSTREAM, child) + b"\0" * 16 + struct.pack("<I", 0)
                + b"\0" * 16 + struct.pack("<IQ", start, size))

    directory = entry("Root Entry", 5, 1, 3, len(mini_data))
    directory += entry("Workbook", 2, NOSTREAM, 0, len(stream))
    directory += entry("", 0, NOSTREAM, 0, 0) * 2
    header = b"\xd0\xcf\x11\xe0\xa1\xb1\x1a\xe1" + b"\0" * 16
    header += struct.pack("<HHHHH", 0x003E, 0x0003, 0xFFFE, 9, 6) + b"\0" * 6
    header += struct.pack("<IIIIIIIII", 0, 1, 1, 0, 4096, 2, 1, ENDOFCHAIN, 0)
    header += struct.pack("<I", 0) + struct.pack("<I", FREESECT) * 108
    body = struct.pack("<128I", *fat) + directory + struct.pack("<128I", *minifat)
    return header + body + mini_data.ljust(container_sectors * 512, b"\0")


def main():
    strings = ["代码", "名称", "数量", "001", "螺丝钉", "Bolt M6"]
    values = [
        dimensions(4, 4),
        label_sst(0, 0, 0), label_sst(0, 1, 1), label_sst(0, 2, 2),
        label_sst(1, 0, 3), label_sst(1, 1, 4), number(1, 2, 12.5),
        rk_integer(2, 0, 7), label_sst(2, 1, 5), number(2, 2, -3.0),
        number(3, 3, 45000.0, 16),
    ]
    with open("values.xls", "wb") as f:
        f.write(compound_file(workbook_stream(values, strings)))
    formulas = [dimensions(2, 2), formula(0, 0, 2.0), formula(0, 1, 2.0), formula(1, 0, 2.0), formula(1, 1, 2.0)]
    with open("formulas.xls", "wb") as f:
        f.write(compound_file(workbook_stream(formulas, ["x"])))
    # A chart sheet (type 2, chart substream 0x20) and no worksheet at all.
    with open("chart.xls", "wb") as f:
        f.write(compound_file(workbook_stream([], ["x"], 0x02, 0x0020)))


if __name__ == "__main__":
    main()
