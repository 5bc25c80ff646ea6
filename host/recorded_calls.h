// What the stand-in host records of its conversation with the add-in: each
// call with copies of its values, each registration, each alert.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "addin/host_api.h"

// A copy of one value record as the host saw it.
struct RecordedValue {
  std::uint16_t type = 0;
  double number = 0.0;
  int integer = 0;     // xltypeInt, xltypeBool, xltypeErr
  int lengthByte = 0;  // xltypeStr: the length byte as given
  std::string text;    // xltypeStr: the NUL-terminated characters after it
  bool missing = false;
};

struct RecordedCall {
  int function = 0;
  bool withResult = false;
  std::vector<RecordedValue> args;
  int answer = 0;
};

struct Registration {
  std::string columns[kRegistrationTexts];  // indexed by RegistrationColumn
  double id = 0.0;
  void* procedure = nullptr;
};

struct Alert {
  std::string text;
  int type = 0;
};
