// Kummer's confluent hypergeometric function M(a, b, x) and Gauss's
// hypergeometric function 2F1(a, b; c; x): the two host methods and their
// routines.
#ifndef STACKCALC_INTEGRALS_HYPERGEOMETRIC_H
#define STACKCALC_INTEGRALS_HYPERGEOMETRIC_H

#include <NTL/RR.h>

#include "gamma/special_kernel.h"

// Host methods: Kummer a = z, b = y, x = x; Gauss a = t, b = z, c = y, x = x.
void MPKummer();
void MPHypergeometric();

// result := M(a, b, x) or 2F1(a, b; c; x) (|x| < 1), rounded once to the
// working precision; kCapped when the value could not be certified within
// the effort cap, kOutOfRange when it lies outside the number range, kNoValue
// when no finite value was found (b or c a non-positive integer).
KernelStatus KummerRR(NTL::RR& result, const NTL::RR& a, const NTL::RR& b, const NTL::RR& x);
KernelStatus GaussRR(NTL::RR& result, const NTL::RR& a, const NTL::RR& b, const NTL::RR& c, const NTL::RR& x);

// True when none of the ways of computing M(a, b, x) at the working
// precision stays within the work bound; MPKummer refuses such a call.
bool KummerTooCostly(const NTL::RR& a, const NTL::RR& b, const NTL::RR& x);

// True when M(a, b, x) lies clearly beyond the number range: x above 2^29
// and far above the parameters, a not an integer <= 0.
bool KummerBeyondRange(const NTL::RR& a, const NTL::RR& b, const NTL::RR& x);

// True above 1000 digits when Arb's own evaluation, which Kummer's function
// would be left to, costs more than a call may there; MPKummer refuses such a
// call.
bool KummerTooLongAtHighPrecision(const NTL::RR& a, const NTL::RR& b, const NTL::RR& x);

// True when 2F1 cannot be had in reasonable time at the working precision:
// a or b an integer <= 0 of too high a degree, or a series with more than
// 20000 terms that rise before they fall; MPHypergeometric refuses such a
// call.
bool GaussTooCostly(const NTL::RR& a, const NTL::RR& b, const NTL::RR& c, const NTL::RR& x);

// True when M(a, b, x) lies clearly beyond the number range: x above 2^29
// and far above the parameters, a not an integer <= 0.
bool KummerBeyondRange(const NTL::RR& a, const NTL::RR& b, const NTL::RR& x);

// True above 1000 digits when Arb's own evaluation of 2F1(a, b; c; x) would
// take longer than a call may (the rational series and the closed forms are
// not concerned).
bool GaussTooLongAtHighPrecision(const NTL::RR& a, const NTL::RR& b, const NTL::RR& c, const NTL::RR& x);

// True at any precision when 2F1(a, b; c; x) would be left to Arb where it
// takes longer than a call may: c - a - b next to an integer without being
// one at x > 1/2, or a large negative c, whose terms rise again from
// k = |c| / (1 + |x|) on.
bool GaussTooLongForArb(const NTL::RR& a, const NTL::RR& b, const NTL::RR& c, const NTL::RR& x);

#endif
