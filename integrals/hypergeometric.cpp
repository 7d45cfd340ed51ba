// M(a, b, x) and 2F1(a, b; c; x). Kummer's function is 1 for a = 0 or
// x = 0 and e^x for a = b. Otherwise, with b > 0, its series with exact
// rational coefficients is summed, directly or after Kummer's transformation
// M(a, b, x) = e^x M(b-a, b, -x), whichever needs less work: for moderate |x|
// always, for large |x| when the asymptotic expansion of U does not reach the
// precision; the term-ratio bound then covers b and x near each other (b =
// x = 10^6). Arb takes the remaining cases, its asymptotic expansion for |x|
// well beyond the parameters, or its own choice while |b| is moderate; a
// larger b without an affordable series is refused before any work. The
// Gauss function with b = c or a = c is the power (1 - x)^-a. Its series is
// summed with exact rational coefficients where that is cheap: for |x| <=
// 1/2, and at any |x| < 1 for a polynomial, for terms that rise for long, or
// where a large c makes it converge as fast as at 1/2; an a or b too close to
// 0 to be taken exactly gives 1 within a bound from a series without it.
// Otherwise Arb sums it directly for small |x| or after one of the linear
// transformations that map x into the disc where the series converges fast,
// which removes the slow approach to |x| = 1; a polynomial of too high a
// degree, or a series whose terms rise for too long, is refused. The rational
// series carry a bound on the omitted terms; each ball is certified to the
// working precision and rounded once.
#include "integrals/hypergeometric.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include <arb_hypgeom.h>

#include "core/frame.h"
#include "core/precision_guard.h"
#include "core/number_tests.h"
#include "integrals/kernel_outcome.h"
#include "integrals/rational_series.h"

using NTL::RR;

namespace {

constexpr const char* kNoConvergence = "no convergence after 10,000 terms!";
constexpr const char* kGaussTooCostly = "a or b is too large for this precision!";
constexpr const char* kKummerTooCostly = "a and b are too large for this x at this precision!";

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
// The work (as SeriesWork counts it) within which the rational series of
// Gauss's function is taken beyond |x| = 1/2: about half a second.
constexpr double kFarSeriesWork = 5e8;
constexpr double kRationalKummerShare = 0.125;
constexpr double kRationalKummerArgument = 64;

// A Gauss polynomial of a larger degree than kPolynomialDegree is refused
// when its degree times the working precision in bits exceeds
// kPolynomialWork.
constexpr double kPolynomialDegree = 10000;
constexpr double kPolynomialWork = 1e8;

// Above 1000 digits a call may take about a minute: kHighPrecisionWork in
// terms times bits, where a term costs kHighPrecisionTermBits times more per
// bit than at low precision, and a transformation's gamma functions cost
// kTransformGammaWork at 30000 digits.
constexpr double kHighPrecisionWork = 6e10;
constexpr double kHighPrecisionTermBits = 5000;
constexpr double kTransformGammaWork = 6e10;

// Coefficients of up to this many bits (every parameter at 16 digits, and
// integers such as 888888888888888888) never make the rational series dear.
constexpr double kShortCoefficientBits = 128;

// The largest degree of a polynomial left to Arb's own evaluation; and the
// degree from which the rational series (which stops at 200000 terms) leaves
// a polynomial to Arb.
constexpr double kArbPolynomialDegree = 500;
constexpr double kRationalPolynomialDegree = 199999;

// Kummer's series takes parameters exactly with numerators and denominators
// of up to this many bits.
constexpr long kExactBits = 1 << 20;

// Up to this |b| Arb's own choice for Kummer's function has been fast at
// every argument; beyond it, with no cheaper route, a call is refused. An |a|
// beyond it too is left to Arb only up to kModerateKummerPrecision bits: at
// 1000 digits M(-5773195, 21.9966, 21.9966) ran 3 s to no value, and calls
// with |a| from 10^5 took 2 to 5 s to a value short of the precision.
constexpr double kModerateKummerB = 1000;
constexpr slong kModerateKummerPrecision = 2048;

// The most rising terms of Kummer's series that Arb's own choice is left to.
constexpr double kArbKummerRisingTerms = 1e5;

}  // namespace

