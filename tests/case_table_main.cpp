// Prints the case table of the tests for the acceptance workbook, so that the
// workbook checks what the tests check: one line per case, the formula's bytes
// in hex, a tab, and the weight with 17 significant digits (exact).
#include <cstdio>

#include "formula_cases.h"

int main() {
  for (const FormulaCase& c : FormulaCases()) {
    for (const char byte : c.formula) std::printf("%02x", static_cast<unsigned char>(byte));
    std::printf("\t%.17g\n", c.weight);
  }
  const std::string every = EverySymbolFormula();
  for (const char byte : every) std::printf("%02x", static_cast<unsigned char>(byte));
  std::printf("\t%.17g\n", quorlin::CQuorlin(every).Weight());
  return std::fflush(stdout) == 0 ? 0 : 1;
}
