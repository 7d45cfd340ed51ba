// Kummer's function M(a, b, x) for a negative b that is not an integer, with
// |b| beyond what Arb's own choice serves (its bound on the rest of a series
// needs the terms past k = -b, so it returns no finite ball when fewer are
// summed). The series M = sum_k t_k, t_k = (a)_k / (b)_k x^k / k! (DLMF
// 13.2.2), is summed with exact rational coefficients, directly or after
// Kummer's transformation M(a, b, x) = e^x M(b - a, b, -x) (DLMF 13.2.39),
// whichever has the smaller largest term against the value; a series whose
// terms have one sign, where there is one, sums without cancellation.
// The term ratio (a + k) x / ((b + k)(k + 1)) exceeds 1 again near k = -b,
// so the rest after N terms is bounded without a ratio below 1. First in
// doubles: over segments of the indices, each half, and where that is too
// weak an eighth, of the distance to 0, -a or -b long (the index next to -b
// one of its own), a term grows at most by the segment's largest ratio at
// each index. Where that is too weak,
// log |t_k| is evaluated in ball arithmetic from log-gamma values, |(y)_k| =
// Gamma(1 - y) / Gamma(1 - y - m) * Gamma(y + k) / Gamma(y + m) with m the
// number of negative factors y + j (DLMF 5.2.5, 5.2.6); between two indices
// lo < hi, log |t_k| lies below the lines from each end with the largest and
// the smallest ratio on [lo, hi), and a segment is halved until that bound
// is below the target. Past an index K beyond -a and -b with every later
// ratio at most 1/2, the rest is below 2 |t_K|. Every piece of the bound
// rounds upwards, so it is an upper bound by construction; the sum is
// accurate because its working precision covers the largest term against the
// sum, whose magnitude each evaluation measures for the next.
#include "integrals/kummer_negative_b.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include <arb_hypgeom.h>

#include "integrals/hypergeometric_common.h"
#include "integrals/negative_lower_series.h"
#include "kernels/effort.h"
#include "kernels/series.h"

using NTL::RR;
using negative_lower::kLargestParameter;
using negative_lower::kLogBits;
using negative_lower::kMaxBoundEvaluations;
using negative_lower::kMaxTerms;
using negative_lower::kSpareBits;
using negative_lower::kSumGuardBits;
using negative_lower::LargestShifted;
using negative_lower::LeastShifted;
using negative_lower::LogAbsRising;
using negative_lower::NegativeFactors;
using negative_lower::Shifted;
using negative_lower::ShiftedDown;
using negative_lower::ShiftedUp;
using negative_lower::UpperDouble;

namespace {

// The work of one log-term evaluation of the bound on the rest: five
// log-gamma values at kLogBits, 3 microseconds each as measured.
constexpr double kLogTermWork = 15e-6 * kWorkPerSecond;

// The plan stops where a term is this many bits below the rest's target:
// the bound on the rest counts every term up to an index K at the largest
// term's bound, and K - N stays below 2^24 for parameters up to about 10^7.
constexpr double kCountBits = 24;

constexpr double kLn2 = 0.69314718055994530942;

// Upper bounds on log |t_k| of one series, and on their largest value over a
// range of indices.
class RestBounder {
public:
    explicit RestBounder(const NegativeBKummer& s) : s_(s) {
        arb_abs(logAbsZ_.get(), s.z.get());
        arb_log(logAbsZ_.get(), logAbsZ_.get(), kLogBits);
    }

    int evaluations() const { return evaluations_; }

    // An upper bound on log |t_k| (natural); -inf for t_k = 0.
    double LogTerm(slong k) {
        ++evaluations_;
        Ball l, t;
        if (!LogAbsRising(l.get(), s_.p.get(), s_.pShift, k)) return -HUGE_VAL;
        LogAbsRising(t.get(), s_.q.get(), s_.qShift, k);
        arb_sub(l.get(), l.get(), t.get(), kLogBits);
        arb_mul_si(t.get(), logAbsZ_.get(), k, kLogBits);
        arb_add(l.get(), l.get(), t.get(), kLogBits);
        arb_set_si(t.get(), k + 1);
        arb_lgamma(t.get(), t.get(), kLogBits);
        arb_sub(l.get(), l.get(), t.get(), kLogBits);
        return UpperDouble(l.get());
    }

