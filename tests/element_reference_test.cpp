// The element table against a second transcription of the reference table of
// atomic weights, typed apart from the code and ordered by atomic number: all
// 90 rows are pinned, symbol, slot, atomic number and weight to the last bit.
#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <set>

#include "element_table.h"
#include "symbol_lookup.h"

namespace quorlin {
namespace {

// One expected row of the element table. A deliberate change to a symbol, number, weight or slot
// in the table has to be made here as well, or the test below fails.
struct ReferenceRow {
  const char* symbol;
  // Positive for the elements, with gaps where the table has no row, as at 61. The negative values
  // keep the three special rows distinct from every element and from each other.
  std::int32_t atomicNumber;
  // The sign rows weigh 0.0, and deuterium's 2.01588 is twice the 1.00794 of H.
  double weight;
  // The entry's index in ElementTable, counted from 0; the rows here use slots from 1 to 219.
  int slot;
};

// clang-format off
// symbol, atomic number (the sign rows and deuterium: -1, -2, -3), weight, slot
constexpr ReferenceRow kReference[] = {
    {"H",    1, 1.00794,      31},
    {"He",   2, 4.002602,     17},
    {"Li",   3, 6.941,       164},
    {"Be",   4, 9.012182,     12},
    {"B",    5, 10.811,       21},
    {"C",    6, 12.011,        1},
    {"N",    7, 14.00674,     11},
    {"O",    8, 15.9994,      95},
    {"F",    9, 18.9984032,  171},
    {"Ne",  10, 20.1797,       7},
    {"Na",  11, 22.989768,    27},
    {"Mg",  12, 24.305,      144},
    {"Al",  13, 26.981539,    71},
    {"Si",  14, 28.0855,     104},
    {"P",   15, 30.973762,    61},
    {"S",   16, 32.066,       81},
    {"Cl",  17, 35.4527,      26},
    {"Ar",  18, 39.948,      172},
    {"K",   19, 39.0983,     121},
    {"Ca",  20, 40.078,       22},
    {"Sc",  21, 44.95591,     54},
    {"Ti",  22, 47.88,       126},
    {"V",   23, 50.9415,     101},
    {"Cr",  24, 51.9961,     127},
    {"Mn",  25, 54.93805,    217},
    {"Fe",  26, 55.847,       87},
    {"Co",  27, 58.9332,      67},
    {"Ni",  28, 58.6934,      69},
    {"Cu",  29, 63.546,       94},
    {"Zn",  30, 65.39,       192},
    {"Ga",  31, 69.723,      117},
    {"Ge",  32, 72.61,        97},
    {"As",  33, 74.92159,    107},
    {"Se",  34, 78.96,        42},
    {"Br",  35, 79.904,      137},
    {"Kr",  36, 83.8,        187},
    {"Rb",  37, 85.4678,      59},
    {"Sr",  38, 87.62,       167},
    {"Y",   39, 88.90585,     51},
    {"Zr",  40, 91.224,      212},
    {"Nb",  41, 92.90638,      9},
    {"Mo",  42, 95.94,       177},
    {"Tc",  43, 97.0,         76},
    {"Ru",  44, 101.07,      149},
    {"Rh",  45, 102.9055,     89},
    {"Pd",  46, 106.42,      154},
    {"Ag",  47, 107.8682,     79},
    {"Cd",  48, 112.411,     124},
    {"In",  49, 114.82,      182},
    {"Sn",  50, 118.71,      147},
    {"Sb",  51, 121.757,      44},
    {"Te",  52, 127.6,        64},
    {"I",   53, 126.90447,   151},
    {"Xe",  54, 131.29,       47},
    {"Cs",  55, 132.90543,    62},
    {"Ba",  56, 137.327,      32},
    {"La",  57, 138.9055,    122},
    {"Ce",  58, 140.115,       2},
    {"Pr",  59, 140.90765,   157},
    {"Nd",  60, 144.24,      129},
    {"Sm",  62, 150.36,      134},
    {"Eu",  63, 151.965,     119},
    {"Gd",  64, 157.25,      219},
    {"Tb",  65, 158.92534,    66},
    {"Dy",  66, 162.5,       102},
    {"Ho",  67, 164.93032,    82},
    {"Er",  68, 167.26,      152},
    {"Tm",  69, 168.93421,   156},
    {"Yb",  70, 173.04,       29},
    {"Lu",  71, 174.967,     194},
    {"Hf",  72, 178.49,      112},
    {"Ta",  73, 180.9479,     84},
    {"W",   74, 183.85,      111},
    {"Re",  75, 186.207,      57},
    {"Os",  76, 190.2,       109},
    {"Ir",  77, 192.22,      202},
    {"Pt",  78, 195.08,       72},
    {"Au",  79, 196.96654,   139},
    {"Hg",  80, 200.59,       49},
    {"Tl",  81, 204.3833,     88},
    {"Pb",  82, 207.2,        34},
    {"Bi",  83, 208.98037,    74},
    {"Rn",  86, 222.0,       162},
    {"Ra",  88, 226.0254,     77},
    {"Th",  90, 232.0381,     96},
    {"Pa",  91, 231.03588,    52},
    {"U",   92, 238.0289,     91},
    {"-",   -1, 0.0,         131},
    {"+",   -2, 0.0,         141},
    {"D",   -3, 2.01588,      41},
};
// clang-format on
static_assert(std::size(kReference) == kFilledSlots);

// Works in two directions: first each reference row must be found through FindElement with all its
// values, then each slot that no row named must be empty. The second half relies on the slots
// gathered by the first.
TEST(ElementReference, EveryRowIsTheReferenceRow) {
  std::set<int> slots;
  for (const ReferenceRow& row : kReference) {
    // The length leaves out the terminating NUL: 1 for "H", 2 for "He".
    const ElementEntry* entry = FindElement(row.symbol, static_cast<int>(std::strlen(row.symbol)));
    // An assertion that ends the test, since the lines below read through the pointer and the slot
    // check needs the complete set.
    ASSERT_NE(entry, nullptr) << row.symbol;
    EXPECT_STREQ(entry->symbol, row.symbol);
    // The pointer difference is the entry's index, 31 for "H". It pins the place as well as the
    // content, so moving an entry fails even if the lookup still finds it.
    EXPECT_EQ(entry - ElementTable.data(), row.slot) << row.symbol;
    EXPECT_EQ(entry->atomicNumber, row.atomicNumber) << row.symbol;
    // Exact equality works because the same decimal value written in both places gives the same
    // double; a difference in any digit that changes the double shows up.
    EXPECT_EQ(entry->atomicWeight, row.weight) << row.symbol;
    slots.insert(row.slot);
  }
  // No other slot is filled.
  for (int slot = 0; slot < kElementSlots; ++slot) {
    const ElementEntry& entry = ElementTable[static_cast<std::size_t>(slot)];
    // A filled slot is one whose symbol is not an empty string, and this must hold exactly for the
    // slots in the set. Slot 31 was named by "H" and must be filled; slot 0 is named by no row and
    // must be empty. An entry added to the table alone is caught here.
    EXPECT_EQ(entry.symbol[0] != '\0', slots.count(slot) == 1) << "slot " << slot;
  }
}

}  // namespace
}  // namespace quorlin
