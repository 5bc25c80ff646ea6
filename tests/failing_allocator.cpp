/*
 * Replaces the program's global operator new and delete so that a chosen allocation can throw
 * std::bad_alloc. The forms of new end in Allocate or AllocateAligned, which ask ShouldFail before
 * they touch the heap, and each delete hands the block to the release function matching its
 * allocation. The counters are plain globals, so a count is exact only while one thread allocates.
 */
#include "failing_allocator.h"

#include <cstdlib>
#include <new>

#if defined(_WIN32)
#include <malloc.h>
#endif

namespace failing_allocator {
namespace {
long failAt = 0;
bool failLater = false;
long count = 0;
bool failed = false;
}  // namespace

void FailAt(long k) {
  failAt = k;
  failLater = false;
  count = 0;
  failed = false;
}
void FailFrom(long k) {
  // FailAt clears failLater, so the flag has to be set after this call.
  FailAt(k);
  failLater = true;
}
long Count() { return count; }
bool Failed() { return failed; }

}  // namespace failing_allocator

namespace {

bool ShouldFail() {
  using namespace failing_allocator;
  // Counted before the comparison, so k is 1-based and a refused request counts too.
  ++count;
  // With k = 3, requests 1 and 2 pass and 3 fails; request 4 passes after FailAt but fails after
  // FailFrom.
  if (failAt == 0 || count < failAt || (count > failAt && !failLater)) return false;
  failed = true;
  return true;
}

void* Allocate(std::size_t bytes) {
  if (ShouldFail()) throw std::bad_alloc();
  // malloc(0) may return null, which would look like exhausted storage.
  void* p = std::malloc(bytes == 0 ? 1 : bytes);
  if (p == nullptr) throw std::bad_alloc();
  return p;
}

void* AllocateAligned(std::size_t bytes, std::align_val_t alignment) {
  if (ShouldFail()) throw std::bad_alloc();
  const auto align = static_cast<std::size_t>(alignment);
#if defined(_WIN32)
  void* p = _aligned_malloc(bytes == 0 ? 1 : bytes, align);
#else
  // aligned_alloc wants a size that is a multiple of the alignment.
  void* p = std::aligned_alloc(align, (bytes + align - 1) / align * align);
#endif
  if (p == nullptr) throw std::bad_alloc();
  return p;
}

void FreeAligned(void* p) {
#if defined(_WIN32)
  // Blocks from _aligned_malloc must not go to free.
  _aligned_free(p);
#else
  std::free(p);
#endif
}

}  // namespace

void* operator new(std::size_t bytes) { return Allocate(bytes); }
void* operator new[](std::size_t bytes) { return Allocate(bytes); }
void* operator new(std::size_t bytes, const std::nothrow_t&) noexcept {
  try {
    return Allocate(bytes);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t bytes, const std::nothrow_t& tag) noexcept {
  // Delegates so that the request is counted once.
  return operator new(bytes, tag);
}
void* operator new(std::size_t bytes, std::align_val_t alignment) {
  return AllocateAligned(bytes, alignment);
}
void* operator new[](std::size_t bytes, std::align_val_t alignment) {
  return AllocateAligned(bytes, alignment);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { FreeAligned(p); }
void operator delete[](void* p, std::align_val_t) noexcept { FreeAligned(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { FreeAligned(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { FreeAligned(p); }
