// The pi cache: pi is computed by the elementary kernel, correctly rounded at
// the working precision in force when it is first needed, and kept until a
// change of precision clears the cache's flag.
#include "elementary/constants.h"

#include "core/calc_state.h"
#include "elementary/kernel.h"

const NTL::RR& CachedPi() {
    if (!calc.piCacheValid) {
        KernelPi(Reg(kPiCache));
        calc.piCacheValid = true;
    }
    return Reg(kPiCache);
}
