// The generalised exponential integral E_n(x) of real order: the host method
// and its routine.
#ifndef STACKCALC_INTEGRALS_EXPINT_H
#define STACKCALC_INTEGRALS_EXPINT_H

#include <NTL/RR.h>

#include "kernels/special_kernel.h"

// Host method: n = y, x = x.
void MPExpInt();

// result := E_n(x) for n >= 0 and x > 0, rounded once to the working
// precision; kCapped when the value could not be certified within the
// effort cap.
KernelStatus ExpIntRR(NTL::RR& result, const NTL::RR& n, const NTL::RR& x);

#endif
