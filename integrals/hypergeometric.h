// Kummer's confluent hypergeometric function M(a, b, x) and Gauss's
// hypergeometric function 2F1(a, b; c; x): the two host methods and their
// routines.
#ifndef STACKCALC_INTEGRALS_HYPERGEOMETRIC_H
#define STACKCALC_INTEGRALS_HYPERGEOMETRIC_H

#include <NTL/RR.h>

#include "kernels/special_kernel.h"

// Host methods: Kummer a = z, b = y, x = x; Gauss a = t, b = z, c = y, x = x.
void MPKummer();
void MPHypergeometric();

// result := M(a, b, x) or 2F1(a, b; c; x) (|x| < 1), rounded once to the
// working precision (integrals/kummer.cpp, integrals/gauss.cpp), each call
// planned once; kCapped when the value could not be certified within the
// effort cap, kOutOfRange when it lies outside the number range, kNoValue
// when no finite value was found (b or c a non-positive integer). The
// methods plan a call once for their checks and the evaluation both.
KernelStatus KummerRR(NTL::RR& result, const NTL::RR& a, const NTL::RR& b, const NTL::RR& x);
KernelStatus GaussRR(NTL::RR& result, const NTL::RR& a, const NTL::RR& b, const NTL::RR& c, const NTL::RR& x);

// A route of GaussRR, for its tests: out := 2F1(a, b; c; x) for c > 0 and
// x != 0 as 1 with a rigorous bound on the rest, meant for an a too close to
// 0 to be taken exactly; false when the bounding series cannot be summed.
bool GaussNearOne(arb_t out, const NTL::RR& a, const NTL::RR& b, const NTL::RR& c, const NTL::RR& x, slong prec);

#endif
