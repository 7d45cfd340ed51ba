// The error function and its complement: the two host methods and their
// routines.
#ifndef STACKCALC_INTEGRALS_ERF_H
#define STACKCALC_INTEGRALS_ERF_H

#include <NTL/RR.h>

#include "kernels/special_kernel.h"

// Host methods.
void MPerf();
void MPerfc();

// result := erf(x) or erfc(x), rounded once to the working precision;
// kCapped when the value could not be certified within the effort cap.
KernelStatus ErfRR(NTL::RR& result, const NTL::RR& x);
KernelStatus ErfcRR(NTL::RR& result, const NTL::RR& x);

#endif
