// Whether the tests run under AddressSanitizer.
#ifndef STACKCALC_TESTS_SUPPORT_SANITIZER_H
#define STACKCALC_TESTS_SUPPORT_SANITIZER_H

#if defined(__SANITIZE_ADDRESS__)
#define STACKCALC_ASAN_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// This test is nested because a preprocessor without __has_feature could not parse the call inside
// the #elif condition itself.
#define STACKCALC_ASAN_HEAP 1
#endif
#endif

#ifdef STACKCALC_ASAN_HEAP
inline constexpr bool kUnderAddressSanitizer = true;
#else
inline constexpr bool kUnderAddressSanitizer = false;
#endif

#endif