namespace {

// The work that one series may take, as SeriesWork counts it: under a second
// and a half at any precision.
constexpr double kSeriesWork = 2e9;
// The same measure for Arb's asymptotic expansion, terms times bits times
// (1 + parameter bits / 256).
constexpr double kAsymptoticWork = 6e10;

enum class KummerRoute {
    kOne,          // a = 0 or x = 0
    kExponential,  // a = b
    kDirect,       // the rational series of M(a, b, x)
    kTransformed,  // e^x times the rational series of M(b - a, b, -x)
    kArb,          // Arb's own choice of series, asymptotic expansion or integral
    kArbExpansion, // the same, where the asymptotic expansion reaches the precision
    kTooCostly,    // none of these within the work bound
};

// The number of terms after which sum_k (p)_k (q)_k / k! w^-k, |w| = 2^logW,
// the asymptotic series of U, has a term below 2^-bits or ends; -1 when its
// terms grow for good before that.
double AsymptoticTerms(double p, double q, double logW, double bits) {
    const double turn = std::fabs(p) + std::fabs(q) + 1;  // beyond it the ratio only grows
    const double last = std::min(turn + 4 * bits + 64, 4e6);
    double logTerm = 0;
    for (double k = 0; k < last; ++k) {
        if (p + k == 0 || q + k == 0) return k;
        const double logRatio = std::log2(std::fabs(p + k)) + std::log2(std::fabs(q + k)) - std::log2(k + 1) - logW;
        if (logRatio >= 0 && k > turn) return -1;
        logTerm += logRatio;
        if (logTerm < -bits) return k;
    }
    return -1;
}

// The parameters of the series of M(a, b, x) (transformed: of M(b - a, b, -x))
// and whether every term is positive.
struct KummerSeries {
    FractionList upper{1};
    FractionList lower{2};
    bool usable = false;
    bool positive = false;
    double cost = HUGE_VAL;
};

// d := b - a exactly, which the transformed series needs: rounded to the
// working precision, b - a of b = 1e-300 and a = 1 at 30000 digits is another
// parameter, and M(b - a, b, -x) cancels to a different value. False when
// the difference needs more than maxBits bits.
bool ExactDifference(RR& d, const RR& b, const RR& a, long maxBits) {
    if (NTL::IsZero(a) || NTL::IsZero(b)) {
        d = b - a;  // one of them, exactly
        return true;
    }
    const long top = std::max(b.exponent() + NTL::NumBits(b.mantissa()), a.exponent() + NTL::NumBits(a.mantissa()));
    const long bottom = std::min(b.exponent(), a.exponent());
    if (top - bottom + 1 > maxBits) return false;
    const PrecisionGuard guard(top - bottom + 2);
    d = b - a;
    return true;
}

void PlanKummerSeries(KummerSeries& s, const RR& upperValue, const RR& b, const RR& z, slong prec) {
    s.lower.SetRatio(1, 1, 1);
    s.usable = b > 0 && s.upper.SetExact(0, upperValue, kExactBits) && s.lower.SetExact(0, b, kExactBits);
    if (!s.usable) return;
    s.positive = upperValue > 0 && z > 0;
    // Long coefficients make each term dearer: 0.1 at 1000 digits has 5000.
    s.cost = SeriesWork(s.upper, s.lower, Log2Abs(z), s.positive, prec);
    s.usable = s.cost < HUGE_VAL;
}

// How M(a, b, x), x != 0, a != 0, a != b, is computed at `prec` bits: the
// rational series where |x| is moderate, Arb's asymptotic expansion where it
// reaches the precision, else the cheaper rational series within the work
// bound, else Arb where its series is affordable or b is moderate.
KummerRoute ChooseKummerRoute(KummerSeries& direct, KummerSeries& transformed, const RR& a, const RR& b,
                              const RR& x, slong prec) {
    PlanKummerSeries(direct, a, b, x, prec);
    RR difference;
    if (x < 0 && ExactDifference(difference, b, a, kExactBits)) PlanKummerSeries(transformed, difference, b, -x, prec);
    const bool rational = direct.usable || transformed.usable;
    const KummerRoute cheaper = transformed.cost < direct.cost ? KummerRoute::kTransformed : KummerRoute::kDirect;
    const double cheapest = std::min(direct.cost, transformed.cost);
    const double logX = Log2Abs(x);
    if (rational && cheapest <= kSeriesWork && logX <= std::log2(std::max(kRationalKummerArgument, kRationalKummerShare * static_cast<double>(prec))))
        return cheaper;
    const double ad = NTL::to_double(a), bd = NTL::to_double(b), bits = static_cast<double>(prec);
    // Arb takes its expansion only for |x| well beyond the parameters.
    const bool beyond = logX > std::log2(4 * (std::fabs(ad) + std::fabs(bd)) + 1);
    const double first = beyond ? AsymptoticTerms(ad, ad - bd + 1, logX, bits) : -1;
    const double second = first >= 0 ? AsymptoticTerms(bd - ad, 1 - ad, logX, bits) : -1;
    if (second >= 0) {
        // Long parameters make Arb's expansion dear at high precision:
        // M(1, 1e-300, -10^6) at 30000 digits takes minutes, with b = 0.5
        // a fifth of a second.
        const double length = static_cast<double>(std::max(NTL::NumBits(a.mantissa()), NTL::NumBits(b.mantissa())));
        const double work = (first + second + 2) * bits * (1 + length / 256);
        // Up to 1000 digits the expansion's budget is the call's: M(-244848,
        // 43501.9, 1787106.5) at 1000 digits spent 5 s in it to no value.
        const double budget = AboveFastPrecision() ? kAsymptoticWork : kAsymptoticWork / 30;
        if (work <= budget) return KummerRoute::kArbExpansion;
        return cheapest <= kSeriesWork ? cheaper : KummerRoute::kTooCostly;
    }
    if (cheapest <= kSeriesWork) return cheaper;
    // Arb's own choice for a large b, even where its series would converge
    // at once, can be an integral taking minutes.
    // With a large a as well it is slow at high precision: M(10^6, 1e-300,
    // 10^6) takes minutes at 30000 digits.
    // Nor can Arb's series end where its terms rise for as long as
    // |a x| / max(|b|, sqrt|a x|) terms: M(-1e58815, pi, 86888) ran for 2 s
    // at 52 digits and gave no right digit.
    const double ax = std::fabs(ad) * std::exp2(logX);
    const bool shortRise = ax / std::max(std::fabs(bd), std::sqrt(ax)) <= kArbKummerRisingTerms;
    const bool moderate = shortRise && std::fabs(bd) <= kModerateKummerB &&
                          (std::fabs(ad) <= kModerateKummerB || prec <= kModerateKummerPrecision);
    return moderate ? KummerRoute::kArb : KummerRoute::kTooCostly;
}

}  // namespace

