"""Writes acceptance.xlsx: the test cases of the project for a user to open in
Excel with the add-in loaded. The first sheet tells at the top whether every
case passes and how many do, and holds one row per case: the formula as text,
the expected answer, =MW() of that text, and PASS or FAIL. Below the cases,
apart from them, a text longer than 255 characters tells what Excel does with
it. QUORLIN_SUPPORT_LINK, when set, is where reports go.

    case_table | acceptance_workbook.py VERSION SOURCE_DATE_EPOCH OUT.xlsx

The cases come from the tests' own table, printed by the case_table program:
one line per case, the formula's bytes in hex, a tab, the weight. The same
input and time give the same bytes.
"""

import io
import os
import sys
import zipfile

import openpyxl
from openpyxl.styles import Font

from pack_zip import write_zip, zip_moment

FIRST_ROW = 7
LONGER = "C" * 256
LONGER_CUT = 3062.805  # what the first 255 characters weigh
LONGER_NOTE = ("256 characters, the first 255 a readable formula: whether Excel refuses "
               "such a text or cuts it to 255 characters is not known, and this row tells; "
               "it is not one of the cases above")
NAME_HELP = ("If the MW cells show #NAME?, the add-in is not loaded: load it, press "
             "Ctrl+Alt+F9 to recalculate, and click Enable Editing if Excel asks.")
NOT_LOADED = "MW is not loaded: load the add-in, then press Ctrl+Alt+F9"
NAME_ERROR = 5  # ERROR.TYPE of #NAME?: no function MW in this Excel


def unless_not_loaded(answer, formula):
    """formula, or the words that MW is not loaded when `answer` is #NAME?."""
    return f'IF(ISERROR({answer}),IF(ERROR.TYPE({answer})={NAME_ERROR},"{NOT_LOADED}",{formula}),{formula})'


def read_cases(lines):
    """(text, expected, note) per case: expected a number, or None for #VALUE!."""
    cases = []
    for line in lines:
        if not line.strip():
            continue
        hex_bytes, weight = line.rstrip("\n").split("\t")
        raw = bytes.fromhex(hex_bytes)
        # Excel hands MW the cell's text in the system's code page.
        text = raw.decode("cp1252")
        note = "bytes of 128 and above as Windows-1252" if any(b >= 0x80 for b in raw) else ""
        value = float(weight)
        cases.append((text, value if value > 0.0 else None, note))
    return cases


def result_formula(row):
    expected, answer = f"B{row}", f"C{row}"
    number = f'IF(ISNUMBER({answer}),IF(ABS({answer}-{expected})<=1E-12*ABS({expected}),"PASS","FAIL"),"FAIL")'
    error = f'IF(ISERROR({answer}),IF(ERROR.TYPE({answer})=3,"PASS","FAIL"),"FAIL")'
    return f"=IF(ISNUMBER({expected}),{number},{error})"


def longer_formula(row):
    """What Excel did with the text longer than 255 characters, in words."""
    answer = f"C{row}"
    cut = f'IF(ABS({answer}-{LONGER_CUT!r})<=1E-9,"Excel cut it to 255 characters: please report","Excel answered something else: please report")'
    refused = f'IF(ERROR.TYPE({answer})=3,"Excel refused the 256-character text","Excel answered another error: please report")'
    told = f'IF(ISNUMBER({answer}),{cut},IF(ISERROR({answer}),{refused},"Excel answered something else: please report"))'
    return "=" + unless_not_loaded(answer, told)


def build(version, cases, moment, contact):
    workbook = openpyxl.Workbook()
    sheet = workbook.active
    sheet.title = "Acceptance"
    last = FIRST_ROW + len(cases) - 1
    results = f"D{FIRST_ROW}:D{last}"
    sheet["A1"] = f"Quorlin {version}: acceptance of MW"
    sheet["A1"].font = Font(bold=True, size=14)
    sheet["A2"] = "Every case"
    verdict = f'IF(COUNTIF({results},"PASS")=ROWS({results}),"PASS","FAIL")'
    sheet["B2"] = "=" + unless_not_loaded(f"C{FIRST_ROW}", verdict)
    sheet["B2"].font = Font(bold=True)
    sheet["A3"] = "Cases that pass"
    sheet["B3"] = f'=COUNTIF({results},"PASS")&" of "&ROWS({results})'
    sheet["A4"] = NAME_HELP
    sheet["A5"] = ("Open this workbook in Excel with quorlin.xll loaded; a FAIL shows in column D. "
                   f"Reports: {contact}.")
    for column, title in zip("ABCDE", ["Formula", "Expected", "MW", "Result", "Note"]):
        sheet[f"{column}6"] = title
        sheet[f"{column}6"].font = Font(bold=True)
    for row, (text, expected, note) in enumerate(cases, start=FIRST_ROW):
        sheet[f"A{row}"] = text
        sheet[f"A{row}"].data_type = "s"  # text, even where it would read as a formula
        sheet[f"B{row}"] = expected if expected is not None else "#VALUE!"
        sheet[f"C{row}"] = f"=MW(A{row})"
        sheet[f"D{row}"] = result_formula(row)
        sheet[f"E{row}"] = note
    # Apart from the cases, outside the verdict's range: information only.
    row = last + 2
    sheet[f"A{row}"] = LONGER
    sheet[f"A{row}"].data_type = "s"
    sheet[f"C{row}"] = f"=MW(A{row})"
    sheet[f"D{row}"] = longer_formula(row)
    sheet[f"E{row}"] = LONGER_NOTE
    sheet.column_dimensions["A"].width = 40
    sheet.column_dimensions["B"].width = 22
    sheet.column_dimensions["C"].width = 22
    sheet.column_dimensions["E"].width = 60
    workbook.properties.creator = "Quorlin"
    workbook.properties.lastModifiedBy = "Quorlin"
    workbook.properties.created = moment
    workbook.properties.modified = moment
    data = io.BytesIO()
    workbook.save(data)
    return data.getvalue()


def main():
    version, epoch, path = sys.argv[1], int(sys.argv[2]), sys.argv[3]
    # The workbook's own times are those its entries are dated with.
    moment = zip_moment(epoch)
    link = os.environ.get("QUORLIN_SUPPORT_LINK", "")
    contact = link[len("mailto:"):] if link.startswith("mailto:") else link
    xlsx = build(version, read_cases(sys.stdin), moment, contact or "tell whoever gave you this file")
    # Written again with every entry dated the moment: openpyxl dates them now.
    source = zipfile.ZipFile(io.BytesIO(xlsx))
    write_zip(path, epoch, [(entry.filename, source.read(entry)) for entry in source.infolist()])


if __name__ == "__main__":
    main()
