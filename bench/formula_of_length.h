// Readable formulas of a given length, made the same way for every benchmark.
#pragma once

#include <cstddef>
#include <iterator>
#include <string>

#include "calculator.h"

namespace bench {

// Readable terms of every kind: one- and two-character symbols, counts of one
// to three digits, a charge.
inline const char* const kTerms[] = {
    "C6", "H12", "O6", "Na", "Cl", "H2", "S",  "O4", "Fe2", "Cu", "K",  "Mn", "O4", "Zn", "Br",
    "I",  "Ca",  "Mg", "N",  "P",  "Si", "Al", "D2", "U",   "Au", "Hg", "Pb", "-2", "Sn", "C100"};

inline std::string FormulaOfLength(std::size_t bytes) {
  std::string formula;
  for (std::size_t i = 0; formula.size() < bytes; ++i) {
    formula += kTerms[i % std::size(kTerms)];
  }
  formula.resize(bytes);
  // Never end inside a two-character symbol that would then be a different one.
  while (!formula.empty() && quorlin::CQuorlin(formula).Weight() <= 0.0) formula.pop_back();
  return formula;
}

}  // namespace bench
