// The generalised exponential integral E_n(x) of real order: the host method
// and its routine.
#ifndef STACKCALC_INTEGRALS_EXPINT_H
#define STACKCALC_INTEGRALS_EXPINT_H

#include <cstdint>

#include <NTL/RR.h>

#include "kernels/special_kernel.h"

// Host method: n = y, x = x.
void MPExpInt();

// result := E_n(x) for n >= 0 and x > 0, rounded once to the working
// precision; kCapped when the value could not be certified within the
// effort cap.
KernelStatus ExpIntRR(NTL::RR& result, const NTL::RR& n, const NTL::RR& x);

// The routes of ExpIntRR, for their tests. out := a ball holding e^x E_n(x)
// from the continued fraction, accurate to `accuracy` bits when true (else
// the last bracket); and out := E_n(x) for integers 1 <= n <= 64 and
// 0 < x <= 32 (xValue = x) from E_1's series and the recurrence in n, false
// when the series cannot be summed.
bool ExpIntFraction(arb_t out, const arb_t n, const arb_t x, slong accuracy);
bool ExpIntSeries(arb_t out, int32_t n, const arb_t x, const NTL::RR& xValue, slong prec);

#endif
