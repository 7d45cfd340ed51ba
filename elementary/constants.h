// Cached constants shared by many methods.
#ifndef STACKCALC_ELEMENTARY_CONSTANTS_H
#define STACKCALC_ELEMENTARY_CONSTANTS_H

#include <NTL/RR.h>

// Pi at the current working precision, from the calculator's pi cache (filled
// on first use after start-up or a change of precision).
const NTL::RR& CachedPi();

#endif
