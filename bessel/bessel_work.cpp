// The work model of the Bessel values: the work of one evaluation in the
// units of kernels/effort.h, estimated from the region planner's plan before
// any evaluation, and the tests that refuse a call above the budget.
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

bool BesselTooCostlyAtHighPrecision(BesselKind kind, const RR& nu, const RR& x) {
    if (!AboveFastPrecision()) return false;
    return BesselEvaluationWork(kind, nu, x, RR::precision()) > CallBudget();
}
