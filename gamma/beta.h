// The complete and the incomplete beta function and their host methods.
#ifndef STACKCALC_GAMMA_BETA_H
#define STACKCALC_GAMMA_BETA_H

#include <NTL/RR.h>

#include "kernels/special_kernel.h"

// result := B(a, b) = Gamma(a) Gamma(b) / Gamma(a + b) for a > 0, b > 0.
// kOutOfRange (result unchanged) when the value leaves the number range.
KernelStatus BetaRR(NTL::RR& result, const NTL::RR& a, const NTL::RR& b);

// result := B(x; a, b), the unnormalised incomplete beta function, for a > 0,
// b > 0 and 0 < x <= 1; at x = 1 it is BetaRR(a, b).
KernelStatus IncompleteBetaRR(NTL::RR& result, const NTL::RR& a, const NTL::RR& b, const NTL::RR& x);

// False when IncompleteBetaRR would take longer than a call may at the
// current precision (a + b huge, x near the symmetry point, many digits).
bool IncompleteBetaAffordable(const NTL::RR& a, const NTL::RR& b, const NTL::RR& x);

// Host methods: B(y, x) and B(x; z, y).
void MPBeta();
void MPiBeta();

#endif
