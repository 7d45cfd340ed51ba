// Powers of five carried to a given number of limbs, exactly or with a
// bound on their relative error, and a small cache of them: the display's
// decimal scaling multiplies by these. A power computed afresh is GMP's
// exact power while it fits, then squarings of the leading limbs (a
// negative power the reciprocal of that); one near a kept power is reached
// from it by products or quotients by powers of five of one limb.
#ifndef STACKCALC_CORE_FIVE_POWERS_H
#define STACKCALC_CORE_FIVE_POWERS_H

#include <vector>

#include <gmp.h>

// 5^power = F * 2^shift, F the limbs (top limb nonzero), exactly when error
// is 0, else with |5^power / (F 2^shift) - 1| < error * 2^(1 - 64 *
// limbs.size()) and F's top bit set.
struct FivePower {
    long power = 0;
    long shift = 0;
    unsigned long error = 0;
    std::vector<mp_limb_t> limbs;
};

// The powers kept from call to call, when each was last used, and the
// scratch space of their computation; bounded by the precisions asked for.
struct FivePowerCache {
    static constexpr int kSlots = 3;
    FivePower slots[kSlots];
    unsigned long lastUse[kSlots] = {};
    unsigned long clock = 0;
    std::vector<mp_limb_t> scratch;
};

// A read-only look at a power of five, possibly the leading limbs of a kept
// one: 5^power = limbs * 2^shift, exactly or within the error count (see
// FivePower). Valid until the cache is next asked for a power.
struct PowerView {
    const mp_limb_t* limbs;
    long size;
    long shift;
    unsigned long error;
};

// 5^s for any s in at least n limbs' precision (an exact power may be
// shorter), from the cache when it holds it or a neighbour, else computed
// and kept there in place of the power used longest ago.
PowerView PowerOfFive(FivePowerCache& cache, long s, long n);

// The number of bits of x (0 for 0).
long BitLength(unsigned long x);

// {p, size} without its zero top limbs: the size left.
long Trimmed(const mp_limb_t* p, long size);

#endif
