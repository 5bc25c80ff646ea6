#include <gtest/gtest.h>

#include "calculator.h"
#include "failing_allocator.h"

namespace quorlin {
namespace {

// Fails each allocation in turn, from the formula copy to the last map node,
// until a run needs no failure: every failed run answers the calculator's
// failure, and no exception gets out.
TEST(CalculatorAllocFailure, EveryAllocationFailedInTurnAnswersFailure) {
  // Long enough that the copy leaves the small-string buffer.
  const std::string formula = "C6H12O6NaClH2SO4KMnO4CuSO4SO4-2D2OFe";
  for (long k = 1;; ++k) {
    failing_allocator::FailAt(k);
    const double weight = CQuorlin(formula).Weight();
    const bool failed = failing_allocator::Failed();

    failing_allocator::FailAt(k);
    CQuorlin calculator(formula);
    const bool empty = calculator.Compute().empty();
    ASSERT_EQ(failing_allocator::Failed(), failed);

    if (!failed) {
      EXPECT_GT(weight, 0.0);
      EXPECT_FALSE(empty);
      EXPECT_GT(k, 5) << "the formula copy and several map nodes allocate";
      break;
    }
    EXPECT_EQ(weight, 0.0) << "failing allocation " << k;
    EXPECT_TRUE(empty) << "failing allocation " << k;
    ASSERT_LT(k, 1000);
  }
  failing_allocator::FailAt(0);
}

}  // namespace
}  // namespace quorlin
