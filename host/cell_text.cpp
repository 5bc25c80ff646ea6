/*
 * Turns a cell's value into display text in a caller's fixed buffer, or in a string built on top
 * of that.
 */
#include "cell_text.h"

#include <cstdio>

#include "addin/host_api.h"

std::size_t FormatCellInto(const CellValue& value, char (&text)[kCellTextMax]) {
  if (value.isNumber) return FormatNumber(value.number, text);
  const char* name = value.error == xlerrValue  ? "#VALUE!"
                     : value.error == xlerrName ? "#NAME?"
                                                : nullptr;
  // A code without a name here shows its number: 99 gives "#ERROR99".
  const int length = name != nullptr ? std::snprintf(text, kCellTextMax, "%s", name)
                                     : std::snprintf(text, kCellTextMax, "#ERROR%d", value.error);
  return static_cast<std::size_t>(length);
}

std::string FormatCell(const CellValue& value) {
  char text[kCellTextMax];
  // The argument call fills the buffer before the string's constructor copies from it.
  return std::string(text, FormatCellInto(value, text));
}
