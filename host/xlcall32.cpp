/*
 * Keeps one handler and forwards each Excel4v call to it, answering xlretFailed while none is set.
 */
#include "xlcall32.h"

namespace {
Excel4vHandler handler = nullptr;
}

extern "C" void SetExcel4vHandler(Excel4vHandler newHandler) { handler = newHandler; }

extern "C" int QUORLIN_CALL Excel4v(int function, XLOPER* result, int count, XLOPER* args[]) {
  return handler == nullptr ? xlretFailed : handler(function, result, count, args);
}
