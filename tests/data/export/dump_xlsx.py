"""Dumps an .xlsx workbook as plain lines, read with openpyxl, for the export tests.

Lines (fields separated by tabs; texts as hex of their UTF-8 bytes so any character survives):
  sheet  <index> <name>
  dims   <index> <max_row> <max_column>
  cell   <index> <row> <column> <openpyxl data type> <python type> <bold 0/1> <value>
  freeze <index> <cell or ->
  filter <index> <range or ->
  width  <index> <column letter> <width>

Text cells are shown as a spreadsheet program shows them: OOXML writes characters that XML
cannot carry as "_xHHHH_" (and a literal "_x" sequence as "_x005F_x..."). openpyxl 3.0 leaves
those escapes in place, so this script decodes them, in one left-to-right pass, as Excel does.
"""

import re
import sys

import openpyxl

ESCAPE = re.compile("_x([0-9A-Fa-f]{4})_")


def hexed(text):
    return text.encode("utf-8", "surrogatepass").hex() or "-"


def shown(value):
    if isinstance(value, str):
        return ESCAPE.sub(lambda m: chr(int(m.group(1), 16)), value)
    return str(value)


def main(source, target):
    workbook = openpyxl.load_workbook(source)
    lines = []
    for index, sheet in enumerate(workbook.worksheets):
        lines.append(f"sheet\t{index}\t{hexed(sheet.title)}")
        lines.append(f"dims\t{index}\t{sheet.max_row}\t{sheet.max_column}")
        for row in sheet.iter_rows():
            for cell in row:
                if cell.value is None:
                    continue
                bold = 1 if cell.font is not None and cell.font.b else 0
                lines.append(
                    f"cell\t{index}\t{cell.row}\t{cell.column}\t{cell.data_type}\t"
                    f"{type(cell.value).__name__}\t{bold}\t{hexed(shown(cell.value))}"
                )
        lines.append(f"freeze\t{index}\t{sheet.freeze_panes or '-'}")
        lines.append(f"filter\t{index}\t{sheet.auto_filter.ref or '-'}")
        for letter, dimension in sorted(sheet.column_dimensions.items()):
            if dimension.width:
                lines.append(f"width\t{index}\t{letter}\t{dimension.width}")
    with open(target, "w", encoding="ascii") as out:
        out.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
