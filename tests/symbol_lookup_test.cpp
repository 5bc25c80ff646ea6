/*
 * Checks the hashed lookup of element symbols against the table it searches. A plain scan of
 * ElementTable serves as the reference for FindElement over every key of one or two bytes. The
 * table is then walked slot by slot to show that each stored symbol lies where SymbolSlot puts it.
 * Both walks must arrive at kFilledSlots, so a row added, dropped or moved has to agree with the
 * hash and with that constant. The remaining tests pin single rows, odd keys and bytes above
 * ASCII.
 */
#include "symbol_lookup.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace quorlin {
namespace {

// The stored symbol equal to a key of `length` bytes, or nullptr.
const ElementEntry* StoredSymbolEqualTo(const char* key, int length) {
  // Comparing lengths first keeps blank slots, whose symbol has length 0, from matching. memcmp is
  // used because a key may contain a zero byte: "C" followed by zero is a two-byte key and must
  // not equal "C".
  for (const ElementEntry& entry : ElementTable) {
    if (std::strlen(entry.symbol) == static_cast<std::size_t>(length) &&
        std::memcmp(entry.symbol, key, static_cast<std::size_t>(length)) == 0) {
      return &entry;
    }
  }
  return nullptr;
}

TEST(SymbolLookup, EveryOneAndTwoByteKeyFindsExactlyItsStoredSymbol) {
  int found = 0;
  for (int a = 0; a < 256; ++a) {
    // A third byte that is no symbol character, so that nothing past the key
    // could make a match look right.
    const char one[] = {static_cast<char>(a), '!', '\0'};
    EXPECT_EQ(FindElement(one, 1), StoredSymbolEqualTo(one, 1)) << "key byte " << a;
    found += FindElement(one, 1) != nullptr;
    for (int b = 0; b < 256; ++b) {
      const char two[] = {static_cast<char>(a), static_cast<char>(b), '!', '\0'};
      const ElementEntry* entry = FindElement(two, 2);
      ASSERT_EQ(entry, StoredSymbolEqualTo(two, 2)) << "key bytes " << a << ", " << b;
      found += entry != nullptr;
    }
  }
  // Reaching the full count shows that no stored symbol is out of reach of a one- or two-byte key.
  EXPECT_EQ(found, kFilledSlots);
}

TEST(SymbolLookup, TableHoldsNinetyRowsEachAtItsSlot) {
  int filled = 0;
  for (int slot = 0; slot < kElementSlots; ++slot) {
    const ElementEntry& entry = ElementTable[static_cast<std::size_t>(slot)];
    // An empty symbol marks an unused slot, whose other fields must be blank as well.
    if (entry.symbol[0] == '\0') {
      EXPECT_EQ(entry.name, nullptr);
      EXPECT_EQ(entry.atomicNumber, 0);
      EXPECT_EQ(entry.atomicWeight, 0.0);
      continue;
    }
    ++filled;
    const int length = static_cast<int>(std::strlen(entry.symbol));
    EXPECT_EQ(SymbolSlot(entry.symbol, length), slot) << entry.symbol;
    EXPECT_NE(entry.name, nullptr);
  }
  EXPECT_EQ(filled, kFilledSlots);
}

TEST(SymbolLookup, RowsThatAreNotElements) {
  EXPECT_EQ(FindElement("-", 1), &ElementTable[131]);
  EXPECT_EQ(FindElement("+", 1), &ElementTable[141]);
  EXPECT_EQ(FindElement("-", 1)->atomicNumber, -1);
  EXPECT_EQ(FindElement("+", 1)->atomicNumber, -2);
  EXPECT_EQ(FindElement("D", 1)->atomicNumber, -3);
  EXPECT_EQ(FindElement("-", 1)->atomicWeight, 0.0);
  EXPECT_EQ(FindElement("+", 1)->atomicWeight, 0.0);
  EXPECT_EQ(FindElement("D", 1)->atomicWeight, 2 * FindElement("H", 1)->atomicWeight);
  EXPECT_STREQ(FindElement("-", 1)->name, "Cataion");
}

TEST(SymbolLookup, KeysByExample) {
  struct Case {
    const char* key;
    int length;
    int slot;  // -1: nothing found
  };
  // The length decides, not the terminator: "Cl" with length 1 finds C in slot 1, with length 2 it
  // finds slot 26, and "C" with length 0 finds nothing.
  const Case cases[] = {
      {"C", 1, 1},    {"Cl", 2, 26},    {"H", 1, 31},     {"CO", 2, -1},  {"O", 1, 95},
      {"co", 2, -1},  {"c", 1, -1},     {"o", 1, -1},     {"Zn", 2, 192}, {"Z", 1, -1},
      {"Pm", 2, -1},  {"Po", 2, -1},    {"At", 2, -1},    {"Fr", 2, -1},  {"Ac", 2, -1},
      {"Gd", 2, 219}, {"Cl", 1, 1},     {"2H", 1, -1},    {"2H", 2, -1},  {" H", 2, -1},
      {"(H", 1, -1},  {"\xC3H", 2, -1}, {"H\xC3", 2, -1}, {"C", 0, -1},   {"Cle", 3, -1},
  };
  for (const Case& c : cases) {
    const ElementEntry* expected =
        c.slot < 0 ? nullptr : &ElementTable[static_cast<std::size_t>(c.slot)];
    EXPECT_EQ(FindElement(c.key, c.length), expected) << c.key << " length " << c.length;
  }
}

// Such keys hash past the last slot, so a slot has to be compared with kElementSlots before it
// indexes the table.
TEST(SymbolLookup, HighBytesAreRuledOutOfTheHash) {
  const char key[] = "\xFF\xFF";
  EXPECT_GT(SymbolSlot(key, 2), kElementSlots - 1);
  EXPECT_GT(SymbolSlot(key, 1), kElementSlots - 1);
}

}  // namespace
}  // namespace quorlin
