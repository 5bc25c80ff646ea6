// Our XLCALL32.DLL for Windows: exports the host's callback Excel4v and hands
// every call to the stand-in host program that loaded it.
#pragma once

#include "addin/host_api.h"

using Excel4vHandler = int (*)(int function, XLOPER* result, int count, XLOPER* args[]);

extern "C" void SetExcel4vHandler(Excel4vHandler handler);
