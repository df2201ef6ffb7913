"""Prints an .xls workbook as JSON, read by xlrd (an independent reader).

{"sheets": [{"name": ..., "rows": [[cell, ...], ...]}]}, each cell null when empty, else
[type, value, number format]; type is xlrd's: text, number, date, bool, error, blank. A date's value is
[y, m, d, h, mi, s], or its serial number where xlrd calls it ambiguous (before 1900-03-01).
"""
import json
import sys

import xlrd

TYPES = {
    xlrd.XL_CELL_TEXT: "text",
    xlrd.XL_CELL_NUMBER: "number",
    xlrd.XL_CELL_DATE: "date",
    xlrd.XL_CELL_BOOLEAN: "bool",
    xlrd.XL_CELL_ERROR: "error",
    xlrd.XL_CELL_BLANK: "blank",
}


def main(path):
    book = xlrd.open_workbook(path, formatting_info=True)
    formats = [book.format_map[xf.format_key].format_str for xf in book.xf_list]

    def cell_json(cell):
        if cell.ctype == xlrd.XL_CELL_EMPTY:
            return None
        value = cell.value
        if cell.ctype == xlrd.XL_CELL_DATE:
            try:
                value = list(xlrd.xldate_as_tuple(value, book.datemode))
            except xlrd.xldate.XLDateAmbiguous:
                pass
        return [TYPES[cell.ctype], value, formats[cell.xf_index]]

    sheets = []
    for sheet in book.sheets():
        rows = [[cell_json(c) for c in sheet.row(r)] for r in range(sheet.nrows)]
        sheets.append({"name": sheet.name, "rows": rows})
    sys.stdout.write(json.dumps({"datemode": book.datemode, "sheets": sheets}, separators=(",", ":")))


if __name__ == "__main__":
    main(sys.argv[1])
