// How much the program holds on the heap, for tests that check a failure
// path gave back everything it took.
#pragma once
#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
// From the sanitizer runtime (g++ ships no header declaring it).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

// Bytes in use, where the allocator can say exactly (AddressSanitizer's
// can; glibc's counts the blocks in its caches of freed memory as in use);
// -1 elsewhere, and a check on it is left out.
inline long heap_in_use() {
#if defined(__SANITIZE_ADDRESS__)
    return static_cast<long>(__sanitizer_get_current_allocated_bytes());
#else
    return -1;
#endif
}