    // An upper bound on log |t_k| for lo <= k <= hi, from upper bounds atLo
    // and atHi at the ends: at most `threshold` where the halving finds one,
    // else above it (HUGE_VAL past the evaluations allowed).
    double Largest(slong lo, slong hi, double atLo, double atHi, double threshold) {
        if (hi - lo <= 1) return std::max(atLo, atHi);
        const double whole = SegmentLargest(lo, hi, atLo, atHi);
        if (whole <= threshold) return whole;
        if (evaluations_ >= kMaxBoundEvaluations) return HUGE_VAL;
        const slong mid = lo + (hi - lo) / 2;
        const double atMid = LogTerm(mid);
        const double left = Largest(lo, mid, atLo, atMid, threshold);
        if (left > threshold) return left;
        return std::max(left, Largest(mid, hi, atMid, atHi, threshold));
    }

private:
    // log |t_k| <= f(k) = A + (k - lo) u and <= g(k) = B + (hi - k) v on
    // [lo, hi], with u >= log of the largest ratio |t_(j+1) / t_j| on
    // [lo, hi) and v >= minus log of the least, both at least 0; the largest
    // of min(f, g) is f(hi) where f(hi) <= B, g(lo) where g(lo) <= A, else
    // at the crossing, A + u (B - A + (hi - lo) v) / (u + v). That value
    // grows with each of A, B, u and v, so their upper bounds give an upper
    // bound; its few double operations err by a few units of 2^-52 of the
    // magnitudes involved, which the margin covers many times over.
    double SegmentLargest(slong lo, slong hi, double a, double b) {
        Ball top, bottom, t;
        // The largest ratio: |z| max|p + j| / (min|q + j| (lo + 1)).
        LargestShifted(top.get(), s_.p.get(), lo, hi - 1);
        LeastShifted(bottom.get(), s_.q.get(), s_.lower.value(0), lo, hi - 1);
        arb_mul_si(bottom.get(), bottom.get(), lo + 1, kLogBits);
        arb_div(t.get(), top.get(), bottom.get(), kLogBits);
        arb_log(t.get(), t.get(), kLogBits);
        arb_add(t.get(), t.get(), logAbsZ_.get(), kLogBits);
        const double u = std::max(0.0, UpperDouble(t.get()));
        // The least: |z| min|p + j| / (max|q + j| hi).
        LeastShifted(top.get(), s_.p.get(), s_.upper.value(0), lo, hi - 1);
        LargestShifted(bottom.get(), s_.q.get(), lo, hi - 1);
        arb_mul_si(bottom.get(), bottom.get(), hi, kLogBits);
        double v = HUGE_VAL;  // a factor p + j = 0: no lower bound
        if (!arb_contains_zero(top.get())) {
            arb_div(t.get(), bottom.get(), top.get(), kLogBits);
            arb_log(t.get(), t.get(), kLogBits);
            arb_sub(t.get(), t.get(), logAbsZ_.get(), kLogBits);
            v = std::max(0.0, UpperDouble(t.get()));
        }
        const double d = static_cast<double>(hi - lo);
        const double f = a + d * u, g = b + d * v;
        double value = 0;
        if (f <= b || !std::isfinite(v)) {
            value = f;
        } else if (g <= a) {
            value = g;
        } else {
            value = a + u * (b - a + d * v) / (u + v);
        }
        return value + 1e-12 * (std::fabs(a) + std::fabs(b) + d * (u + std::min(v, 1e300))) + 1e-9;
    }