bool KummerTooCostly(const RR& a, const RR& b, const RR& x) {
    if (NTL::IsZero(a) || NTL::IsZero(x) || a == b || IsNonPositiveInteger(b)) return false;
    KummerSeries direct, transformed;
    return ChooseKummerRoute(direct, transformed, a, b, x, RR::precision() + 32) == KummerRoute::kTooCostly;
}

bool KummerBeyondRange(const RR& a, const RR& b, const RR& x) {
    // M(a, b, x) ~ Gamma(b) / Gamma(a) e^x x^(a - b) for x -> +inf (DLMF
    // 13.7.1), unless a is an integer <= 0: beyond x = 2^29 its binary
    // magnitude is about 1.44 x, far above 2^28, while the parameters' share,
    // (|a| + |b|) log2 x and the gamma functions, stays sixteen times
    // smaller. Arb's expansion would first form e^x: M(541, 0.9993,
    // 1e80000000) at 30000 digits ran past 130 s (400 MB).
    if (!(x > 0) || NTL::IsZero(a) || IsNonPositiveInteger(a)) return false;
    const double logX = Log2Abs(x);
    constexpr double kHugeArgumentBits = 29;
    return logX > kHugeArgumentBits &&
           logX > Log2Abs(NTL::abs(a) + NTL::abs(b) + 2) + 2 * std::log2(logX + 2) + 4;
}

