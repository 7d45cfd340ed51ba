// Gauss's hypergeometric function 2F1(a, b; c; x). With b = c or a = c it
// is the power (1 - x)^-a. Its series is summed with exact rational
// coefficients where that is cheap: for |x| <= 1/2, and at any |x| < 1 for a
// polynomial, for terms that rise for long, or where a large c makes it
// converge as fast as at 1/2; an a or b too close to 0 to be taken exactly
// gives 1 within a bound from a series without it. Otherwise Arb sums it
// directly for small |x| or after one of the linear transformations that map
// x into the disc where the series converges fast, which removes the slow
// approach to |x| = 1; a polynomial of too high a degree, or a series whose
// terms rise for too long, is refused. The rational series carry a bound on
// the omitted terms; each ball is certified to the working precision and
// rounded once.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include <arb_hypgeom.h>

#include "core/frame.h"
#include "core/precision_guard.h"
#include "core/number_tests.h"
#include "integrals/hypergeometric.h"
#include "integrals/hypergeometric_common.h"
#include "kernels/kernel.h"
#include "kernels/kernel_outcome.h"
#include "kernels/rational_series.h"

using NTL::RR;

namespace {

constexpr const char* kNoConvergence = "no convergence after 10,000 terms!";
constexpr const char* kGaussTooCostly = "a or b is too large for this precision!";

// The direct series with rational coefficients is used up to this |x|,
// where each term gains at least a bit.
constexpr double kRationalGaussBound = 0.5;

// The work (as SeriesWork counts it) within which the rational series is
// taken beyond |x| = 1/2: a quarter of the fast call's budget.
constexpr double kFarSeriesWork = kFastCallBudget / 4;

// A Gauss polynomial of a larger degree than kPolynomialDegree is refused
// when its degree times the working precision in bits exceeds
// kPolynomialWork.
constexpr double kPolynomialDegree = 10000;
constexpr double kPolynomialWork = 1e8;

// Coefficients of up to this many bits (every parameter at 16 digits, and
// integers such as 888888888888888888) never make the rational series dear.
constexpr double kShortCoefficientBits = 128;

// The largest degree of a polynomial left to Arb's own evaluation; and the
// degree from which the rational series (which stops at 200000 terms) leaves
// a polynomial to Arb.
constexpr double kArbPolynomialDegree = 500;
constexpr double kRationalPolynomialDegree = 199999;

}  // namespace

namespace {

// Terms of the Gauss series that grow before they fall: its terms rise while
// (a + k)(b + k) x / ((c + k)(1 + k)) exceeds 1. Beyond this many rising
// terms (a large a or b against a small c) Arb's evaluation took from
// seconds to minutes (2F1(1, 362880; 2.4; 0.6)); such calls are refused.
constexpr long kGaussRisingTerms = 20000;

// Below this precision Arb's evaluation of a series with many rising terms
// took seconds where 1024 bits take milliseconds (2F1(1, 3628; 2.4; 0.6) at
// 33 digits: 17 s against 0.05 s); such calls run at least at it.
constexpr slong kRisingSeriesBits = 1024;
constexpr long kManyRisingTerms = 100;

// The number of terms up to the last that rises, read on a grid of k that
// ends past kGaussRisingTerms; the first ratio alone can be small: with a =
// -1e-17376 and b = 40000 the first term is tiny, and the next 40000 rise.
long GaussRisingTerms(const RR& a, const RR& b, const RR& c, const RR& x) {
    const double da = NTL::to_double(a), db = NTL::to_double(b), dc = NTL::to_double(c);
    const double dx = std::fabs(NTL::to_double(x));
    long rising = 0;
    for (long k = 0;; k = k < 64 ? k + 1 : k + k / 8) {
        const double kk = static_cast<double>(k);
        const double ratio = std::fabs((da + kk) * (db + kk) * dx / ((dc + kk) * (1 + kk)));
        if (ratio > 1) rising = k + 1;
        if (k > kGaussRisingTerms) return rising;
    }
}

}  // namespace

