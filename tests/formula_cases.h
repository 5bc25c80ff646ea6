// The formulas the tests weigh, with what the calculator finds in each: one
// table for the engine's tests, MW's and the allocation tests on every platform.
#pragma once

#include <string>
#include <vector>

#include "calculator.h"

struct FormulaCase {
  std::string formula;
  quorlin::Composition composition;  // empty: unreadable or empty formula
  double weight;
};

const std::vector<FormulaCase>& FormulaCases();

// Every symbol of the table once, each with a count, padded to 255 bytes: the
// longest text the host passes, with the most distinct symbols a formula has.
std::string EverySymbolFormula();