bool KummerTooLongAtHighPrecision(const RR& a, const RR& b, const RR& x) {
    if (!AboveFastPrecision() || NTL::IsZero(a) || NTL::IsZero(x) || a == b || IsNonPositiveInteger(b)) return false;
    // Each term of Arb's series multiplies full-precision numbers above 1000
    // digits, as for Gauss's function.
    KummerSeries direct, transformed;
    const slong prec = RR::precision() + kFirstGuardBits;
    const KummerRoute route = ChooseKummerRoute(direct, transformed, a, b, x, prec);
    const double bits = static_cast<double>(prec);
    const double logX = Log2Abs(x);
    constexpr double kSlowArbArgument = 4096;
    if (route != KummerRoute::kArb || logX <= std::log2(kSlowArbArgument)) return false;
    // Arb's own choice for an |x| beyond kSlowArbArgument, where the
    // expansion does not reach the precision, sums the convergent series,
    // about e |x| terms and a bit a term beyond (a guess, not a bound):
    // M(-0.0607, 417.2, 48781) and M(1.016e-5, 0.99999994, 15559) at 30000
    // digits ran past 130 s. Below it Arb was within the bound
    // (M(0.3, 0.7, 1000) 45 s, M(0.5, 1.5, -100) 0.06 s).
    const double terms = 2.72 * std::exp2(logX) + bits / 8;
    return !(terms * bits * (bits / kHighPrecisionTermBits) <= kHighPrecisionWork);
}

KernelStatus KummerRR(RR& result, const RR& a, const RR& b, const RR& x) {
    if ((NTL::IsZero(a) || NTL::IsZero(x)) && !IsNonPositiveInteger(b)) {
        NTL::set(result);  // M(0, b, x) = M(a, b, 0) = 1
        return KernelStatus::kCertified;
    }
    const Ball ba(a), bb(b), bx(x), minusX(-x);
    return FamilyEvaluate(result, [&](arb_t out, slong prec) {
        if (a == b) {
            arb_exp(out, bx.get(), prec);
            return;
        }
        KummerSeries direct, transformed;
        switch (IsNonPositiveInteger(b) ? KummerRoute::kArb : ChooseKummerRoute(direct, transformed, a, b, x, prec)) {
            case KummerRoute::kDirect:
                if (RationalSeries(out, direct.upper, direct.lower, bx.get(), Log2Abs(x), direct.positive, prec))
                    return;
                break;
            case KummerRoute::kTransformed:
                // M(a, b, x) = e^x M(b - a, b, -x).
                if (RationalSeries(out, transformed.upper, transformed.lower, minusX.get(), Log2Abs(x),
                                   transformed.positive, prec)) {
                    Ball e;
                    arb_exp(e.get(), bx.get(), prec);
                    arb_mul(out, out, e.get(), prec);
                    return;
                }
                break;
            default: break;
        }
        arb_hypgeom_1f1(out, ba.get(), bb.get(), bx.get(), 0, prec);
    }, EffortCap({a, b, x}));
}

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
bool GaussRationalParameters(FractionList& upper, FractionList& lower, const RR& a, const RR& b, const RR& c,
                             const RR& x) {
    lower.SetRatio(1, 1, 1);
    const bool polynomial = EndsRationalSeries(a) || EndsRationalSeries(b);
    const bool anyX = polynomial || GaussRisingTerms(a, b, c, x) > kManyRisingTerms;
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

}  // namespace

