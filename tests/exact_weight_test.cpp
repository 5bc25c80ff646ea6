// The rounding of an exact sum of units to the nearest double, against the
// standard library's correctly rounded reading of the same exact decimal.
#include "exact_weight.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <random>
#include <string>

namespace quorlin {
namespace {

// The sum's exact decimal, sum × 1e-7, by long division by ten.
std::string DecimalOf(UnitSum sum) {
  std::uint32_t limbs[4] = {
      static_cast<std::uint32_t>(sum.high >> 32), static_cast<std::uint32_t>(sum.high),
      static_cast<std::uint32_t>(sum.low >> 32), static_cast<std::uint32_t>(sum.low)};
  std::string digits;
  while (std::any_of(std::begin(limbs), std::end(limbs), [](std::uint32_t l) { return l != 0; }) ||
         digits.size() < 8) {
    std::uint64_t rest = 0;
    for (std::uint32_t& limb : limbs) {
      const std::uint64_t current = (rest << 32) | limb;
      limb = static_cast<std::uint32_t>(current / 10);
      rest = current % 10;
    }
    digits += static_cast<char>('0' + rest);
  }
  std::reverse(digits.begin(), digits.end());
  const std::size_t point = digits.size() - 7;
  return digits.substr(0, point) + '.' + digits.substr(point);
}

double Nearest(const UnitSum& sum) {
  const std::string text = DecimalOf(sum);
  double value = 0.0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

constexpr std::uint64_t k2to53 = std::uint64_t{1} << 53;

TEST(ExactWeight, RoundsEverySumToTheNearestDouble) {
  std::vector<UnitSum> sums = {
      {0, 0},     {0, 1}, {0, 189984032}, {0, k2to53 - 1},        {0, k2to53},    {0, k2to53 + 1},
      {0, ~0ull}, {1, 0}, {1, ~0ull},     {0x1234, 0x9876543210}, {~0ull, ~0ull}, {~0ull >> 20, 7},
  };
  // Ties: an odd number of whole weights in [2^53, 2^54) lies halfway between
  // two doubles, which are 2 apart there; both neighbours' parities.
  for (std::uint64_t odd : {k2to53 + 1, k2to53 + 3, 2 * k2to53 - 1}) {
    const std::uint64_t upper = (odd >> 32) * kUnitsPerWeight;  // odd × 1e7 by halves
    UnitSum tie{upper >> 32, upper << 32};
    tie.Add((odd & 0xFFFF'FFFFu) * kUnitsPerWeight);
    sums.push_back(tie);
  }
  std::mt19937_64 random(20261222);
  for (int i = 0; i < 20'000; ++i) {
    const int bits = static_cast<int>(random() % 128) + 1;
    UnitSum sum{bits > 64 ? random() >> (128 - bits) : 0, random() >> (bits >= 64 ? 0 : 64 - bits)};
    sums.push_back(sum);
  }
  for (const UnitSum& sum : sums) {
    EXPECT_EQ(WeightOf(sum), Nearest(sum)) << DecimalOf(sum);
  }
}

TEST(ExactWeight, UnitsAddWithTheirCarry) {
  UnitSum sum{0, ~0ull - 1};
  sum.Add(3);
  EXPECT_EQ(sum.high, 1u);
  EXPECT_EQ(sum.low, 1u);
}

}  // namespace
}  // namespace quorlin
