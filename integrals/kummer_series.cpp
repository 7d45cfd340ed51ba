// Kummer's series with one plan a call. The walk is RationalSeries' own,
// specialised to one upper parameter u and the lower ones b > 0 and 1: the
// term ratio r(k) = z (u + k) / ((b + k)(k + 1)), the number of terms from the
// logarithms of the terms with 16 bits to spare, a bound R < 1 on every later
// ratio, and the rest below |t(N)| / (1 - R) (kernels/rational_series.cpp
// gives the error analysis of the planned logarithm, which holds here with
// fewer logarithms a term).
#include "integrals/kummer_series.h"

#include <algorithm>
#include <cmath>

#include <acb.h>
#include <acb_hypgeom.h>
#include <arb_hypgeom.h>

#include "kernels/effort.h"

namespace {

constexpr slong kMaxTerms = 200000;
constexpr double kSpareBits = 16;

// Coefficients up to this many bits (a parameter such as 3.5 or 0.25) are
// short; one of a decimal fraction has the working precision's bits.
constexpr long kShortCoefficientBits = 32;

// The working precision from which an alternating series of short
// parameters is summed by binary splitting (measured from 1000 to 7500 bits:
// slower by 10% to 35% below 4000, faster by 2% to 35% from 5000).
constexpr slong kSplittingBits = 4096;

// The working precision from which a series of long coefficients is summed
// over ball parameters (measured from 2000 to 10000 bits: from 2000 bits on
// 1.3 to 2.9 times faster for 600 terms and more, up to 20% slower for 250).
constexpr slong kBallSumBits = 2048;

// From this many positive terms the sum over ball parameters runs the
// forward recurrence instead of Arb's own choice, whose ball widens by about
// three times the square root of the terms: at 5184 bits by 46 bits at 1000
// terms, 124 at 4000, 371 at 16971 and 758 at 60796, past the bits the sum
// adds from about 5000 terms, so that the precision loop summed such a
// series three or four times. The recurrence widens by a few bits, at up to
// twice the time a term (measured from 2100 to 41000 bits, 1.3 to 280 us).
// Alternating terms keep Arb's choice, with kWideningPerRootTerm
// sqrt(terms) bits more from kForwardTerms on: where their sum cancels, it
// is summed again at the magnitude the first one measured, the widening is
// a small part of the cancellation and the faster sum wins (M(5333793.15988,
// 5371.08, -2.31) at 1000 digits, seven sums of 6676 terms: 1.0 s, 0.9 s to
// no value by the recurrence).
constexpr slong kForwardTerms = 4096;

// The bits Arb's own sum over ball parameters widens by, over the square
// root of its terms: 1.5 to 3.1 where measured (M(0.1, 1000000.1, -10^6)
// at 1000 digits, 84828 alternating terms, by 449 bits).
constexpr double kWideningPerRootTerm = 4;

// The work of one term of the sum over ball parameters in terms of
// SeriesTermsWork at its precision: a term multiplies and divides numbers
// of that length (with u, b and z all of it, 2.1 us at 2100 bits, 10.5 at
// 5184, 31 at 10300, 90 at 20600, 284 at 41000, which this lies 1.5 to 3.5
// times above, so that a series priced at the budget ends well within it
// on a busy machine). The rational sum's count, which charges the
// coefficients' length again on every term, put M(185312, 2.9e-8, 541) at
// 1000 digits at 2.1 s where it takes 0.09.
constexpr double kBallTermWork = 3;

// A double sum u + k smaller than this share of |u| and k may have lost most
// of its bits: the walk declines it (RationalSeries forms it exactly).
constexpr double kCancelledShare = 0x1p-20;

// Rounded outwards (every IEEE operation is within half a unit of the last
// place, so one step outwards bounds it), or as computed for the estimates.
double Up(double x, bool outward) { return outward ? NextUp(x) : x; }
double Down(double x, bool outward) { return outward ? NextDown(x) : x; }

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

// out := the parameter exactly: the fractions of the calculator's values
// have a power of two below (any other is rounded into the ball at prec).
void ParameterBall(arb_t out, const fmpq* v, slong prec) {
    const fmpz* den = fmpq_denref(v);
    if (fmpz_is_one(den) || (fmpz_sgn(den) > 0 && fmpz_val2(den) + 1 == fmpz_bits(den))) {
        arb_set_fmpz(out, fmpq_numref(v));
        arb_mul_2exp_si(out, out, -static_cast<slong>(fmpz_val2(den)));
    } else {
        arb_set_fmpq(out, v, prec);
    }
}

// The precision of the sum over ball parameters (BallParameterSum).
slong BallSumPrecision(slong terms, slong working, bool positive) {
    const double n = static_cast<double>(terms);
    const double extra = 16 + 8 * std::ceil(std::log2(n + 1));
    const bool wide = !positive && terms >= kForwardTerms;
    const double widening = wide ? std::ceil(kWideningPerRootTerm * std::sqrt(n)) : 0;
    return working + static_cast<slong>(std::max(extra, widening));
}

// True when the plan's series is summed over ball parameters.
bool SummedOverBalls(long coefficientBits, slong working) {
    return coefficientBits > kShortCoefficientBits && working >= kBallSumBits;
}

// out := the first `terms` terms summed by Arb over ball parameters (binary
// splitting at these precisions), which takes long coefficients at full
// precision faster than the rational sum: M(0.1, 0.7, 30) in 1.2 ms instead
// of 1.7 at 400 digits, 4.0 instead of 7.8 at 1000, 14 instead of 41 at 2000. The balls widen more on
// the way, by up to 100 bits at 2000 terms (the rational sum: 12), so the
// sum runs with 16 + 8 log2(terms) bits more; from kForwardTerms terms on
// positive ones are summed by the forward recurrence, alternating ones with
// more bits.
void BallParameterSum(arb_t out, const FractionList& upper, const FractionList& lower, const arb_t z, slong terms,
                      slong working, bool positive) {
    const slong prec = BallSumPrecision(terms, working, positive);
    acb_ptr a = _acb_vec_init(1);
    acb_ptr b = _acb_vec_init(2);
    acb_t w, sum, next;
    acb_init(w);
    acb_init(sum);
    acb_init(next);
    ParameterBall(acb_realref(a), &upper.data()[0], prec);
    ParameterBall(acb_realref(b), &lower.data()[0], prec);
    ParameterBall(acb_realref(b + 1), &lower.data()[1], prec);
    acb_set_arb(w, z);
    if (positive && terms >= kForwardTerms)
        acb_hypgeom_pfq_sum_forward(sum, next, a, 1, b, 2, w, terms, prec);
    else
        acb_hypgeom_pfq_sum(sum, next, a, 1, b, 2, w, terms, prec);
    arb_set_round(out, acb_realref(sum), working);
    acb_clear(w);
    acb_clear(sum);
    acb_clear(next);
    _acb_vec_clear(a, 1);
    _acb_vec_clear(b, 2);
}

// The parameters of Kummer's series as Arb's sums take them: the one upper
// parameter and the lower ones b and 1, or, where the upper one equals a
// lower one, the other lower one alone.
struct FractionTerms {
    const fmpq* upper;
    slong upperCount;
    const fmpq* lower;
    slong lowerCount;
};

FractionTerms Cancelled(const FractionList& upper, const FractionList& lower) {
    const fmpq* u = upper.data();
    const fmpq* l = lower.data();
    if (fmpq_equal(u, l + 1)) return {nullptr, 0, l, 1};
    if (fmpq_equal(u, l)) return {nullptr, 0, l + 1, 1};
    return {u, 1, l, 2};
}

}  // namespace

