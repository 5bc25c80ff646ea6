// Symbol lookup through the perfect hash of the element table.
#pragma once

#include "element_table.h"

namespace quorlin {

namespace detail {

// Bytes of 128 and above have no entry in SymbolCharWeight; they weigh as
// ruled out, so SymbolSlot never reads past the table whatever it is given.
constexpr int CharWeightOf(char c) {
  const auto code = static_cast<unsigned char>(c);
  return code < SymbolCharWeight.size() ? SymbolCharWeight[code] : kRuledOut;
}

}  // namespace detail

// The slot of a candidate symbol of `length` 1 or 2; for length 1 the first
// character is also the last and counts twice.
constexpr int SymbolSlot(const char* text, int length) {
  return length + detail::CharWeightOf(text[length - 1]) + detail::CharWeightOf(text[0]);
}

// The entry whose symbol is exactly the `length` characters at `text`, or
// nullptr. `text` may go on past `length`: the calculator points into a formula.
constexpr const ElementEntry* FindElement(const char* text, int length) {
  if (length != 1 && length != 2) return nullptr;
  if (static_cast<unsigned char>(text[0]) >= 128 ||
      static_cast<unsigned char>(text[length - 1]) >= 128) {
    return nullptr;
  }
  const int slot = SymbolSlot(text, length);
  if (slot >= kElementSlots) return nullptr;
  const ElementEntry& entry = ElementTable[static_cast<std::size_t>(slot)];
  // A key that starts with NUL would otherwise equal an empty slot's "".
  if (entry.symbol[0] == '\0') return nullptr;
  // strncmp over `length` characters: stop at the first difference or where
  // both end.
  for (int i = 0; i < length; ++i) {
    if (text[i] != entry.symbol[i]) return nullptr;
    if (text[i] == '\0') break;
  }
  return &entry;
}

namespace detail {

constexpr int SymbolLength(const char* symbol) { return symbol[1] == '\0' ? 1 : 2; }

constexpr bool EveryRowSitsAtItsSlot() {
  int previous = -1;
  for (const ElementRow& row : kElementRows) {
    if (row.slot <= previous || row.slot >= kElementSlots) return false;
    if (SymbolSlot(row.symbol, SymbolLength(row.symbol)) != row.slot) return false;
    if (FindElement(row.symbol, SymbolLength(row.symbol)) !=
        &ElementTable[static_cast<std::size_t>(row.slot)]) {
      return false;
    }
    previous = row.slot;
  }
  return true;
}

static_assert(EveryRowSitsAtItsSlot(), "each row must hash to its own slot, in ascending order");
static_assert(FindElement("D", 1)->atomicWeight == 2 * FindElement("H", 1)->atomicWeight,
              "deuterium weighs twice the stored hydrogen");

}  // namespace detail

}  // namespace quorlin