    const NegativeBKummer& s_;
    Ball logAbsZ_;
    int evaluations_ = 0;
};

// The test of LogRestBound's index K, |z| max(1, (p + K) / (q + K)) / (K +
// 1) <= 1/2 with p + K and q + K of one sign, in doubles where they decide
// it: +1 where it holds, -1 where it fails, 0 where only the balls can tell.
// The sign of v + K, v the double of a parameter, is that of the parameter
// plus K where |v + K| exceeds 2^-49 (|v| + K), twice its error (see
// ShiftedUp). The bounds round every operation outwards: the upper one is
// then above the exact value by at least a unit of 2^-54 of it, far more
// than the balls at kLogBits bits exceed it, so that where it is at most 1/2
// theirs is too; where the lower one exceeds 1/2, so do the exact value and
// the balls' upper bound. Either way the balls' test gives the same answer.
int RestStartInDoubles(const NegativeBKummer& s, double k, double absZUp, double absZDown) {
    const double p = s.upper.value(0), q = s.lower.value(0);
    const auto sign = [k](double v) {
        const double sum = v + k, error = 0x1p-49 * (std::fabs(v) + k);
        return sum > error ? 1 : sum < -error ? -1 : 0;
    };
    const int pSign = sign(p), qSign = sign(q);
    if (pSign == 0 || qSign == 0) return 0;
    if (pSign != qSign) return -1;  // (p + K) / (q + K) < 0: not yet past both
    const double qDown = ShiftedDown(q, k);
    if (!(qDown > 0)) return 0;
    const double ratioUp = NextUp(ShiftedUp(p, k) / qDown);
    const double ratioDown = NextDown(ShiftedDown(p, k) / ShiftedUp(q, k));
    const double up = NextUp(NextUp(std::max(1.0, ratioUp) * absZUp) / (k + 1));
    if (up <= 0.5) return 1;
    const double down = NextDown(NextDown(std::max(1.0, ratioDown) * absZDown) / (k + 1));
    return down > 0.5 ? -1 : 0;
}

// An upper bound on log2 |t_k| for n <= k <= last, from an upper bound
// logStart on log2 |t_n|, in doubles and without a log-gamma value: each
// segment [lo, hi) of indices multiplies the term by at most R^(hi - lo),
// R the largest ratio on it, |z| max|p + j| / (min|q + j| (lo + 1)). The
// segments are `share` (at most 1/2) of the distance to the nearest of 0,
// -p and -q long, which bounds the factor by which R overstates each ratio:
// (1 + share)^2 / (1 - share), below 1.5 for an eighth, and the index next
// to -q is a segment of its own. Any share gives an upper bound, since |p +
// j| and |q + j| are largest and least at an end of a segment that does not
// pass -q. Every operation rounds upwards (log2, which is not correctly
// rounded, gets a margin of 2^-40 of its value). HUGE_VAL past kMaxSegments
// segments or where a bound is infinite.
double SegmentedLargest(const NegativeBKummer& s, slong n, slong last, double logStart, double share) {
    constexpr int kMaxSegments = 2000;
    const double p = s.upper.value(0), q = s.lower.value(0);
    mag_t m;
    mag_init(m);
    arb_get_mag(m, s.z.get());
    const double absZ = std::max(mag_get_d(m), DBL_MIN);  // an upper bound of |z|
    mag_clear(m);
    const double pole = s.qShift - 1;  // q + pole < 0 < q + pole + 1
    double logTerm = logStart, largest = logStart;
    slong lo = n;
    for (int segments = 0; lo < last; ++segments) {
        if (segments >= kMaxSegments) return HUGE_VAL;
        const double lod = static_cast<double>(lo);
        double reach = std::min(lod + 1, std::fabs(q + lod));
        if (p < 0) reach = std::min(reach, std::fabs(p + lod));
        double hid = std::min(static_cast<double>(last), lod + std::max(1.0, std::floor(reach * share)));
        if (lod < pole && hid > pole) hid = pole;           // up to the index next to -q
        if (lod == pole) hid = pole + 1;                     // that index alone
        const double top = std::max(ShiftedUp(p, lod), ShiftedUp(p, hid - 1));
        // |q + j| falls towards -q and rises after it: least at the end nearer.
        const double bottom = std::min(ShiftedDown(q, lod), ShiftedDown(q, hid - 1));
        if (!(bottom > 0)) return HUGE_VAL;
        const double ratio = NextUp(NextUp(absZ * top) / NextDown(bottom * (lod + 1)));
        const double logRatio = std::log2(ratio);
        const double logRatioUp = logRatio + 0x1p-40 * std::fabs(logRatio) + 0x1p-40;
        logTerm = NextUp(logTerm + NextUp((hid - lod) * logRatioUp));
        largest = std::max(largest, logTerm);
        lo = static_cast<slong>(hid);
    }
    return largest;
}

// log2 of an upper bound on sum_(k >= n) |t_k|, logAtN an estimate of
// log2 |t_n|: -inf when the series ends before n, HUGE_VAL when the bound is
// not below logTarget within the evaluations allowed.
double LogRestBound(const NegativeBKummer& s, slong n, double logAtN, double logTarget, int& evaluations) {
    slong last = 0;  // the last index the halving covers
    if (s.pEnds) {
        last = static_cast<slong>(s.pShift);  // t_k = 0 for k > -p
        if (n > last) return -HUGE_VAL;
    } else {
        // K > -p, -q with |z| max(1, (p + K) / (q + K)) / (K + 1) <= 1/2:
        // (p + k) / (q + k) then falls towards 1 for p > q and stays below
        // 1 for p < q, and |z| / (k + 1) falls, so every ratio from K on is
        // at most 1/2 and the terms from K on add at most 2 |t_K|.
        last = std::max({n, static_cast<slong>(s.pShift), static_cast<slong>(s.qShift), slong{1}});
        // |z| bounded in doubles, for the test in doubles that spares the
        // balls at most indices tried.
        mag_t m;
        mag_init(m);
        arb_get_mag(m, s.z.get());
        const double absZUp = mag_get_d(m);
        mag_clear(m);
        arf_t low;
        arf_init(low);
        arb_get_abs_lbound_arf(low, s.z.get(), 53);
        const double absZDown = arf_get_d(low, ARF_RND_DOWN);
        arf_clear(low);
        Ball r, t;
        for (;; last = 2 * last + 1) {
            if (static_cast<double>(last) > 4 * kLargestParameter) return HUGE_VAL;
            const int decided = RestStartInDoubles(s, static_cast<double>(last), absZUp, absZDown);
            if (decided < 0) continue;
            if (decided > 0) break;
            Shifted(r.get(), s.p.get(), last);
            Shifted(t.get(), s.q.get(), last);
            arb_div(r.get(), r.get(), t.get(), kLogBits);
            if (arb_is_nonpositive(r.get()) || !arb_is_finite(r.get())) continue;  // not yet past both
            arf_t one;
            arf_init(one);
            arf_one(one);
            arb_get_ubound_arf(arb_midref(t.get()), r.get(), kLogBits);
            mag_zero(arb_radref(t.get()));
            if (arf_cmp(arb_midref(t.get()), one) < 0) arb_one(t.get());
            arf_clear(one);
            arb_mul(t.get(), t.get(), s.z.get(), kLogBits);
            arb_abs(t.get(), t.get());
            arb_div_si(t.get(), t.get(), last + 1, kLogBits);
            if (UpperDouble(t.get()) <= 0.5) break;
        }
    }
    // Every term from n to last is at most e^largest, and those after last
    // add at most 2 e^largest: (last - n + 3) e^largest in all. The bound in
    // doubles comes first; the log-gamma values where it is too weak.
    const double count = std::log2(static_cast<double>(last - n + 3));
    // logAtN is a sum of double logarithms of the term ratios, within far
    // less than a bit of log2 |t_n| (RestBound in kernels/rational_series.cpp
    // bounds the error of such a sum; at up to 2^22 terms it stays below
    // 2^-6 bits).
    // Segments of half the distance are about a quarter as many as those of
    // an eighth and serve wherever the rest lies far below the target (the
    // terms past -b of M(0.48, -1209.99, -12.07) lie 6000 bits below it);
    // the finer ones where it is close.
    for (const double share : {0.5, 0.125}) {
        const double segmented = SegmentedLargest(s, n, last, logAtN + 1, share) + count;
        if (segmented <= logTarget) return segmented;
    }
    RestBounder bounder(s);
    const double atN = bounder.LogTerm(n);
    const double atLast = last > n ? bounder.LogTerm(last) : atN;
    const double largest = bounder.Largest(n, last, atN, atLast, (logTarget - count) * kLn2);
    evaluations += bounder.evaluations();
    if (!std::isfinite(largest)) return largest;
    return largest / kLn2 * (1 + 0x1p-40) + 0x1p-20 + count;
}

using TermPlan = NegativeBKummerTerms;

// Follows log2 |t_k| in doubles from t_0 = 1 to the first k >= from at which
// the terms fall and t_k is kCountBits below the target, the rest's bound:
// kSpareBits below 2^-bits of the sum, whose magnitude is s.logSum, or of the
// largest term while the terms of the other sign, k + 1 of them at most,
// add less than half of it (the sum is then at least half the largest term).
TermPlan WalkTerms(const NegativeBKummer& s, double bits, double from) {
    TermPlan plan;
    const bool zNegative = arb_is_negative(s.z.get());
    double logTerm = 0;
    double logPlus = 0, logMinus = -HUGE_VAL;  // the largest term of each sign
    bool termNegative = false;
    // Terms still rising at the last one allowed: no plan, found at once.
    const double lastK = static_cast<double>(kMaxTerms - 1);
    if (!(s.pEnds && s.pShift < lastK) &&
        s.upper.Log2AbsShifted(0, lastK) + s.logZ - s.lower.Log2AbsShifted(0, lastK) - std::log2(lastK + 1) > 0)
        return plan;
    for (slong k = 0; k < kMaxTerms; ++k) {
        const double kd = static_cast<double>(k);
        const double logCount = std::log2(kd + 1);
        plan.positive = std::min(logPlus, logMinus) + logCount + 1 < std::max(logPlus, logMinus);
        plan.target = (plan.positive ? std::max(plan.logLargest, s.logSum) : s.logSum) - bits - kSpareBits;
        if (s.pEnds && kd == s.pShift) {  // t_(k+1) = 0
            plan.found = true;
            plan.terms = k + 1;
            return plan;
        }
        const double logRatio =
            s.upper.Log2AbsShifted(0, kd) + s.logZ - s.lower.Log2AbsShifted(0, kd) - logCount;
        if (kd >= from && logRatio < 0 && logTerm < plan.target - kCountBits) {
            plan.found = true;
            plan.terms = k;
            plan.logLast = logTerm;
            return plan;
        }
        if (((kd < s.pShift) != (kd < s.qShift)) != zNegative) termNegative = !termNegative;
        logTerm += logRatio;
        double& ofSign = termNegative ? logMinus : logPlus;
        ofSign = std::max(ofSign, logTerm);
        plan.logLargest = std::max(plan.logLargest, logTerm);
    }
    return plan;
}

// The terms to sum at `bits` bits and the bound on the rest: those up to
// where the terms first fall below the target, or where the rest from there
// cannot be bounded, those past k = -b.
// The rest from a later index is smaller, so a bound found before serves
// any plan of at least as many terms and no lower target.
TermPlan FindTerms(NegativeBKummer& s, double bits, int& evaluations) {
    for (double from : {0.0, s.qShift}) {
        TermPlan plan = WalkTerms(s, bits, from);
        if (!plan.found) return plan;
        if (s.restTerms >= 0 && plan.terms >= s.restTerms && s.logRest <= plan.target) {
            plan.logRest = s.logRest;
            return plan;
        }
        plan.logRest = LogRestBound(s, plan.terms, plan.logLast, plan.target, evaluations);
        if (plan.logRest <= plan.target) {
            s.restTerms = plan.terms;
            s.logRest = plan.logRest;
            return plan;
        }
    }
    return TermPlan{};
}

// FindTerms, or the plan it found last where that was at the same bits and
// the same estimate of the sum: with the bound on the rest it found then,
// which it would find again, the plan is the same.
TermPlan PlanTerms(NegativeBKummer& s, double bits, int& evaluations) {
    if (s.walkedBits == bits && s.walkedLogSum == s.logSum) return s.walked;
    s.walked = FindTerms(s, bits, evaluations);
    s.walkedBits = bits;
    s.walkedLogSum = s.logSum;
    return s.walked;
}

// Sets up the series of M(p, q, z) with e^x beside it when transformed.
bool SetSeries(NegativeBKummer& s, const RR& p, const RR& q, const RR& z, bool transformed) {
    if (!s.upper.SetExact(0, p, kExactBits) || !s.lower.SetExact(0, q, kExactBits)) return false;
    s.lower.SetRatio(1, 1, 1);
    ArbFromRR(s.p.get(), p);
    ArbFromRR(s.q.get(), q);
    ArbFromRR(s.z.get(), z);
    s.logZ = Log2Abs(z);
    // From the fractions, which are p and q exactly: the same integer parts
    // as NTL's floor and ceil of p and q, without their temporaries.
    const fmpq* pFraction = s.upper.data();
    s.pShift = NegativeFactors(pFraction);
    s.qShift = NegativeFactors(s.lower.data());
    s.pEnds = fmpz_sgn(fmpq_numref(pFraction)) <= 0 && s.upper.IsInteger(0);
    s.transformed = transformed;
    s.logSum = 0;
    s.restTerms = -1;
    s.walkedBits = -1;
    return true;
}

// The work of a series of `terms` terms at `bits` bits. Long coefficients,
// and a long argument, make the integers of the binary splitting longer:
// M(7791077, -400868.000186, 1771.57296955) with 110111 terms at 52782 bits
// took 0.21 s with a 53-bit argument and 0.86 s with a 200-bit one, and a
// 530-bit parameter b took 3.4 times a short one (both long in a call at 100
// digits, which took 1.1 s). The factor 1 + C / 64 covers these.
double SumWork(const NegativeBKummer& s, double terms, double bits) {
    const double length = static_cast<double>(
        std::max({s.upper.CoefficientBits(), s.lower.CoefficientBits(), static_cast<long>(arb_bits(s.z.get()))}));
    return terms * (RationalSumTermWork(bits) * (1 + length / 64) + length * std::sqrt(length) / 16);
}

// The bits the sum takes at prec bits: prec, the largest term against the
// sum, and the guard.
double SumBits(const NegativeBKummer& s, double logLargest, bool positive, double prec) {
    const double logSum = positive ? std::max(s.logSum, logLargest) : s.logSum;
    return prec + std::max(0.0, std::ceil(logLargest - logSum)) + kSumGuardBits;
}

struct FormCost {
    bool usable = false;
    TermPlan plan;
    int evaluations = 0;
};

FormCost PlanForm(NegativeBKummer& s, const RR& p, const RR& q, const RR& z, bool transformed, slong prec) {
    FormCost form;
    if (!SetSeries(s, p, q, z, transformed)) return form;
    form.plan = PlanTerms(s, static_cast<double>(prec), form.evaluations);
    form.usable = form.plan.found;
    return form;
}

}  // namespace

