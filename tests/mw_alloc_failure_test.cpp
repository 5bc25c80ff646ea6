// MW through the loaded module while the heap fails: the module binds operator
// new to this program's failing allocator.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "exact_answer.h"
#include "failing_allocator.h"
#include "formula_cases.h"
#include "loaded_addin.h"

namespace {

using MWHeap = LoadedAddin;

// Runs each text twice, with memory and then with every allocation failing, and wants equal
// answers and a count of zero both times.
TEST_F(MWHeap, EveryTextTheHostPassesAnswersTheSameWithoutHeap) {
  std::vector<std::string> texts;
  for (const FormulaCase& c : FormulaCases()) texts.push_back(c.formula);
  texts.push_back(EverySymbolFormula());
  for (const std::string& text : texts) {
    failing_allocator::FailAt(0);
    const ExactAnswer withMemory = AnswerOf(Addin().MW(text.c_str()));
    EXPECT_EQ(failing_allocator::Count(), 0) << "allocations with memory: " << text;
    failing_allocator::FailFrom(1);
    const ExactAnswer without = AnswerOf(Addin().MW(text.c_str()));
    // The count is read while failures are still armed, and they are switched off before the
    // checks, whose messages may allocate through the same operator new.
    const long allocations = failing_allocator::Count();
    failing_allocator::FailFrom(0);
    EXPECT_EQ(without, withMemory) << text;
    EXPECT_EQ(allocations, 0) << text;
  }
  EXPECT_TRUE(Host().Calls().empty());
}

TEST_F(MWHeap, LongerTextAnswersTheValueErrorWhenTheHeapFails) {
  // Each pass appends 36 characters, so the loop ends at nine copies, 324 bytes.
  std::string formula;
  while (formula.size() <= 300) formula += "C6H12O6NaClH2SO4KMnO4CuSO4SO4-2D2OFe";
  // The number is copied out at once because every call answers the same record, which the next
  // call overwrites.
  const double expected = Addin().MW(formula.c_str())->val.num;
  // Round k lets k - 1 allocations succeed. The loop ends at the first k that MW never reaches,
  // where the answer must be the full weight again.
  for (long k = 1;; ++k) {
    failing_allocator::FailFrom(k);
    const XLOPER* answer = Addin().MW(formula.c_str());
    const bool failed = failing_allocator::Failed();
    failing_allocator::FailFrom(0);
    if (!failed) {
      ASSERT_EQ(answer->xltype, xltypeNum);
      EXPECT_EQ(answer->val.num, expected);
      break;
    }
    EXPECT_EQ(answer->xltype, xltypeErr) << "failing from allocation " << k;
    EXPECT_EQ(answer->val.err, xlerrValue) << "failing from allocation " << k;
    // Keeps a call that fails at every k from looping forever.
    ASSERT_LT(k, 1000);
  }
  EXPECT_EQ(Addin().MW("H2O")->val.num, 18.01528);
}

}  // namespace
