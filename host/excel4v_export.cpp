// Excel4v as the stand-in host's process provides it: the program exports the
// symbol and a loaded add-in binds to it, as an add-in on Windows binds to the
// host's callback library.
#include "standin_host.h"

extern "C" int QUORLIN_CALL Excel4v(int function, XLOPER* result, int count, XLOPER* args[]) {
  return CallCurrentHost(function, result, count, args);
}
