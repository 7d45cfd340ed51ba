// Kummer's series with one plan a call. The walk is RationalSeries' own,
// specialised to one upper parameter u and the lower ones b > 0 and 1: the
// term ratio r(k) = z (u + k) / ((b + k)(k + 1)), the number of terms from the
// logarithms of the terms with 16 bits to spare, a bound R < 1 on every later
// ratio, and the rest below |t(N)| / (1 - R) (kernels/rational_series.cpp
// gives the error analysis of the planned logarithm, which holds here term by
// term: the same logarithms, added in the same order).
#include "integrals/kummer_series.h"

#include <algorithm>
#include <cmath>

#include <arb_hypgeom.h>

namespace {

constexpr slong kMaxTerms = 200000;
constexpr double kSpareBits = 16;

// A double sum u + k smaller than this share of |u| and k may have lost most
// of its bits: the walk declines it (RationalSeries forms it exactly).
constexpr double kCancelledShare = 0x1p-20;

// Rounded outwards (every IEEE operation is within half a unit of the last
// place, so one step outwards bounds it), or as computed for the estimates.
double Up(double x, bool outward) { return outward ? std::nextafter(x, HUGE_VAL) : x; }
double Down(double x, bool outward) { return outward ? std::nextafter(x, -HUGE_VAL) : x; }

// A bound on |r(k')| for every k' in [lo, hi] (hi may be HUGE_VAL) with |u|
// paired with b and 1 unpaired, or |u| paired with 1 and b unpaired: for
// c > 0, (k' + |u|) / (k' + c) is monotone and tends to 1, so it is largest
// at an end of the interval, and 1 / (k' + c) falls. Infinite where lo + b
// is not certainly positive. With `outward` it is an upper bound for absZ an
// upper bound of |z|.
double PairedBound(double absU, double b, double absZ, double lo, double hi, bool outward) {
    const double a = Up(absU, outward);
    const double belowB = Down(lo + Down(b, outward), outward);
    const double belowOne = Down(lo + Down(1.0, outward), outward);
    if (!(belowB > 0)) return HUGE_VAL;
    const auto paired = [&](double below, double c) {
        const double atLo = Up(Up(lo + a, outward) / below, outward);
        const double atHi =
            std::isinf(hi) ? 1.0 : Up(Up(hi + a, outward) / Down(hi + Down(c, outward), outward), outward);
        return Up(absZ * std::max(atLo, atHi), outward);
    };
    const double withB = Up(paired(belowB, b) / belowOne, outward);
    const double withOne = Up(paired(belowOne, 1.0) / belowB, outward);
    return std::min(withB, withOne);
}

// A bound on |r(k')| for every k' >= k, or a value >= 1 when there is none
// yet: one bound over [k, inf), or where that is not below 1 and |z| < 1, the
// largest over the pieces [k, 2k + 1], [2k + 1, 4k + 3], ... up to 64 times
// the parameters and the rest of the line beyond.
double RatioBound(double absU, double b, double absZ, double k, bool outward) {
    const double whole = PairedBound(absU, b, absZ, k, HUGE_VAL, outward);
    if (whole < 1 || absZ >= 1) return whole;
    const double reach = std::max({absU, std::fabs(b), 1.0});
    double largest = 0;
    double lo = k;
    while (lo <= 64 * reach && largest < 1) {
        const double hi = 2 * lo + 1;
        largest = std::max(largest, PairedBound(absU, b, absZ, lo, hi, outward));
        lo = hi;
    }
    largest = std::max(largest, PairedBound(absU, b, absZ, lo, HUGE_VAL, outward));
    return std::min(whole, largest);
}

// log2 |u + k| when its double holds it, else NaN.
double Log2Shifted(double u, double k) {
    const double v = u + k;
    const double scale = std::max(std::fabs(u), k);
    return std::fabs(v) > kCancelledShare * scale ? std::log2(std::fabs(v)) : std::nan("");
}

}  // namespace

KummerSumPlan PlanKummerSum(const FractionList& upper, const FractionList& lower, double logZ, bool positive,
                            slong prec) {
    KummerSumPlan plan;
    plan.prec = prec;
    const double u = upper.value(0), b = lower.value(0);
    if (!(b > 0)) return plan;
    const bool ends = upper.IsInteger(0) && u <= 0;
    const auto logRatio = [&](double k) { return logZ + Log2Shifted(u, k) - std::log2(b + k) - std::log2(k + 1); };
    // Terms still rising at the last one allowed: no rest bound can hold.
    constexpr double kLast = static_cast<double>(kMaxTerms - 1);
    if (!(ends && -u < kLast + 1)) {
        const double last = logRatio(kLast);
        if (!(last <= 1e-9)) return plan;  // rising, or a double that lost u + k
    }
    const double absZ = std::exp2(logZ);
    const double absU = std::fabs(u);
    double logTerm = 0;
    double logLargest = 0;
    for (slong k = 0;; ++k) {
        if (k >= kMaxTerms) return plan;
        const double kd = static_cast<double>(k);
        if (ends && u + kd == 0) {
            plan.ended = true;
            plan.terms = k + 1;
            break;
        }
        const double bound = RatioBound(absU, b, absZ, kd, false);
        const double target = -static_cast<double>(prec) - 2 * kSpareBits + (positive ? logLargest : 0);
        if (bound < 1 && logTerm - std::log2(1 - bound) < target) {
            plan.terms = k;
            break;
        }
        const double step = logRatio(kd);
        if (std::isnan(step)) return plan;
        logTerm += step;
        logLargest = std::max(logLargest, logTerm);
    }
    if (!std::isfinite(logLargest) || logLargest > 1e15 || !(logTerm > -1e15)) return plan;
    plan.logTerm = logTerm;
    plan.working = prec + 8 + (positive ? 0 : static_cast<slong>(std::ceil(logLargest)));
    const double coefficients = static_cast<double>(std::max(upper.CoefficientBits(), lower.CoefficientBits()));
    const double perTerm =
        static_cast<double>(plan.working) * (1 + coefficients / 256) + coefficients * std::sqrt(coefficients) / 16;
    plan.work = static_cast<double>(plan.terms) * perTerm;
    plan.usable = true;
    return plan;
}

bool KummerSum(arb_t out, const KummerSumPlan& plan, const FractionList& upper, const FractionList& lower,
               const arb_t z) {
    if (!plan.usable) return false;
    mag_t rest;
    mag_init(rest);
    bool bounded = plan.ended;
    if (!plan.ended) {
        // R from an upper bound of |z|, every operation rounded outwards; the
        // planned log2 |t(N)| with the spare bits that cover its rounding.
        mag_t m;
        mag_init(m);
        arb_get_mag(m, z);
        const double absZ = mag_cmp_2exp_si(m, -1000) < 0 ? 0x1p-1000 : mag_get_d(m);
        const double ratio =
            RatioBound(std::fabs(upper.value(0)), lower.value(0), absZ, static_cast<double>(plan.terms), true);
        bounded = ratio < 1;
        if (bounded) {
            mag_set_d_lower(m, Down(1 - ratio, true));
            mag_set_ui_2exp_si(rest, 1, static_cast<slong>(std::ceil(plan.logTerm + kSpareBits)));
            mag_div(rest, rest, m);
        }
        mag_clear(m);
    }
    if (bounded) {
        arb_hypgeom_sum_fmpq_arb(out, upper.data(), 1, lower.data(), 2, z, 0, plan.terms, plan.working);
        if (!plan.ended) arb_add_error_mag(out, rest);
    }
    mag_clear(rest);
    return bounded;
}