namespace {

// True for an upper parameter that ends the series within the terms the
// rational series sums.
bool EndsRationalSeries(const RR& v) { return IsNonPositiveInteger(v) && v > -kRationalPolynomialDegree; }

// Sets the parameters of the rational series of 2F1(a, b; c; x) and tells
// whether it is taken: for |x| <= 1/2, beyond it within kFarSeriesWork, and
// at any |x| < 1 for a polynomial or a series whose terms rise for more than
// kManyRisingTerms terms, with
// the parameters taken exactly at any length. Arb's own evaluation is slow
// for these, and for a large c: 2F1(1, -1000; 100; 0.6) took 3 s at 16
// digits and 2F1(1, -5000; 100; 0.6) minutes at 1000 digits; 2F1(9104.4,
// 1.56; 8; 0.577), whose terms rise for 12000 terms, 58 s at 16 digits; and
// 2F1(1.12, 0.242; 7.9e15; 0.49999983) with 230-bit a and b 15 s at 46.
// risingTerms is GaussRisingTerms(a, b, c, x).
bool GaussRationalParameters(FractionList& upper, FractionList& lower, const RR& a, const RR& b, const RR& c,
                             const RR& x, long risingTerms) {
    lower.SetRatio(1, 1, 1);
    const bool polynomial = EndsRationalSeries(a) || EndsRationalSeries(b);
    const bool anyX = polynomial || risingTerms > kManyRisingTerms;
    const slong prec = RR::precision() + kFirstGuardBits;
    if (NTL::IsZero(x) || IsNonPositiveInteger(c) || !upper.SetExact(0, a, kExactBits) ||
        !upper.SetExact(1, b, kExactBits) || !lower.SetExact(0, c, kExactBits))
        return false;
    // Beyond |x| = 1/2 the series is taken where its work stays small: a c
    // far beyond a and b makes every early ratio small, and Arb took 10 s to
    // give up on 2F1(1.1e6, 1.1e6; 7.9e17; 0.9); and Arb's transformations
    // with c - a - b next to an integer took seconds (2F1(3.3, 10; 12.3;
    // 0.9) 10 s at 50 digits) where the series takes 2000 terms.
    const bool far = !anyX && NTL::abs(x) > kRationalGaussBound;
    // Long coefficients make each term of a series that does not end dearer:
    // 2F1(0.1, 0.2; 0.3; 0.45) with its 50000-bit parameters ran past 60 s at
    // 10000 digits, where Arb takes 0.1 s. Such a series is left to Arb
    // unless its work, counted as for Kummer's series, stays small.
    // A polynomial too: 2F1(-98815, 1e-36476; 12; -0.55), whose b has a
    // 121169-bit denominator, ran past 30 s at 63 digits. And a short sum
    // of long coefficients: 2F1(-1e-17376, 40000; 2.33; 0.497) at 16 digits
    // took 20 s for its 40000 terms.
    const double coefficients = static_cast<double>(std::max(upper.CoefficientBits(), lower.CoefficientBits()));
    const bool longCoefficients = coefficients > kShortCoefficientBits;
    if (!far && !longCoefficients) return true;
    const bool positive = a > 0 && b > 0 && c > 0 && x > 0;
    const double work = SeriesWork(upper, lower, Log2Abs(x), positive, prec);
    if (far && !(work <= kFarSeriesWork)) return false;
    return !longCoefficients || work <= kSeriesWork;
}

// True for a parameter so close to 0 that the exact series cannot take it:
// |v| < 2^-kExactBits, far below the last bit of any precision.
bool BeyondExactRange(const RR& v) {
    return !NTL::IsZero(v) && v.exponent() + NTL::NumBits(v.mantissa()) < -kExactBits;
}

}  // namespace

