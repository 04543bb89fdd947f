"""Prints a result workbook for the tests: the sheet names on the first line, then every row of
the detail sheet, cells joined by tabs (an empty cell as an empty text). With --all-sheets after
the file, every sheet's rows follow, each sheet after a line "== {name}"."""
import sys

import openpyxl


def cell_text(value):
    return "" if value is None else str(value)


workbook = openpyxl.load_workbook(sys.argv[1])
print("\t".join(workbook.sheetnames))
sheets = workbook.sheetnames if "--all-sheets" in sys.argv[2:] else workbook.sheetnames[:1]
for name in sheets:
    if len(sheets) > 1:
        print("== " + name)
    for row in workbook[name].iter_rows(values_only=True):
        print("\t".join(cell_text(v) for v in row))
