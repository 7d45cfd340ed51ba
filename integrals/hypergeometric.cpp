// M(a, b, x) and 2F1(a, b; c; x) through Arb. Kummer's function is summed
// from its series where that converges without much cancellation and
// otherwise from the asymptotic expansion of U (Kummer's transformation for
// negative x), so M(1, 2, -50) and large |x| keep their digits; the Gauss
// function is summed directly for small |x| and otherwise after one of the
// linear transformations that map x into the disc where its series
// converges fast, which removes the slow approach to |x| = 1. Each ball is
// certified to the working precision and rounded once.
#include "integrals/hypergeometric.h"

#include <cstdint>

#include <arb_hypgeom.h>

#include "core/frame.h"
#include "core/number_tests.h"
#include "integrals/kernel_outcome.h"

using NTL::RR;

namespace {

constexpr const char* kNoConvergence = "no convergence after 10,000 terms!";

// True for an integer <= 0 that fits 32 bits, the parameter the checks refuse.
bool IsSmallNonPositiveInteger(const RR& v) {
    int32_t n = 0;
    return IsSmallInteger(v, n) && n <= 0;
}

// True for any integer <= 0: a pole of the function, also when the checks
// let it through because it does not fit 32 bits.
bool IsNonPositiveInteger(const RR& v) { return v <= 0 && NTL::floor(v) == v; }

}  // namespace

KernelStatus KummerRR(RR& result, const RR& a, const RR& b, const RR& x) {
    const Ball ba(a), bb(b), bx(x);
    return FamilyEvaluate(result,
                           [&](arb_t out, slong prec) { arb_hypgeom_1f1(out, ba.get(), bb.get(), bx.get(), 0, prec); },
                          EffortCap({a, b, x}));
}

KernelStatus GaussRR(RR& result, const RR& a, const RR& b, const RR& c, const RR& x) {
    const Ball ba(a), bb(b), bc(c), bx(x);
    return FamilyEvaluate(result, [&](arb_t out, slong prec) {
        arb_hypgeom_2f1(out, ba.get(), bb.get(), bc.get(), bx.get(), 0, prec);
    }, EffortCap({a, b, c, x}));
}

void MPKummer() {
    RunFunctionMethod(3, [](RR& r, const Operands& in) {
        constexpr const char* kBadB = "y (b) cannot be an integer <= zero!";
        if (IsSmallNonPositiveInteger(in.y)) return Outcome::Refuse(kBadB);
        // Without a value: b a larger non-positive integer (a pole), or
        // parameters too large for the evaluation to bound.
        const char* noValue = IsNonPositiveInteger(in.y) ? kBadB : kPrecisionWarning;
        return KernelOutcome(KummerRR(r, in.z, in.y, in.x), kPrecisionWarning, noValue);
    });
}

void MPHypergeometric() {
    RunFunctionMethod(4, [](RR& r, const Operands& in) {
        constexpr const char* kBadC = "y (c) cannot be an integer <= zero!";
        if (IsSmallNonPositiveInteger(in.y)) return Outcome::Refuse(kBadC);
        if (NTL::abs(in.x) >= 1) return Outcome::Refuse("abs(x) must be < 1 !");
        // Without a value: c a larger non-positive integer (a pole), or
        // parameters too large for the evaluation to bound.
        const char* noValue = IsNonPositiveInteger(in.y) ? kBadC : kNoConvergence;
        return KernelOutcome(GaussRR(r, in.t, in.z, in.y, in.x), kNoConvergence, noValue);
    });
}