// out := 2F1(a, b; c; x) for such an a, c > 0 and x != 0, as 1 +- 2 |a|
// (2F1(1, |b|; c; |x|) - 1): |(a)_k| <= |a| (k - 1)! k^|a| / Gamma(1 + |a|)
// by Wendel's inequality and |(b)_k| <= (|b|)_k, so the terms after the
// first sum to at most that. Arb's own series ran for seconds to no value
// with such an a and a large c: 2F1(2e-80000001, 17; 9.5e16; 0.5). False
// when the bounding series cannot be summed.
bool GaussNearOne(arb_t out, const RR& a, const RR& b, const RR& c, const RR& x, slong prec) {
    FractionList upper(2);
    FractionList lower(2);
    upper.SetRatio(0, 1, 1);
    lower.SetRatio(1, 1, 1);
    const RR absB = NTL::abs(b);
    if (!lower.SetExact(0, c, kExactBits)) return false;
    if (!upper.SetExact(1, absB, kExactBits)) {
        if (absB > 1) return false;
        upper.SetRatio(1, 1, 1);  // (|b|)_k <= k! for |b| <= 1
    }
    const RR absX = NTL::abs(x);
    const Ball z(absX);
    Ball sum;
    if (!RationalSeries(sum.get(), upper, lower, z.get(), Log2Abs(absX), true, prec)) return false;
    arb_sub_ui(sum.get(), sum.get(), 1, prec);
    const Ball absA(NTL::abs(a));
    mag_t bound;
    mag_t factor;
    mag_init(bound);
    mag_init(factor);
    arb_get_mag(bound, sum.get());
    arb_get_mag(factor, absA.get());
    mag_mul(bound, bound, factor);
    mag_mul_2exp_si(bound, bound, 1);
    arb_one(out);
    arb_add_error_mag(out, bound);
    mag_clear(factor);
    mag_clear(bound);
    return true;
}

namespace {

// Above 1000 digits the work of Arb's own evaluation of Gauss's function,
// in terms times bits: each term multiplies full-precision numbers, so its
// cost grows with the precision, and a transformation of x adds gamma
// functions of the parameters (about 60 s at 30000 digits). Arb sums the
// series in whichever of x, x/(x-1), 1-x, 1/x, 1/(1-x), 1-1/x is smallest.
// Measured at 20000 digits: 2F1(-0.5, -0.5; 0.9999; 0.5) 70 s.
double GaussArbWork(const RR& x, double bits) {
    const double v = NTL::to_double(x);
    const double candidates[] = {v, v / (v - 1), 1 - v, 1 / v, 1 / (1 - v), 1 - 1 / v};
    double best = std::fabs(v);
    for (double z : candidates)
        if (std::isfinite(z)) best = std::min(best, std::fabs(z));
    const double terms = bits / std::max(1.0, -std::log2(best));
    double work = terms * bits * (bits / kFullTermBits);
    if (best < std::fabs(v)) work += GaussTransformGammaWork(bits);
    return work;
}

// How one call of 2F1(a, b; c; x) is computed, planned once from the
// operands at the working precision: the checks and every precision retry
// read it.
struct GaussPlan {
    GaussPlan(const RR& a_, const RR& b_, const RR& c_, const RR& x_)
        : a(a_), b(b_), c(c_), x(x_), risingTerms(GaussRisingTerms(a, b, c, x)),
          rational(GaussRationalParameters(upper, lower, a, b, c, x, risingTerms)),
          positive(a > 0 && b > 0 && c > 0 && x > 0) {}
    GaussPlan(const GaussPlan&) = delete;
    GaussPlan& operator=(const GaussPlan&) = delete;

