// The constant caches: each value comes from the elementary kernel, correctly
// rounded at the working precision in force when it is needed, and is kept
// with that precision. A read at another precision computes it anew (MPFR
// keeps its own constants, so that costs little).
#include "kernels/constants.h"

#include "core/calc_state.h"
#include "kernels/kernel.h"

namespace {

const NTL::RR& Cached(RegisterIndex slot, bool& valid, long& bits, void (*compute)(NTL::RR&)) {
    if (!valid || bits != NTL::RR::precision()) {
        compute(Reg(slot));
        valid = true;
        bits = NTL::RR::precision();
    }
    return Reg(slot);
}

}  // namespace

const NTL::RR& CachedPi() { return Cached(kPiCache, calc.piCacheValid, calc.piCacheBits, KernelPi); }

const NTL::RR& CachedEuler() {
    return Cached(kEulerCache, calc.eulerCacheValid, calc.eulerCacheBits, KernelEuler);
}
