// Cached constants shared by many methods: pi and Euler's gamma. Both live in
// the calculator's registers and are valid only at the working precision they
// were computed at, so a routine running under a raised precision never reads
// a shorter value; a change of precision clears them.
#ifndef STACKCALC_KERNELS_CONSTANTS_H
#define STACKCALC_KERNELS_CONSTANTS_H

#include <NTL/RR.h>

// Pi, correctly rounded at the current working precision.
const NTL::RR& CachedPi();

// Euler's constant gamma, correctly rounded at the current working precision.
const NTL::RR& CachedEuler();

#endif
