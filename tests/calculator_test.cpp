/*
 * Checks CQuorlin through its two answers, Weight and Compute, which must agree on what is
 * unreadable: such a formula weighs 0 and has an empty composition. The shared case table comes
 * first; the other tests take repeated calls, an embedded NUL, high bytes, every symbol at once
 * and a very long formula.
 */
#include "calculator.h"

#include <gtest/gtest.h>

#include <string>

#include "element_table.h"
#include "formula_cases.h"

namespace quorlin {
namespace {

constexpr double kH = 1.00794;

TEST(Calculator, FormulaTable) {
  for (const FormulaCase& c : FormulaCases()) {
    CQuorlin calculator(c.formula);
    // Compared without a tolerance, so a new order of summing that moves even the last bit of a
    // weight fails here.
    EXPECT_EQ(calculator.Weight(), c.weight) << c.formula;
    EXPECT_EQ(calculator.Compute(), c.composition) << c.formula;
  }
}

TEST(Calculator, ConstructionComputesNothingAndWeightAsksOnce) {
  CQuorlin calculator("H2O");
  const Composition& composition = calculator.Compute();
  EXPECT_EQ(composition.size(), 2u);
  // The same address twice: Compute hands out one stored composition, not a fresh one for each
  // call.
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
  // The length 6 is passed explicitly; without it the view would itself end at the NUL and Xy
  // would never reach the calculator.
  CQuorlin calculator(std::string_view("H2O\0Xy", 6));
  EXPECT_DOUBLE_EQ(calculator.Weight(), 18.01528);
}

// Windows-1252 and UTF-8 put bytes of 128 and above beside counts (the middle
// dot of CuSO4\xB75H2O, superscript digits 0xB2, 0xB3, 0xB9): never digits,
// never symbols.
TEST(Calculator, EveryHighByteAfterASymbolOrInACountIsUnreadable) {
  for (int byte = 0x80; byte <= 0xFF; ++byte) {
    const std::string high(1, static_cast<char>(byte));
    for (const std::string& formula :
         {"H" + high, "Cu" + high, "H" + high + "2", "H1" + high + "2", "CuSO4" + high + "5H2O"}) {
      CQuorlin calculator(formula);
      EXPECT_EQ(calculator.Weight(), 0.0) << "byte " << byte;
      EXPECT_TRUE(calculator.Compute().empty()) << "byte " << byte;
    }
  }
}

TEST(Calculator, EverySymbolOnceInTheLongestText) {
  const std::string formula = EverySymbolFormula();
  ASSERT_EQ(formula.size(), 255u);
  CQuorlin calculator(formula);
  EXPECT_GT(calculator.Weight(), 0.0);
  const Composition& composition = calculator.Compute();
  // As many entries as filled slots means that no symbol was dropped or merged with another.
  ASSERT_EQ(composition.size(), static_cast<std::size_t>(kFilledSlots));
  for (const auto& [symbol, count] : composition) {
    EXPECT_EQ(count < 0, symbol == "-") << symbol;
  }
}

TEST(Calculator, LongFormulaWeighsEveryTerm) {
  std::string formula;
  for (int i = 0; i < 10000; ++i) formula += "CH3";
  CQuorlin calculator(formula);
  // One CH3 weighs 12.011 + 3 * 1.00794 = 15.03482, so the whole is about 150348.2; the tolerance
  // leaves room for rounding over the many additions.
  EXPECT_NEAR(calculator.Weight(), 10000 * (12.011 + 3 * kH), 1e-6);
  const Composition expected = {{"C", 10000}, {"H", 30000}};
  EXPECT_EQ(calculator.Compute(), expected);
}

}  // namespace
}  // namespace quorlin