KernelStatus GaussRR(RR& result, const RR& a, const RR& b, const RR& c, const RR& x) {
    const Ball ba(a), bb(b), bc(c), bx(x);
    FractionList upper(2);
    FractionList lower(2);
    const bool rational = GaussRationalParameters(upper, lower, a, b, c, x);
    const bool positive = a > 0 && b > 0 && c > 0 && x > 0;
    const double logX = rational ? Log2Abs(x) : 0;
    // 2F1(a, b; b; x) = 2F1(b, a; a; x) = (1 - x)^-a.
    const RR* power = b == c ? &a : (a == c ? &b : nullptr);
    const Ball exponent(power != nullptr ? -*power : RR());
    int32_t integerPower = 0;  // (1 - x)^-a by multiplications for an integer a
    const bool integer = power != nullptr && IsSmallInteger(*power, integerPower) && integerPower > -1024 &&
                         integerPower < 1024;
    const bool manyRising = GaussRisingTerms(a, b, c, x) > kManyRisingTerms;
    // An upper parameter next to 0 (the other one takes its place in the bound).
    const RR* tiny = BeyondExactRange(a) ? &a : (BeyondExactRange(b) ? &b : nullptr);
    const bool nearOne = tiny != nullptr && c > 0 && !NTL::IsZero(x);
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
        if (nearOne && GaussNearOne(out, *tiny, tiny == &a ? b : a, c, x, prec)) return;
        arb_hypgeom_2f1(out, ba.get(), bb.get(), bc.get(), bx.get(), 0, manyRising ? std::max(prec, kRisingSeriesBits) : prec);
    }, EffortCap({a, b, c, x}));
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
    double work = terms * bits * (bits / kHighPrecisionTermBits);
    if (best < std::fabs(v)) work += kTransformGammaWork * (bits / 150000.0) * (bits / 150000.0);
    return work;
}

}  // namespace

bool GaussTooCostly(const RR& a, const RR& b, const RR& c, const RR& x) {
    if (!IsNonPositiveInteger(a) && !IsNonPositiveInteger(b) && GaussRisingTerms(a, b, c, x) > kGaussRisingTerms)
        return true;
    // The series ends after 1 - n terms for an upper parameter n <= 0; its
    // terms can cancel by as many bits as it has terms, so the work grows
    // with the degree times the precision. At 1000 digits a degree of 20000
    // is summed in a tenth of a second, 100000 can take over a minute.
    // Where the rational series does not apply (more terms than it sums, or
    // a parameter it cannot take) Arb evaluates the polynomial, which can
    // take seconds from a degree of 1000 on.
    const double degreeBits = kPolynomialWork / static_cast<double>(RR::precision());
    FractionList upper(2);
    FractionList lower(2);
    const bool rational = GaussRationalParameters(upper, lower, a, b, c, x);
    const auto longPolynomial = [&](const RR& v) {
        if (!IsNonPositiveInteger(v)) return false;
        if (rational && EndsRationalSeries(v)) return static_cast<bool>(v < -kPolynomialDegree && v < -degreeBits);
        return static_cast<bool>(v < -kArbPolynomialDegree);
    };
    return longPolynomial(a) || longPolynomial(b);
}

namespace {

// True when c - a - b lies within 2^-(wp/2) of an integer without being one:
// Arb's transformation to 1 - x then cancels two huge terms and took from
// seconds to minutes (2F1(3.3, 1; 5.3; 0.999999) 23 s at 100 digits, where
// c - a - b is 1 in decimal but not in binary).
bool NearIntegerExponent(const RR& a, const RR& b, const RR& c) {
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
    return !NTL::IsZero(distance) && Log2Abs(distance) < -static_cast<double>(RR::precision()) / 2;
}

}  // namespace

