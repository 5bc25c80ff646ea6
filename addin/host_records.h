// Small builders for value records.
#pragma once

#include "host_api.h"

// The type code without the ownership flags.
constexpr std::uint16_t BaseType(const XLOPER& record) {
  return static_cast<std::uint16_t>(record.xltype & ~(xlbitXLFree | xlbitDLLFree));
}

// A text record that points at a counted text.
constexpr bool IsText(const XLOPER* record) {
  return record != nullptr && BaseType(*record) == xltypeStr && record->val.str != nullptr;
}

constexpr XLOPER NumberRecord(double value) {
  XLOPER record{};
  record.val.num = value;
  record.xltype = xltypeNum;
  return record;
}

constexpr XLOPER ErrorRecord(std::int16_t code) {
  XLOPER record{};
  record.val.err = code;
  record.xltype = xltypeErr;
  return record;
}

constexpr XLOPER TextRecord(char* counted) {
  XLOPER record{};
  record.val.str = counted;
  record.xltype = xltypeStr;
  return record;
}

constexpr XLOPER BoolRecord(bool value) {
  XLOPER record{};
  record.val.xbool = value ? 1 : 0;
  record.xltype = xltypeBool;
  return record;
}

constexpr XLOPER IntRecord(std::int16_t value) {
  XLOPER record{};
  record.val.w = value;
  record.xltype = xltypeInt;
  return record;
}

// A record that holds nothing: what a record that awaits a host answer holds
// until the host fills it.
constexpr XLOPER NilRecord() {
  XLOPER record{};
  record.xltype = xltypeNil;
  return record;
}
