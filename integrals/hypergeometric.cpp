// M(a, b, x) and 2F1(a, b; c; x). Kummer's function with small dyadic
// parameters and moderate |x| is summed from its series with rational
// coefficients, after Kummer's transformation M(a, b, x) = e^x M(b-a, b, -x)
// for negative x so that every term is positive; otherwise Arb sums the
// series where that converges without much cancellation and uses the
// asymptotic expansion of U elsewhere, so M(1, 2, -50) and large |x| keep
// their digits. The Gauss function with b = c or a = c is the power
// (1 - x)^-a; with small dyadic parameters and |x| <= 1/2 its series is
// summed with rational coefficients; otherwise Arb sums it directly for small
// |x| or after one of the linear transformations that map x into the disc
// where the series converges fast, which removes the slow approach to
// |x| = 1. The rational series carry a bound on the omitted terms; each ball
// is certified to the working precision and rounded once.
#include "integrals/hypergeometric.h"

#include <algorithm>
#include <cstdint>

#include <arb_hypgeom.h>

#include "core/frame.h"
#include "core/number_tests.h"
#include "integrals/kernel_outcome.h"
#include "integrals/rational_series.h"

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

// The direct series with rational coefficients is used for Gauss's function
// up to this |x|, where each term gains at least a bit, and for Kummer's
// function up to |x| = kRationalKummerShare times the precision (and at least
// kRationalKummerArgument), beyond which the asymptotic expansion is cheaper.
constexpr double kRationalGaussBound = 0.5;
constexpr double kRationalKummerShare = 0.125;
constexpr double kRationalKummerArgument = 64;

}  // namespace

KernelStatus KummerRR(RR& result, const RR& a, const RR& b, const RR& x) {
    const Ball ba(a), bb(b), bx(x);
    // For x < 0, M(a, b, x) = e^x M(b - a, b, -x): with b - a > 0 and b > 0
    // every term of the series of the right side is positive.
    const bool negative = x < 0;
    const RR upperValue = negative ? b - a : a;
    FractionList upper(1);
    FractionList lower(2);
    lower.SetRatio(1, 1, 1);
    const bool rational = !NTL::IsZero(x) && upperValue > 0 && b > 0 && upper.SetDyadic(0, upperValue) &&
                          lower.SetDyadic(0, b);
    const double logX = rational ? Log2Abs(x) : 0;
    const Ball absX(NTL::abs(x));
    return FamilyEvaluate(result, [&](arb_t out, slong prec) {
        if (rational && NTL::abs(x) <= std::max(kRationalKummerArgument, kRationalKummerShare * static_cast<double>(prec)) &&
            RationalSeries(out, upper, lower, absX.get(), logX, true, prec)) {
            if (negative) {
                Ball e;
                arb_exp(e.get(), bx.get(), prec);
                arb_mul(out, out, e.get(), prec);
            }
            return;
        }
        arb_hypgeom_1f1(out, ba.get(), bb.get(), bx.get(), 0, prec);
    }, EffortCap({a, b, x}));
}

KernelStatus GaussRR(RR& result, const RR& a, const RR& b, const RR& c, const RR& x) {
    const Ball ba(a), bb(b), bc(c), bx(x);
    FractionList upper(2);
    FractionList lower(2);
    lower.SetRatio(1, 1, 1);
    const bool rational = !NTL::IsZero(x) && NTL::abs(x) <= kRationalGaussBound && !IsNonPositiveInteger(c) &&
                          upper.SetDyadic(0, a) && upper.SetDyadic(1, b) && lower.SetDyadic(0, c);
    const bool positive = a > 0 && b > 0 && c > 0 && x > 0;
    const double logX = rational ? Log2Abs(x) : 0;
    // 2F1(a, b; b; x) = 2F1(b, a; a; x) = (1 - x)^-a.
    const RR* power = b == c ? &a : (a == c ? &b : nullptr);
    const Ball exponent(power != nullptr ? -*power : RR());
    int32_t integerPower = 0;  // (1 - x)^-a by multiplications for an integer a
    const bool integer = power != nullptr && IsSmallInteger(*power, integerPower) && integerPower > -1024 &&
                         integerPower < 1024;
    return FamilyEvaluate(result, [&](arb_t out, slong prec) {
        if (power != nullptr) {
            arb_sub_ui(out, bx.get(), 1, prec);
            arb_neg(out, out);
            if (!integer) {
                arb_pow(out, out, exponent.get(), prec);
            } else if (integerPower >= 0) {
                arb_pow_ui(out, out, static_cast<ulong>(integerPower), prec);
                arb_inv(out, out, prec);
            } else {
                arb_pow_ui(out, out, static_cast<ulong>(-integerPower), prec);
            }
            return;
        }
        if (rational && RationalSeries(out, upper, lower, bx.get(), logX, positive, prec)) return;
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
