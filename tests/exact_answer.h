// MW's answer in a form that compares exactly: the number's value or the
// error code, for tests that demand the same answer under other conditions.
#pragma once

#include <cstdint>

#include "addin/host_api.h"

struct ExactAnswer {
  std::uint16_t type;
  double number;
  int error;
  bool operator==(const ExactAnswer&) const = default;
};

inline ExactAnswer AnswerOf(const XLOPER* answer) {
  return answer->xltype == xltypeNum ? ExactAnswer{answer->xltype, answer->val.num, 0}
                                     : ExactAnswer{answer->xltype, 0.0, answer->val.err};
}
