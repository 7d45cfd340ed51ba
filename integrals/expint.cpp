// E_n(x) through Arb, as x^(n-1) Gamma(1-n, x): the upper incomplete gamma
// function comes from a convergent hypergeometric series for small and
// moderate x (so x near 2^-28 costs no more than x = 1) and from the
// asymptotic expansion of U for large x, with a rigorous error bound either
// way; integer orders take the limit formula that Arb uses for them. n = 0 is
// the closed form e^-x / x and x = 0 the closed form 1 / (n - 1), both formed
// in ball arithmetic and rounded once.
#include "integrals/expint.h"

#include <cstdlib>

#include <arb_hypgeom.h>

#include "core/frame.h"
#include "core/number_tests.h"
#include "integrals/kernel_outcome.h"

using NTL::RR;

namespace {

// x > 0 and n >= 0 give a positive finite E_n(x); this text is only a
// safeguard.
constexpr const char* kNoValue = kOverflowMessage;

}  // namespace

KernelStatus ExpIntRR(RR& result, const RR& n, const RR& x) {
    const Ball s(n);
    const Ball z(x);
    if (NTL::IsZero(n)) {
        return FamilyEvaluate(result, [&](arb_t out, slong prec) {
            arb_neg(out, z.get());
            arb_exp(out, out, prec);
            arb_div(out, out, z.get(), prec);
        }, EffortCap({x}));
    }
    return FamilyEvaluate(result, [&](arb_t out, slong prec) { arb_hypgeom_expint(out, s.get(), z.get(), prec); },
                          EffortCap({n, x}));
}

void MPExpInt() {
    RunFunctionMethod(2, [](RR& r, const Operands& in) {
        const RR& n = in.y;
        const RR& x = in.x;
        if (std::labs(BinaryMagnitude(x)) >= 28) return Outcome::Refuse(kOverflowMessage);
        if (x < 0) return Outcome::Refuse("x cannot be negative!");
        if (n < 0) return Outcome::Refuse("y number (n) cannot be negative!");
        if (NTL::IsZero(n) && NTL::IsZero(x)) return Outcome::Refuse("n and x cannot both be zero!");
        if (NTL::IsZero(x) && n <= 1) return Outcome::Refuse("when x=0 n must be > 1 !");
        if (NTL::IsZero(x)) {
            // 1 / (n - 1), rounded once.
            const Ball s(n);
            return KernelOutcome(FamilyEvaluate(r,
                                                 [&](arb_t out, slong prec) {
                                                     arb_sub_ui(out, s.get(), 1, prec);
                                                     arb_inv(out, out, prec);
                                                 },
                                                 EffortCap({n})),
                                 kPrecisionWarning, kNoValue);
        }
        return KernelOutcome(ExpIntRR(r, n, x), kPrecisionWarning, kNoValue);
    });
}
