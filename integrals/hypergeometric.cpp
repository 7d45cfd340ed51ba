// M(a, b, x) and 2F1(a, b; c; x) through Arb. Kummer's function is summed
// from its series where that converges without much cancellation and
// otherwise from the asymptotic expansion of U (Kummer's transformation for
// negative x), so M(1, 2, -50) and large |x| keep their digits. The Gauss
// function with b = c or a = c is the power (1 - x)^-a; with small dyadic
// parameters and |x| <= 1/2 its series is summed with rational coefficients
// and a bound on the rest from the term ratio; otherwise Arb sums it directly
// for small |x| or after one of the linear transformations that map x into
// the disc where the series converges fast, which removes the slow approach
// to |x| = 1. Each ball is certified to the working precision and rounded
// once.
#include "integrals/hypergeometric.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include <arb_hypgeom.h>
#include <flint/fmpq.h>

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

// Parameters that are dyadic fractions with small numerators and
// denominators (0.5, 1.5, -2.25) let Arb sum the series with integer
// coefficients, several times faster than with ball parameters.
constexpr long kRationalBits = 30;

// x := v as a fraction when v is such a parameter.
bool SmallDyadic(fmpq_t q, const RR& v) {
    const NTL::ZZ& m = v.mantissa();
    if (NTL::NumBits(m) > kRationalBits || v.exponent() < -kRationalBits ||
        NTL::NumBits(m) + v.exponent() > kRationalBits)
        return false;
    const long numerator = NTL::to_long(m);
    if (v.exponent() >= 0)
        fmpq_set_si(q, numerator << v.exponent(), 1);
    else
        fmpq_set_si(q, numerator, 1UL << -v.exponent());
    return true;
}

// The direct Gauss series is summed with rational parameters for |x| up to
// this bound, where each term gains at least a bit.
constexpr double kRationalGaussBound = 0.5;

// Terms of the rational series beyond which Arb's own evaluation is used.
constexpr slong kRationalMaxTerms = 200000;

// out := 2F1(a, b; c; x) from the first N terms of its series plus a bound
// on the rest, for rational a, b, c (c not an integer <= 0) and |x| <= 1/2.
// The number of terms and the bound come from the term ratio
// r(k) = (a+k)(b+k) x / ((c+k)(k+1)), x != 0: once k > |c| and
// R = |x| (k+|a|)(k+|b|) / ((k-|c|)(k+1)) < 1, every later ratio is below R
// (each factor falls with k), so the rest is below |t(N)| / (1 - R). The
// logarithms of the terms are followed in doubles, with 16 bits to spare.
// False when the series needs more than kRationalMaxTerms terms.
bool GaussRational(arb_t out, const fmpq* abc, double a, double b, double c, const arb_t x, double logX,
                   slong prec) {
    const double absX = std::exp2(logX);  // 0 when x is below the double range
    const double target = -static_cast<double>(prec) - 16;
    double logTerm = 0;     // log2 |t(k)|
    double logLargest = 0;  // log2 of the largest term so far
    slong n = 0;
    bool ended = false;
    for (slong k = 0;; ++k) {
        if (k >= kRationalMaxTerms) return false;
        const double kd = static_cast<double>(k);
        if (a + kd == 0 || b + kd == 0) {  // the series ends: t(k+1) = 0
            n = k + 1;
            ended = true;
            break;
        }
        const double bound = absX * (kd + std::fabs(a)) * (kd + std::fabs(b)) / ((kd - std::fabs(c)) * (kd + 1));
        if (kd > std::fabs(c) && bound < 1 && logTerm - std::log2(1 - bound) < target + logLargest) {
            n = k;
            break;
        }
        logTerm += std::log2(std::fabs((a + kd) * (b + kd) / ((c + kd) * (kd + 1)))) + logX;
        logLargest = std::max(logLargest, logTerm);
    }
    fmpq lower[2];
    fmpq_init(&lower[0]);
    fmpq_init(&lower[1]);
    fmpq_set(&lower[0], &abc[2]);
    fmpq_one(&lower[1]);
    arb_hypgeom_sum_fmpq_arb(out, abc, 2, lower, 2, x, 0, n, prec);
    fmpq_clear(&lower[0]);
    fmpq_clear(&lower[1]);
    if (!ended) {
        const double kd = static_cast<double>(n);
        const double bound = absX * (kd + std::fabs(a)) * (kd + std::fabs(b)) / ((kd - std::fabs(c)) * (kd + 1));
        mag_t rest;
        mag_init(rest);
        mag_set_ui_2exp_si(rest, 1, static_cast<slong>(std::ceil(logTerm - std::log2(1 - bound))) + 16);
        arb_add_error_mag(out, rest);
        mag_clear(rest);
    }
    return true;
}

}  // namespace

KernelStatus KummerRR(RR& result, const RR& a, const RR& b, const RR& x) {
    const Ball ba(a), bb(b), bx(x);
    return FamilyEvaluate(result,
                           [&](arb_t out, slong prec) { arb_hypgeom_1f1(out, ba.get(), bb.get(), bx.get(), 0, prec); },
                          EffortCap({a, b, x}));
}

KernelStatus GaussRR(RR& result, const RR& a, const RR& b, const RR& c, const RR& x) {
    const Ball ba(a), bb(b), bc(c), bx(x);
    fmpq abc[3];
    for (fmpq& q : abc) fmpq_init(&q);
    // log2 |x| from x scaled into [1/2, 1), so that no x is too small for it.
    const long mx = BinaryMagnitude(x);
    const double logX = NTL::IsZero(x) ? 0 : std::log2(std::fabs(NTL::to_double(x * NTL::power2_RR(-mx)))) + static_cast<double>(mx);
    const bool rational = !NTL::IsZero(x) && NTL::abs(x) <= kRationalGaussBound && SmallDyadic(&abc[0], a) &&
                          SmallDyadic(&abc[1], b) && SmallDyadic(&abc[2], c) && !IsNonPositiveInteger(c);
    const double ad = NTL::to_double(a), bd = NTL::to_double(b), cd = NTL::to_double(c);
    // 2F1(a, b; b; x) = 2F1(b, a; a; x) = (1 - x)^-a.
    const RR* power = b == c ? &a : (a == c ? &b : nullptr);
    const Ball exponent(power != nullptr ? -*power : RR());
    const KernelStatus status = FamilyEvaluate(result, [&](arb_t out, slong prec) {
        if (power != nullptr) {
            arb_sub_ui(out, bx.get(), 1, prec);
            arb_neg(out, out);
            arb_pow(out, out, exponent.get(), prec);
            return;
        }
        if (rational && GaussRational(out, abc, ad, bd, cd, bx.get(), logX, prec)) return;
        arb_hypgeom_2f1(out, ba.get(), bb.get(), bc.get(), bx.get(), 0, prec);
    }, EffortCap({a, b, c, x}));
    for (fmpq& q : abc) fmpq_clear(&q);
    return status;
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
