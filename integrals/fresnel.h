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

#endif
