// A global operator new that can be told to fail the k-th allocation, for
// proving that exhausted storage never escapes as an exception.
#pragma once

namespace failing_allocator {

// Counts allocations from now on and fails the k-th one (k >= 1); 0 fails none.
void FailAt(long k);
// Allocations counted since the last FailAt.
long Count();
// Whether the armed failure has happened since the last FailAt.
bool Failed();

}  // namespace failing_allocator
