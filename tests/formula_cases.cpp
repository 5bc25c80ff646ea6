#include "formula_cases.h"

#include <limits>

#include "element_table.h"

namespace {

constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

std::string Repeated(const std::string& part, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += part;
  return text;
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
      // Weights are the exact sums of the table's decimals, correctly rounded:
      // each literal below is the exact decimal sum.
      {"H2147483646", {{"H", kMax - 1}}, 2164534666.14924},
      {"H2147483647", {{"H", kMax}}, 2164534667.15718},
      // The run is consumed whole and reads as the largest count.
      {"H99999999999", {{"H", kMax}}, 2164534667.15718},
      {"H99999999999O", {{"H", kMax}, {"O", 1}}, 2164534683.15658},
      // The count saturates; the weight still adds every term.
      {"H2147483647H2147483647", {{"H", kMax}}, 4329069334.31436},
      {"-2147483647-1-5", {{"-", kMin}}, 0.0},
      {"-2147483648", {{"-", -kMax}}, 0.0},
      // Long formulas, where a running sum of doubles drifts into the digits
      // the worksheet shows.
      {std::string(255, 'C'), {{"C", 255}}, 3062.805},
      {std::string(63, 'H'), {{"H", 63}}, 63.50022},
      {std::string(255, 'H'), {{"H", 255}}, 257.0247},
      {Repeated("CH2O", 31), {{"C", 31}, {"H", 62}, {"O", 31}}, 930.81468},
      {"SbCuPrY551680902", {{"Cu", 1}, {"Pr", 1}, {"Sb", 1}, {"Y", 551680902}}, 49047659847.28735},
      // Past 64 bits of units in all.
      {Repeated("U2147483647", 20), {{"U", kMax}}, 10223263405267.966},
      // Unreadable formulas, including after readable terms.
      {"", {}, 0.0},
      {"h2o", {}, 0.0},
      {"H2 O", {}, 0.0},
      {"Fe2(SO4)3", {}, 0.0},
      {"2H2O", {}, 0.0},
      // Elements the table lacks.
      {"Pm", {}, 0.0},
      {"Po", {}, 0.0},
      {"At", {}, 0.0},
      {"Fr", {}, 0.0},
      {"Ac", {}, 0.0},
      {"Np", {}, 0.0},
      {"Pu", {}, 0.0},
      {"Am", {}, 0.0},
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
