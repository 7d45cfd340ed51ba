// The Fresnel integrals S(x) and C(x) (with sin and cos of pi t^2 / 2): the
// two host methods and their routines.
#ifndef STACKCALC_INTEGRALS_FRESNEL_H
#define STACKCALC_INTEGRALS_FRESNEL_H

#include <NTL/RR.h>

#include "kernels/special_kernel.h"

// Host methods.
void MPFresnelS();
void MPFresnelC();

// result := S(x) or C(x), rounded once to the working precision; kCapped
// when the value could not be certified within the effort cap.
KernelStatus FresnelSRR(NTL::RR& result, const NTL::RR& x);
KernelStatus FresnelCRR(NTL::RR& result, const NTL::RR& x);

// The routes of FresnelSRR and FresnelCRR (sine: S, else C), for their tests.
// out := sign(x) (1/2 +- 2^-m) for |x| >= 2^(m-1), m >= 1; out := the leading
// term of the power series with a bound on the rest for |x| < 2^m, 4m < -prec;
// out := the power series summed at prec bits, false when it cannot be.
void FresnelLimit(arb_t out, const NTL::RR& x, long m);
void FresnelSmall(arb_t out, const arb_t x, long m, bool sine, slong prec);
bool FresnelSeries(arb_t out, const arb_t x, bool sine, slong prec);

#endif
