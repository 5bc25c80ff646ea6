// CQuorlin on arbitrary bytes. The first byte picks a readable term to append;
// the rest is the formula.
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "calculator.h"
#include "fuzz_check.h"
#include "symbol_lookup.h"

namespace {

using quorlin::CQuorlin;
using quorlin::ElementTable;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The stored symbols, read from the table slot by slot, not through the hash.
const std::vector<std::string_view>& StoredSymbols() {
  static const std::vector<std::string_view> symbols = [] {
    std::vector<std::string_view> stored;
    for (const quorlin::ElementEntry& entry : ElementTable) {
      if (entry.symbol[0] != '\0') stored.emplace_back(entry.symbol);
    }
    return stored;
  }();
  return symbols;
}

// Whether the text splits into terms (a stored symbol, then a whole run of
// digits) in any way at all: found by search over every split.
bool Splits(std::string_view text) {
  const std::vector<std::string_view>& symbols = StoredSymbols();
  std::vector<bool> reached(text.size() + 1, false);
  reached[0] = true;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (!reached[i]) continue;
    for (const std::string_view symbol : symbols) {
      if (symbol[0] != text[i] || text.substr(i, symbol.size()) != symbol) continue;
      std::size_t end = i + symbol.size();
      while (end < text.size() && IsDigit(text[end])) ++end;
      reached[end] = true;
    }
  }
  return reached[text.size()];
}

// The weight again, from the composition.
double WeightOf(const quorlin::Composition& composition, bool& saturated) {
  double total = 0.0;
  saturated = false;
  for (const auto& [symbol, count] : composition) {
    saturated = saturated || count == std::numeric_limits<std::int32_t>::max() ||
                count == std::numeric_limits<std::int32_t>::min();
    const quorlin::ElementEntry* entry =
        quorlin::FindElement(symbol.c_str(), static_cast<int>(symbol.size()));
    FUZZ_CHECK(entry != nullptr);
    total += static_cast<double>(count) * entry->atomicWeight;
  }
  return total;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  std::string_view formula(reinterpret_cast<const char*>(data) + 1, size - 1);
  formula = formula.substr(0, formula.find('\0'));

  CQuorlin calculator(formula);
  const double weight = calculator.Weight();
  FUZZ_CHECK(std::isfinite(weight) && weight >= 0.0);
  FUZZ_CHECK(calculator.Weight() == weight);
  const quorlin::Composition& composition = calculator.Compute();
  const bool readable = !formula.empty() && Splits(formula);
  FUZZ_CHECK(composition.empty() == !readable);
  if (!readable) {
    FUZZ_CHECK(weight == 0.0);
    return 0;
  }
  bool saturated = false;
  const double recomputed = WeightOf(composition, saturated);
  if (!saturated) FUZZ_CHECK(std::fabs(recomputed - weight) <= 1e-9 * (1.0 + weight));

  // A readable term appended adds its weight, unless the formula's last
  // character and the term's first would read as one two-character symbol.
  // All three weights are exact sums rounded once, so they agree to within a
  // few units in the last place.
  // The byte picks every symbol with each count, nearly (256 of 270 pairs).
  const std::vector<std::string_view>& symbols = StoredSymbols();
  const char* const counts[] = {"", "2", "17"};
  static_assert(256 <= 3 * quorlin::kFilledSlots, "the byte picks one of the counts");
  const std::string term =
      std::string(symbols[data[0] % symbols.size()]) + counts[data[0] / symbols.size()];
  const char boundary[] = {formula.back(), term[0]};
  if (quorlin::FindElement(boundary, 2) == nullptr) {
    const std::string longer = std::string(formula) + term;
    const double sum = CQuorlin(longer).Weight();
    FUZZ_CHECK(std::fabs(sum - (weight + CQuorlin(term).Weight())) <=
               4 * std::numeric_limits<double>::epsilon() * sum);
  }
  return 0;
}
