#include "calculator.h"

#include <array>
#include <limits>

#include "exact_weight.h"
#include "symbol_lookup.h"

namespace quorlin {

namespace {

constexpr std::int32_t kCountMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kCountMin = std::numeric_limits<std::int32_t>::min();

// Only the ten ASCII digits; a byte of 128 or above is never one.
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Reads the whole run of digits at `p` as a base-10 count that stops growing at
// kCountMax; `long` differs between platforms, so strtol is not used.
std::int32_t ReadCount(const char*& p, const char* end) {
  std::int32_t count = 0;
  for (; p < end && IsDigit(*p); ++p) {
    const std::int32_t digit = *p - '0';
    count = count > (kCountMax - digit) / 10 ? kCountMax : count * 10 + digit;
  }
  return count;
}

// A count that would leave the 32-bit range stays at its bound.
std::int32_t SaturatingAdd(std::int32_t a, std::int32_t b) {
  const std::int64_t sum = std::int64_t{a} + std::int64_t{b};
  if (sum > kCountMax) return kCountMax;
  if (sum < kCountMin) return kCountMin;
  return static_cast<std::int32_t>(sum);
}

}  // namespace

CQuorlin::CQuorlin(std::string_view formula) noexcept {
  // Only a formula longer than the host passes can fail here; an allocation
  // failure leaves it empty, which weighs 0.0: the calculator's one way of
  // answering failure.
  try {
    formula_.assign(formula.substr(0, formula.find('\0')));
  } catch (...) {
    formula_.clear();
  }
}

const Composition& CQuorlin::Compute() noexcept {
  if (!composition_.empty()) return composition_;
  bool readable = false;
  try {
    readable = Scan();
  } catch (...) {
    readable = false;
  }
  if (!readable) {
    composition_.clear();
    weight_ = 0.0;
  }
  return composition_;
}

double CQuorlin::Weight() noexcept {
  if (composition_.empty()) Compute();
  return weight_;
}

// One loop over the characters: a symbol (the two-character one wins), then an
// optional count. Any character that starts no symbol makes the formula
// unreadable. Counts gather in a small local table, one place per distinct
// symbol in order of appearance, and enter the map once each at the end, so
// the map's own storage holds them all. The weight is summed exactly, in
// units, and rounded once at the end. Should it ever fall back to the heap,
// std::bad_alloc becomes failure in Compute.
bool CQuorlin::Scan() {
  struct Tally {
    const ElementEntry* entry;
    std::int32_t count;
  };
  std::array<Tally, kFilledSlots> tallies;
  std::size_t distinct = 0;
  std::array<std::uint8_t, kElementSlots> place{};  // 1 + index into tallies; 0: none yet
  const char* p = formula_.data();
  const char* const end = p + formula_.size();
  UnitSum total;
  while (p < end) {
    int length = 2;
    const ElementEntry* entry = end - p >= 2 ? FindElement(p, 2) : nullptr;
    if (entry == nullptr) {
      length = 1;
      entry = FindElement(p, 1);
    }
    if (entry == nullptr) return false;
    p += length;

    std::int32_t count = p < end && IsDigit(*p) ? ReadCount(p, end) : 1;
    const auto slot = static_cast<std::size_t>(entry - ElementTable.data());
    // Counts are never negative here: the sign of "-" is its composition's.
    total.Add(static_cast<std::uint64_t>(count) * WeightUnits[slot]);
    if (entry->symbol[0] == '-') count = -count;

    std::uint8_t& at = place[slot];
    if (at == 0) {
      tallies[distinct++] = Tally{entry, 0};
      at = static_cast<std::uint8_t>(distinct);
    }
    Tally& tally = tallies[at - 1u];
    tally.count = SaturatingAdd(tally.count, count);
  }
  for (std::size_t i = 0; i < distinct; ++i) {
    composition_.emplace(tallies[i].entry->symbol, tallies[i].count);
  }
  weight_ = WeightOf(total);
  return true;
}

}  // namespace quorlin
