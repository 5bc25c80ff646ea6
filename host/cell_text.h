// What a worksheet cell shows, as text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "number_text.h"

// What a cell shows: a number, or an error code.
struct CellValue {
  bool isNumber = false;
  double number = 0.0;
  std::int16_t error = 0;
};

// The value as the worksheet shows it: at most 15 significant digits, or the
// error's name.
std::string FormatCell(const CellValue& value);
// The same into `text`, answering its length; no NUL is written.
inline constexpr std::size_t kCellTextMax = kNumberTextMax;
std::size_t FormatCellInto(const CellValue& value, char (&text)[kCellTextMax]);
