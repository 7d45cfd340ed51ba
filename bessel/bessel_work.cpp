// The work model of the Bessel values: the work of one evaluation in the
// units of kernels/effort.h, estimated from the region planner's plan before
// any evaluation, and the tests that refuse a call above the budget. The
// model of one evaluation (BesselStepWork) counts the terms Arb's series or
// expansion takes to the plan's bits, in doubles, and prices a term and bit
// as measured for the operands' lengths; the coarser BesselEvaluationWork
// prices whole calls above 1000 digits.
#include <algorithm>
#include <cmath>
#include <limits>

#include "bessel/bessel.h"
#include "bessel/bessel_regions.h"
#include "core/number_tests.h"
#include "kernels/effort.h"

using NTL::RR;
using namespace bessel_regions;

namespace {

// The work of the gamma values of the 0F1 form of a long non-integer order at
// 150000 bits (30000 digits), measured for an order of 0.3 at small
// arguments: J 22 s, I 40 s, Y 59 s, K 53-62 s (BesselLongOrderGammaWork
// scales it to other precisions).
double GammaWorkAtFullPrecision(BesselKind kind) {
    switch (kind) {
        case BesselKind::kJ: return 24 * kWorkPerSecond;
        case BesselKind::kI: return 40 * kWorkPerSecond;
        case BesselKind::kY: return 58 * kWorkPerSecond;
        case BesselKind::kK: return 60 * kWorkPerSecond;
    }
    return 60 * kWorkPerSecond;
}

// True for a non-integer order whose mantissa is long (0.3 at many digits),
// for which Arb's gamma function takes its general, slow route; short ones
// (0.25, 2.5) take the fast one.
bool LongNonIntegerOrder(const RR& nu) {
    int32_t n = 0;
    if (NTL::IsZero(nu) || IsSmallInteger(nu, n)) return false;
    return NTL::NumBits(nu.mantissa()) > 64;
}

// True when the plan's evaluation is the asymptotic expansion (`terms` is
// then the number of its terms).
bool TakesExpansion(BesselKind kind, const Estimate& e, const Plan& plan, double target, double& terms) {
    double peak = 0.0;
    return plan.method != Method::kSeries && (e.argument >= kJSeriesArgument || kind == BesselKind::kK) &&
           AsymptoticReaches(e.order, e.argument, target + 8.0, peak, terms) && peak <= target;
}

// log2 of the k-th term of the 0F1 series of order a at x, (x^2/4)^k / (k! (a+1)_k).
double SeriesTermLog2(double a, double x, double k) {
    return (2.0 * k * std::log(0.5 * x) - std::lgamma(k + 1.0) - std::lgamma(a + 1.0 + k) + std::lgamma(a + 1.0)) *
           kLog2E;
}

// The terms of the 0F1 series of order a at x that a sum to `bits` bits
// takes: past its largest term (SeriesPeak) up to the one 2^bits below it,
// found by bisection, as the terms fall monotonically there.
// Beyond 2^40 terms the count is taken as twice the peak's index: such a sum
// is refused whatever its exact length.
double SeriesTermsAtBits(double a, double x, double bits) {
    constexpr double kMostCounted = 1099511627776.0;  // 2^40, well inside the doubles' integers
    const double peak = std::floor(SeriesPeak(a, x));
    if (!(peak < kMostCounted)) return 2.0 * SeriesPeak(a, x);
    const double floorLog2 = SeriesTermLog2(a, x, peak) - bits;
    double lo = peak;
    double hi = peak + 16.0;
    while (SeriesTermLog2(a, x, hi) > floorLog2) {
        if (hi > kMostCounted) return hi;
        lo = hi;
        hi = peak + 2.0 * (hi - peak);
    }
    while (hi - lo > 1.0) {
        const double mid = std::floor(0.5 * (lo + hi));
        (SeriesTermLog2(a, x, mid) > floorLog2 ? lo : hi) = mid;
    }
    return hi;
}

// Work units (nanoseconds) of one term times one bit of Arb's sums, measured
// on J's and I's 0F1 series from 2000 to 130000 bits, where the cost per term
// and bit stays flat: each term multiplies the sum by the parameter a + 1 + k,
// whose length sets its cost. About 1.5 with an order of full-length mantissa
// (J_10000.3(8000) at 1000 digits, J_100430.11(100430.11) at 80000 bits),
// 0.7 with one of 1500 bits, 0.2 of 500, 0.05 of 100 bits; an integer order
// 0.03 to 0.065 with a short argument (J_10000(10000) at 7800 bits) and 0.13
// with a long one (J_104811(104811.71) at 100 digits).
// Below 500 bits of the order or the argument (16 digits) their share falls
// in proportion (J_118430.04(128077.5) and Y_45554.5(45555.02) at 16 digits:
// about 0.05 in all).
double TermBitWork(const Estimate& e) {
    constexpr double kLeast = 0.05;
    constexpr double kFullOrder = 1.6;
    constexpr double kLongArgument = 0.1;
    constexpr double kShortBits = 500.0;
    const double orderBits = e.integerOrder ? 0.0 : std::min(e.orderBits, kFullTermBits);
    const double orderShare = std::pow(std::max(orderBits, kShortBits) / kFullTermBits, 0.75) *
                              std::min(1.0, orderBits / kShortBits);
    return kLeast + kFullOrder * orderShare + kLongArgument * std::min(1.0, e.argumentBits / kShortBits);
}

}  // namespace

