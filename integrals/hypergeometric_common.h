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

// result := u - v exactly: a parameter difference rounded to the working
// precision is another parameter (b - a of b = 1e-300 and a = 1 at 30000
// digits), and the transformed series of it cancels to a different value.
// False when the difference would need more than kExactBits bits.
bool ExactDifference(NTL::RR& result, const NTL::RR& u, const NTL::RR& v);

// The work that one series may take, as SeriesWork counts it: the fast
// call's budget at any precision (measured under a second and a half).
inline constexpr double kSeriesWork = kFastCallBudget;

#endif
