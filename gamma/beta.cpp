// The beta functions by Arb. The complete function is the ball quotient
// Gamma(a) Gamma(b) / Gamma(a + b): the three factors carry no cancellation
// and Arb's exponents are unbounded, so two large operands whose Gamma(a + b)
// would leave the number range still give their (representable) quotient.
// The incomplete function is Arb's lower incomplete beta, the Gauss series
// x^a / a 2F1(a, 1 - b; a + 1; x), which Arb sums directly for x up to about
// 1/2 and otherwise evaluates through the 1 - x connection formula, so x near
// 1 and near the symmetry point keep their digits; the kernel raises the
// precision where the ball is still too wide.
#include "gamma/beta.h"

#include <arb_hypgeom.h>

#include "core/frame.h"
#include "core/number_tests.h"
#include "gamma/gamma.h"

using NTL::RR;

namespace {

constexpr const char* kLessThenRequested = "precision may be less then requested!";
constexpr const char* kOverflow = "would give overflow or underflow!";

void BallBeta(arb_t out, const arb_t a, const arb_t b, slong prec) {
    arb_t gb, gab;
    arb_init(gb);
    arb_init(gab);
    arb_add(gab, a, b, ARF_PREC_EXACT);
    arb_hypgeom_gamma(gab, gab, prec);
    arb_hypgeom_gamma(gb, b, prec);
    arb_hypgeom_gamma(out, a, prec);
    arb_mul(out, out, gb, prec);
    arb_div(out, out, gab, prec);
    arb_clear(gb);
    arb_clear(gab);
}

Outcome MethodOutcome(KernelStatus status) {
    switch (status) {
    case KernelStatus::kCertified:
        return Outcome::Done();
    case KernelStatus::kCapped:
        return Outcome::DoneWithWarning(kLessThenRequested);
    case KernelStatus::kOutOfRange:
    case KernelStatus::kNoValue:
        break;
    }
    return Outcome::Refuse(kOverflow);
}

bool TooLarge(const RR& v) { return FactorialSizeEstimate(v) > ExponentLimit; }

}  // namespace

KernelStatus BetaRR(RR& result, const RR& a, const RR& b) {
    const Ball ba(a), bb(b);
    return SpecialEvaluate(
        result, [&](arb_t out, slong prec) { BallBeta(out, ba.get(), bb.get(), prec); }, EffortCap({a, b}));
}

KernelStatus IncompleteBetaRR(RR& result, const RR& a, const RR& b, const RR& x) {
    if (IsOne(x)) return BetaRR(result, a, b);
    const Ball ba(a), bb(b), bx(x);
    return SpecialEvaluate(
        result,
        [&](arb_t out, slong prec) { arb_hypgeom_beta_lower(out, ba.get(), bb.get(), bx.get(), 0, prec); },
        EffortCap({a, b}));
}

void MPBeta() {
    RunFunctionMethod(2, [](RR& r, const Operands& in) {
        const RR& a = in.y;
        const RR& b = in.x;
        if (b <= 0) return Outcome::Refuse("b number must be greater than zero!");
        if (a <= 0) return Outcome::Refuse("a number must be greater than zero!");
        if (TooLarge(b)) return Outcome::Refuse("b number is too large!");
        if (TooLarge(a)) return Outcome::Refuse("a number is too large!");
        return MethodOutcome(BetaRR(r, a, b));
    });
}

void MPiBeta() {
    RunFunctionMethod(3, [](RR& r, const Operands& in) {
        const RR& a = in.z;
        const RR& b = in.y;
        const RR& x = in.x;
        if (a <= 0) return Outcome::Refuse("a number must be greater than zero!");
        if (b <= 0) return Outcome::Refuse("b number must be greater than zero!");
        if (TooLarge(a)) return Outcome::Refuse("a number is too large!");
        if (TooLarge(b)) return Outcome::Refuse("b number is too large!");
        if (x < 0) return Outcome::Refuse("x number cannot be negative!");
        if (x > 1) return Outcome::Refuse("x number cannot be greater than one!");
        if (IsZero(x)) {
            clear(r);
            return Outcome::Done();
        }
        return MethodOutcome(IncompleteBetaRR(r, a, b, x));
    });
}
