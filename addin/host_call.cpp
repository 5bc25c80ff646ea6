/*
 * Temporary records are carved from one static buffer by advancing an offset, and none is freed
 * singly. Building a call's arguments moves the offset forward; HostCall rewinds it to zero on
 * every path, even when it refuses the call. A record is therefore good for one HostCall and must
 * be made afresh for the next.
 */
#include "host_call.h"

#include <cstdarg>
#include <new>

#include "host_records.h"
#include "system_text.h"

namespace {

// Aligned for the value record: the builders carve records at offsets that are
// multiples of its size.
alignas(XLOPER) unsigned char scratch[kScratchBytes];
int scratchOffset = 0;

static_assert(sizeof(XLOPER) % 2 == 0, "records keep the offsets even");

XLOPER* NewTemporary(const XLOPER& value) {
  void* storage = ScratchAlloc(static_cast<int>(sizeof(XLOPER)));
  return storage == nullptr ? nullptr : ::new (storage) XLOPER(value);
}

}  // namespace

void* ScratchAlloc(int bytes) noexcept {
  // Comparing with the room left, rather than adding to the offset, cannot overflow for a huge
  // size.
  if (bytes < 0 || bytes > kScratchBytes - scratchOffset) return nullptr;
  void* block = scratch + scratchOffset;
  scratchOffset += bytes;
  // 5 bytes taken at offset 16 end at 21, so the next block starts at 22.
  scratchOffset += scratchOffset % 2;
  return block;
}

void ScratchReset() noexcept { scratchOffset = 0; }

int ScratchOffset() noexcept { return scratchOffset; }

XLOPER* MakeTextArg(char* counted) noexcept {
  const int length = lstrlenA(counted + 1);
  if (length > kCountedTextMax) return nullptr;
  XLOPER* record = NewTemporary(TextRecord(counted));
  if (record != nullptr) counted[0] = static_cast<char>(length);
  return record;
}

XLOPER* MakeIntArg(std::int16_t value) noexcept { return NewTemporary(IntRecord(value)); }

int HostCall(int function, XLOPER* result, int count, ...) noexcept {
  int answer = xlretInvCount;
  if (count >= 0 && count <= kHostMaxArgs) {
    XLOPER* args[kHostMaxArgs] = {};
    bool missing = false;
    va_list list;
    va_start(list, count);
    for (int i = 0; i < count; ++i) {
      args[i] = va_arg(list, XLOPER*);
      // A builder that failed arrives here as a null argument.
      missing = missing || args[i] == nullptr;
    }
    va_end(list);
    answer = missing ? xlretInvXloper : Excel4v(function, result, count, args);
  }
  ScratchReset();
  return answer;
}
