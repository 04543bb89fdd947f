"""Prints a result workbook for the tests: the sheet names on the first line, then every row of
the detail sheet, cells joined by tabs (an empty cell as an empty text)."""
import sys

import openpyxl


def cell_text(value):
    return "" if value is None else str(value)


workbook = openpyxl.load_workbook(sys.argv[1])
print("\t".join(workbook.sheetnames))
for row in workbook[workbook.sheetnames[0]].iter_rows(values_only=True):
    print("\t".join(cell_text(v) for v in row))
