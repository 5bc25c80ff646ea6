// Calling the host: temporary argument records carved from one static scratch
// space, and one wrapper around Excel4v that frees them all after each call.
#pragma once

#include <cstdint>

#include "host_api.h"

inline constexpr int kScratchBytes = 1024;

// `bytes` from the scratch space, or nullptr when they do not fit. Every
// allocation starts at an even offset.
void* ScratchAlloc(int bytes) noexcept;

// Frees every temporary at once.
void ScratchReset() noexcept;

// The scratch offset, for tests of the arithmetic above.
int ScratchOffset() noexcept;

// A temporary text record pointing at `counted`, whose first byte is set to the
// length of the NUL-terminated characters after it. nullptr when the scratch
// space is exhausted or the text is longer than a length byte can say.
XLOPER* MakeTextArg(char* counted) noexcept;

// A temporary integer record, or nullptr when the scratch space is exhausted.
XLOPER* MakeIntArg(std::int16_t value) noexcept;

// Calls Excel4v with `count` argument records (XLOPER*) that follow, then frees
// the scratch space whatever happened. A missing record or more than the host's
// 30 arguments answers the host's error for it without calling.
int HostCall(int function, XLOPER* result, int count, ...) noexcept;
