// What a cell shows of a number: host/number_text.cpp's exact integer
// formatting (std::to_chars only for numbers outside its range) gives exactly
// the text of printf's %.15g, on doubles of every magnitude.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "cell_text.h"
#include "formula_cases.h"

namespace {

std::string Printf15g(double number) {
  char text[64];
  std::snprintf(text, sizeof text, "%.15g", number);
  return text;
}

// Counts the doubles whose two texts differ, and shows the first few.
int Mismatches(const std::vector<double>& numbers) {
  int mismatches = 0;
  for (const double number : numbers) {
    const std::string shown = FormatCell(CellValue{true, number, 0});
    if (shown != Printf15g(number) && ++mismatches <= 5) {
      ADD_FAILURE() << Printf15g(number) << " shown as " << shown;
    }
  }
  return mismatches;
}

TEST(CellFormat, MatchesPrintfOnEveryWeightOfTheCaseTable) {
  std::vector<double> weights;
  for (const FormulaCase& c : FormulaCases()) weights.push_back(c.weight);
  EXPECT_EQ(Mismatches(weights), 0);
}

TEST(CellFormat, MatchesPrintfOnMillionsOfDoubles) {
  std::mt19937_64 random(20261222);
  std::vector<double> numbers;
  // Any bit pattern of a finite positive double: every magnitude.
  for (int i = 0; i < 1'000'000; ++i) {
    const std::uint64_t bits = random() & 0x7FFF'FFFF'FFFF'FFFFu;
    double number = 0.0;
    std::memcpy(&number, &bits, sizeof number);
    if (std::isfinite(number)) numbers.push_back(number);
  }
  // Weights as they come out of formulas: sums of short decimals, and numbers
  // with 14 to 17 significant digits, where rounding to 15 is decided.
  std::uniform_int_distribution<std::int64_t> mantissa(1, 99'999'999'999'999'999);
  std::uniform_int_distribution<int> exponent(-30, 30);
  for (int i = 0; i < 1'000'000; ++i) {
    numbers.push_back(static_cast<double>(mantissa(random)) *
                      std::pow(10.0, exponent(random) - 17));
  }
  for (int i = 0; i < 1'000'000; ++i) {
    numbers.push_back(static_cast<double>(random() % 100'000'000) / 100'000.0 +
                      static_cast<double>(random() % 1000) * 1.00794);
  }
  // Exact halves at the 15th digit, and the ends of the range.
  for (std::int64_t i = 0; i < 100'000; ++i) {
    numbers.push_back(static_cast<double>(100'000'000'000'000 + 10 * i + 5) / 1e15);
  }
  // Around every power of ten, where the exponent of the first digit changes:
  // the ulps next to it, and the numbers whose 16th digit decides whether the
  // 15 digits round up to it.
  for (int power = -20; power <= 20; ++power) {
    const double ten = std::pow(10.0, power);
    double below = ten, above = ten;
    for (int i = 0; i < 64; ++i) {
      below = std::nextafter(below, 0.0);
      above = std::nextafter(above, 1e300);
      numbers.push_back(below);
      numbers.push_back(above);
    }
    for (int sixteenth = 0; sixteenth <= 9; ++sixteenth) {
      numbers.push_back(ten * (1.0 - (10.0 - sixteenth) * 1e-16));
    }
  }
  numbers.push_back(99.99999999999994);
  numbers.push_back(99.99999999999996);
  numbers.push_back(std::numeric_limits<double>::max());
  numbers.push_back(std::numeric_limits<double>::min());
  numbers.push_back(std::numeric_limits<double>::denorm_min());
  EXPECT_EQ(Mismatches(numbers), 0) << "of " << numbers.size();
}

}  // namespace
