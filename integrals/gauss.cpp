// Gauss's hypergeometric function 2F1(a, b; c; x). With b = c or a = c it
// is the power (1 - x)^-a. Its series is summed with exact rational
// coefficients where that is cheap: for |x| <= 1/2, and at any |x| < 1 for a
// polynomial, for terms that rise for long, or where a large c makes it
// converge as fast as at 1/2; below x = -1/2 Pfaff's transformation takes it
// to a series of the same kind in x / (x - 1), which lies in (1/3, 1/2); an a
// or b too close to 0 to be taken exactly gives 1 within a bound from a
// series without it. A large negative c that is not an integer, where the
// terms turn again near k = -c, takes a series summed past the turn
// (integrals/gauss_negative_c.cpp). Otherwise Arb sums it directly for small
// |x| or after one of the linear transformations that map x into the disc
// where the series converges fast, which removes the slow approach to |x| =
// 1; a polynomial of too high a degree, or a series whose terms rise for too
// long, is refused.
// The transformations are in integrals/gauss_transforms.cpp. The rational
// series carry a bound on the omitted terms; each ball is certified to the
// working precision and rounded once, the precision raised as far as the
// effort model lets the call stay within its budget.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include <arb_hypgeom.h>

#include "core/frame.h"
#include "core/precision_guard.h"
#include "core/number_tests.h"
#include "integrals/gauss_negative_c.h"
#include "integrals/gauss_transforms.h"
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

// True when the term k = 199999 of the series of 2F1(a, b; c; x),
// (a)_k (b)_k / ((c)_k k!) x^k, is still above 2^-prec, so that the rational
// series, which sums at most that many terms, cannot be had: found from
// log-gamma functions in doubles, for parameters of at most 10^6 in size
// (else false), instead of the walk over every term that counting it takes
// (8 ms for 2F1(0.5, 1.5; 2; 0.9999999)). An estimate to spare the count,
// not a bound: the count decides where this does not.
bool StillLargeAtLastTerm(const RR& a, const RR& b, const RR& c, const RR& x, slong prec) {
    constexpr double kLastTerm = 199999;
    constexpr double kLargestParameter = 1e6;
    const double da = NTL::to_double(a), db = NTL::to_double(b), dc = NTL::to_double(c);
    if (!(std::max({std::fabs(da), std::fabs(db), std::fabs(dc)}) <= kLargestParameter)) return false;
    // log |(v)_k| = log |Gamma(v + k)| - log |Gamma(v)|, away from the poles.
    const auto logRising = [&](double v) { return std::lgamma(v + kLastTerm) - std::lgamma(v); };
    const double logTerm = logRising(da) + logRising(db) - logRising(dc) - std::lgamma(kLastTerm + 1) +
                           kLastTerm * std::log(std::fabs(NTL::to_double(x)));
    constexpr double kMarginBits = 64;
    return std::isfinite(logTerm) && logTerm / std::log(2.0) > kMarginBits - static_cast<double>(prec);
}

