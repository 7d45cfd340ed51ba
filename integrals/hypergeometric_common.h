// What Kummer's and Gauss's functions share: the parameter tests and the
// limits of their rational series. Internal to the integrals family.
#ifndef STACKCALC_INTEGRALS_HYPERGEOMETRIC_COMMON_H
#define STACKCALC_INTEGRALS_HYPERGEOMETRIC_COMMON_H

#include <cstdint>

#include <NTL/RR.h>

#include "core/number_tests.h"
#include "kernels/effort.h"

// True for an integer <= 0 that fits 32 bits, the parameter the checks refuse.
inline bool IsSmallNonPositiveInteger(const NTL::RR& v) {
    int32_t n = 0;
    return IsSmallInteger(v, n) && n <= 0;
}

// True for any integer <= 0: a pole of the function, also when the checks
// let it through because it does not fit 32 bits.
inline bool IsNonPositiveInteger(const NTL::RR& v) { return v <= 0 && NTL::floor(v) == v; }

// The series take parameters exactly with numerators and denominators of up
// to this many bits.
inline constexpr long kExactBits = 1 << 20;

// The work that one series may take, as SeriesWork counts it: the fast
// call's budget at any precision (measured under a second and a half).
inline constexpr double kSeriesWork = kFastCallBudget;

#endif
