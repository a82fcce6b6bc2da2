#!/usr/bin/env python3
"""Writes rights.xls, the small module catalogue that the rights import tests read.

It lays out the legacy workbook with the record writers of the workbook reader's fixtures:
  row 1  headings
  row 2  a catalogue row
  row 3  a catalogue row with a number in column A, blanks around the module name, no remark
  row 4  column A empty: the import stops here
  row 5  a full row after the gap, never imported
Run it from this folder; the file is committed beside it.
"""
import os
import sys

sys.dont_write_bytecode = True  # leave nothing behind in the workbook fixtures folder

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "..", "..", "platform", "workbook", "tests", "data"))

from make_xls_fixtures import compound_file, dimensions, label_sst, rk_integer, workbook_stream  # noqa: E402


def main():
    strings = ["序号", "权限名", "模块名称", "系统名称", "备注",
               "1", "FrmPurOrder", "采购合同", "进销存管理", "采购",
               "FrmFixPwd", "  修改密码  ",
               "FrmHidden", "空行之后", "不导入"]
    s = {text: i for i, text in enumerate(strings)}
    cells = [dimensions(5, 5)]
    cells += [label_sst(0, c, s[t]) for c, t in enumerate(["序号", "权限名", "模块名称", "系统名称", "备注"])]
    cells += [label_sst(1, c, s[t]) for c, t in enumerate(["1", "FrmPurOrder", "采购合同", "进销存管理", "采购"])]
    cells += [rk_integer(2, 0, 2)]
    cells += [label_sst(2, c + 1, s[t]) for c, t in enumerate(["FrmFixPwd", "  修改密码  ", "进销存管理"])]
    cells += [label_sst(3, c + 1, s[t]) for c, t in enumerate(["FrmHidden", "空行之后", "进销存管理", "不导入"])]
    cells += [rk_integer(4, 0, 3)]
    cells += [label_sst(4, c + 1, s[t]) for c, t in enumerate(["FrmHidden", "空行之后", "进销存管理", "不导入"])]
    with open(os.path.join(HERE, "rights.xls"), "wb") as f:
        f.write(compound_file(workbook_stream(cells, strings)))


if __name__ == "__main__":
    main()