bool GaussTooLongForArb(const RR& a, const RR& b, const RR& c, const RR& x) {
    if (a == c || b == c || NTL::IsZero(x)) return false;
    FractionList upper(2);
    FractionList lower(2);
    if (GaussRationalParameters(upper, lower, a, b, c, x)) return false;
    // A large negative c, not an integer: the terms fall at first, but from
    // k = |c| / (1 + |x|) on they rise again, and Arb gave no value at any
    // precision, after seconds: 2F1(0.8499, 2; -78465.3; -0.5493) at 1000
    // digits (its late terms near 2^22000) 4 s, 2F1(5, 0.000507; -905430.5;
    // -0.0746) 3.8 s.
    if (c < -kGaussRisingTerms && !IsNonPositiveInteger(c)) return true;
    return x > kRationalGaussBound && NearIntegerExponent(a, b, c);
}

bool GaussTooLongAtHighPrecision(const RR& a, const RR& b, const RR& c, const RR& x) {
    if (!AboveFastPrecision() || a == c || b == c || NTL::IsZero(x)) return false;
    FractionList upper(2);
    FractionList lower(2);
    const double bits = static_cast<double>(RR::precision() + kFirstGuardBits);
    if (GaussRationalParameters(upper, lower, a, b, c, x)) {
        // Terms times bits of the sum, each term dearer with the precision
        // (2F1(-0.5, 100; 0.9999; 0.5) took 9 s at 10000 digits).
        const bool positive = a > 0 && b > 0 && c > 0 && x > 0;
        const double cost = SeriesCost(upper, lower, Log2Abs(x), positive, RR::precision() + kFirstGuardBits);
        return !(cost * (bits / kHighPrecisionTermBits) <= kHighPrecisionWork);
    }
    return GaussArbWork(x, bits) > kHighPrecisionWork;
}

void MPKummer() {
    RunFunctionMethod(3, [](RR& r, const Operands& in) {
        constexpr const char* kBadB = "y (b) cannot be an integer <= zero!";
        if (IsSmallNonPositiveInteger(in.y)) return Outcome::Refuse(kBadB);
        if (KummerBeyondRange(in.z, in.y, in.x)) return Outcome::Refuse(kOverflowMessage);
        if (KummerTooCostly(in.z, in.y, in.x)) return Outcome::Refuse(kKummerTooCostly);
        if (KummerTooLongAtHighPrecision(in.z, in.y, in.x)) return Outcome::Refuse(kTooLongAtThisPrecision);
        // Without a value: b a larger non-positive integer (a pole), or
        // parameters beyond what the effort cap lets the evaluation bound.
        const char* noValue = IsNonPositiveInteger(in.y) ? kBadB : kTooLongAtThisPrecision;
        return KernelOutcome(KummerRR(r, in.z, in.y, in.x), kPrecisionWarning, noValue);
    });
}

void MPHypergeometric() {
    RunFunctionMethod(4, [](RR& r, const Operands& in) {
        constexpr const char* kBadC = "y (c) cannot be an integer <= zero!";
        if (IsSmallNonPositiveInteger(in.y)) return Outcome::Refuse(kBadC);
        if (NTL::abs(in.x) >= 1) return Outcome::Refuse("abs(x) must be < 1 !");
        if (GaussTooCostly(in.t, in.z, in.y, in.x)) return Outcome::Refuse(kGaussTooCostly);
        if (GaussTooLongAtHighPrecision(in.t, in.z, in.y, in.x) || GaussTooLongForArb(in.t, in.z, in.y, in.x))
            return Outcome::Refuse(kTooLongAtThisPrecision);
        // Without a value: c a larger non-positive integer (a pole), or
        // parameters beyond what the effort cap lets the evaluation bound.
        const char* noValue = IsNonPositiveInteger(in.y) ? kBadC : kTooLongAtThisPrecision;
        return KernelOutcome(GaussRR(r, in.t, in.z, in.y, in.x), kNoConvergence, noValue);
    });
}
