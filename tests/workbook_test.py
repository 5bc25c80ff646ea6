"""The acceptance workbook read by a real spreadsheet program: LibreOffice
opens it headless and saves it again without error, and every case row read
back from its copy holds the formula text, the expected answer and the MW
formula of the case table.

    workbook_test.py CASES ACCEPTANCE.xlsx

CASES is what the case_table program prints.
"""

import os
import subprocess
import sys
import tempfile

import openpyxl

FIRST_ROW = 7


def main():
    cases_path, workbook = sys.argv[1], sys.argv[2]
    passes, failures = 0, 0

    def check(holds, what):
        nonlocal passes, failures
        if holds:
            passes += 1
        else:
            failures += 1
            print("FAIL", what)

    cases = []
    with open(cases_path) as file:
        for line in file:
            hex_bytes, weight = line.rstrip("\n").split("\t")
            cases.append((bytes.fromhex(hex_bytes).decode("cp1252"), float(weight)))

    with tempfile.TemporaryDirectory() as scratch:
        profile = "file://" + os.path.join(scratch, "profile")
        converted = subprocess.run(
            ["soffice", f"-env:UserInstallation={profile}", "--headless", "--norestore",
             "--convert-to", "xlsx", "--outdir", os.path.join(scratch, "out"), workbook],
            capture_output=True, text=True, timeout=300)
        copy = os.path.join(scratch, "out", os.path.basename(workbook))
        check(converted.returncode == 0 and os.path.exists(copy),
              f"LibreOffice converts the workbook: {converted.returncode} {converted.stderr}")
        if not os.path.exists(copy):
            print(f"{passes} passed, {failures} failed")
            return 1
        sheet = openpyxl.load_workbook(copy).worksheets[0]

    check(str(sheet["B2"].value).upper().startswith('=IF(COUNTIF(D7:'), "the verdict at the top")
    check(str(sheet["B3"].value).upper().startswith('=COUNTIF(D7:'), "the count at the top")
    for index, (text, weight) in enumerate(cases):
        row = FIRST_ROW + index
        shown = sheet.cell(row, 1).value
        check((shown or "") == text, f"row {row}: the formula {text!r}, read back as {shown!r}")
        expected = sheet.cell(row, 2).value
        if weight > 0.0:
            # openpyxl writes 16 significant digits and LibreOffice 15; the
            # workbook itself allows a relative 1e-12.
            close = isinstance(expected, (int, float)) and abs(expected - weight) <= 1e-12 * weight
            check(close, f"row {row}: the expected weight {weight!r}, read back as {expected!r}")
        else:
            check(str(expected).lstrip("=") == "#VALUE!", f"row {row}: the expected #VALUE!, read back as {expected!r}")
        mw = str(sheet.cell(row, 3).value)
        check(mw.upper() == f"=MW(A{row})", f"row {row}: the MW formula, read back as {mw!r}")
        result = str(sheet.cell(row, 4).value).upper()
        check(result.startswith("=IF(ISNUMBER(B") and "ERROR.TYPE" in result, f"row {row}: the verdict formula")
    # The last row: a text longer than the host passes, its first 255 readable.
    row = FIRST_ROW + len(cases)
    longer = sheet.cell(row, 1).value or ""
    check(len(longer) > 255 and "255" in str(sheet.cell(row, 5).value),
          f"row {row}: the text longer than 255 characters, labelled")
    check(sheet.cell(row + 1, 1).value is None, "no row after it")
    print(f"{passes} passed, {failures} failed")
    return 0 if failures == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