    const RR& a;
    const RR& b;
    const RR& c;
    const RR& x;
    FractionList upper{2};
    FractionList lower{2};
    long risingTerms;  // GaussRisingTerms
    bool rational;     // the rational series of upper and lower is the route
    bool positive;     // every term > 0
};

// True when 2F1 cannot be had in reasonable time at the working precision:
// a or b an integer <= 0 of too high a degree, or a series with more than
// kGaussRisingTerms terms that rise before they fall.
bool GaussTooCostly(const GaussPlan& plan) {
    const RR& a = plan.a;
    const RR& b = plan.b;
    if (!IsNonPositiveInteger(a) && !IsNonPositiveInteger(b) && plan.risingTerms > kGaussRisingTerms) return true;
    // The series ends after 1 - n terms for an upper parameter n <= 0; its
    // terms can cancel by as many bits as it has terms, so the work grows
    // with the degree times the precision. At 1000 digits a degree of 20000
    // is summed in a tenth of a second, 100000 can take over a minute.
    // Where the rational series does not apply (more terms than it sums, or
    // a parameter it cannot take) Arb evaluates the polynomial, which can
    // take seconds from a degree of 1000 on.
    const double degreeBits = kPolynomialWork / static_cast<double>(RR::precision());
    const auto longPolynomial = [&](const RR& v) {
        if (!IsNonPositiveInteger(v)) return false;
        if (plan.rational && EndsRationalSeries(v)) return static_cast<bool>(v < -kPolynomialDegree && v < -degreeBits);
        return static_cast<bool>(v < -kArbPolynomialDegree);
    };
    return longPolynomial(a) || longPolynomial(b);
}

// True above 1000 digits when Arb's own evaluation of 2F1(a, b; c; x) would
// take longer than a call may (the rational series and the closed forms are
// not concerned).
bool GaussTooLongAtHighPrecision(const GaussPlan& plan) {
    if (!AboveFastPrecision() || plan.a == plan.c || plan.b == plan.c || NTL::IsZero(plan.x)) return false;
    const double bits = static_cast<double>(RR::precision() + kFirstGuardBits);
    if (plan.rational) {
        // Terms times bits of the sum, each term dearer with the precision
        // (2F1(-0.5, 100; 0.9999; 0.5) took 9 s at 10000 digits).
        const double cost =
            SeriesCost(plan.upper, plan.lower, Log2Abs(plan.x), plan.positive, RR::precision() + kFirstGuardBits);
        return !(cost * (bits / kFullTermBits) <= kSlowCallBudget);
    }
    return GaussArbWork(plan.x, bits) > kSlowCallBudget;
}

// True when c - a - b lies within 2^-(wp/2) of an integer without being one,
// and sets `lost` to the bits by which it misses it: Arb's transformation to
// 1 - x then cancels two huge terms (2F1(3.3, 1; 5.3; 0.999999) took 23 s at
// 100 digits, where c - a - b is 1 in decimal but not in binary).
bool NearIntegerExponent(const RR& a, const RR& b, const RR& c, double& lost) {
    long top = 0, bottom = 0;
    bool any = false;
    for (const RR* v : {&a, &b, &c}) {
        if (NTL::IsZero(*v)) continue;
        const long high = v->exponent() + NTL::NumBits(v->mantissa());
        top = any ? std::max(top, high) : high;
        bottom = any ? std::min(bottom, v->exponent()) : v->exponent();
        any = true;
    }
    if (!any || top - bottom + 4 > kExactBits) return false;
    RR d, distance;
    {
        const PrecisionGuard guard(std::max(top - bottom + 4, RR::precision()));
        d = c - a - b;
        distance = NTL::abs(d - NTL::round(d));
    }
    if (NTL::IsZero(distance)) return false;
    lost = -Log2Abs(distance);
    return lost > static_cast<double>(RR::precision()) / 2;
}

// True when the plan leaves 2F1(a, b; c; x) to Arb where it takes longer than
// a call may at any precision: a large negative c that is not an integer,
// whose terms fall at first and rise again from k = |c| / (1 + |x|) on (Arb
// gave no value after seconds: 2F1(0.8499, 2; -78465.3; -0.5493) at 1000
// digits 4 s, 2F1(5, 0.000507; -905430.5; -0.0746) 3.8 s); or c - a - b next
// to an integer at x > 1/2 where GaussNearIntegerTransformWork is beyond the
// call's budget.
bool GaussTooLongForArb(const GaussPlan& plan) {
    if (plan.rational || plan.a == plan.c || plan.b == plan.c || NTL::IsZero(plan.x)) return false;
    if (plan.c < -kGaussRisingTerms && !IsNonPositiveInteger(plan.c)) return true;
    double lost = 0;
    // Above 1000 digits GaussTooLongAtHighPrecision prices Arb's work, and
    // the fit below does not hold: 2F1(0.3, 0.4; 0.7; 0.99) at 10000 digits
    // takes most of a minute.
    if (AboveFastPrecision() || !(plan.x > kRationalGaussBound) || !NearIntegerExponent(plan.a, plan.b, plan.c, lost))
        return false;
    const double bits = static_cast<double>(RR::precision() + kFirstGuardBits);
    return !(GaussNearIntegerTransformWork(bits, lost) <= CallBudget());
}

// out := (1 - x)^-p, which 2F1(p, b; b; x) is: by multiplications for an
// integer p of at most 1023 in magnitude, else as a power.
void GaussPower(arb_t out, const arb_t x, const arb_t minusP, bool integer, int32_t integerPower, slong prec) {
    arb_sub_ui(out, x, 1, prec);
    arb_neg(out, out);
    if (!integer) {
        arb_pow(out, out, minusP, prec);
    } else if (integerPower >= 0) {
        arb_pow_ui(out, out, static_cast<ulong>(integerPower), prec);
        arb_inv(out, out, prec);
    } else {
        arb_pow_ui(out, out, static_cast<ulong>(-integerPower), prec);
    }
}

// out := Arb's own 2F1, at least at kRisingSeriesBits for a series with many
// rising terms.
void GaussArb(arb_t out, const arb_t a, const arb_t b, const arb_t c, const arb_t x, bool manyRising, slong prec) {
    arb_hypgeom_2f1(out, a, b, c, x, 0, manyRising ? std::max(prec, kRisingSeriesBits) : prec);
}

// The dispatcher: the power for b = c or a = c, the rational series where
// planned, the bound near 1 for a parameter next to 0, else Arb's own.
KernelStatus GaussEvaluate(RR& result, const GaussPlan& plan) {
    const RR& a = plan.a;
    const RR& b = plan.b;
    const RR& c = plan.c;
    const RR& x = plan.x;
    const Ball ba(a), bb(b), bc(c), bx(x);
    const double logX = plan.rational ? Log2Abs(x) : 0;
    // 2F1(a, b; b; x) = 2F1(b, a; a; x) = (1 - x)^-a.
    const RR* power = b == c ? &a : (a == c ? &b : nullptr);
    const Ball minusPower(power != nullptr ? -*power : RR());
    int32_t integerPower = 0;
    const bool integer = power != nullptr && IsSmallInteger(*power, integerPower) && integerPower > -1024 &&
                         integerPower < 1024;
    const bool manyRising = plan.risingTerms > kManyRisingTerms;
    // An upper parameter next to 0 (the other one takes its place in the bound).
    const RR* tiny = BeyondExactRange(a) ? &a : (BeyondExactRange(b) ? &b : nullptr);
    const bool nearOne = tiny != nullptr && c > 0 && !NTL::IsZero(x);
    return SpecialEvaluate(result, [&](arb_t out, slong prec) {
        if (power != nullptr) {
            GaussPower(out, bx.get(), minusPower.get(), integer, integerPower, prec);
            return;
        }
        if (plan.rational && RationalSeries(out, plan.upper, plan.lower, bx.get(), logX, plan.positive, prec)) return;
        if (nearOne && GaussNearOne(out, *tiny, tiny == &a ? b : a, c, x, prec)) return;
        GaussArb(out, ba.get(), bb.get(), bc.get(), bx.get(), manyRising, prec);
    }, EffortCap({a, b, c, x}));
}

}  // namespace

