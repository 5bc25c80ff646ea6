#include "exact_weight.h"

#include <bit>
#include <cmath>

namespace quorlin {

namespace {

constexpr std::uint64_t kExactLimit = std::uint64_t{1} << 53;
constexpr std::uint64_t kDivisor = kUnitsPerWeight;

// sum / 1e7 as a 128-bit quotient and its remainder, by 32-bit digits: each
// step divides less than 2^56.
UnitSum DivideByUnits(const UnitSum& sum, std::uint64_t& remainder) {
  const std::uint64_t digits[4] = {sum.high >> 32, sum.high & 0xFFFF'FFFFu, sum.low >> 32,
                                   sum.low & 0xFFFF'FFFFu};
  std::uint64_t quotient[4] = {};
  remainder = 0;
  for (int i = 0; i < 4; ++i) {
    const std::uint64_t current = (remainder << 32) | digits[i];
    quotient[i] = current / kDivisor;
    remainder = current % kDivisor;
  }
  return UnitSum{(quotient[0] << 32) | quotient[1], (quotient[2] << 32) | quotient[3]};
}

}  // namespace

double WeightOf(const UnitSum& sum) noexcept {
  // Both operands exact: one IEEE division is the correctly rounded quotient.
  if (sum.high == 0 && sum.low <= kExactLimit) {
    return static_cast<double>(sum.low) / static_cast<double>(kDivisor);
  }
  // Otherwise whole part q and fraction r / 1e7, with q at least 2^53 / 1e7,
  // which is above 2^29. Take the leading 54 bits of q + r / 1e7 into m and
  // note whether anything below them is non-zero; then round m's last bit
  // away, ties to even.
  std::uint64_t r = 0;
  const UnitSum q = DivideByUnits(sum, r);
  const int bits =
      static_cast<int>(q.high != 0 ? 64 + std::bit_width(q.high) : std::bit_width(q.low));
  std::uint64_t m = 0;
  bool sticky = false;
  if (bits <= 54) {
    // 54 - bits is at most 24, and r is below 2^24: the fraction's bits fit.
    const int shift = 54 - bits;
    const std::uint64_t fraction = r << shift;
    m = (q.low << shift) | (fraction / kDivisor);
    sticky = fraction % kDivisor != 0;
  } else {
    const int shift = bits - 54;  // at least 1
    if (shift < 64) {
      m = (q.low >> shift) | (q.high << (64 - shift));
      sticky = (q.low & ((std::uint64_t{1} << shift) - 1)) != 0;
    } else {
      m = q.high >> (shift - 64);
      sticky = q.low != 0 || (q.high & ((std::uint64_t{1} << (shift - 64)) - 1)) != 0;
    }
    sticky = sticky || r != 0;
  }
  std::uint64_t mantissa = m >> 1;
  if ((m & 1) != 0 && (sticky || (mantissa & 1) != 0)) ++mantissa;
  // Exact: a mantissa of at most 2^53 scaled by a power of two.
  return std::ldexp(static_cast<double>(mantissa), bits - 53);
}

}  // namespace quorlin
