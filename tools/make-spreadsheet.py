#!/usr/bin/env python3
"""Turns a tab-separated text file (UTF-8) into an Excel 2003 XML spreadsheet,
the form of the game's locale table and credits. Every cell is written, also
empty ones, so no cell shifts; a "\\n" in a cell becomes a line break.

usage: make-spreadsheet.py input.tsv output.xml
"""
import sys
from xml.sax.saxutils import escape


def cell(text):
    value = escape(text).replace("\\n", "&#10;")
    return '<Cell><Data ss:Type="String">%s</Data></Cell>' % value


def main(argv):
    if len(argv) != 3:
        sys.stderr.write(__doc__)
        return 2
    with open(argv[1], encoding="utf-8") as f:
        rows = [line.rstrip("\n").split("\t") for line in f if line.strip() and not line.startswith("#")]
    out = ['<?xml version="1.0" encoding="UTF-8"?>',
           '<?mso-application progid="Excel.Sheet"?>',
           '<Workbook xmlns="urn:schemas-microsoft-com:office:spreadsheet" '
           'xmlns:ss="urn:schemas-microsoft-com:office:spreadsheet">',
           ' <Worksheet ss:Name="Sheet1">',
           '  <Table>']
    for row in rows:
        out.append('   <Row>' + "".join(cell(c) for c in row) + '</Row>')
    out += ['  </Table>', ' </Worksheet>', '</Workbook>', '']
    with open(argv[2], "w", encoding="utf-8") as f:
        f.write("\n".join(out))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
