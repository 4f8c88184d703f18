"""Prints what a workbook holds as JSON: sheet names, and per cell of the first
sheet its value, type and number format."""
import json
import sys

import openpyxl

book = openpyxl.load_workbook(sys.argv[1])
sheet = book.worksheets[0]
cells = []
for row in sheet.iter_rows(min_col=1, max_col=sheet.max_column):
    for cell in row:
        cells.append({"at": cell.coordinate, "value": cell.value, "type": cell.data_type,
                      "format": cell.number_format})
print(json.dumps({"sheets": book.sheetnames, "columns": sheet.max_column,
                  "columnAFormat": sheet.column_dimensions["A"].number_format, "cells": cells}))
