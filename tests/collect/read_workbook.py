"""Prints what a workbook holds as JSON: sheet names, and per cell of the first
sheet its place, value as stored, text as a spreadsheet program reads it
(openpyxl's own unescape of _xHHHH_), type and number format."""
import json
import sys

import openpyxl
from openpyxl.utils.escape import unescape

book = openpyxl.load_workbook(sys.argv[1])
sheet = book.worksheets[0]
cells = []
for row in sheet.iter_rows(min_col=1, max_col=sheet.max_column):
    for cell in row:
        if cell.value is None and cell.column > 1:
            continue
        text = unescape(cell.value) if isinstance(cell.value, str) else cell.value
        cells.append({"at": cell.coordinate, "row": cell.row, "column": cell.column, "value": cell.value,
                      "text": text, "type": cell.data_type, "format": cell.number_format})
print(json.dumps({"sheets": book.sheetnames, "columns": sheet.max_column,
                  "columnAFormat": sheet.column_dimensions["A"].number_format, "cells": cells}))
