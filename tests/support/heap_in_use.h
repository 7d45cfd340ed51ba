// The bytes the program's heap holds at this moment, from the allocator in
// use: glibc's, or the sanitizer's when the tests run under AddressSanitizer
// (which keeps its own heap and leaves glibc's counters at zero).
#ifndef STACKCALC_TESTS_SUPPORT_HEAP_IN_USE_H
#define STACKCALC_TESTS_SUPPORT_HEAP_IN_USE_H

#include <cstddef>

#include "support/sanitizer.h"

#ifdef STACKCALC_ASAN_HEAP
#include <sanitizer/allocator_interface.h>
inline std::size_t HeapInUse() { return __sanitizer_get_current_allocated_bytes(); }
#else
#include <malloc.h>
inline std::size_t HeapInUse() { return mallinfo2().uordblks; }
#endif

#endif