KernelStatus GaussRR(RR& result, const RR& a, const RR& b, const RR& c, const RR& x) {
    const GaussPlan plan(a, b, c, x);
    return GaussEvaluate(result, plan);
}

void MPHypergeometric() {
    RunFunctionMethod(4, [](RR& r, const Operands& in) {
        constexpr const char* kBadC = "y (c) cannot be an integer <= zero!";
        if (IsSmallNonPositiveInteger(in.y)) return Outcome::Refuse(kBadC);
        if (NTL::abs(in.x) >= 1) return Outcome::Refuse("abs(x) must be < 1 !");
        const RR a = KernelOperand(in.t), b = KernelOperand(in.z), c = KernelOperand(in.y), x = KernelOperand(in.x);
        const GaussPlan plan(a, b, c, x);
        if (GaussTooCostly(plan)) return Outcome::Refuse(kGaussTooCostly);
        if (GaussTooLongAtHighPrecision(plan) || GaussTooLongForArb(plan))
            return Outcome::Refuse(kTooLongAtThisPrecision);
        // Without a value: c a larger non-positive integer (a pole), or
        // parameters beyond what the effort cap lets the evaluation bound.
        const char* noValue = IsNonPositiveInteger(c) ? kBadC : kTooLongAtThisPrecision;
        return KernelOutcome(GaussEvaluate(r, plan), kNoConvergence, noValue);
    });
}
