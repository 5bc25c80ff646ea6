#include "number_text.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>

namespace {

constexpr int kSignificant = 15;
constexpr std::uint64_t kLowest15 = 100'000'000'000'000;  // 10^14, the least 15-digit number

struct U128 {
  std::uint64_t hi;
  std::uint64_t lo;
};

// The full product, from 32-bit halves: the 32-bit Windows build has no
// 128-bit integers.
U128 Multiply(std::uint64_t a, std::uint64_t b) {
  const std::uint64_t aLo = a & 0xFFFF'FFFFu, aHi = a >> 32;
  const std::uint64_t bLo = b & 0xFFFF'FFFFu, bHi = b >> 32;
  const std::uint64_t ll = aLo * bLo, lh = aLo * bHi, hl = aHi * bLo, hh = aHi * bHi;
  const std::uint64_t middle = (ll >> 32) + (lh & 0xFFFF'FFFFu) + (hl & 0xFFFF'FFFFu);
  return {hh + (lh >> 32) + (hl >> 32) + (middle >> 32), (middle << 32) | (ll & 0xFFFF'FFFFu)};
}

// m * 10^k / 2^s, exactly: its integer part, and whether rounding it to the
// nearest integer, ties to even, as printf rounds, goes up. False when the
// integer part would not fit 64 bits.
bool ScaledDivide(std::uint64_t m, std::uint64_t tenToK, int s, std::uint64_t& quotient,
                  bool& roundsUp) {
  const U128 p = Multiply(m, tenToK);
  std::uint64_t restHi = 0, restLo = 0, halfHi = 0, halfLo = 0;
  if (s < 64) {
    if ((p.hi >> s) != 0) return false;
    quotient = (p.hi << (64 - s)) | (p.lo >> s);
    restLo = p.lo & ((std::uint64_t{1} << s) - 1);
    halfLo = std::uint64_t{1} << (s - 1);
  } else if (s == 64) {
    quotient = p.hi;
    restLo = p.lo;
    halfLo = std::uint64_t{1} << 63;
  } else {
    quotient = p.hi >> (s - 64);
    restHi = p.hi & ((std::uint64_t{1} << (s - 64)) - 1);
    restLo = p.lo;
    halfHi = std::uint64_t{1} << (s - 65);
  }
  const bool above = restHi > halfHi || (restHi == halfHi && restLo > halfLo);
  const bool tie = restHi == halfHi && restLo == halfLo;
  roundsUp = above || (tie && (quotient & 1) != 0);
  return true;
}

// The 15 significant digits of a positive normal double from 10^-4 up to
// below 10^15, the range %g writes without an exponent, and the decimal
// exponent of the first; false outside it.
bool FifteenDigits(double number, std::uint64_t& digits, int& exponent) {
  static constexpr std::array<std::uint64_t, 19> kTens = [] {
    std::array<std::uint64_t, 19> tens{1};
    for (std::size_t i = 1; i < tens.size(); ++i) tens[i] = tens[i - 1] * 10;
    return tens;
  }();
  std::uint64_t bits = 0;
  std::memcpy(&bits, &number, sizeof bits);
  const int biased = static_cast<int>((bits >> 52) & 0x7FF);
  if (biased == 0 || biased == 0x7FF) return false;
  const std::uint64_t m = (bits & 0xF'FFFF'FFFF'FFFFu) | (std::uint64_t{1} << 52);
  const int binary = biased - 1075;  // number = m * 2^binary
  if (binary >= 0 || binary < -120) return false;
  // floor(log10(2^(binary + 52))) or one less than the true exponent.
  const int estimate = ((binary + 52) * 78913) >> 18;
  for (int candidate = estimate + 1; candidate >= estimate; --candidate) {
    const int k = kSignificant - 1 - candidate;
    if (candidate < -4 || candidate >= kSignificant || k < 0 || k > 18) continue;
    std::uint64_t quotient = 0;
    bool roundsUp = false;
    // The candidate is the exponent when the integer part has 15 digits.
    if (!ScaledDivide(m, kTens[static_cast<std::size_t>(k)], -binary, quotient, roundsUp) ||
        quotient < kLowest15) {
      continue;
    }
    if (roundsUp) ++quotient;
    exponent = candidate;
    if (quotient == 10 * kLowest15) {  // rounded up to the next power of ten
      quotient = kLowest15;
      ++exponent;
    }
    if (quotient >= 10 * kLowest15 || exponent >= kSignificant) return false;
    digits = quotient;
    return true;
  }
  return false;
}

}  // namespace

// mw's batch throughput (bench/README.md) needs a cheap answer text: to_chars
// with a precision alone costs about as much as MW itself. A weight is almost
// always a number that %g writes without an exponent, so its 15 digits come
// from exact integer arithmetic; to_chars writes every other number.
std::size_t FormatNumber(double number, char (&text)[kNumberTextMax]) {
  std::uint64_t value = 0;
  int exponent = 0;
  if (!FifteenDigits(number < 0 ? -number : number, value, exponent)) {
    const std::to_chars_result rounded = std::to_chars(text, text + kNumberTextMax, number,
                                                       std::chars_format::general, kSignificant);
    return static_cast<std::size_t>(rounded.ptr - text);
  }
  char digits[kSignificant];
  for (int i = kSignificant - 1; i >= 0; --i, value /= 10) {
    digits[i] = static_cast<char>('0' + value % 10);
  }
  int count = kSignificant;
  while (count > 1 && digits[count - 1] == '0') --count;

  std::size_t length = 0;
  if (number < 0) text[length++] = '-';
  if (exponent < 0) {
    text[length++] = '0';
    text[length++] = '.';
    for (int i = -1; i > exponent; --i) text[length++] = '0';
    for (int i = 0; i < count; ++i) text[length++] = digits[i];
    return length;
  }
  for (int i = 0; i <= exponent; ++i) text[length++] = digits[i];
  if (count > exponent + 1) {
    text[length++] = '.';
    for (int i = exponent + 1; i < count; ++i) text[length++] = digits[i];
  }
  return length;
}
