// MW through the loaded module with each of its allocations failed in turn: the
// module binds operator new to this program's failing allocator.
#include <gtest/gtest.h>

#include "failing_allocator.h"
#include "loaded_addin.h"

namespace {

using MWAllocFailure = LoadedAddin;

TEST_F(MWAllocFailure, EveryAllocationFailedInTurnAnswersTheValueError) {
  // Long enough that the calculator's copy of it leaves the small-string buffer.
  const char* const formula = "C6H12O6NaClH2SO4KMnO4CuSO4SO4-2D2OFe";
  const double expected = Addin().MW(formula)->val.num;
  for (long k = 1;; ++k) {
    failing_allocator::FailAt(k);
    const XLOPER* answer = Addin().MW(formula);
    const bool failed = failing_allocator::Failed();
    const long allocations = failing_allocator::Count();
    failing_allocator::FailAt(0);
    if (!failed) {
      ASSERT_EQ(answer->xltype, xltypeNum);
      EXPECT_EQ(answer->val.num, expected);
      EXPECT_GT(allocations, 5) << "the copy and the composition allocate in the module";
      break;
    }
    EXPECT_EQ(answer->xltype, xltypeErr) << "failing allocation " << k;
    EXPECT_EQ(answer->val.err, xlerrValue) << "failing allocation " << k;
    ASSERT_LT(k, 1000);
  }
  EXPECT_TRUE(Host().Calls().empty());
}

}  // namespace
