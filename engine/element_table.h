// The element table: the only chemistry the add-in knows.
//
// Every symbol sits in the slot that SymbolSlot computes for it, so a lookup
// is one hash and one comparison. The table is built at compile time from the
// rows below; the static_asserts in symbol_lookup.h prove each row's slot.
#pragma once

#include <array>
#include <cstdint>

namespace quorlin {

struct ElementEntry {
  const char* symbol;         // case-sensitive, one or two characters; "" = empty slot
  const char* name;           // nullptr in an empty slot
  std::int32_t atomicNumber;  // -1, -2, -3 for the rows that are not elements
  double atomicWeight;
};

inline constexpr int kElementSlots = 220;
inline constexpr int kFilledSlots = 90;

// Hash weight of each 7-bit character code; 219 rules a character out of any
// symbol, because it alone pushes the slot past the last one.
inline constexpr unsigned char kRuledOut = 219;

namespace detail {

struct CharWeight {
  char code;
  unsigned char weight;
};

// clang-format off
inline constexpr CharWeight kCharWeights[] = {
    {'\0',   0}, {'+',  70}, {'-',  65},
    {'A',  45}, {'B',  10}, {'C',   0}, {'D',  20}, {'E',  25}, {'F',  85},
    {'G',  95}, {'H',  15}, {'I',  75}, {'K',  60}, {'L', 100}, {'M', 110},
    {'N',   5}, {'O',  47}, {'P',  30}, {'R',  55}, {'S',  40}, {'T',  62},
    {'U',  45}, {'V',  50}, {'W',  55}, {'X',  45}, {'Y',  25}, {'Z',  85},
    {'a',  20}, {'b',   2}, {'c',  12}, {'d', 122}, {'e',   0}, {'f',  95},
    {'g',  32}, {'h',  32}, {'i',  62}, {'l',  24}, {'m',  92}, {'n', 105},
    {'o',  65}, {'r', 125}, {'s',  60}, {'t',  40}, {'u',  92}, {'y',  80},
};
// clang-format on

struct ElementRow {
  int slot;
  const char* symbol;
  const char* name;
  std::int32_t atomicNumber;
  double atomicWeight;
};

// The 90 filled slots in slot order. "-" and "+" weigh nothing and let a
// formula carry a charge suffix; "D" weighs exactly twice the hydrogen weight.
// clang-format off
inline constexpr ElementRow kElementRows[kFilledSlots] = {
    {  1, "C",  "Carbon",          6, 12.011},
    {  2, "Ce", "Cerium",         58, 140.115},
    {  7, "Ne", "Neon",           10, 20.1797},
    {  9, "Nb", "Niobium",        41, 92.90638},
    { 11, "N",  "Nitrogen",        7, 14.00674},
    { 12, "Be", "Beryllium",       4, 9.012182},
    { 17, "He", "Helium",          2, 4.002602},
    { 21, "B",  "Boron",           5, 10.811},
    { 22, "Ca", "Calcium",        20, 40.078},
    { 26, "Cl", "Chlorine",       17, 35.4527},
    { 27, "Na", "Sodium",         11, 22.989768},
    { 29, "Yb", "Ytterbium",      70, 173.04},
    { 31, "H",  "Hydrogen",        1, 1.00794},
    { 32, "Ba", "Barium",         56, 137.327},
    { 34, "Pb", "Lead",           82, 207.2},
    { 41, "D",  "Deuterium",      -3, 2.01588},
    { 42, "Se", "Selenium",       34, 78.96},
    { 44, "Sb", "Antimony",       51, 121.757},
    { 47, "Xe", "Xenon",          54, 131.29},
    { 49, "Hg", "Mercury",        80, 200.59},
    { 51, "Y",  "Yttrium",        39, 88.90585},
    { 52, "Pa", "Protactinium",   91, 231.03588},
    { 54, "Sc", "Scandium",       21, 44.95591},
    { 57, "Re", "Rhenium",        75, 186.207},
    { 59, "Rb", "Rubidium",       37, 85.4678},
    { 61, "P",  "Phosphorus",     15, 30.973762},
    { 62, "Cs", "Caesium",        55, 132.90543},
    { 64, "Te", "Tellurium",      52, 127.6},
    { 66, "Tb", "Terbium",        65, 158.92534},
    { 67, "Co", "Cobalt",         27, 58.9332},
    { 69, "Ni", "Nickel",         28, 58.6934},
    { 71, "Al", "Aluminum",       13, 26.981539},
    { 72, "Pt", "Platinum",       78, 195.08},
    { 74, "Bi", "Bismuth",        83, 208.98037},
    { 76, "Tc", "Technetium",     43, 97.0},
    { 77, "Ra", "Radium",         88, 226.0254},
    { 79, "Ag", "Silver",         47, 107.8682},
    { 81, "S",  "Sulfur",         16, 32.066},
    { 82, "Ho", "Holmium",        67, 164.93032},
    { 84, "Ta", "Tantalum",       73, 180.9479},
    { 87, "Fe", "Iron",           26, 55.847},
    { 88, "Tl", "Thallium",       81, 204.3833},
    { 89, "Rh", "Rhodium",        45, 102.9055},
    { 91, "U",  "Uranium",        92, 238.0289},
    { 94, "Cu", "Copper",         29, 63.546},
    { 95, "O",  "Oxygen",          8, 15.9994},
    { 96, "Th", "Thorium",        90, 232.0381},
    { 97, "Ge", "Germanium",      32, 72.61},
    {101, "V",  "Vanadium",       23, 50.9415},
    {102, "Dy", "Dysprosium",     66, 162.5},
    {104, "Si", "Silicon",        14, 28.0855},
    {107, "As", "Arsenic",        33, 74.92159},
    {109, "Os", "Osmium",         76, 190.2},
    {111, "W",  "Tungsten",       74, 183.85},
    {112, "Hf", "Hafnium",        72, 178.49},
    {117, "Ga", "Gallium",        31, 69.723},
    {119, "Eu", "Europium",       63, 151.965},
    {121, "K",  "Potassium",      19, 39.0983},
    {122, "La", "Lanthanum",      57, 138.9055},
    {124, "Cd", "Cadmium",        48, 112.411},
    {126, "Ti", "Titanium",       22, 47.88},
    {127, "Cr", "Chromium",       24, 51.9961},
    {129, "Nd", "Neodymium",      60, 144.24},
    {131, "-",  "Cataion",        -1, 0.0},
    {134, "Sm", "Samarium",       62, 150.36},
    {137, "Br", "Bromine",        35, 79.904},
    {139, "Au", "Gold",           79, 196.96654},
    {141, "+",  "Anion",          -2, 0.0},
    {144, "Mg", "Magnesium",      12, 24.305},
    {147, "Sn", "Tin",            50, 118.71},
    {149, "Ru", "Ruthenium",      44, 101.07},
    {151, "I",  "Iodine",         53, 126.90447},
    {152, "Er", "Erbium",         68, 167.26},
    {154, "Pd", "Palladium",      46, 106.42},
    {156, "Tm", "Thulium",        69, 168.93421},
    {157, "Pr", "Praseodymium",   59, 140.90765},
    {162, "Rn", "Radon",          86, 222.0},
    {164, "Li", "Lithium",         3, 6.941},
    {167, "Sr", "Strontium",      38, 87.62},
    {171, "F",  "Fluorine",        9, 18.9984032},
    {172, "Ar", "Argon",          18, 39.948},
    {177, "Mo", "Molybdenum",     42, 95.94},
    {182, "In", "Indium",         49, 114.82},
    {187, "Kr", "Krypton",        36, 83.8},
    {192, "Zn", "Zinc",           30, 65.39},
    {194, "Lu", "Lutetium",       71, 174.967},
    {202, "Ir", "Iridium",        77, 192.22},
    {212, "Zr", "Zirconium",      40, 91.224},
    {217, "Mn", "Manganese",      25, 54.93805},
    {219, "Gd", "Gadolinium",     64, 157.25},
};
// clang-format on

}  // namespace detail

inline constexpr std::array<unsigned char, 128> SymbolCharWeight = [] {
  std::array<unsigned char, 128> weights{};
  weights.fill(kRuledOut);
  for (const detail::CharWeight& cw : detail::kCharWeights) {
    weights[static_cast<unsigned char>(cw.code)] = cw.weight;
  }
  return weights;
}();

inline constexpr std::array<ElementEntry, kElementSlots> ElementTable = [] {
  std::array<ElementEntry, kElementSlots> table{};
  table.fill(ElementEntry{"", nullptr, 0, 0.0});
  for (const detail::ElementRow& row : detail::kElementRows) {
    table[static_cast<std::size_t>(row.slot)] =
        ElementEntry{row.symbol, row.name, row.atomicNumber, row.atomicWeight};
  }
  return table;
}();

}  // namespace quorlin
