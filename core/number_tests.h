// The number tests on which the checks of the whole calculator are stated:
// the integer and magnitude tests, the magnitude range, and the size estimate
// of a factorial.
#ifndef STACKCALC_CORE_NUMBER_TESTS_H
#define STACKCALC_CORE_NUMBER_TESTS_H

#include <climits>
#include <cstdint>

#include <NTL/RR.h>

// The largest estimated binary exponent, in magnitude, that an overflow
// pre-check lets through.
constexpr long ExponentLimit = 266000000;

// NTL keeps a binary exponent within 2^(bits of long - 4); the range checks
// below rely on that bound being 2^60.
static_assert(sizeof(long) * CHAR_BIT == 64, "the number-range checks need a 64-bit long");

// Every number the calculator holds has a binary magnitude within this bound.
constexpr long kMagnitudeRange = (1L << 28) - 1;

// True when a binary magnitude (BinaryMagnitude's k) lies within the range.
inline bool InMagnitudeRange(long magnitude) { return magnitude >= -kMagnitudeRange && magnitude <= kMagnitudeRange; }

// log2(e), to convert natural exponents into binary ones.
constexpr double kLog2E = 1.4426950408889634;

// True exactly for the integers -2147483647 .. 2147483647; n is the integer.
// When false, n is 0 for non-zero multiples of 2^33 (too large) and -1 else.
bool IsSmallInteger(const NTL::RR& v, int32_t& n);

// The k with 2^(k-1) <= |v| < 2^k; 0 for v = 0.
long BinaryMagnitude(const NTL::RR& v);

// BinaryMagnitude(v - round(v)) as NTL forms it at the working precision:
// the magnitude of v's distance to the nearest integer, 0 for an integer.
// Read from the mantissa's bits when v has at most the working precision's
// bits (the difference is then exact), so it allocates nothing there.
long NearestIntegerDistanceMagnitude(const NTL::RR& v);

// True when v is 0 or its binary magnitude lies within the range.
inline bool WithinMagnitudeRange(const NTL::RR& v) { return InMagnitudeRange(BinaryMagnitude(v)); }

// |v L - 1.443 |v||, L = BinaryMagnitude(|v|), formed in RR with the signed
// v: an estimate of the bit length of v! (1.443 standing for log2 e).
NTL::RR FactorialSizeEstimate(const NTL::RR& v);

// The size test of a gamma value of v: FactorialSizeEstimate(v) above
// ExponentLimit. The factorial, the beta functions and every Bessel order
// are refused by it.
bool GammaExponentTooLarge(const NTL::RR& v);

#endif
