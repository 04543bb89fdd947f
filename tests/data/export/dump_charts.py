"""Dumps the charts of an .xlsx workbook, read with openpyxl, for the export tests.

Lines (fields separated by tabs; texts as hex of their UTF-8 bytes, "-" when empty):
  chart  <index> <sheet name> <chart class> <bar direction or -> <title>
  series <chart index> <series index> <name reference> <category reference> <value reference>
"""

import sys

import openpyxl


def hexed(text):
    return (text or "").encode("utf-8").hex() or "-"


def title_text(chart):
    if chart.title is None or chart.title.tx is None or chart.title.tx.rich is None:
        return ""
    return "".join(run.t for p in chart.title.tx.rich.p for run in (p.r or []))


def reference(data):
    if data is None:
        return ""
    for kind in ("numRef", "strRef"):
        ref = getattr(data, kind, None)
        if ref is not None:
            return ref.f
    return ""


def main(source, target):
    workbook = openpyxl.load_workbook(source)
    lines = []
    index = 0
    for sheet in workbook.worksheets:
        for chart in sheet._charts:
            direction = getattr(chart, "barDir", None) or "-"
            lines.append(
                f"chart\t{index}\t{hexed(sheet.title)}\t{type(chart).__name__}\t{direction}\t"
                f"{hexed(title_text(chart))}"
            )
            for number, series in enumerate(chart.series):
                name = series.tx.strRef.f if series.tx is not None and series.tx.strRef else ""
                lines.append(
                    f"series\t{index}\t{number}\t{hexed(name)}\t{hexed(reference(series.cat))}\t"
                    f"{hexed(reference(series.val))}"
                )
            index += 1
    with open(target, "w", encoding="ascii") as out:
        out.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
