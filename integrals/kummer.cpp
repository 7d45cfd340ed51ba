// Kummer's function M(a, b, x): 1 for a = 0 or x = 0 and e^x for a = b.
// Otherwise, with b > 0, its series with exact rational coefficients is
// summed (planned once a call, integrals/kummer_series.h), directly or after
// Kummer's transformation M(a, b, x) = e^x M(b-a, b, -x), whichever needs
// less work: for moderate |x| always, for large |x|
// when the asymptotic expansion of U does not reach the precision; the
// term-ratio bound then covers b and x near each other (b = x = 10^6). Arb
// takes the remaining cases, its asymptotic expansion for |x| well beyond the
// parameters, or its own choice while |b| is moderate; a larger negative b
// takes the series past k = -b (integrals/kummer_negative_b.cpp), a b beyond
// 2^1000 whose terms fall from the first one the series in balls
// (integrals/large_lower_series.cpp), and a larger b without an affordable
// series is refused before any work. Each
// ball is certified to the working precision and rounded once.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include <arb_hypgeom.h>

#include "core/frame.h"
#include "core/number_tests.h"
#include "integrals/hypergeometric.h"
#include "integrals/hypergeometric_common.h"
#include "integrals/kummer_negative_b.h"
#include "integrals/large_lower_series.h"
#include "integrals/kummer_series.h"
#include "kernels/kernel.h"
#include "kernels/kernel_outcome.h"
#include "kernels/rational_series.h"

using NTL::RR;

