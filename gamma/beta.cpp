// The beta functions by Arb. The complete function is the ball quotient
// Gamma(a) Gamma(b) / Gamma(a + b): the three factors carry no cancellation
// and Arb's exponents are unbounded, so two large operands whose Gamma(a + b)
// would leave the number range still give their (representable) quotient.
// The incomplete function is the Gauss series x^a (1 - x)^b / a
// 2F1(a + b, 1; a + 1; x), whose terms are all positive and fall from the
// first below the symmetry point x = (a + 1) / (a + b + 2); beyond it the
// series runs in 1 - x with the operands exchanged and is subtracted from
// B(a, b), as in the continued fraction's symmetry. No term cancels, so x near
// 0, near 1 and near the symmetry point keep their digits. For a + b above
// 1000, where the series needs that many terms before it falls, Arb's own
// lower incomplete beta (with its choice of transformations) is used. The
// kernel raises the precision where a ball is still too wide.
#include "gamma/beta.h"

#include <arb_hypgeom.h>

#include <algorithm>

#include "core/frame.h"
#include "core/number_tests.h"
#include "kernels/kernel_outcome.h"
#include "gamma/gamma.h"

using NTL::RR;

namespace {


void BallBeta(arb_t out, const arb_t a, const arb_t b, slong prec) {
    arb_t gb, gab;
    arb_init(gb);
    arb_init(gab);
    // Rounded, not exact: a + b of a tiny b would take as many bits as b has
    // binary places; the ball keeps the rounding error.
    arb_add(gab, a, b, prec);
    arb_hypgeom_gamma(gab, gab, prec);
    arb_hypgeom_gamma(gb, b, prec);
    arb_hypgeom_gamma(out, a, prec);
    arb_mul(out, out, gb, prec);
    arb_div(out, out, gab, prec);
    arb_clear(gb);
    arb_clear(gab);
}

// Above this a + b the incomplete function leaves the series to Arb.
constexpr double kSeriesParameterLimit = 1000;

// out := B(x; a, b) = x^a (1 - x)^b / a 2F1(a + b, 1; a + 1; x) for
// 0 < x < 1: the terms of the series are all positive, and below the
// symmetry point (a + 1) / (a + b + 2) each is smaller than the one before.
void BallLowerBeta(arb_t out, const arb_t a, const arb_t b, const arb_t x, slong prec) {
    arb_t sum, one, c, power;
    arb_init(sum);
    arb_init(one);
    arb_init(c);
    arb_init(power);
    arb_one(one);
    // Rounded into the ball, as in BallBeta: a tiny a or b must not make
    // the parameters hundreds of millions of bits long.
    arb_add(sum, a, b, prec);
    arb_add_ui(c, a, 1, prec);
    arb_hypgeom_2f1(sum, sum, one, c, x, 0, prec);
    arb_pow(power, x, a, prec);
    arb_mul(sum, sum, power, prec);
    arb_sub_ui(c, x, 1, ARF_PREC_EXACT);
    arb_neg(c, c);
    arb_pow(power, c, b, prec);
    arb_mul(sum, sum, power, prec);
    arb_div(out, sum, a, prec);
    arb_clear(sum);
    arb_clear(one);
    arb_clear(c);
    arb_clear(power);
}


// Arb's bound on the hypergeometric sum of the incomplete function widens
// with the precision for operands with full mantissas (about 25 bits at
// 5000); starting with a share of the precision spares the retries.
long IncompleteBetaGuardBits() { return 32 + RR::precision() / 64; }

}  // namespace

KernelStatus BetaRR(RR& result, const RR& a, const RR& b) {
    const Ball ba(a), bb(b);
    return SpecialEvaluate(
        result, [&](arb_t out, slong prec) { BallBeta(out, ba.get(), bb.get(), prec); }, EffortCap({a, b}));
}

