// The gamma function, the factorial and the log-factorial: the shared gamma
// routine of the special functions, the size estimate that keeps factorials
// and beta values inside the number range, and the two host methods.
#ifndef STACKCALC_GAMMA_GAMMA_H
#define STACKCALC_GAMMA_GAMMA_H

#include <NTL/RR.h>

#include "kernels/special_kernel.h"

// result := Gamma(x) at the working precision, certified by the kernel.
// Gamma(0) is 0 and Gamma(1) is 1 exactly. x must not be a negative integer
// (kNoValue then, result unchanged). kOutOfRange when Gamma(x) leaves the
// number range (result unchanged); kCapped when the digits could not be
// certified (the midpoint is stored).
KernelStatus GammaRR(NTL::RR& result, const NTL::RR& x);


// Host methods.
void MPxFactorial();
void MPLnxFactorial();

#endif
