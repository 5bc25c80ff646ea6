#include "calculator.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace quorlin {
namespace {

constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr double kH = 1.00794;

struct Case {
  std::string formula;
  Composition composition;  // empty: unreadable or empty formula
  double weight;
};

const std::vector<Case>& Cases() {
  static const std::vector<Case> cases = {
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
      {"H2147483647", {{"H", kMax}}, kMax * kH},
      // The run is consumed whole and reads as the largest count.
      {"H99999999999", {{"H", kMax}}, kMax * kH},
      {"H99999999999O", {{"H", kMax}, {"O", 1}}, kMax * kH + 15.9994},
      // The count saturates; the weight still adds every term.
      {"H2147483647H2147483647", {{"H", kMax}}, 2.0 * kMax * kH},
      {"-2147483647-1-5", {{"-", kMin}}, 0.0},
      {"-2147483648", {{"-", -kMax}}, 0.0},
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
  };
  return cases;
}

TEST(Calculator, FormulaTable) {
  for (const Case& c : Cases()) {
    CQuorlin calculator(c.formula);
    EXPECT_DOUBLE_EQ(calculator.Weight(), c.weight) << c.formula;
    EXPECT_EQ(calculator.Compute(), c.composition) << c.formula;
  }
}

TEST(Calculator, ConstructionComputesNothingAndWeightAsksOnce) {
  CQuorlin calculator("H2O");
  const Composition& composition = calculator.Compute();
  EXPECT_EQ(composition.size(), 2u);
  EXPECT_EQ(&calculator.Compute(), &composition);
  EXPECT_DOUBLE_EQ(calculator.Weight(), 18.01528);
  EXPECT_DOUBLE_EQ(calculator.Weight(), 18.01528);
}

TEST(Calculator, UnreadableFormulaAnswersTheSameEachTime) {
  CQuorlin calculator("Xy");
  EXPECT_EQ(calculator.Weight(), 0.0);
  EXPECT_EQ(calculator.Weight(), 0.0);
  EXPECT_TRUE(calculator.Compute().empty());
}

TEST(Calculator, FormulaEndsAtItsFirstNul) {
  CQuorlin calculator(std::string_view("H2O\0Xy", 6));
  EXPECT_DOUBLE_EQ(calculator.Weight(), 18.01528);
}

TEST(Calculator, LongFormulaWeighsEveryTerm) {
  std::string formula;
  for (int i = 0; i < 10000; ++i) formula += "CH3";
  CQuorlin calculator(formula);
  EXPECT_NEAR(calculator.Weight(), 10000 * (12.011 + 3 * kH), 1e-6);
  const Composition expected = {{"C", 10000}, {"H", 30000}};
  EXPECT_EQ(calculator.Compute(), expected);
}

}  // namespace
}  // namespace quorlin
