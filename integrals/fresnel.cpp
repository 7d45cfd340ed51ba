// The Fresnel integrals: the power series, as a hypergeometric series with
// rational parameters summed at the precision its cancellation needs, while
// that is at most twice the precision asked for; beyond it Arb's evaluation
// (the power series at raised precision for moderate |x|, the asymptotic
// expansions of the auxiliary functions for large |x|), each with a rigorous
// error bound. The argument pi x^2 / 2 of the sine and cosine is formed from
// the exact x in ball arithmetic with as many added bits as x has before the
// binary point, so its reduction keeps the digits; once the oscillating part,
// below 1/(pi |x|), lies under the precision asked for, the limit +-1/2 with
// that bound as its radius is the value, without any evaluation; and once x^4
// lies below it, the leading term of the power series is.
#include "integrals/fresnel.h"


#include <arb_hypgeom.h>

#include "core/frame.h"
#include "core/number_tests.h"
#include "kernels/kernel_outcome.h"
#include "kernels/rational_series.h"

using NTL::RR;

namespace {

// S and C are odd and vanish only at 0, so every other argument has a value;
// this text is only a safeguard.
constexpr const char* kNoValue = "number is too large in absolute value!";

// Arb forms S and C from the error function of a complex argument, which
// cancels about as many bits as x has before the binary point, and for small
// x keeps an absolute rather than a relative error; the loss is added to the
// evaluation precision up front.
constexpr long kFresnelGuardBits = 16;

}  // namespace

// |x| >= 2^(m-1) with m >= 1: |S(x) - 1/2| and |C(x) - 1/2| are below
// f(x) + g(x) < 1/(pi |x|) + 1/(pi^2 |x|^3) < 2^-m, so out := sign(x) (1/2 +- 2^-m).
void FresnelLimit(arb_t out, const RR& x, long m) {
    arb_set_d(out, NTL::sign(x) < 0 ? -0.5 : 0.5);
    mag_set_ui_2exp_si(arb_radref(out), 1, -m);
}

// |x| < 2^m with 4m < -prec: S(x) = (pi/6) x^3 (1 - (pi^2/56) x^4 + ...) and
// C(x) = x (1 - (pi^2/40) x^4 + ...), alternating series of falling terms, so
// out := the leading term with a radius of its size times 2^(4m) > x^4.
void FresnelSmall(arb_t out, const arb_t x, long m, bool sine, slong prec) {
    if (sine) {
        arb_pow_ui(out, x, 3, prec);
        Ball pi;
        arb_const_pi(pi.get(), prec);
        arb_mul(out, out, pi.get(), prec);
        arb_div_ui(out, out, 6, prec);
    } else {
        arb_set(out, x);
    }
    mag_t tail;
    mag_init(tail);
    arb_get_mag(tail, out);
    mag_mul_2exp_si(tail, tail, 4 * m);
    arb_add_error_mag(out, tail);
    mag_clear(tail);
}

namespace {

// The power series S(x) = (pi x^3 / 6) 1F2(3/4; 3/2, 7/4; w) and
// C(x) = x 1F2(1/4; 1/2, 5/4; w), w = -pi^2 x^4 / 16, alternates with terms
// up to about e^(pi x^2 / 2): it is used while those cost at most as many
// bits as the precision.
bool SeriesPays(const RR& x, slong prec) {
    const double xd = NTL::to_double(NTL::abs(x));
    return xd < 64 && 2.27 * xd * xd <= static_cast<double>(prec);
}

}  // namespace

bool FresnelSeries(arb_t out, const arb_t x, bool sine, slong prec) {
    FractionList upper(1);
    FractionList lower(3);
    if (sine) {
        upper.SetRatio(0, 3, 4);
        lower.SetRatio(0, 3, 2);
        lower.SetRatio(1, 7, 4);
    } else {
        upper.SetRatio(0, 1, 4);
        lower.SetRatio(0, 1, 2);
        lower.SetRatio(1, 5, 4);
    }
    lower.SetRatio(2, 1, 1);
    // w and the factor in front at the bits the cancellation will need.
    const slong wide = 2 * prec + 16;
    Ball pi, w, factor;
    arb_const_pi(pi.get(), wide);
    arb_pow_ui(w.get(), x, 4, wide);
    arb_mul(w.get(), w.get(), pi.get(), wide);
    arb_mul(w.get(), w.get(), pi.get(), wide);
    arb_div_si(w.get(), w.get(), -16, wide);
    RR wMid;
    if (!RRFromArb(wMid, w.get())) return false;
    if (!RationalSeries(out, upper, lower, w.get(), Log2Abs(wMid), false, prec)) return false;
    if (sine) {
        arb_pow_ui(factor.get(), x, 3, prec);
        arb_mul(factor.get(), factor.get(), pi.get(), prec);
        arb_div_ui(factor.get(), factor.get(), 6, prec);
    } else {
        arb_set(factor.get(), x);
    }
    arb_mul(out, out, factor.get(), prec);
    return true;
}

namespace {

KernelStatus FresnelRR(RR& result, const RR& x, bool sine) {
    const Ball z(x);
    const long m = BinaryMagnitude(x);
    return SpecialEvaluate(result, [&](arb_t out, slong prec) {
        // Once 2^-m lies below the precision asked for, the limit 1/2 is the
        // value to every shown digit.
        if (m > prec) {
            FresnelLimit(out, x, m);
            return;
        }
        if (4 * m < -prec) {
            FresnelSmall(out, z.get(), m, sine, prec);
            return;
        }
        if (SeriesPays(x, prec) && FresnelSeries(out, z.get(), sine, prec)) return;
        // Arb loses about m bits for large x and, relative to the value,
        // about 3 |m| for small x (S starts with x^3).
        const slong raised = prec + (m > 0 ? m : -3 * m) + kFresnelGuardBits;
        if (sine)
            arb_hypgeom_fresnel(out, nullptr, z.get(), 1, raised);
        else
            arb_hypgeom_fresnel(nullptr, out, z.get(), 1, raised);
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