namespace {

constexpr const char* kKummerTooCostly = "a and b are too large for this x at this precision!";

// The direct series is used up to |x| = kRationalKummerShare times the
// precision (and at least kRationalKummerArgument), beyond which the
// asymptotic expansion is cheaper.
constexpr double kRationalKummerShare = 0.125;
constexpr double kRationalKummerArgument = 64;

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

// The work Arb's asymptotic expansion may take, counted as terms times bits
// times (1 + parameter bits / 256): the call's budget.

enum class KummerRoute {
    kOne,          // a = 0 or x = 0
    kExponential,  // a = b
    kDirect,       // the rational series of M(a, b, x)
    kTransformed,  // e^x times the rational series of M(b - a, b, -x)
    kArb,          // Arb's own choice of series, asymptotic expansion or integral
    kArbExpansion, // the same, where the asymptotic expansion reaches the precision
    kNegativeB,    // the series past k = -b of a large negative b (integrals/kummer_negative_b.cpp)
    kLargeB,       // the series in balls for a b beyond the exact series (integrals/large_lower_series.cpp)
    kTooCostly,    // none of these within the work bound
};

// The number of terms after which sum_k (p)_k (q)_k / k! w^-k, |w| = 2^logW,
// the asymptotic series of U, has a term below 2^-bits or ends; -1 when its
// terms grow for good before that. peak := log2 of its largest term.
double AsymptoticTerms(double p, double q, double logW, double bits, double& peak) {
    const double turn = std::fabs(p) + std::fabs(q) + 1;  // beyond it the ratio only grows
    const double last = std::min(turn + 4 * bits + 64, 4e6);
    double logTerm = 0;
    peak = 0;
    for (double k = 0; k < last; ++k) {
        if (p + k == 0 || q + k == 0) return k;
        const double logRatio = std::log2(std::fabs(p + k)) + std::log2(std::fabs(q + k)) - std::log2(k + 1) - logW;
        if (logRatio >= 0 && k > turn) return -1;
        logTerm += logRatio;
        peak = std::max(peak, logTerm);
        if (logTerm < -bits) return k;
    }
    return -1;
}

// Where the terms of the asymptotic series rise by more than this share of
// the bits before they fall, Arb's evaluation leaves its expansion for a
// route that takes seconds: measured at x = 7.8 (a + b) to 33 (a + b) for a
// and b from 2 10^4 to 3 10^5 (M(121707, 171734.5, 2295931.0347), whose
// terms rise by 3800 bits: 0.29 s at 1000 bits, 2.5 s at 3032, 9.9 s at
// 5032; M(7062, 224954.999976, 1318356.5), 1800 bits: 0.18, 2.0 and 8.7 s;
// M(20000, 40000, 2000000), 283 bits: 0.2 s at 1000 bits), while with a
// rise of a fifth of the bits or less it stays in the expansion (the last at
// 5032 bits: 4 ms).
constexpr double kExpansionRiseShare = 0.2;

// The work of that route at `bits`, fitted on those times: 0.3 s at 1000
// bits, growing as the bits to the power 2.2.
double RisingExpansionWork(double bits) { return 0.3 * kWorkPerSecond * std::pow(bits / 1000, 2.2); }

// The parameters of the series of M(a, b, x) (transformed: of M(b - a, b, -x)),
// whether every term is positive, and its plan at the precision the route is
// chosen at; where the walk in doubles declines (a parameter next to a
// negative integer), the general rational series prices and sums it, with
// the plan of its last precision kept for the sum.
struct KummerSeries {
    FractionList upper{1};
    FractionList lower{2};
    PlannedSeries general{upper, lower};
    bool usable = false;
    bool positive = false;
    bool transformed = false;
    KummerSumPlan sum;
    double cost = HUGE_VAL;
};

// The work of e^x at `bits` bits beside a series at as many bits, counted as
// bits / 32 terms of it: measured beside M(1, 2, -50), about 2% of the
// series at 16 digits and 15% at 1000.
double ExponentialWork(double bits) { return bits / 32 * bits; }

// The work of one evaluation of the series at prec bits: its plan's, plus
// the exponential the transformed series is multiplied by.
double KummerSeriesWork(const KummerSeries& s, const KummerSumPlan& plan, double logZ, slong prec) {
    const double series = plan.usable ? plan.work : s.general.Work(logZ, s.positive, prec);
    return s.transformed ? series + ExponentialWork(static_cast<double>(prec)) : series;
}

void PlanKummerSeries(KummerSeries& s, const RR& upperValue, const RR& b, const RR& z, bool transformed, slong prec) {
    s.lower.SetRatio(1, 1, 1);
    s.usable = b > 0 && s.upper.SetExact(0, upperValue, kExactBits) && s.lower.SetExact(0, b, kExactBits);
    if (!s.usable) return;
    s.positive = upperValue > 0 && z > 0;
    s.transformed = transformed;
    // Long coefficients make each term dearer: 0.1 at 1000 digits has 5000.
    const double logZ = Log2Abs(z);
    s.sum = PlanKummerSum(s.upper, s.lower, logZ, s.positive, prec);
    s.cost = KummerSeriesWork(s, s.sum, logZ, prec);
    s.usable = s.cost < HUGE_VAL;
}

// How M(a, b, x), x != 0, a != 0, a != b, is computed at `prec` bits: the
// rational series where |x| is moderate, Arb's asymptotic expansion where it
// reaches the precision, else the cheaper rational series within the work
// bound, else Arb where its series is affordable or b is moderate.
KummerRoute ChooseKummerRoute(KummerSeries& direct, KummerSeries& transformed, const RR& a, const RR& b,
                              const RR& x, slong prec) {
    const double logX = Log2Abs(x);
    const bool moderateX =
        logX <= std::log2(std::max(kRationalKummerArgument, kRationalKummerShare * static_cast<double>(prec)));
    // The series are priced where a route needs their price: at once for a
    // moderate |x|, else only when the asymptotic expansion is not taken.
    const auto price = [&] {
        PlanKummerSeries(direct, a, b, x, false, prec);
        RR difference;
        if (x < 0 && ExactDifference(difference, b, a))
            PlanKummerSeries(transformed, difference, b, -x, true, prec);
    };
    const auto cheaper = [&] {
        return transformed.cost < direct.cost ? KummerRoute::kTransformed : KummerRoute::kDirect;
    };
    const auto cheapest = [&] { return std::min(direct.cost, transformed.cost); };
    if (moderateX) {
        price();
        if (cheapest() <= kSeriesWork) return cheaper();
    }
    const double ad = NTL::to_double(a), bd = NTL::to_double(b), bits = static_cast<double>(prec);
    // Arb takes its expansion only for |x| well beyond the parameters.
    const bool beyond = logX > std::log2(4 * (std::fabs(ad) + std::fabs(bd)) + 1);
    double firstPeak = 0, secondPeak = 0;
    const double first = beyond ? AsymptoticTerms(ad, ad - bd + 1, logX, bits, firstPeak) : -1;
    const double second = first >= 0 ? AsymptoticTerms(bd - ad, 1 - ad, logX, bits, secondPeak) : -1;
    if (second >= 0) {
        // Long parameters make Arb's expansion dear at high precision:
        // M(1, 1e-300, -10^6) at 30000 digits takes minutes, with b = 0.5
        // a fifth of a second.
        const double length = static_cast<double>(std::max(NTL::NumBits(a.mantissa()), NTL::NumBits(b.mantissa())));
        const bool rising = std::max(firstPeak, secondPeak) > kExpansionRiseShare * bits;
        const double expansion = (first + second + 2) * bits * (1 + length / 256);
        const double work = rising ? std::max(expansion, RisingExpansionWork(bits)) : expansion;
        // Up to 1000 digits that is the fast call's budget: M(-244848,
        // 43501.9, 1787106.5) at 1000 digits spent 5 s in it to no value.
        if (work <= CallBudget()) return KummerRoute::kArbExpansion;
    }
    if (!moderateX) price();
    if (cheapest() <= kSeriesWork) return cheaper();
    if (second >= 0) return KummerRoute::kTooCostly;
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

// How one call of M(a, b, x) is computed: its route, chosen once before the
// first evaluation at the working precision plus the kernel's first guard
// bits, and the series of that route; the precision retries keep both.
struct KummerPlan {
    KummerSeries direct;
    KummerSeries transformed;
    NegativeBKummer negativeB;
    LargeLowerSeries largeB;
    KummerRoute route = KummerRoute::kArb;
};

void PlanKummer(KummerPlan& plan, const RR& a, const RR& b, const RR& x) {
    if (NTL::IsZero(a) || NTL::IsZero(x)) {
        plan.route = IsNonPositiveInteger(b) ? KummerRoute::kArb : KummerRoute::kOne;
    } else if (a == b) {
        plan.route = KummerRoute::kExponential;
    } else if (IsNonPositiveInteger(b)) {
        plan.route = KummerRoute::kArb;
    } else if (PlanLargeLowerSeries(plan.largeB, a, b, x)) {
        plan.route = KummerRoute::kLargeB;
    } else {
        const slong prec = RR::precision() + kFirstGuardBits;
        plan.route = ChooseKummerRoute(plan.direct, plan.transformed, a, b, x, prec);
        if (plan.route == KummerRoute::kTooCostly && PlanNegativeBKummer(plan.negativeB, a, b, x, prec))
            plan.route = KummerRoute::kNegativeB;
    }
}

// The plan of a series at prec bits: the route's own where the route was
// chosen at them, else the last one planned at them, kept in `last`, so that
// the step work and the evaluation at one precision plan it once.
const KummerSumPlan& SumPlanAt(const KummerSeries& s, KummerSumPlan& last, double logZ, slong prec) {
    if (s.sum.prec == prec) return s.sum;
    if (last.prec != prec) last = PlanKummerSum(s.upper, s.lower, logZ, s.positive, prec);
    return last;
}

// The series routes, each out := M(a, b, x) at prec bits: the sum of the
// series by its plan, or by the general rational series where the plan's walk
// declined; false when neither can sum it, and Arb's choice takes the call.
bool KummerSeriesSum(arb_t out, const KummerSeries& s, const KummerSumPlan& plan, const arb_t z, double logZ,
                     slong prec) {
    if (plan.usable) return KummerSum(out, plan, s.upper, s.lower, z);
    return s.general.Sum(out, z, logZ, s.positive, prec);
}

// M(a, b, x) = e^x M(b - a, b, -x) (DLMF 13.2.39).
bool KummerTransformed(arb_t out, const KummerSeries& s, const KummerSumPlan& plan, const arb_t x,
                       const arb_t minusX, double logX, slong prec) {
    if (!KummerSeriesSum(out, s, plan, minusX, logX, prec)) return false;
    Ball e;
    arb_exp(e.get(), x, prec);
    arb_mul(out, out, e.get(), prec);
    return true;
}

// The predicted work of one evaluation of the plan's route at prec bits: the
// series' own count, and for Arb's choice (also where the series
// cannot be summed) the fewer of sqrt|a x| + |x| terms of its series and
// |a| + |b| + prec of its asymptotic expansion, and 64 more. It has been above
// Arb's work where measured (M(-13547.7, -19.05, 15.87) at 4096 bits: 1.3 ms,
// predicted 2.2 ms; M(-1.2e6, 3.5, 1000) at 32768 bits: 57 ms, predicted
// 7.7 s); the loop scales it by the work each step measures.
double KummerStepWork(const KummerPlan& plan, KummerSumPlan& last, double ad, double bd, double xd, double logX,
                      slong prec) {
    const double bits = static_cast<double>(prec);
    const auto series = [&](const KummerSeries& s) {
        return KummerSeriesWork(s, SumPlanAt(s, last, logX, prec), logX, prec) + SeriesTermsWork(1, bits);
    };
    // A series that cannot be summed at these bits leaves the evaluation to Arb.
    const double work = plan.route == KummerRoute::kDirect        ? series(plan.direct)
                        : plan.route == KummerRoute::kTransformed ? series(plan.transformed)
                                                                  : HUGE_VAL;
    if (work < HUGE_VAL) return work;
    if (plan.route == KummerRoute::kNegativeB) return NegativeBKummerWork(plan.negativeB, prec);
    if (plan.route == KummerRoute::kLargeB) return LargeLowerSeriesWork(plan.largeB, prec);
    const double terms = std::min(std::sqrt(std::fabs(ad * xd)) + std::fabs(xd), std::fabs(ad) + std::fabs(bd) + bits);
    return SeriesTermsWork(terms + 64, bits);
}

KernelStatus KummerEvaluate(RR& result, KummerPlan& plan, const RR& a, const RR& b, const RR& x) {
    if (plan.route == KummerRoute::kOne) {
        NTL::set(result);  // M(0, b, x) = M(a, b, 0) = 1
        return KernelStatus::kCertified;
    }
    const Ball ba(a), bb(b), bx(x), minusX(-x);
    const double logX = NTL::IsZero(x) ? 0 : Log2Abs(x);
    const double ad = NTL::to_double(a), bd = NTL::to_double(b), xd = NTL::to_double(x);
    KummerSumPlan last;  // the series' plan at a precision of the retries
    return BudgetedEvaluate(result, [&](arb_t out, slong prec) {
        switch (plan.route) {
            case KummerRoute::kExponential: arb_exp(out, bx.get(), prec); return;
            case KummerRoute::kDirect: {
                const KummerSumPlan& sum = SumPlanAt(plan.direct, last, logX, prec);
                if (KummerSeriesSum(out, plan.direct, sum, bx.get(), logX, prec)) return;
                break;
            }
            case KummerRoute::kTransformed: {
                const KummerSumPlan& sum = SumPlanAt(plan.transformed, last, logX, prec);
                if (KummerTransformed(out, plan.transformed, sum, bx.get(), minusX.get(), logX, prec)) return;
                break;
            }
            case KummerRoute::kNegativeB: NegativeBKummerEvaluate(out, plan.negativeB, prec); return;
            case KummerRoute::kLargeB: LargeLowerSeriesSum(out, plan.largeB, prec); return;
            default: break;
        }
        arb_hypgeom_1f1(out, ba.get(), bb.get(), bx.get(), 0, prec);
    }, [&](slong prec) { return KummerStepWork(plan, last, ad, bd, xd, logX, prec); });
}

// True when M(a, b, x) lies clearly beyond the number range: x above 2^29
// and far above the parameters, a not an integer <= 0. M(a, b, x) ~ Gamma(b)
// / Gamma(a) e^x x^(a - b) for x -> +inf (DLMF 13.7.1): beyond x = 2^29 its
// binary magnitude is about 1.44 x, far above 2^28, while the parameters'
// share, (|a| + |b|) log2 x and the gamma functions, stays sixteen times
// smaller. Arb's expansion would first form e^x: M(541, 0.9993, 1e80000000)
// at 30000 digits ran past 130 s (400 MB).
bool KummerBeyondRange(const RR& a, const RR& b, const RR& x) {
    if (!(x > 0) || NTL::IsZero(a) || IsNonPositiveInteger(a)) return false;
    const double logX = Log2Abs(x);
    constexpr double kHugeArgumentBits = 29;
    return logX > kHugeArgumentBits &&
           logX > Log2Abs(NTL::abs(a) + NTL::abs(b) + 2) + 2 * std::log2(logX + 2) + 4;
}

// True above 1000 digits when Arb's own choice, which the plan leaves M(a, b,
// x) to, would sum its convergent series at an |x| beyond kSlowArbArgument:
// about e |x| terms and a bit a term beyond (a guess, not a bound), each term
// multiplying full-precision numbers. M(-0.0607, 417.2, 48781) and M(1.016e-5,
// 0.99999994, 15559) at 30000 digits ran past 130 s; below it Arb was within
// the budget (M(0.3, 0.7, 1000) 45 s, M(0.5, 1.5, -100) 0.06 s).
bool KummerTooLongAtHighPrecision(const KummerPlan& plan, const RR& x) {
    if (!AboveFastPrecision() || plan.route != KummerRoute::kArb) return false;
    constexpr double kSlowArbArgument = 4096;
    const double logX = Log2Abs(x);
    if (logX <= std::log2(kSlowArbArgument)) return false;
    const double bits = static_cast<double>(RR::precision() + kFirstGuardBits);
    const double terms = 2.72 * std::exp2(logX) + bits / 8;
    return !(SeriesTermsWork(terms, bits) <= CallBudget());
}

}  // namespace

KernelStatus KummerRR(RR& result, const RR& a, const RR& b, const RR& x) {
    KummerPlan plan;
    PlanKummer(plan, a, b, x);
    return KummerEvaluate(result, plan, a, b, x);
}

// The parameters and the argument are taken as the kernels take operands
// (KernelOperand): the rational series reads them exactly, and one kept from
// a higher precision would make its coefficients as long.
void MPKummer() {
    RunFunctionMethod(3, [](RR& r, const Operands& in) {
        constexpr const char* kBadB = "y (b) cannot be an integer <= zero!";
        if (IsSmallNonPositiveInteger(in.y)) return Outcome::Refuse(kBadB);
        const RR a = KernelOperand(in.z), b = KernelOperand(in.y), x = KernelOperand(in.x);
        KummerPlan plan;
        PlanKummer(plan, a, b, x);
        if (KummerBeyondRange(a, b, x)) return Outcome::Refuse(kOverflowMessage);
        if (plan.route == KummerRoute::kTooCostly) return Outcome::Refuse(kKummerTooCostly);
        if (KummerTooLongAtHighPrecision(plan, x)) return Outcome::Refuse(kTooLongAtThisPrecision);
        if (plan.route == KummerRoute::kNegativeB &&
            !NegativeBKummerAffordable(plan.negativeB, RR::precision() + kFirstGuardBits))
            return Outcome::Refuse(kTooLongAtThisPrecision);
        // Without a value: b a larger non-positive integer (a pole), or
        // parameters beyond what the effort cap lets the evaluation bound.
        const char* noValue = IsNonPositiveInteger(b) ? kBadB : kTooLongAtThisPrecision;
        return KernelOutcome(KummerEvaluate(r, plan, a, b, x), kPrecisionWarning, noValue);
    });
}
