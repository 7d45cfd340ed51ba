// The constant keys push pi and Euler's gamma from the calculator's caches,
// which hold each constant correctly rounded at the working precision it was
// computed at (MPFR's pi by the AGM, and Euler's gamma by Brent and
// McMillan's Bessel-function formula, both exact to the last bit) and are
// computed anew after a change of precision.
#include "gamma/constant_methods.h"

#include "core/frame.h"
#include "kernels/constants.h"

void MPpi() {
    RunPushMethod([](NTL::RR& value) { value = CachedPi(); });
}

void MPEuler() {
    RunPushMethod([](NTL::RR& value) { value = CachedEuler(); });
}