// Sets the parameters of the rational series of 2F1(a, b; c; x) and tells
// whether it is taken: for |x| <= 1/2, beyond it within kFarSeriesWork, and
// at any |x| < 1 for a polynomial or a series whose terms rise for more than
// kManyRisingTerms terms, with
// the parameters taken exactly at any length. Arb's own evaluation is slow
// for these, and for a large c: 2F1(1, -1000; 100; 0.6) took 3 s at 16
// digits and 2F1(1, -5000; 100; 0.6) minutes at 1000 digits; 2F1(9104.4,
// 1.56; 8; 0.577), whose terms rise for 12000 terms, 58 s at 16 digits; and
// 2F1(1.12, 0.242; 7.9e15; 0.49999983) with 230-bit a and b 15 s at 46.
// risingTerms is GaussRisingTerms(a, b, c, x); series is the series of
// upper and lower.
bool GaussRationalParameters(FractionList& upper, FractionList& lower, const PlannedSeries& series, const RR& a,
                             const RR& b, const RR& c, const RR& x, long risingTerms) {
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
    if (far && StillLargeAtLastTerm(a, b, c, x, prec)) return false;
    const bool positive = a > 0 && b > 0 && c > 0 && x > 0;
    const double work = series.Work(Log2Abs(x), positive, prec);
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

// Fitted on Arb's transformation to 1 - x at x = 0.9, 0.99 and 0.999999 with
// c - a - b next to an integer (2F1(3.3, 1; 5.3; x), 2F1(0.1, 0.2; 1.3; x),
// 2F1(0.3, 0.4; 0.7; x), 2F1(3.3, 10; 12.3; x)), one evaluation with the
// bits it misses the integer by added, at 10376, 33064 and 103189 bits:
// 0.08 to 0.2 s, 1.1 to 2.5 s and 14 to 22 s, growing as the bits to the
// power 2.2, and about twice as dear at 0.9 as at 0.999999, where each term
// of the series in 1 - x gains 3.3 and 20 bits. GaussArbWork put them at
// three to four times that (2F1(0.3, 0.4; 0.7; 0.99) at 10000 digits, 15 s,
// was refused as beyond 60 s).
double GaussOneMinusXWork(const RR& x, double bits) {
    const double gainedBits = -std::log2(1 - NTL::to_double(x));  // by each term
    return kWorkPerSecond * std::pow(bits, 2.2) * (1.2e-10 + 4.65e-10 / gainedBits);
}

// The x beyond which Arb sums the series in 1 - x rather than in x.
constexpr double kArbTransformBound = 0.75;

enum class GaussRoute {
    kOne,       // a = 0, b = 0 or x = 0
    kPower,     // b = c or a = c
    kRational,  // the direct series with exact coefficients
    kPfaff,     // the series of a Pfaff form
    kNearOne,   // 1 with a bound, for a or b too close to 0
    kNegativeC, // the series past k = -c of a large negative c (integrals/gauss_negative_c.cpp)
    kArb,       // Arb's own evaluation and its transformations
};

// How one call of 2F1(a, b; c; x) is computed, planned once from the
// operands at the working precision: the checks and every precision retry
// read it.
struct GaussPlan {
    GaussPlan(const RR& a_, const RR& b_, const RR& c_, const RR& x_);
    void ChooseRoute();
    GaussPlan(const GaussPlan&) = delete;
    GaussPlan& operator=(const GaussPlan&) = delete;

    const RR& a;
    const RR& b;
    const RR& c;
    const RR& x;
    FractionList upper{2};
    FractionList lower{2};
    PlannedSeries series{upper, lower};  // the direct series, once set
    long risingTerms;  // GaussRisingTerms
    bool rational;     // the rational series of upper and lower is possible
    bool positive;     // its terms are >= 0
    GaussRoute route = GaussRoute::kArb;
    const RR* power = nullptr;  // the exponent -p of (1 - x)^-p for kPower
    const RR* tiny = nullptr;   // the parameter next to 0 for kNearOne
    PfaffSeries pfaffA{a};      // the forms that keep a and b
    PfaffSeries pfaffB{b};
    const PfaffSeries* pfaff = nullptr;  // the cheaper one, for kPfaff
    double logZ = 0;                     // log2 of x / (x - 1)
    long firstGuard = kFirstGuardBits;  // the guard bits of the first evaluation
    bool exponentInteger = true;        // c - a - b is an integer (or was not formed)
    // For kNegativeC, made only for such a c: its three series would cost
    // every other call their setting up.
    std::unique_ptr<NegativeCGauss> negativeC;
};

double GaussStepWork(const GaussPlan& plan, slong prec);

// A negative c beyond this magnitude, not an integer, turns the terms of the
// series again near k = -c, which Arb's bound on the rest needs to pass: the
// series past the turn (integrals/gauss_negative_c.cpp) is planned first and
// taken at once where its work is below what planning the other routes
// takes (their walks in doubles follow up to 200000 terms and check the
// signs of as many: 40 ms of the 50 ms that 2F1(0.8499, 2; -78465.3;
// -0.5493) took at 16 digits, at any precision), else priced against the
// route they choose, and taken in place of Arb's evaluation or a dearer
// series.
constexpr double kNegativeCFrom = 1000;
constexpr double kOtherPlansWork = 50e-3 * kWorkPerSecond;

GaussPlan::GaussPlan(const RR& a_, const RR& b_, const RR& c_, const RR& x_)
    : a(a_), b(b_), c(c_), x(x_), risingTerms(GaussRisingTerms(a, b, c, x)), rational(false), positive(false) {
    const slong prec = RR::precision() + kFirstGuardBits;
    const bool tryNegativeC = c < -kNegativeCFrom && !IsNonPositiveInteger(c) && a != c && b != c;
    if (tryNegativeC) {
        negativeC = std::make_unique<NegativeCGauss>();
        if (!PlanNegativeCGauss(*negativeC, a, b, c, x, prec)) negativeC.reset();
    }
    if (negativeC && NegativeCGaussWork(*negativeC, prec) <= kOtherPlansWork) {
        route = GaussRoute::kNegativeC;
        return;
    }
    ChooseRoute();
    if (!negativeC || route == GaussRoute::kOne || route == GaussRoute::kPower) return;
    if (route == GaussRoute::kArb || NegativeCGaussWork(*negativeC, prec) < GaussStepWork(*this, prec)) {
        route = GaussRoute::kNegativeC;
        firstGuard = kFirstGuardBits;  // the guard Arb's transformation to 1 - x needed
    }
}

// The route from the operands alone, before a large negative c is considered.
void GaussPlan::ChooseRoute() {
    // Every term after the first is 0.
    if (NTL::IsZero(a) || NTL::IsZero(b) || NTL::IsZero(x)) {
        route = GaussRoute::kOne;
        return;
    }
    // 2F1(a, b; b; x) = 2F1(b, a; a; x) = (1 - x)^-a.
    power = b == c ? &a : (a == c ? &b : nullptr);
    if (power != nullptr) {
        route = GaussRoute::kPower;
        return;
    }
    const slong prec = RR::precision() + kFirstGuardBits;
    const bool polynomial = EndsRationalSeries(a) || EndsRationalSeries(b);
    const auto direct = [&] {
        rational = GaussRationalParameters(upper, lower, series, a, b, c, x, risingTerms);
        positive = rational && x > 0 && AllTermsNonNegative(upper, lower);
        if (rational) route = GaussRoute::kRational;
        return rational ? series.Work(Log2Abs(x), positive, prec) : HUGE_VAL;
    };
    if (x < -kRationalGaussBound) {
        RR z;
        z = x / (x - 1);
        logZ = Log2Abs(z);
        // The cheaper form is the one taken; the one likely to be cheaper
        // (of one sign where the other is not, else the one that keeps the
        // smaller parameter, whose terms fall faster) is priced first, and
        // the other only as far as it can still be cheaper.
        const bool setA = SetPfaffParameters(pfaffA, b, c);
        const bool setB = SetPfaffParameters(pfaffB, a, c);
        const bool aFirst = pfaffA.positive != pfaffB.positive ? pfaffA.positive : !(b < a);
        PfaffSeries& first = aFirst ? pfaffA : pfaffB;
        PfaffSeries& second = aFirst ? pfaffB : pfaffA;
        if (aFirst ? setA : setB) SetPfaffWork(first, logZ, prec, HUGE_VAL);
        if (aFirst ? setB : setA) SetPfaffWork(second, logZ, prec, first.work);
        const PfaffSeries& cheaper = pfaffB.work < pfaffA.work ? pfaffB : pfaffA;
        // The Pfaff form converges at least as fast as the direct series,
        // whose terms need not even be counted, except for a polynomial,
        // which stays direct where that is as cheap. A form beyond a quarter
        // of the call's budget, as for the direct series beyond 1/2, is left
        // to the direct series (a c far beyond a and b) or to Arb: long
        // coefficients make the count low (2F1(0.999999997011,
        // -0.138637888894; -41525.3963038; -0.999988210652) at 300 digits,
        // 41600 terms of 1500-bit coefficients, counted 0.6 s and took 1.9 s).
        if (cheaper.work <= kFarSeriesWork && !(polynomial && direct() <= cheaper.work)) {
            pfaff = &cheaper;
            route = GaussRoute::kPfaff;
            return;
        }
        if (polynomial) return;  // priced above
    }
    direct();
    if (route != GaussRoute::kArb) return;
    tiny = BeyondExactRange(a) ? &a : (BeyondExactRange(b) ? &b : nullptr);
    if (tiny != nullptr && c > 0 && !NTL::IsZero(x)) {
        route = GaussRoute::kNearOne;
        return;
    }
    tiny = nullptr;
    // Beyond x = 3/4 Arb transforms x to 1 - x (acb_hypgeom_2f1_choose),
    // which cancels by the bits c - a - b misses an integer: the first
    // evaluation takes them at once, and a sixteenth more for what the
    // terms lose besides (2F1(3.3, 10; 12.3; 0.9) at 1000 digits misses 1
    // by 2^-4998 and lost 5112 bits).
    if (x > kArbTransformBound) {
        const double lost = ExponentLostBits(a, b, c);
        firstGuard += static_cast<long>(std::ceil(lost + lost / 16));
        exponentInteger = !(lost > 0);
    }
}

// The predicted work of one evaluation of the plan's route at prec bits: the
// rational series' own count, scaled above kFullTermBits as every series
// that multiplies full-precision numbers; for Arb's evaluation GaussArbWork
// and the terms that rise, at the bits Arb is given.
double GaussStepWork(const GaussPlan& plan, slong prec) {
    const double bits = static_cast<double>(prec);
    const double scale = std::max(1.0, bits / kFullTermBits);
    switch (plan.route) {
        case GaussRoute::kOne: return 0;
        case GaussRoute::kPower: return SeriesTermsWork(64, bits);
        case GaussRoute::kRational:
            return plan.series.Work(Log2Abs(plan.x), plan.positive, prec) * scale +
                   SeriesTermsWork(1, bits);
        case GaussRoute::kPfaff:
            return plan.pfaff->series.Work(plan.logZ, plan.pfaff->positive, prec) * scale +
                   SeriesTermsWork(64, bits);
        case GaussRoute::kNearOne: return SeriesTermsWork(bits, bits);
        case GaussRoute::kNegativeC: return NegativeCGaussWork(*plan.negativeC, prec);
        case GaussRoute::kArb: break;
    }
    const bool manyRising = plan.risingTerms > kManyRisingTerms;
    const double arbBits = manyRising ? std::max(bits, static_cast<double>(kRisingSeriesBits)) : bits;
    const double rising = SeriesTermsWork(static_cast<double>(plan.risingTerms), arbBits);
    // An integer c - a - b takes Arb's limit of the formula, which was not fitted.
    if (plan.x > kArbTransformBound && !plan.exponentInteger) return GaussOneMinusXWork(plan.x, arbBits) + rising;
    return GaussArbWork(plan.x, arbBits) + rising;
}

// The guard bits of the first evaluation by Arb where that evaluation is
// already dear at the planned guard (beyond 1/64 of the budget): the loop
// prices its next step at no less than eight times the last one measured
// (kernels/special_kernel.cpp), which a step that only doubles a small guard
// rarely passes, so the first one takes as many bits as the fixed cap of
// twice the precision and 256 did, or fewer where that is predicted beyond
// an eighth of the budget. 2F1(-30253.5, -9.56297054886; 2192.5;
// 0.983554889082) at 1000 digits, whose first evaluation at 5034 bits
// missed some 1700 of them, stopped there with the cut-off warning, where
// the fixed cap had certified it.
long GaussDearFirstGuard(const GaussPlan& plan) {
    const long wp = RR::precision();
    const double budget = CallBudget();
    if (plan.route != GaussRoute::kArb || !(GaussStepWork(plan, wp + plan.firstGuard) > budget / 64))
        return plan.firstGuard;
    long guard = wp + 256;
    while (guard > plan.firstGuard && !(GaussStepWork(plan, wp + guard) <= budget / 8)) guard /= 2;
    return std::max(guard, plan.firstGuard);
}

// True when 2F1 cannot be had in reasonable time at the working precision:
// a or b an integer <= 0 of too high a degree, or a series in x with more
// than kGaussRisingTerms terms that rise before they fall (the series of a
// Pfaff form in x / (x - 1) is another one, counted when it is planned).
bool GaussTooCostly(const GaussPlan& plan) {
    if (plan.route == GaussRoute::kOne || plan.route == GaussRoute::kPower) return false;
    const RR& a = plan.a;
    const RR& b = plan.b;
    // Only a route that sums the series in x meets its rising terms: the
    // bound near 1 does not sum it, and beyond kArbTransformBound
    // Arb sums series in 1 - x, where the large parameter stands above and
    // below (2F1(1, 100; 0.5; 0.9999) at 1000 digits: 3 ms).
    const bool sumsInX = (plan.route == GaussRoute::kRational || plan.route == GaussRoute::kArb) &&
                         !(plan.x > kArbTransformBound);
    if (sumsInX && !IsNonPositiveInteger(a) && !IsNonPositiveInteger(b) && plan.risingTerms > kGaussRisingTerms)
        return true;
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

// True when the call would take longer than its budget. Left to Arb: a large
// negative c that is not an integer, whose terms fall at first and rise
// again from k = |c| / (1 + |x|) on, where the series past -c has no plan
// (Arb gave no value after seconds: 2F1(0.8499, 2; -78465.3; -0.5493) at
// 1000 digits 4 s, 2F1(5, 0.000507; -905430.5; -0.0746) 3.8 s; both now
// take that series), or a first evaluation predicted beyond the budget; the
// series past -c where its plan shows more work than the budget. The rational series are planned within the budget up to 1000
// digits (terms times bits overestimates Arb's sum of exact terms: 150001
// terms of 2F1(1, -150000; 100; 0.5) at 75000 bits take 0.1 s); above them
// their terms times bits, each term dearer with the precision, must stay
// within it (2F1(-0.5, 100; 0.9999; 0.5) took 9 s at 10000 digits).
bool GaussTooLong(const GaussPlan& plan) {
    const slong first = RR::precision() + plan.firstGuard;
    const double bits = static_cast<double>(first);
    switch (plan.route) {
        case GaussRoute::kRational:
        case GaussRoute::kPfaff: {
            if (!AboveFastPrecision()) return false;
            const bool direct = plan.route == GaussRoute::kRational;
            const PlannedSeries& series = direct ? plan.series : plan.pfaff->series;
            const double cost = series.Cost(direct ? Log2Abs(plan.x) : plan.logZ,
                                            direct ? plan.positive : plan.pfaff->positive, first);
            return !(cost * (bits / kFullTermBits) <= kSlowCallBudget);
        }
        case GaussRoute::kNegativeC:
            return !NegativeCGaussAffordable(*plan.negativeC, RR::precision() + kFirstGuardBits);
        case GaussRoute::kArb:
            if (plan.c < -kGaussRisingTerms && !IsNonPositiveInteger(plan.c)) return true;
            return !(GaussStepWork(plan, first) <= CallBudget());
        default: return false;
    }
}

// True for c an integer <= 0 that the checks let through (it does not fit
// 32 bits) without a polynomial that ends before the pole: 2F1 has none.
bool GaussAtPole(const RR& a, const RR& b, const RR& c) {
    if (!IsNonPositiveInteger(c)) return false;
    const auto endsFirst = [&](const RR& v) { return IsNonPositiveInteger(v) && v >= c; };
    return !endsFirst(a) && !endsFirst(b);
}

// out := Arb's own 2F1, at least at kRisingSeriesBits for a series with many
// rising terms.
void GaussArb(arb_t out, const arb_t a, const arb_t b, const arb_t c, const arb_t x, bool manyRising, slong prec) {
    GaussArbSeries(out, a, b, c, x, manyRising ? std::max(prec, kRisingSeriesBits) : prec);
}

// The dispatcher: the route the plan chose, with Arb's own evaluation where a
// series cannot be summed at the precision of a retry; the precision rises
// within the call's budget.
KernelStatus GaussEvaluate(RR& result, GaussPlan& plan) {
    const Ball ba(plan.a), bb(plan.b), bc(plan.c), bx(plan.x);
    const double logX = plan.rational ? Log2Abs(plan.x) : 0;
    const bool manyRising = plan.risingTerms > kManyRisingTerms;
    const PowerOfOneMinusX power(plan.power != nullptr ? *plan.power : RR());
    return BudgetedEvaluate(result, [&](arb_t out, slong prec) {
        switch (plan.route) {
            case GaussRoute::kOne: arb_one(out); return;
            case GaussRoute::kPower: power.Evaluate(out, bx.get(), prec); return;
            case GaussRoute::kRational:
                if (plan.series.Sum(out, bx.get(), logX, plan.positive, prec)) return;
                break;
            case GaussRoute::kPfaff:
                if (GaussPfaff(out, *plan.pfaff, bx.get(), plan.logZ, prec)) return;
                break;
            case GaussRoute::kNearOne: {
                const RR& other = plan.tiny == &plan.a ? plan.b : plan.a;
                if (GaussNearOne(out, *plan.tiny, other, plan.c, plan.x, prec)) return;
                break;
            }
            case GaussRoute::kNegativeC: NegativeCGaussEvaluate(out, *plan.negativeC, prec); return;
            case GaussRoute::kArb: break;
        }
        GaussArb(out, ba.get(), bb.get(), bc.get(), bx.get(), manyRising, prec);
    }, [&](slong prec) { return GaussStepWork(plan, prec); }, GaussDearFirstGuard(plan));
}

}  // namespace

KernelStatus GaussRR(RR& result, const RR& a, const RR& b, const RR& c, const RR& x) {
    GaussPlan plan(a, b, c, x);
    return GaussEvaluate(result, plan);
}

void MPHypergeometric() {
    RunFunctionMethod(4, [](RR& r, const Operands& in) {
        constexpr const char* kBadC = "y (c) cannot be an integer <= zero!";
        if (IsSmallNonPositiveInteger(in.y)) return Outcome::Refuse(kBadC);
        if (NTL::abs(in.x) >= 1) return Outcome::Refuse("abs(x) must be < 1 !");
        const RR a = KernelOperand(in.t), b = KernelOperand(in.z), c = KernelOperand(in.y), x = KernelOperand(in.x);
        // A larger non-positive integer c is a pole as well.
        if (GaussAtPole(a, b, c)) return Outcome::Refuse(kBadC);
        GaussPlan plan(a, b, c, x);
        if (GaussTooCostly(plan)) return Outcome::Refuse(kGaussTooCostly);
        if (GaussTooLong(plan)) return Outcome::Refuse(kTooLongAtThisPrecision);
        // Without a value: parameters beyond what the budget lets the
        // evaluation bound.
        return KernelOutcome(GaussEvaluate(r, plan), kNoConvergence, kTooLongAtThisPrecision);
    });
}