bool PlanNegativeBKummer(NegativeBKummer& s, const RR& a, const RR& b, const RR& x, slong prec) {
    if (!(b < 0) || NTL::floor(b) == b || NTL::IsZero(a) || NTL::IsZero(x) || a == b) return false;
    const RR largest(kLargestParameter);
    if (NTL::abs(a) > largest || NTL::abs(b) > largest) return false;
    ArbFromRR(s.x.get(), x);
    const FormCost direct = PlanForm(s, a, b, x, false, prec);
    // The transformed series sums to M e^-x: against the same value its
    // largest term counts x log2 e bits more. Where the direct terms have
    // one sign there is no cancellation to save.
    const double shift = NTL::to_double(x) / kLn2;
    FormCost transformed;
    RR difference;
    const bool both = !(direct.usable && direct.plan.positive) && ExactDifference(difference, b, a) &&
                      NTL::abs(difference) <= largest && !NTL::IsZero(difference);
    if (both) transformed = PlanForm(s, difference, b, -x, true, prec);
    // log2 |M| where a series of one sign shows it (its sum is at least its
    // largest term), else 0 for both, whose difference is what counts.
    const bool known = (direct.usable && direct.plan.positive) || (transformed.usable && transformed.plan.positive);
    const double logValue = !known ? 0
                            : direct.usable && direct.plan.positive ? direct.plan.logLargest
                                                                    : transformed.plan.logLargest + shift;
    const auto cost = [&](const FormCost& f, double logScale) {
        if (!f.usable) return HUGE_VAL;
        const double spread = f.plan.positive ? 0 : std::max(0.0, f.plan.logLargest + logScale - logValue);
        return static_cast<double>(f.plan.terms) * (static_cast<double>(prec) + spread);
    };
    const double directCost = cost(direct, 0), transformedCost = cost(transformed, shift);
    if (!(std::min(directCost, transformedCost) < HUGE_VAL)) return false;
    const bool useTransformed = transformedCost < directCost;
    if (both && !useTransformed) SetSeries(s, a, b, x, false);
    const FormCost& chosen = useTransformed ? transformed : direct;
    s.logSum = known ? logValue - (useTransformed ? shift : 0) : 0;
    s.terms = chosen.plan.terms;
    s.logLargest = chosen.plan.logLargest;
    s.positive = chosen.plan.positive;
    s.boundWork = (chosen.evaluations + 2) * kLogTermWork;
    return true;
}

