#!/usr/bin/python3
"""Prints what a test needs to know of an .xlsx workbook, one fact a line, read with openpyxl.

  prop <name> <value>                      document properties
  sheet <name>                             sheets in order
  width <sheet> <column letter> <width>    columns with a width set
  cell <sheet>!<ref> <type> <value> <number format> <bottom border style>
  chart <sheet> <anchor cell> <type> <title> <categories ref> <values ref> <series name ref or text>

Fields are separated by tabs; backslash, tab, line feed and carriage return inside a field are
written as \\\\, \\t, \\n and \\r. Types: s text, n number, d date, b boolean, f formula.
"""
import sys
import warnings

import openpyxl
from openpyxl.utils import get_column_letter


def esc(value):
    text = "" if value is None else str(value)
    return text.replace("\\", "\\\\").replace("\t", "\\t").replace("\n", "\\n").replace("\r", "\\r")


def out(*fields):
    sys.stdout.write("\t".join(esc(f) for f in fields) + "\n")


def rich_text(title):
    if title is None or title.tx is None:
        return ""
    if title.tx.strRef is not None:
        return title.tx.strRef.f
    rich = title.tx.rich
    if rich is None:
        return ""
    return "".join(run.t for p in rich.p for run in (p.r or []))


def anchor_cell(chart):
    marker = getattr(chart.anchor, "_from", None)
    if marker is None:
        return ""
    return "%s%d" % (get_column_letter(marker.col + 1), marker.row + 1)


def main(path):
    with warnings.catch_warnings():
        warnings.simplefilter("ignore")
        book = openpyxl.load_workbook(path)
    props = book.properties
    for name in ("title", "subject", "creator", "keywords", "category"):
        out("prop", name, getattr(props, name))
    for sheet in book.worksheets:
        out("sheet", sheet.title)
    for sheet in book.worksheets:
        for letter, dim in sorted(sheet.column_dimensions.items()):
            if dim.width is not None and dim.customWidth:
                lo, hi = dim.min or 0, dim.max or 0
                for col in range(lo, hi + 1) if lo and hi else [None]:
                    out("width", sheet.title, get_column_letter(col) if col else letter, "%g" % dim.width)
        for row in sheet.iter_rows():
            for cell in row:
                if cell.value is None and not cell.has_style:
                    continue
                value = cell.value
                if cell.data_type == "d" and value is not None:
                    value = value.strftime("%Y-%m-%d %H:%M:%S")
                elif cell.data_type == "n" and isinstance(value, float) and value.is_integer():
                    value = int(value)
                bottom = cell.border.bottom.style if cell.border and cell.border.bottom else None
                out("cell", "%s!%s" % (sheet.title, cell.coordinate), cell.data_type, value, cell.number_format,
                    bottom or "")
        for chart in sheet._charts:
            for series in chart.series:
                cats = ""
                if series.cat is not None:
                    ref = series.cat.strRef or series.cat.numRef
                    cats = ref.f if ref is not None else ""
                vals = series.val.numRef.f if series.val is not None and series.val.numRef is not None else ""
                name = ""
                if series.tx is not None:
                    name = series.tx.strRef.f if series.tx.strRef is not None else (series.tx.v or "")
                out("chart", sheet.title, anchor_cell(chart), chart.tagname, rich_text(chart.title), cats, vals, name)


if __name__ == "__main__":
    main(sys.argv[1])