double BesselEvaluationWork(BesselKind kind, const RR& nuGiven, const RR& x, long prec) {
    const RR nu = OrderToEvaluate(kind, nuGiven);
    const Estimate e = EstimateOf(nu, x);
    const double target = static_cast<double>(prec) + 32.0;  // the kernel's first guard bits
    const Plan plan = PlanOf(kind, e, target);
    if (OverBudget(plan) || plan.integrates) return std::numeric_limits<double>::infinity();
    const double bits = target + plan.extra;
    double expansionTerms = 0.0;
    const bool expansion = TakesExpansion(kind, e, plan, target, expansionTerms);
    double terms = expansion ? expansionTerms : 2.0 * SeriesPeak(e.order, e.argument) + 20.0;
    if (!expansion && kind == BesselKind::kY) {
        int32_t n = 0;
        if (IsSmallInteger(nu, n)) {
            terms += e.order;  // the finite part of the limit form, n terms
        } else if (0.25 * e.argument * e.argument > e.order) {
            // The terms of J_-nu rise again towards k = nu, and Arb sums
            // them with several times the bits (measured: eight times the
            // work of nu terms).
            terms += 8.0 * e.order;
        } else {
            terms += 0.25 * e.order;  // measured: J_-nu costs about nu / 4 terms even where they fall
        }
    }
    if (bits <= kFullTermBits) return terms * bits;
    // Above 1000 digits a series term multiplies full-precision numbers
    // (J_0.3(1e4) at 30000 digits: 73 s), and a long non-integer order adds
    // the gamma values of the 0F1 form. The terms of the expansion multiply
    // by small numbers, except by 4 nu^2 for a long order, a full-precision
    // product a term (J_0.3(1e6) at 30000 digits: 11 s; J_100000.7(820000):
    // 14 s at 5000 digits, 25 s at 10000, over 120 s at 30000); Y then sums
    // the expansions of J_nu and J_-nu, with the bits sin(nu pi) cancels
    // (Y_1e-300(1e6): over 150 s).
    if (expansion && LongNonIntegerOrder(nu)) return SeriesTermsWork(terms, bits);
    if (expansion) return terms * bits;
    const double gamma = LongNonIntegerOrder(nu) ? BesselLongOrderGammaWork(GammaWorkAtFullPrecision(kind), bits) : 0.0;
    return SeriesTermsWork(terms, bits) + gamma;
}

double NegativeOrderSeriesWork(BesselKind kind, const RR& nuGiven, const RR& x, long prec) {
    const RR nu = OrderToEvaluate(kind, nuGiven);
    if (IsIntegerOrder(nu)) return 0.0;
    const bool sumsNegativeOrder = kind == BesselKind::kY || ((kind == BesselKind::kJ || kind == BesselKind::kI) && nu < 0);
    if (!sumsNegativeOrder) return 0.0;
    const Estimate e = EstimateOf(nu, x);
    const double target = static_cast<double>(prec) + 32.0;
    const Plan plan = PlanOf(kind, e, target);
    // Not the series: the kernel refuses the plan, integrates, or takes the
    // expansion.
    double expansionTerms = 0.0;
    if (OverBudget(plan) || plan.integrates || plan.method == Method::kAsymptotic ||
        TakesExpansion(kind, e, plan, target, expansionTerms))
        return 0.0;
    // Above 1000 digits each term multiplies full-precision numbers, as in
    // BesselEvaluationWork.
    const double bits = std::max(target + plan.extra, 0.5 * e.order);
    return SeriesTermsWork(e.order, bits);
}

