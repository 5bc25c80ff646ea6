// A global operator new that can be told to fail, for proving that exhausted
// storage never escapes as an exception, and that some work needs no heap.
#pragma once

namespace failing_allocator {

// Counts allocations from now on and fails the k-th one only (k >= 1); 0 fails
// none.
void FailAt(long k);
// Counts allocations from now on and fails the k-th and every later one, as a
// process that has run out of memory does (k >= 1); 0 fails none.
void FailFrom(long k);
// Allocations asked for since the last FailAt or FailFrom, failed ones included.
long Count();
// Whether an armed failure has happened since the last FailAt or FailFrom.
bool Failed();

}  // namespace failing_allocator
