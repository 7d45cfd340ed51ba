// Number to display text.
#ifndef STACKCALC_CORE_FORMAT_H
#define STACKCALC_CORE_FORMAT_H

#include <cstddef>
#include <vector>

#include <gmp.h>
#include <NTL/RR.h>

// A power of five the formatter scaled a value by: 5^power = F * 2^shift,
// F the limbs (top limb nonzero), exactly when error is 0, else with
// |5^power / (F 2^shift) - 1| < error * 2^(1 - 64 * limbs.size()) and F's top
// bit set.
struct FivePower {
    long power = 0;
    long shift = 0;
    unsigned long error = 0;
    std::vector<mp_limb_t> limbs;
};

// The powers of five of the last displays, so that showing numbers of like
// size at one precision does not compute them again: three powers of at most
// the bits 30000 digits need, when each was last used, and the scratch space
// of their products. It changes no text, only the time a text takes.
struct FormatCache {
    static constexpr int kSlots = 3;
    FivePower slots[kSlots];
    unsigned long lastUse[kSlots] = {};
    unsigned long clock = 0;
    std::vector<mp_limb_t> product;
    std::vector<mp_limb_t> lowProduct;
    std::vector<mp_limb_t> scratch;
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