KummerSumPlan PlanKummerSum(const FractionList& upper, const FractionList& lower, double logZ, bool positive,
                            slong prec) {
    KummerSumPlan plan;
    plan.prec = prec;
    plan.positive = positive;
    const double u = upper.value(0), b = lower.value(0);
    if (!(b > 0)) return plan;
    const bool ends = upper.IsInteger(0) && u <= 0;
    // log2 |r(k)|: one logarithm of the quotient where it is a normal
    // double, else one of each factor. The quotient keeps a relative error
    // below 2^-31 (u + k below 2^-32, with 2^-20 of its scale kept, and three
    // roundings of 2^-53), so its logarithm is within 2^-30 bits, as each of
    // RationalSeries' logarithms is.
    const auto logRatio = [&](double k) {
        const double shifted = u + k;
        if (!(std::fabs(shifted) > kCancelledShare * std::max(std::fabs(u), k))) return std::nan("");
        const double quotient = std::fabs(shifted) / ((b + k) * (k + 1));
        if (quotient > 0x1p-1000 && quotient < 0x1p1000) return logZ + std::log2(quotient);
        return logZ + std::log2(std::fabs(shifted)) - std::log2(b + k) - std::log2(k + 1);
    };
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
        // The series stops once t(k) / (1 - R) falls below the target; with
        // 0 <= R < 1 that needs t(k) below it, so R is formed only then.
        const double target = -static_cast<double>(prec) - 2 * kSpareBits + (positive ? logLargest : 0);
        if (logTerm < target) {
            const double bound = RatioBound(absU, b, absZ, kd, false);
            if (bound < 1 && logTerm - std::log2(1 - bound) < target) {
                plan.terms = k;
                break;
            }
        }
        const double step = logRatio(kd);
        if (std::isnan(step)) return plan;
        logTerm += step;
        logLargest = std::max(logLargest, logTerm);
    }
    if (!std::isfinite(logLargest) || logLargest > 1e15 || !(logTerm > -1e15)) return plan;
    plan.logTerm = logTerm;
    plan.working = prec + 8 + (positive ? 0 : static_cast<slong>(std::ceil(logLargest)));
    plan.coefficientBits = std::max(upper.CoefficientBits(), lower.CoefficientBits());
    const double coefficients = static_cast<double>(plan.coefficientBits);
    const double rationalTerm =
        static_cast<double>(plan.working) * (1 + coefficients / 256) + coefficients * std::sqrt(coefficients) / 16;
    const double ballBits = static_cast<double>(BallSumPrecision(plan.terms, plan.working, plan.positive));
    const double perTerm = SummedOverBalls(plan.coefficientBits, plan.working)
                               ? kBallTermWork * SeriesTermsWork(1, ballBits)
                               : rationalTerm;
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
        // The summation that was fastest where measured. Long coefficients
        // (a decimal parameter has as many bits as the precision) make Arb's
        // own choice, rectangular splitting mostly, slow: below kBallSumBits
        // the plain recurrence sums them (M(0.1, 0.7, 30) in 94 us instead of
        // 241 at 100 digits, and never slower from 16 on), from it the sum
        // over ball parameters. Short ones keep Arb's choice, except that
        // from kSplittingBits binary splitting sums alternating terms faster
        // (M(1, 2, -50) in 210 us instead of 242 at 1000 digits, M(1/4, 7/2,
        // -20) in 170 instead of 217); with positive terms it gained nothing.
        // An upper parameter equal to a lower one cancels with it: M(1, b,
        // x) sums 1 / (b)_k x^k, about 30% faster with the shorter
        // polynomials (M(1, 2, -50) from 16 to 1000 digits).
        const FractionTerms terms = Cancelled(upper, lower);
        const bool shortCoefficients = plan.coefficientBits <= kShortCoefficientBits;
        if (SummedOverBalls(plan.coefficientBits, plan.working))
            BallParameterSum(out, upper, lower, z, plan.terms, plan.working, plan.positive);
        else if (!shortCoefficients)
            arb_hypgeom_sum_fmpq_arb_forward(out, terms.upper, terms.upperCount, terms.lower, terms.lowerCount, z, 0,
                                             plan.terms, plan.working);
        else if (plan.working >= kSplittingBits && arb_is_negative(z))
            arb_hypgeom_sum_fmpq_arb_bs(out, terms.upper, terms.upperCount, terms.lower, terms.lowerCount, z, 0,
                                        plan.terms, plan.working);
        else
            arb_hypgeom_sum_fmpq_arb(out, terms.upper, terms.upperCount, terms.lower, terms.lowerCount, z, 0,
                                     plan.terms, plan.working);
        if (!plan.ended) arb_add_error_mag(out, rest);
    }
    mag_clear(rest);
    return bounded;
}
