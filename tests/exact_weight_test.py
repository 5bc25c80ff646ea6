#!/usr/bin/env python3
"""MW's answers against the exact sum of the reference atomic weights.

Random formulas of every length up to the 255 bytes a cell hands over, counts
at and past the clamp among them, are weighed through mw. Each answer must be
the exact decimal sum, computed here with fractions from the reference rows of
element_reference_test.cpp (typed apart from the engine's table), rounded
once to the nearest double and shown with 15 significant digits.

Usage: exact_weight_test.py MW [RUNNER...]
"""
import pathlib
import random
import re
import subprocess
import sys
from fractions import Fraction

COUNT_MAX = 2147483647
ROW = re.compile(r'\{"([^"]+)",\s*(-?\d+),\s*([0-9.]+),\s*(\d+)\}')


def reference_weights():
    source = pathlib.Path(__file__).with_name("element_reference_test.cpp").read_text()
    weights = {symbol: Fraction(weight) for symbol, _, weight, _ in ROW.findall(source)}
    assert len(weights) == 90, len(weights)
    return weights


def exact_weight(formula, weights):
    """The formula's exact weight, or None when it cannot be read."""
    total, i = Fraction(0), 0
    while i < len(formula):
        symbol = next((formula[i:i + n] for n in (2, 1) if formula[i:i + n] in weights), None)
        if symbol is None:
            return None
        i += len(symbol)
        digits = re.match(r"[0-9]*", formula[i:]).group()
        i += len(digits)
        count = min(int(digits), COUNT_MAX) if digits else 1
        total += count * weights[symbol]
    return total


def random_count(rng):
    kind = rng.random()
    if kind < 0.4:
        return ""
    if kind < 0.8:
        return str(rng.randint(0, 99))
    return rng.choice([str(COUNT_MAX - 1), str(COUNT_MAX), str(COUNT_MAX + 1), "99999999999",
                       "000" + str(COUNT_MAX), str(rng.randint(100, 10**9))])


def random_formula(length, symbols, rng):
    formula = ""
    while len(formula) < length:
        term = rng.choice(symbols) + random_count(rng)
        if len(formula) + len(term) > length:
            term = "H" * (length - len(formula))
        formula += term
    return formula


def shown(weight):
    if weight is None or weight == 0:
        return "#VALUE!"
    return "%.15g" % float(weight)  # float() of a Fraction is correctly rounded


def main():
    command = sys.argv[2:] + [sys.argv[1]]
    weights = reference_weights()
    symbols = sorted(weights)
    rng = random.Random(20261222)
    formulas = [random_formula(length, symbols, rng) for length in range(1, 256) for _ in range(8)]
    # The long sums where adding doubles term by term drifted into the digits shown.
    formulas += ["CH2O" * 31, "H" * 63, "H" * 255, "SbCuPrY551680902", "U2147483647" * 23]
    out = subprocess.run(command, input="".join(f + "\n" for f in formulas).encode(),
                         stdout=subprocess.PIPE, check=True).stdout.decode()
    answers = out.splitlines()
    failed = 0
    if len(answers) != len(formulas):
        print(f"FAIL {len(formulas)} formulas, {len(answers)} answers")
        failed += 1
    for formula, line in zip(formulas, answers):
        want = formula + "\t" + shown(exact_weight(formula, weights))
        if line != want:
            failed += 1
            if failed <= 10:
                print(f"FAIL\nexpected: {want}\nactual:   {line}")
    print(f"{len(formulas) - failed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
