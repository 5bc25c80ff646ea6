// The calculator and the heap: a formula the host can pass never touches it,
// and a longer one answers failure, never an exception, when it runs out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "calculator.h"
#include "failing_allocator.h"
#include "formula_cases.h"

namespace quorlin {
namespace {

std::vector<std::string> HostTexts() {
  std::vector<std::string> texts;
  for (const FormulaCase& c : FormulaCases()) texts.push_back(c.formula);
  texts.push_back(EverySymbolFormula());
  return texts;
}

TEST(CalculatorHeap, FormulasTheHostPassesNeedNoHeap) {
  for (const std::string& formula : HostTexts()) {
    ASSERT_LE(formula.size(), CQuorlin::kInlineFormula);
    failing_allocator::FailAt(0);
    double weight = 0.0;
    {
      CQuorlin withMemory(formula);
      weight = withMemory.Weight();
    }
    EXPECT_EQ(failing_allocator::Count(), 0) << "allocations with memory: " << formula;
    const Composition composition = CQuorlin(formula).Compute();

    failing_allocator::FailFrom(1);
    CQuorlin calculator(formula);
    const double weightWithout = calculator.Weight();
    const bool sameComposition = calculator.Compute() == composition;
    const bool secondWeightSame = calculator.Weight() == weight;
    const long allocations = failing_allocator::Count();
    failing_allocator::FailFrom(0);

    EXPECT_EQ(weightWithout, weight) << formula;
    EXPECT_TRUE(sameComposition) << formula;
    EXPECT_TRUE(secondWeightSame) << formula;
    EXPECT_EQ(allocations, 0) << formula;
  }
}

// Longer than the host passes: the copy comes from the heap. Each allocation is
// failed in turn, alone and with every later one, until a run needs none.
TEST(CalculatorHeap, LongerFormulaAnswersFailureWhenTheHeapFails) {
  std::string formula;
  while (formula.size() <= CQuorlin::kInlineFormula) formula += "C6H12O6NaClH2SO4KMnO4SO4-2D2OFe";
  const double expected = CQuorlin(formula).Weight();
  ASSERT_GT(expected, 0.0);
  for (const bool exhausted : {false, true}) {
    for (long k = 1;; ++k) {
      SCOPED_TRACE((exhausted ? "failing from allocation " : "failing allocation ") +
                   std::to_string(k));
      exhausted ? failing_allocator::FailFrom(k) : failing_allocator::FailAt(k);
      CQuorlin calculator(formula);
      const double weight = calculator.Weight();
      const bool empty = calculator.Compute().empty();
      const bool failed = failing_allocator::Failed();
      failing_allocator::FailFrom(0);

      if (!failed) {
        EXPECT_EQ(weight, expected);
        EXPECT_FALSE(empty);
        EXPECT_GT(k, 1) << "the copy of a long formula comes from the heap";
        break;
      }
      EXPECT_EQ(weight, 0.0);
      EXPECT_TRUE(empty);
      ASSERT_LT(k, 1000);
    }
  }
}

}  // namespace
}  // namespace quorlin
