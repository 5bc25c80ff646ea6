// lstrlenA and lstrcpyA: Windows' own where there is Windows, a small layer of
// ours elsewhere, with the same answers (a null text has length 0).
#pragma once

#if defined(_WIN32)
#include <windows.h>
#else
#include <cstring>

inline int lstrlenA(const char* text) {
  return text == nullptr ? 0 : static_cast<int>(std::strlen(text));
}

inline char* lstrcpyA(char* destination, const char* source) {
  return std::strcpy(destination, source);
}
#endif
