// Molecular weights as exact sums. Every atomic weight in the table has at most
// seven decimals, so a formula's weight is a whole number of 1e-7 units; the
// sum is kept as that integer and turned into a double once, correctly
// rounded, so that long formulas and large counts show no rounding drift.
#pragma once

#include <array>
#include <cstdint>

#include "element_table.h"

namespace quorlin {

inline constexpr std::int64_t kUnitsPerWeight = 10'000'000;

// Each slot's atomic weight in units; empty slots weigh nothing.
inline constexpr std::array<std::uint64_t, kElementSlots> WeightUnits = [] {
  std::array<std::uint64_t, kElementSlots> units{};
  for (std::size_t slot = 0; slot < units.size(); ++slot) {
    const double scaled = ElementTable[slot].atomicWeight * static_cast<double>(kUnitsPerWeight);
    units[slot] = static_cast<std::uint64_t>(scaled + 0.5);
  }
  return units;
}();

namespace detail {

// The units say exactly the table's weight: their quotient is the very double
// the table holds (which also proves no weight has more than seven decimals).
constexpr bool UnitsMatchTheTable() {
  for (std::size_t slot = 0; slot < WeightUnits.size(); ++slot) {
    const double weight =
        static_cast<double>(WeightUnits[slot]) / static_cast<double>(kUnitsPerWeight);
    if (weight != ElementTable[slot].atomicWeight) return false;
  }
  return true;
}
static_assert(UnitsMatchTheTable(), "every weight is a whole number of 1e-7 units");

}  // namespace detail

// A sum of units in 128 bits, from two 64-bit halves so that every target has
// it. One term, a count of at most 2^31 - 1 times at most 2.4e9 units, fits
// 63 bits; a formula of 255 bytes can pass 64 bits in all.
struct UnitSum {
  std::uint64_t high = 0;
  std::uint64_t low = 0;

  constexpr void Add(std::uint64_t units) {
    low += units;
    high += low < units ? 1u : 0u;
  }
};

// The double nearest to sum × 1e-7, ties to even.
double WeightOf(const UnitSum& sum) noexcept;

}  // namespace quorlin
