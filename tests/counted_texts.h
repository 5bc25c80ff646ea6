// Text records for tests, with counted texts that live as long as the holder.
#pragma once

#include <deque>
#include <string>

#include "addin/host_records.h"

class CountedTexts {
 public:
  // A text record for `chars`; its length byte is `lengthByte`, or the real
  // length when that is negative.
  XLOPER Text(const std::string& chars, int lengthByte = -1) {
    const int length = lengthByte < 0 ? static_cast<int>(chars.size()) : lengthByte;
    texts_.push_back(std::string(1, static_cast<char>(length)) + chars);
    return TextRecord(texts_.back().data());
  }

 private:
  std::deque<std::string> texts_;
};