namespace {

// A series whose terms fall by at least this factor needs at most about
// 64 times the precision in terms.
constexpr double kFastRatio = 1.0 - 1.0 / 64;

// Beyond the symmetry point the series in x would first grow; the one in
// 1 - x falls from its first term.
bool Exchanged(const RR& a, const RR& b, const RR& x) { return x > (a + 1) / (a + b + 2); }

// True when the series (in x, or in 1 - x with a and b exchanged) is the
// route: a + b small, or its largest ratio of successive terms, (a + b) x /
// (a + 1) at the first term and tending to x, below kFastRatio. Near the
// symmetry point with a + b large the terms fall only slowly, about a + b of
// them before they do, and Arb's own incomplete beta is far faster.
bool SeriesRoute(const RR& a, const RR& b, const RR& x) {
    if (a + b <= kSeriesParameterLimit) return true;
    const bool exchange = Exchanged(a, b, x);
    const double first = NTL::to_double(exchange ? b : a), second = NTL::to_double(exchange ? a : b);
    const double y = NTL::to_double(exchange ? 1 - x : x);
    return std::max((first + second) * y / (first + 1), y) <= kFastRatio;
}

// Arb's own incomplete beta with both a and b beyond this, at more than
// kArbBetaBits of precision, takes longer than a call may (a = b = 1e6 took
// 7 s at 1000 digits): such calls are refused.
constexpr double kArbBetaParameters = 1e4;
constexpr long kArbBetaBits = 2000;

}  // namespace

bool IncompleteBetaAffordable(const RR& a, const RR& b, const RR& x) {
    if (IsOne(x) || IsZero(x) || SeriesRoute(a, b, x)) return true;
    return std::min(NTL::to_double(a), NTL::to_double(b)) <= kArbBetaParameters || RR::precision() <= kArbBetaBits;
}

KernelStatus IncompleteBetaRR(RR& result, const RR& a, const RR& b, const RR& x) {
    if (IsOne(x)) return BetaRR(result, a, b);
    // Beyond the symmetry point B(a, b) - B(1 - x; b, a) keeps the digits
    // because the subtracted part is the smaller one.
    const bool exchange = Exchanged(a, b, x);
    const bool series = SeriesRoute(a, b, x);
    const Ball ba(a), bb(b), bx(x);
    return SpecialEvaluate(
        result,
        [&](arb_t out, slong prec) {
            if (!series) {
                arb_hypgeom_beta_lower(out, ba.get(), bb.get(), bx.get(), 0, prec);
                return;
            }
            if (!exchange) {
                BallLowerBeta(out, ba.get(), bb.get(), bx.get(), prec);
                return;
            }
            arb_t y, lower;
            arb_init(y);
            arb_init(lower);
            arb_sub_ui(y, bx.get(), 1, ARF_PREC_EXACT);
            arb_neg(y, y);
            BallLowerBeta(lower, bb.get(), ba.get(), y, prec);
            BallBeta(out, ba.get(), bb.get(), prec);
            arb_sub(out, out, lower, prec);
            arb_clear(y);
            arb_clear(lower);
        },
        EffortCap({a, b}), IncompleteBetaGuardBits());
}

void MPBeta() {
    RunFunctionMethod(2, [](RR& r, const Operands& in) {
        const RR& a = in.y;
        const RR& b = in.x;
        if (b <= 0) return Outcome::Refuse("b number must be greater than zero!");
        if (a <= 0) return Outcome::Refuse("a number must be greater than zero!");
        if (GammaExponentTooLarge(b)) return Outcome::Refuse("b number is too large!");
        if (GammaExponentTooLarge(a)) return Outcome::Refuse("a number is too large!");
        return KernelOutcome(BetaRR(r, a, b), kPrecisionWarning, kOverflowMessage);
    });
}

void MPiBeta() {
    RunFunctionMethod(3, [](RR& r, const Operands& in) {
        const RR& a = in.z;
        const RR& b = in.y;
        const RR& x = in.x;
        if (a <= 0) return Outcome::Refuse("a number must be greater than zero!");
        if (b <= 0) return Outcome::Refuse("b number must be greater than zero!");
        if (GammaExponentTooLarge(a)) return Outcome::Refuse("a number is too large!");
        if (GammaExponentTooLarge(b)) return Outcome::Refuse("b number is too large!");
        if (x < 0) return Outcome::Refuse("x number cannot be negative!");
        if (x > 1) return Outcome::Refuse("x number cannot be greater than one!");
        if (IsZero(x)) {
            clear(r);
            return Outcome::Done();
        }
        if (!IncompleteBetaAffordable(a, b, x)) return Outcome::Refuse("a and b are too large for this x at this precision!");
        return KernelOutcome(IncompleteBetaRR(r, a, b, x), kPrecisionWarning, kOverflowMessage);
    });
}
