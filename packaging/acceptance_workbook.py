"""Writes acceptance.xlsx: the test cases of the project for a user to open in
Excel with the add-in loaded. The first sheet tells at the top whether every
case passes and how many do, and holds one row per case: the formula as text,
the expected answer, =MW() of that text, and PASS or FAIL.

    case_table | acceptance_workbook.py VERSION SOURCE_DATE_EPOCH OUT.xlsx

The cases come from the tests' own table, printed by the case_table program:
one line per case, the formula's bytes in hex, a tab, the weight. The same
input and time give the same bytes.
"""

import datetime
import io
import sys
import zipfile

import openpyxl
from openpyxl.styles import Font

FIRST_ROW = 7
LONGER_NOTE = ("longer than 255 characters, its first 255 a readable formula: "
               "whether Excel refuses such a text or cuts it to 255 is not known; "
               "a FAIL here is worth reporting")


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
    first255 = "C" * 255
    cases.append((first255 + "C", None, LONGER_NOTE))
    return cases


def result_formula(row):
    expected, answer = f"B{row}", f"C{row}"
    number = f'IF(ISNUMBER({answer}),IF(ABS({answer}-{expected})<=1E-12*ABS({expected}),"PASS","FAIL"),"FAIL")'
    error = f'IF(ISERROR({answer}),IF(ERROR.TYPE({answer})=3,"PASS","FAIL"),"FAIL")'
    return f"=IF(ISNUMBER({expected}),{number},{error})"


def build(version, cases, moment):
    workbook = openpyxl.Workbook()
    sheet = workbook.active
    sheet.title = "Acceptance"
    last = FIRST_ROW + len(cases) - 1
    results = f"D{FIRST_ROW}:D{last}"
    sheet["A1"] = f"Quorlin {version}: acceptance of MW"
    sheet["A1"].font = Font(bold=True, size=14)
    sheet["A2"] = "Every case"
    sheet["B2"] = f'=IF(COUNTIF({results},"PASS")=ROWS({results}),"PASS","FAIL")'
    sheet["B2"].font = Font(bold=True)
    sheet["A3"] = "Cases that pass"
    sheet["B3"] = f'=COUNTIF({results},"PASS")&" of "&ROWS({results})'
    sheet["A4"] = "Open this workbook in Excel with quorlin.xll loaded; a FAIL shows in column D."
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


def normalized(xlsx, moment):
    """The same archive with every entry dated `moment`: openpyxl dates them now."""
    source = zipfile.ZipFile(io.BytesIO(xlsx))
    out = io.BytesIO()
    with zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED) as target:
        for entry in source.infolist():
            info = zipfile.ZipInfo(entry.filename, moment.timetuple()[:6])
            info.compress_type = zipfile.ZIP_DEFLATED
            info.external_attr = 0o644 << 16
            target.writestr(info, source.read(entry.filename))
    return out.getvalue()


def main():
    version, epoch, path = sys.argv[1], int(sys.argv[2]), sys.argv[3]
    # The zip format keeps even seconds from 1980 on.
    moment = datetime.datetime.fromtimestamp(max(epoch, 315532800), datetime.timezone.utc)
    moment = moment.replace(tzinfo=None, second=moment.second // 2 * 2)
    xlsx = build(version, read_cases(sys.stdin), moment)
    with open(path, "wb") as file:
        file.write(normalized(xlsx, moment))


if __name__ == "__main__":
    main()
