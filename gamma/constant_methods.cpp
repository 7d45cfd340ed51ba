// The constant keys push pi and Euler's gamma from the calculator's caches,
// which hold each constant correctly rounded at the working precision it was
// computed at (MPFR's pi by the AGM, and Euler's gamma by Brent and
// McMillan's Bessel-function formula, both exact to the last bit) and are
// computed anew after a change of precision. Their display texts are kept
// too (core/frame.h), so pressing a key again costs no formatting.
#include "gamma/constant_methods.h"

#include "core/frame.h"
#include "kernels/constants.h"

void MPpi() {
    RunConstantPushMethod(kPiCache, [](NTL::RR& value) { value = CachedPi(); });
}

void MPEuler() {
    RunConstantPushMethod(kEulerCache, [](NTL::RR& value) { value = CachedEuler(); });
}
