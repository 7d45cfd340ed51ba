// Number to display text.
#ifndef STACKCALC_CORE_FORMAT_H
#define STACKCALC_CORE_FORMAT_H

#include <cstddef>
#include <vector>

#include <gmp.h>
#include <NTL/RR.h>

#include "core/five_powers.h"

// The powers of five of the last displays, so that showing numbers of like
// size at one precision does not compute them again (three powers of at
// most the bits 30000 digits need), and the space of their products. It
// changes no text, only the time a text takes.
struct FormatCache {
    FivePowerCache powers;
    std::vector<mp_limb_t> product;
    std::vector<mp_limb_t> lowProduct;
};

// Writes v with NTL's output precision in significant digits into `buffer`
// (NUL-terminated; the display buffer's 32000 characters always suffice).
// Leaves NTL's working precision as it found it. The first form keeps its
// powers for the next call in `cache`, the second in one of its own.
void FormatNumber(char* buffer, std::size_t bufferSize, const NTL::RR& v, FormatCache& cache);
void FormatNumber(char* buffer, std::size_t bufferSize, const NTL::RR& v);

// The same text from the exact quotient alone (MPFR's correctly truncated
// digits where that quotient would be too large): slower, and the check of
// the rounded power the fast form scales by.
void FormatNumberExactly(char* buffer, std::size_t bufferSize, const NTL::RR& v);

#endif
