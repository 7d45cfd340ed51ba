// The Fresnel integrals through Arb: the power series (as a hypergeometric
// series at raised precision) for small and moderate |x|, the asymptotic
// expansions of the auxiliary functions for large |x|, each with a rigorous
// error bound. The argument pi x^2 / 2 of the sine and cosine is formed from
// the exact x in ball arithmetic, so its reduction carries as many bits as the
// size of x^2 needs; when the oscillating part lies below the last shown digit
// the ball certifies the limit 1/2 without it.
#include "integrals/fresnel.h"

#include <cstdlib>

#include <arb_hypgeom.h>

#include "core/frame.h"
#include "core/number_tests.h"
#include "integrals/kernel_outcome.h"

using NTL::RR;

namespace {

// S and C are odd and vanish only at 0, so every other argument has a value;
// this text is only a safeguard.
constexpr const char* kNoValue = "number is too large in absolute value!";

KernelStatus FresnelRR(RR& result, const RR& x, bool sine) {
    const Ball z(x);
    return FamilyEvaluate(result, [&](arb_t out, slong prec) {
        if (sine)
            arb_hypgeom_fresnel(out, nullptr, z.get(), 1, prec);
        else
            arb_hypgeom_fresnel(nullptr, out, z.get(), 1, prec);
    }, EffortCap({x}));
}

Outcome FresnelMethod(RR& r, const Operands& in, bool sine) {
    if (NTL::IsZero(in.x)) {
        clear(r);
        return Outcome::Done();
    }
    // Refuses exactly |x| >= 2^995.
    if (static_cast<double>(BinaryMagnitude(in.x)) * 0.6931 > 690.0)
        return Outcome::Refuse("number is too large in absolute value!");
    return KernelOutcome(FresnelRR(r, in.x, sine), kPrecisionWarning, kNoValue);
}

}  // namespace

KernelStatus FresnelSRR(RR& result, const RR& x) { return FresnelRR(result, x, true); }

KernelStatus FresnelCRR(RR& result, const RR& x) { return FresnelRR(result, x, false); }

void MPFresnelS() {
    RunFunctionMethod(1, [](RR& r, const Operands& in) { return FresnelMethod(r, in, true); });
}

void MPFresnelC() {
    RunFunctionMethod(1, [](RR& r, const Operands& in) { return FresnelMethod(r, in, false); });
}
