#include "formula_cases.h"

#include <limits>

#include "element_table.h"

namespace {

constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr double kH = 1.00794;

// Terms add in the order they appear, each rounded as it is added.
double SumOf(int terms, double weight) {
  double total = 0.0;
  for (int i = 0; i < terms; ++i) total += weight;
  return total;
}

}  // namespace

const std::vector<FormulaCase>& FormulaCases() {
  static const std::vector<FormulaCase> cases = {
      {"H2O", {{"H", 2}, {"O", 1}}, 18.01528},
      {"H2SO4", {{"H", 2}, {"O", 4}, {"S", 1}}, 98.07948},
      {"C6H12O6", {{"C", 6}, {"H", 12}, {"O", 6}}, 180.15768},
      {"CO2", {{"C", 1}, {"O", 2}}, 44.0098},
      {"Co2", {{"Co", 2}}, 117.8664},
      {"NaCl", {{"Cl", 1}, {"Na", 1}}, 58.442468},
      {"CH3CH3", {{"C", 2}, {"H", 6}}, 30.06964},
      {"SO4-2", {{"-", -2}, {"O", 4}, {"S", 1}}, 96.0636},
      {"H+", {{"+", 1}, {"H", 1}}, 1.00794},
      {"D2O", {{"D", 2}, {"O", 1}}, 20.03116},
      {"H0", {{"H", 0}}, 0.0},
      {"C007", {{"C", 7}}, 84.077},
      {"H2147483646", {{"H", kMax - 1}}, (kMax - 1) * kH},
      {"H2147483647", {{"H", kMax}}, kMax * kH},
      // The run is consumed whole and reads as the largest count.
      {"H99999999999", {{"H", kMax}}, kMax * kH},
      {"H99999999999O", {{"H", kMax}, {"O", 1}}, kMax * kH + 15.9994},
      // The count saturates; the weight still adds every term.
      {"H2147483647H2147483647", {{"H", kMax}}, 2.0 * kMax * kH},
      {"-2147483647-1-5", {{"-", kMin}}, 0.0},
      {"-2147483648", {{"-", -kMax}}, 0.0},
      // The longest text the host passes: 255 carbons, added one by one.
      {std::string(255, 'C'), {{"C", 255}}, SumOf(255, 12.011)},
      // Unreadable formulas, including after readable terms.
      {"", {}, 0.0},
      {"h2o", {}, 0.0},
      {"H2 O", {}, 0.0},
      {"Fe2(SO4)3", {}, 0.0},
      {"2H2O", {}, 0.0},
      {"Pm", {}, 0.0},
      {"HClX", {}, 0.0},
      {"H\xC3\xA9", {}, 0.0},
      {"H2\x80", {}, 0.0},
      {std::string(254, 'C') + "X", {}, 0.0},
  };
  return cases;
}

std::string EverySymbolFormula() {
  std::string formula;
  for (const quorlin::ElementEntry& entry : quorlin::ElementTable) {
    if (entry.symbol[0] != '\0') formula += std::string(entry.symbol) + "1";
  }
  while (formula.size() < quorlin::CQuorlin::kInlineFormula) formula += "0";
  return formula;
}
