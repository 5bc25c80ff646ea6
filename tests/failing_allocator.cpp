#include "failing_allocator.h"

#include <cstdlib>
#include <new>

namespace failing_allocator {
namespace {
long failAt = 0;
long count = 0;
bool failed = false;
}  // namespace

void FailAt(long k) {
  failAt = k;
  count = 0;
  failed = false;
}
long Count() { return count; }
bool Failed() { return failed; }

}  // namespace failing_allocator

namespace {

void* Allocate(std::size_t bytes) {
  using namespace failing_allocator;
  if (++count == failAt) {
    failed = true;
    throw std::bad_alloc();
  }
  void* p = std::malloc(bytes == 0 ? 1 : bytes);
  if (p == nullptr) throw std::bad_alloc();
  return p;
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
  return operator new(bytes, tag);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