double NegativeBKummerWork(const NegativeBKummer& s, slong prec) {
    const double bits = SumBits(s, s.logLargest, s.positive, static_cast<double>(prec));
    return SumWork(s, static_cast<double>(s.terms), bits) + s.boundWork + kKernelCallWork;
}

bool NegativeBKummerAffordable(const NegativeBKummer& s, slong prec) {
    double work = NegativeBKummerWork(s, prec);
    // Terms of both signs above 1 that cancel to a smaller sum take a second
    // sum at about twice the bits: M(7791077, -400868.000186, 1771.57) at 100
    // digits spent its 2 s in a first sum of 52800 bits to no digit.
    if (!s.positive && s.logLargest > 0) {
        const double bits = SumBits(s, s.logLargest, false, static_cast<double>(prec));
        work += SumWork(s, static_cast<double>(s.terms), 2 * bits - static_cast<double>(prec));
    }
    return work <= CallBudget();
}

namespace {

// out := the sum of the planned terms with the bound on the rest, at the
// bits the estimate s.logSum of its magnitude calls for, which it then
// refines: measured where the ball excludes 0; else below the ball's bound,
// and taken low enough that the next sum carries about twice the bits.
// False where the rest cannot be bounded; the work of the sum in `work`.
bool SumOnce(arb_t out, NegativeBKummer& s, slong prec, double& work) {
    int evaluations = 0;
    const TermPlan plan = PlanTerms(s, static_cast<double>(prec), evaluations);
    if (!plan.found) return false;
    const double bits = SumBits(s, plan.logLargest, plan.positive, static_cast<double>(prec));
    arb_hypgeom_sum_fmpq_arb(out, s.upper.data(), 1, s.lower.data(), 2, s.z.get(), 0, plan.terms,
                             static_cast<slong>(bits));
    work = SumWork(s, static_cast<double>(plan.terms), bits) + evaluations * kLogTermWork;
    if (plan.logRest > -HUGE_VAL) {
        mag_t rest;
        mag_init(rest);
        mag_set_ui_2exp_si(rest, 1, static_cast<slong>(std::ceil(plan.logRest)));
        arb_add_error_mag(out, rest);
        mag_clear(rest);
    }
    mag_t m;
    mag_init(m);
    if (!arb_contains_zero(out)) {
        arb_get_mag_lower(m, out);
        s.logSum = mag_get_d_log2_approx(m);
    } else {
        arb_get_mag(m, out);
        s.logSum = std::min(mag_get_d_log2_approx(m), plan.logLargest + static_cast<double>(prec) - 2 * bits);
    }
    mag_clear(m);
    s.terms = plan.terms;
    s.logLargest = plan.logLargest;
    s.positive = plan.positive;
    return true;
}

}  // namespace

void NegativeBKummerEvaluate(arb_t out, NegativeBKummer& s, slong prec) {
    // A sum that cancels below its estimate is taken again at once at the
    // magnitude it measured, while the work the model gives the sums so far
    // and the next stays within the budget: the kernel's loop would take a
    // further step only where eight times this one fits, while a sum of
    // twice the bits costs this route less than twice as much.
    double spent = 0;
    for (;;) {
        double work = 0;
        if (!SumOnce(out, s, prec, work)) {
            arb_indeterminate(out);
            return;
        }
        spent += work;
        if (s.positive || arb_rel_accuracy_bits(out) >= prec) break;
        if (spent + NegativeBKummerWork(s, prec) > CallBudget()) break;
    }
    if (s.transformed) {
        const slong bits = prec + kSumGuardBits;
        Ball e;
        arb_exp(e.get(), s.x.get(), bits);
        arb_mul(out, out, e.get(), bits);
    }
}