bool NegativeOrderSeriesTooCostly(BesselKind kind, const RR& nu, const RR& x) {
    return NegativeOrderSeriesWork(kind, nu, x, RR::precision()) > CallBudget();
}

const char* CostlyValueMessage() { return AboveFastPrecision() ? kTooLongAtThisPrecision : kNoValue; }

double BesselValueWork(BesselKind kind, const RR& nu, const RR& x, long prec) {
    return BesselStepWork(kind, EstimateOf(OrderToEvaluate(kind, nu), x), prec + kFirstGuardBits);
}

bool BesselTooCostly(BesselKind kind, const RR& nu, const RR& x) {
    if (AboveFastPrecision() && BesselEvaluationWork(kind, nu, x, RR::precision()) > CallBudget()) return true;
    // The step model is within about a factor 1.5 of the measured work where
    // that is long (it overestimates more on short operands).
    constexpr double kModelError = 1.5;
    return kModelError * BesselValueWork(kind, nu, x, RR::precision()) > CallBudget();
}

namespace bessel_regions {

// Work units of one term and bit of the asymptotic expansion, which sums two
// series of complex terms: 1.2 with an integer order, measured on
// Y_10000(10020) at 1000 digits (10^4 terms at 11800 bits, 0.14 to 0.16 s)
// and at 16 digits (6850 bits, 0.07 to 0.09 s); each term multiplies by the
// order's parameters, and with an order of full-length mantissa about 11
// (J_86984.678(1850546) at 1000 digits, 0.45 s). A half-integer order ends
// the expansion after |nu| + 1/2 terms of exact coefficients, at about 0.3
// with a short argument (Y_45554.5(45555.02) at 16 digits: 30800 terms at
// 30800 bits in 0.35 s) and 0.8 to 1.4 with one of 1500 bits or more
// (Y_82813.5(82812.86) and Y_100000.5(100000.52) at 300 digits, 4.1 and
// 7.8 s; Y_2059448.5(47895976) 14.5 s).
double ExpansionTermBitWork(const Estimate& e) {
    if (e.halfIntegerOrder) return 0.3 + 1.1 * std::min(1.0, e.argumentBits / 1500.0);
    const double orderShare = e.integerOrder ? 0.0 : std::min(1.0, e.orderBits / kFullTermBits);
    return 1.2 + 10.0 * std::pow(orderShare, 0.75);
}

// Work units a bit of the precision of one evaluation costs beyond its terms
// (the factors in front of the series, the gamma value of the order, the
// set-up of the sum): measured as 0.4 to 0.8 ms for J_1000(1000) at 1500
// bits, 2 ms for J_10000(10000) at 7800 bits, 4 to 8 ms for J_1000000(78168)
// at 5000 bits and J_1187851(10^5) at 6200.
constexpr double kSetUpWork = 1000.0;

// The expansion of an order next to a half-integer m + 1/2 (not one): its
// terms carry the factor (1/2 - nu + m), nearly zero, and Arb sums them up to
// there, about |nu| of them, however fast they fall. Fitted on J of the order
// 47036.5064647 at x from 10^6 to 10^264 (0.36 s at 1700 bits, 0.7 to 1.7 s
// at 5918, 3.1 s at 12000), 4703.501 (0.19 s at 5918 bits) and 470365.501
// (2.3 s); below 1000 the orders cost little.
double NearHalfIntegerWork(const Estimate& e, double bits) {
    if (!e.nearHalfInteger || e.order < 1000.0) return 0.0;
    return 0.3 * kWorkPerSecond * std::pow(e.order / 4703.0, 0.8) * std::pow(bits / 5918.0, 1.2);
}

// Work units a term and bit of the finite part of the limit form of Y and K
// of an integer order: about 1.5 whatever the operands (Y_1000, Y_5677,
// Y_20000 and Y_100000 at x from 1 to 74, from 600 to 20000 bits; K_5677 and
// K_30749 near their order), except at tiny arguments, where its terms
// vanish fast (K_100000(1e-10) at 15064 bits: 0.34 s, 0.23 units).
double FinitePartWork(const Estimate& e) { return e.argument < 0.01 ? 0.25 : 1.5; }

// The series summed where Arb chooses for J and Y: below |x| = 16, or where
// 2|x| is below the precision; the expansion above.
bool ArbSumsSeries(double x, double bits) { return x < kJSeriesArgument || 2.0 * x < bits; }

// Work units of Arb's integral for K at `bits` bits, which hardly depends
// on the order or the argument: measured on integer orders from 10^4 to
// 3 10^5 at x from order/100 to twice the order, 1.3 to 2.7 ms at 112 bits,
// 9 to 66 ms at 448, 0.58 to 0.95 s at 1792 and 4 to 6 s at 3584 (K_100000
// (9813.42669876): 2.4 ms, 29 ms, 0.87 s, 4.7 s), each doubling of the bits
// about 6.5 times the time. Non-integer orders take the same: 10000.3 to
// 300000.5 and 76147.2504421 on the same arguments 1.3 to 2.5 ms at 112
// bits, 6 to 25 ms at 400 and 0.13 to 0.33 s at 1060.
double KIntegralWork(double bits) {
    constexpr double kLeastSeconds = 0.003;
    constexpr double kSecondsAt1792 = 0.9;
    return kWorkPerSecond * std::max(kLeastSeconds, kSecondsAt1792 * std::pow(bits / 1792.0, 2.7));
}

// The work of K's 0F1 form at `bits` bits: an integer order takes the limit
// form, the two series with their derivatives in the order and the n terms
// of its finite part (as Y's; measured on K_5677(13385) and K_30749(29044)
// at 300 digits, 1.1 and 2.4 s); either is bounded by Arb only from about
// a/8 bits on (NegativeOrderSeriesSeconds).
double KSeriesWork(const Estimate& e, double bits, double prec) {
    const double series = SeriesTermsAtBits(e.order, e.argument, bits);
    const double work =
        e.integerOrder ? ((4.0 * series + 20.0) * TermBitWork(e) + FinitePartWork(e) * e.order + kSetUpWork) * bits
                       : (2.0 * series + 20.0) * bits * TermBitWork(e);
    return std::max(work, NegativeOrderSeriesSeconds(e.order, bits, prec) * kWorkPerSecond);
}

double BesselStepWork(BesselKind kind, const Estimate& e, slong prec) {
    const Plan plan = PlanOf(kind, e, static_cast<double>(prec));
    if (OverBudget(plan)) return 0.0;  // refused at once
    if (plan.integrates)
        return kind == BesselKind::kK ? KIntegralWork(static_cast<double>(prec)) : 0.5 * kWorkPerSecond;
    const double a = e.order;
    const double x = e.argument;
    const double bits = static_cast<double>(prec) + plan.extra;
    double peak = 0.0;
    double expansionTerms = 0.0;
    // Arb's bound ends the expansion by its smallest term at the latest.
    if (!AsymptoticReaches(a, x, bits, peak, expansionTerms)) expansionTerms = std::min(expansionTerms, bits);
    const double series = SeriesTermsAtBits(a, x, bits);
    double terms = 0.0;  // of the series, where the plan sums one
    switch (kind) {
        case BesselKind::kJ:
            if (plan.method == Method::kSeries || (plan.method == Method::kArbChoice && ArbSumsSeries(x, bits)))
                terms = series;
            break;
        case BesselKind::kY:
            // J_nu and J_-nu, whose terms rise again towards k = nu where
            // x^2/4 > nu; an integer order adds the n terms of the finite
            // part of the limit form.
            if (ArbSumsSeries(x, bits)) {
                if (e.integerOrder) return ((2.0 * series + 20.0) * TermBitWork(e) + FinitePartWork(e) * a + kSetUpWork) * bits;
                terms = 2.0 * series + (0.25 * x * x > a ? 8.0 * a : 0.25 * a);
            }
            break;
        case BesselKind::kI:
            if (plan.method == Method::kSeries) terms = series;
            break;
        case BesselKind::kK:
            if (plan.method == Method::kSeries) return KSeriesWork(e, bits, static_cast<double>(prec));
            break;
    }
    if (terms > 0.0) return (terms + 20.0) * bits * TermBitWork(e) + kSetUpWork * bits;
    // The expansion; Y sums those of J_nu and J_-nu.
    return std::max((expansionTerms + 20.0) * bits * ExpansionTermBitWork(e) + kSetUpWork * bits,
                    (kind == BesselKind::kY ? 2.0 : 1.0) * NearHalfIntegerWork(e, bits));
}

}  // namespace bessel_regions
