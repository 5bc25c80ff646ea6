"""The acceptance workbook read by a real spreadsheet program: LibreOffice
opens it headless and saves it again without error, and every case row read
back from its copy holds the formula text, the expected answer and the MW
formula of the case table. Then its verdicts are computed by LibreOffice with
stand-in answers in place of MW, right ones and wrong ones (off by 1e-9, the
value error where a number is due, #DIV/0!, a number where the value error is
due): each row's PASS or FAIL, and the verdict and count at the top, must be
the right ones.

    workbook_test.py CASES ACCEPTANCE.xlsx

CASES is what the case_table program prints.
"""

import csv
import os
import subprocess
import sys
import tempfile

import openpyxl

FIRST_ROW = 7


def convert(source, scratch, target):
    """LibreOffice's copy of `source` in the format `target` (xlsx, or csv of the
    first sheet's values in UTF-8), or None."""
    profile = "file://" + os.path.join(scratch, "profile")
    out = os.path.join(scratch, "out")
    filter_name = "csv:Text - txt - csv (StarCalc):44,34,76" if target == "csv" else target
    subprocess.run(["soffice", f"-env:UserInstallation={profile}", "--headless", "--norestore",
                    "--convert-to", filter_name, "--outdir", out, source],
                   capture_output=True, text=True, timeout=300)
    copy = os.path.join(out, os.path.splitext(os.path.basename(source))[0] + "." + target)
    return copy if os.path.exists(copy) else None


def stand_in_answers(workbook, scratch, answer_for, longer_answer):
    """The workbook with each case's MW cell replaced by answer_for(row, expected)
    and the long text's by longer_answer, its verdicts computed by LibreOffice:
    (B2, B3, {row: D}, what the long text's row says)."""
    book = openpyxl.load_workbook(workbook)
    sheet = book.worksheets[0]
    row = FIRST_ROW
    while sheet.cell(row, 2).value is not None:  # the expected answer: every case has one
        sheet.cell(row, 3).value = answer_for(row, sheet.cell(row, 2).value)
        row += 1
    longer_row = row + 1
    sheet.cell(longer_row, 3).value = longer_answer
    source = os.path.join(scratch, "stand-in.xlsx")
    book.save(source)
    values = convert(source, scratch, "csv")
    if values is None:
        return None
    with open(values, encoding="utf-8", newline="") as file:
        rows = list(csv.reader(file))
    cell = lambda r, c: rows[r - 1][c - 1] if r <= len(rows) and c <= len(rows[r - 1]) else None
    return cell(2, 2), cell(3, 2), {r: cell(r, 4) for r in range(FIRST_ROW, row)}, cell(longer_row, 4)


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
        copy = convert(workbook, scratch, "xlsx")
        check(copy is not None, "LibreOffice converts the workbook")
        if copy is None:
            print(f"{passes} passed, {failures} failed")
            return 1
        sheet = openpyxl.load_workbook(copy).worksheets[0]

        # As opened where MW is not loaded, as LibreOffice, which has no MW,
        # computes it: every MW cell is #NAME?, the top says what to do, and
        # no row asks for a report.
        shown = convert(workbook, scratch, "csv")
        check(shown is not None, "LibreOffice computes the workbook as it is")
        if shown is not None:
            with open(shown, encoding="utf-8", newline="") as file:
                cells = list(csv.reader(file))
            top = cells[1][1] if len(cells) > 1 and len(cells[1]) > 1 else None
            check(top == "MW is not loaded: load the add-in, then press Ctrl+Alt+F9",
                  f"MW not loaded: B2 says what to do, not {top!r}")
            asking = [r + 1 for r, line in enumerate(cells) if any("report" in c for c in line[3:4])]
            check(not asking, f"MW not loaded: no row asks for a report, but rows {asking[:5]} do")
        total = sum(1 for r in range(FIRST_ROW, sheet.max_row + 1) if sheet.cell(r, 2).value)

        # Every answer right: every row and the top say PASS.
        def right(row, expected):
            return expected if isinstance(expected, (int, float)) else '="a"+1'
        # The long text cut to 255 characters: told, and no case fails for it.
        verdicts = stand_in_answers(workbook, scratch, right, 3062.805)
        check(verdicts is not None, "LibreOffice computes the verdicts")
        if verdicts is not None:
            top, count, rows, longer = verdicts
            check(longer == "Excel cut it to 255 characters: please report",
                  f"the long text cut: told as {longer!r}")
            check(top == "PASS", f"every answer right: B2 says PASS, not {top!r}")
            check(count == f"{total} of {total}", f"every answer right: B3 counts {count!r}")
            wrong = [r for r, v in rows.items() if v != "PASS"]
            check(not wrong, f"every answer right: rows {wrong} say other than PASS")

        # Wrong answers of every kind, among right ones.
        def mixed(row, expected):
            kind = row % 4
            if isinstance(expected, (int, float)):
                return [expected, expected * (1 + 1e-9), '="a"+1', "=1/0"][kind]
            return ['="a"+1', 1.0, "=1/0", '="a"+1'][kind]
        want = {}
        for r in range(FIRST_ROW, FIRST_ROW + total):
            numeric = isinstance(sheet.cell(r, 2).value, (int, float))
            want[r] = "PASS" if r % 4 == 0 or (not numeric and r % 4 == 3) else "FAIL"
        verdicts = stand_in_answers(workbook, scratch, mixed, '="a"+1')
        check(verdicts is not None, "LibreOffice computes the verdicts of wrong answers")
        if verdicts is not None:
            top, count, rows, longer = verdicts
            check(longer == "Excel refused the 256-character text",
                  f"the long text refused: told as {longer!r}")
            passing = sum(1 for v in want.values() if v == "PASS")
            check(top == "FAIL", f"wrong answers: B2 says FAIL, not {top!r}")
            check(count == f"{passing} of {total}", f"wrong answers: B3 counts {count!r}")
            off = [r for r in want if rows.get(r) != want[r]]
            check(not off, "wrong answers: rows with the wrong verdict: " +
                  ", ".join(f"{r} ({sheet.cell(r, 3).value!r}: {rows.get(r)!r})" for r in off[:5]))

    check("IF(COUNTIF(D7:" in str(sheet["B2"].value).upper(), "the verdict at the top")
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
    # Apart from the cases, after a blank row and outside the verdict's range:
    # a text longer than the host passes, its first 255 readable.
    last = FIRST_ROW + len(cases) - 1
    check(f"D{FIRST_ROW}:D{last})" in str(sheet["B2"].value).upper(),
          f"the verdict counts the cases alone: {sheet['B2'].value!r}")
    check(sheet.cell(last + 1, 1).value is None and sheet.cell(last + 1, 2).value is None,
          "a blank row after the cases")
    row = last + 2
    longer = sheet.cell(row, 1).value or ""
    check(len(longer) == 256 and "255" in str(sheet.cell(row, 5).value),
          f"row {row}: the text longer than 255 characters, labelled")
    check(sheet.cell(row + 1, 1).value is None, "no row after it")
    help_text = str(sheet["A4"].value)
    check(all(words in help_text for words in ("#NAME?", "Ctrl+Alt+F9", "Enable Editing")),
          f"A4 tells what to do on #NAME?: {help_text!r}")
    check(".example" not in " ".join(str(c.value) for r in sheet.iter_rows() for c in r),
          "the workbook names no address that cannot be reached")
    print(f"{passes} passed, {failures} failed")
    return 0 if failures == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
