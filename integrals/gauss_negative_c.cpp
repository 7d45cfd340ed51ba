// Gauss's function 2F1(a, b; c; x) for a negative c that is not an integer,
// with |c| beyond what Arb's own evaluation serves (its bound on the rest of
// the series needs the terms past k = -c, so it returns no finite ball when
// fewer are summed). The series sum_k t_k, t_k = (a)_k (b)_k / ((c)_k k!) x^k
// (DLMF 15.2.1), is summed with exact rational coefficients, directly or, for
// x < 0, in one of Pfaff's forms
//   2F1(a, b; c; x) = (1 - x)^-p 2F1(p, c - q; c; x / (x - 1)), {p, q} = {a, b}
// (DLMF 15.8.1), whichever has the smallest largest term against the value
// and the fewest terms: below x = -1/2 the direct terms rise past k = -c by
// (|x| / (1 - |x|))^-c and cancel, where x / (x - 1) lies in (1/3, 1/2) and
// the terms of the form stay small.
// The term ratio (u0 + k)(u1 + k) z / ((c + k)(k + 1)) exceeds 1 again near
// k = -c, so the rest after N terms is bounded without a ratio below 1. First
// in doubles: over segments of the indices, each half, and where that is too
// weak an eighth, of the distance to 0, -u0, -u1 or -c long (the index next
// to -c one of its own), a term grows at most by the segment's largest ratio
// at each index. Where that is too weak, log |t_k| is evaluated in ball
// arithmetic from log-gamma values (integrals/negative_lower_series.h);
// between two indices lo < hi, log |t_k| lies below the lines from each end
// with the largest and the smallest ratio on [lo, hi), and a segment is
// halved until that bound is below the target. Past an index K beyond -u0,
// -u1 and -c with every later ratio at most rho = (1 + |z|) / 2 < 1, the rest
// is below |t_K| / (1 - rho). Every piece of the bound rounds upwards, so it
// is an upper bound by construction; the sum is accurate because its working
// precision covers the largest term against the sum, whose magnitude each
// evaluation measures for the next. Kummer's function with a large negative
// b (integrals/kummer_negative_b.cpp) is bounded the same way, with one
// upper parameter and a ratio that falls to 0; the pieces in balls and
// doubles are shared (integrals/negative_lower_series.h).
#include "integrals/gauss_negative_c.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <utility>

#include <acb_hypgeom.h>
#include <arb_hypgeom.h>

#include "core/number_tests.h"
#include "integrals/gauss_transforms.h"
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

// The work of one log-term evaluation of the bound on the rest: seven
// log-gamma values at kLogBits, 3 microseconds each as measured for
// Kummer's five.
constexpr double kLogTermWork = 21e-6 * kWorkPerSecond;

// The plan stops where a term is this many bits below the rest's target:
// the bound on the rest counts every term up to an index K at the largest
// term's bound, and K - N, a few times |c| at most, stays below 2^32 for
// parameters up to about 10^9.
constexpr double kCountBits = 32;

// The bits of the Pfaff forms' argument x / (x - 1) in the plan and the
// bounds, which take its ball.
constexpr slong kArgumentBits = 128;

// Coefficients of up to this many bits are summed exactly (SumTerms).
constexpr long kShortCoefficientBits = 256;

constexpr double kLn2 = 0.69314718055994530942;

// An upper bound of |z| as a double.
double AbsUp(const arb_t z) {
    mag_t m;
    mag_init(m);
    arb_get_mag(m, z);
    const double d = mag_get_d(m);
    mag_clear(m);
    return d;
}

// The bound rho on every ratio past the rest's index K: (1 + |z|) / 2 for an
// upper bound |z| < 1, so that the terms from K on add at most |t_K| / (1 -
// rho); and that factor, rounded upwards.
double RatioBound(double absZUp) { return absZUp < 1 ? (1 + absZUp) / 2 : HUGE_VAL; }
double RestFactor(double rho) { return NextUp(1 / NextDown(1 - rho)); }

// Upper bounds on log |t_k| of one series, and on their largest value over a
// range of indices.
class RestBounder {
public:
    explicit RestBounder(const NegativeCSeries& s) : s_(s) {
        arb_abs(logAbsZ_.get(), s.z.get());
        arb_log(logAbsZ_.get(), logAbsZ_.get(), kLogBits);
    }

    int evaluations() const { return evaluations_; }

    // An upper bound on log |t_k| (natural); -inf for t_k = 0.
    double LogTerm(slong k) {
        ++evaluations_;
        Ball l, t;
        for (int i = 0; i < 2; ++i) {
            if (!LogAbsRising(t.get(), s_.u[i].get(), s_.uShift[i], k)) return -HUGE_VAL;
            arb_add(l.get(), l.get(), t.get(), kLogBits);
        }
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
        Ball top, bottom, t, factor;
        // The largest ratio: |z| max|u0 + j| max|u1 + j| / (min|c + j| (lo + 1)).
        LargestShifted(top.get(), s_.u[0].get(), lo, hi - 1);
        LargestShifted(factor.get(), s_.u[1].get(), lo, hi - 1);
        arb_mul(top.get(), top.get(), factor.get(), kLogBits);
        LeastShifted(bottom.get(), s_.q.get(), s_.lower.value(0), lo, hi - 1);
        arb_mul_si(bottom.get(), bottom.get(), lo + 1, kLogBits);
        arb_div(t.get(), top.get(), bottom.get(), kLogBits);
        arb_log(t.get(), t.get(), kLogBits);
        arb_add(t.get(), t.get(), logAbsZ_.get(), kLogBits);
        const double u = std::max(0.0, UpperDouble(t.get()));
        // The least: |z| min|u0 + j| min|u1 + j| / (max|c + j| hi).
        LeastShifted(top.get(), s_.u[0].get(), s_.upper.value(0), lo, hi - 1);
        LeastShifted(factor.get(), s_.u[1].get(), s_.upper.value(1), lo, hi - 1);
        arb_mul(top.get(), top.get(), factor.get(), kLogBits);
        LargestShifted(bottom.get(), s_.q.get(), lo, hi - 1);
        arb_mul_si(bottom.get(), bottom.get(), hi, kLogBits);
        double v = HUGE_VAL;  // a factor u + j = 0: no lower bound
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

    const NegativeCSeries& s_;
    Ball logAbsZ_;
    int evaluations_ = 0;
};

// The test of LogRestBound's index K, |z| max(1, (u + K) / (c + K))
// max(1, (w + K) / (K + 1)) <= rho for {u, w} = {u0, u1} in either order
// (a Pfaff form's c - q meets c early), with u0 + K, u1 + K and c + K
// positive, in doubles where they decide it: +1 where it holds, -1 where it
// fails, 0 where only the balls can tell. For k >= K each quotient (u + k) /
// (v + k) of positive factors falls towards 1 where it exceeds 1 and stays
// below 1 otherwise, so every later ratio is at most rho. The sign of v + K, v the
// double of a parameter, is that of the parameter plus K where |v + K|
// exceeds 2^-49 (|v| + K), twice its error (see ShiftedUp). The bounds round
// every operation outwards: the upper one is then above the exact value by
// at least a unit of 2^-54 of it, far more than the balls at kLogBits bits
// exceed it, so that where it is at most rho theirs is too; where the lower
// one exceeds rho, so do the exact value and the balls' upper bound. Either
// way the balls' test gives the same answer.
int RestStartInDoubles(const NegativeCSeries& s, double k, double absZUp, double absZDown, double rho) {
    const double u0 = s.upper.value(0), u1 = s.upper.value(1), q = s.lower.value(0);
    const auto sign = [k](double v) {
        const double sum = v + k, error = 0x1p-49 * (std::fabs(v) + k);
        return sum > error ? 1 : sum < -error ? -1 : 0;
    };
    const int signs[] = {sign(u0), sign(u1), sign(q)};
    for (int g : signs)
        if (g == 0) return 0;
    for (int g : signs)
        if (g < 0) return -1;  // not yet past every parameter
    const double qDown = ShiftedDown(q, k);
    if (!(qDown > 0)) return 0;
    bool fails = true;
    for (const auto& [u, w] : {std::pair{u0, u1}, std::pair{u1, u0}}) {
        const double firstUp = std::max(1.0, NextUp(ShiftedUp(u, k) / qDown));
        const double secondUp = std::max(1.0, NextUp(ShiftedUp(w, k) / (k + 1)));
        if (NextUp(NextUp(firstUp * secondUp) * absZUp) <= rho) return 1;
        const double firstDown = std::max(1.0, NextDown(ShiftedDown(u, k) / ShiftedUp(q, k)));
        const double secondDown = std::max(1.0, NextDown(ShiftedDown(w, k) / (k + 1)));
        fails = fails && NextDown(NextDown(firstDown * secondDown) * absZDown) > rho;
    }
    return fails ? -1 : 0;
}

// The same test in balls: true where it holds.
bool RestStartInBalls(const NegativeCSeries& s, slong k, double rho) {
    Ball r, t, bound;
    for (int withC = 0; withC < 2; ++withC) {  // the upper parameter paired with c
        arb_abs(bound.get(), s.z.get());
        bool past = true;
        for (int i = 0; i < 2 && past; ++i) {
            Shifted(r.get(), s.u[i].get(), k);
            if (i == withC) {
                Shifted(t.get(), s.q.get(), k);
            } else {
                arb_set_si(t.get(), k + 1);
            }
            arb_div(r.get(), r.get(), t.get(), kLogBits);
            past = arb_is_positive(t.get()) && arb_is_positive(r.get()) && arb_is_finite(r.get());
            arb_get_ubound_arf(arb_midref(t.get()), r.get(), kLogBits);
            mag_zero(arb_radref(t.get()));
            if (arf_cmp_si(arb_midref(t.get()), 1) < 0) arb_one(t.get());
            arb_mul(bound.get(), bound.get(), t.get(), kLogBits);
        }
        if (past && UpperDouble(bound.get()) <= rho) return true;
    }
    return false;
}

// An upper bound on log2 |t_k| for n <= k <= last, from an upper bound
// logStart on log2 |t_n|, in doubles and without a log-gamma value: each
// segment [lo, hi) of indices multiplies the term by at most R^(hi - lo),
// R the largest ratio on it, |z| max|u0 + j| max|u1 + j| / (min|c + j| (lo +
// 1)). The segments are `share` (at most 1/2) of the distance to the nearest
// of 0, -u0, -u1 and -c long, which bounds the factor by which R overstates
// each ratio, and the index next to -c is a segment of its own. Any share
// gives an upper bound, since |u + j| is largest at an end of any segment
// and |c + j| least at an end of one that does not pass -c. Every operation
// rounds upwards (log2, which is not correctly rounded, gets a margin of
// 2^-40 of its value). HUGE_VAL past kMaxSegments segments or where a bound
// is infinite.
double SegmentedLargest(const NegativeCSeries& s, slong n, slong last, double logStart, double share) {
    constexpr int kMaxSegments = 2000;
    const double u0 = s.upper.value(0), u1 = s.upper.value(1), q = s.lower.value(0);
    const double absZ = std::max(AbsUp(s.z.get()), DBL_MIN);
    const double pole = s.qShift - 1;  // c + pole < 0 < c + pole + 1
    double logTerm = logStart, largest = logStart;
    slong lo = n;
    for (int segments = 0; lo < last; ++segments) {
        if (segments >= kMaxSegments) return HUGE_VAL;
        const double lod = static_cast<double>(lo);
        double reach = std::min(lod + 1, std::fabs(q + lod));
        for (double v : {u0, u1})
            if (v < 0) reach = std::min(reach, std::fabs(v + lod));
        double hid = std::min(static_cast<double>(last), lod + std::max(1.0, std::floor(reach * share)));
        if (lod < pole && hid > pole) hid = pole;  // up to the index next to -c
        if (lod == pole) hid = pole + 1;            // that index alone
        const double top0 = std::max(ShiftedUp(u0, lod), ShiftedUp(u0, hid - 1));
        const double top1 = std::max(ShiftedUp(u1, lod), ShiftedUp(u1, hid - 1));
        // |c + j| falls towards -c and rises after it: least at the end nearer.
        const double bottom = std::min(ShiftedDown(q, lod), ShiftedDown(q, hid - 1));
        if (!(bottom > 0)) return HUGE_VAL;
        const double ratio = NextUp(NextUp(NextUp(absZ * top0) * top1) / NextDown(bottom * (lod + 1)));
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
double LogRestBound(const NegativeCSeries& s, slong n, double logAtN, double logTarget, int& evaluations) {
    slong last = 0;  // the last index the halving covers
    double after = 0;  // the terms after it add at most this many times the largest
    if (s.endsAt >= 0) {
        last = static_cast<slong>(s.endsAt);  // t_k = 0 for k > last
        if (n > last) return -HUGE_VAL;
    } else {
        const double absZUp = AbsUp(s.z.get());
        const double rho = RatioBound(absZUp);
        if (!std::isfinite(rho)) return HUGE_VAL;
        after = RestFactor(rho);
        arf_t low;
        arf_init(low);
        arb_get_abs_lbound_arf(low, s.z.get(), 53);
        const double absZDown = arf_get_d(low, ARF_RND_DOWN);
        arf_clear(low);
        last = std::max({n, static_cast<slong>(s.uShift[0]), static_cast<slong>(s.uShift[1]),
                         static_cast<slong>(s.qShift), slong{1}});
        for (;; last = 2 * last + 1) {
            if (static_cast<double>(last) > 4 * kLargestParameter) return HUGE_VAL;
            const int decided = RestStartInDoubles(s, static_cast<double>(last), absZUp, absZDown, rho);
            if (decided < 0) continue;
            if (decided > 0 || RestStartInBalls(s, last, rho)) break;
        }
    }
    // Every term from n to last is at most e^largest, and those after last
    // add at most `after` times e^largest. The bound in doubles comes first;
    // the log-gamma values where it is too weak.
    const double count = NextUp(std::log2(NextUp(static_cast<double>(last - n + 1) + after)) + 0x1p-40);
    // logAtN is a sum of double logarithms of the term ratios, within far
    // less than a bit of log2 |t_n| (RestBound in kernels/rational_series.cpp
    // bounds the error of such a sum; at up to 2^22 terms it stays below
    // 2^-6 bits).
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

using TermPlan = NegativeCTerms;

// log2 |t_(k+1) / t_k| in doubles.
double LogRatio(const NegativeCSeries& s, double k) {
    return s.upper.Log2AbsShifted(0, k) + s.upper.Log2AbsShifted(1, k) + s.logZ - s.lower.Log2AbsShifted(0, k) -
           std::log2(k + 1);
}

// Follows log2 |t_k| in doubles from t_0 = 1 to the first k >= from at which
// the terms fall and t_k is kCountBits below the target, the rest's bound:
// kSpareBits below 2^-bits of the sum, whose magnitude is s.logSum, or of the
// largest term while the terms of the other sign, k + 1 of them at most,
// add less than half of it (the sum is then at least half the largest term).
// No plan beyond `limit` terms.
TermPlan WalkTerms(const NegativeCSeries& s, double bits, double from, slong limit) {
    TermPlan plan;
    const bool zNegative = arb_is_negative(s.z.get());
    double logTerm = 0;
    double logPlus = 0, logMinus = -HUGE_VAL;  // the largest term of each sign
    bool termNegative = false;
    // Past -c, terms still rising at the last one allowed: no plan, found at
    // once. (Before -c the terms may fall below the target long before the
    // turn, past which they rise again.)
    const double lastK = static_cast<double>(kMaxTerms - 1);
    if (from > 0 && !(s.endsAt >= 0 && s.endsAt < lastK) && (from > lastK || LogRatio(s, lastK) > 0)) return plan;
    for (slong k = 0; k < limit; ++k) {
        const double kd = static_cast<double>(k);
        const double logCount = std::log2(kd + 1);
        plan.positive = std::min(logPlus, logMinus) + logCount + 1 < std::max(logPlus, logMinus);
        plan.target = (plan.positive ? std::max(plan.logLargest, s.logSum) : s.logSum) - bits - kSpareBits;
        if (kd == s.endsAt) {  // t_(k+1) = 0
            plan.found = true;
            plan.terms = k + 1;
            return plan;
        }
        const double logRatio = LogRatio(s, kd);
        if (kd >= from && logRatio < 0 && logTerm < plan.target - kCountBits) {
            plan.found = true;
            plan.terms = k;
            plan.logLast = logTerm;
            return plan;
        }
        const bool ratioNegative =
            ((kd < s.uShift[0]) != (kd < s.uShift[1])) != ((kd < s.qShift) != zNegative);
        if (ratioNegative) termNegative = !termNegative;
        logTerm += logRatio;
        double& ofSign = termNegative ? logMinus : logPlus;
        ofSign = std::max(ofSign, logTerm);
        plan.logLargest = std::max(plan.logLargest, logTerm);
    }
    return plan;
}

// The terms to sum at `bits` bits and the bound on the rest: those up to
// where the terms first fall below the target, or where the rest from there
// cannot be bounded, those past k = -c; none beyond `limit` terms.
// The rest from a later index is smaller, so a bound found before serves
// any plan of at least as many terms and no lower target.
TermPlan FindTerms(NegativeCSeries& s, double bits, int& evaluations, slong limit) {
    for (double from : {0.0, s.qShift}) {
        if (from >= static_cast<double>(limit)) break;
        TermPlan plan = WalkTerms(s, bits, from, limit);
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
// the same estimate of the sum.
TermPlan PlanTerms(NegativeCSeries& s, double bits, int& evaluations, slong limit = kMaxTerms) {
    if (s.walkedBits == bits && s.walkedLogSum == s.logSum) return s.walked;
    s.walked = FindTerms(s, bits, evaluations, limit);
    s.walkedBits = bits;
    s.walkedLogSum = s.logSum;
    return s.walked;
}

// out := x / (x - 1) at prec bits.
void PfaffArgument(arb_t out, const arb_t x, slong prec) {
    Ball d;
    arb_sub_ui(d.get(), x, 1, prec);
    arb_div(out, x, d.get(), prec);
}

// Sets up the series of 2F1(u0, u1; c; x), or the Pfaff form 2F1(u0, u1; c;
// x / (x - 1)) with the factor (1 - x)^-u0.
bool SetSeries(NegativeCSeries& s, const RR& u0, const RR& u1, const RR& c, const RR& x, const arb_t bx,
               bool pfaff) {
    if (NTL::abs(u0) > kLargestParameter || NTL::abs(u1) > kLargestParameter) return false;
    if (!s.upper.SetExact(0, u0, kExactBits) || !s.upper.SetExact(1, u1, kExactBits) ||
        !s.lower.SetExact(0, c, kExactBits))
        return false;
    s.lower.SetRatio(1, 1, 1);
    ArbFromRR(s.u[0].get(), u0);
    ArbFromRR(s.u[1].get(), u1);
    ArbFromRR(s.q.get(), c);
    s.pfaff = pfaff;
    const double xd = NTL::to_double(x);
    if (pfaff) {
        PfaffArgument(s.z.get(), bx, kArgumentBits);
        s.power = u0;
        s.logZ = std::log2(std::fabs(xd / (xd - 1)));
        s.logFactor = -NTL::to_double(u0) * std::log2(1 - xd);
    } else {
        arb_set(s.z.get(), bx);
        s.logZ = Log2Abs(x);
        s.logFactor = 0;
    }
    s.endsAt = -1;
    for (int i = 0; i < 2; ++i) {
        const fmpq* fraction = s.upper.data() + i;
        s.uShift[i] = NegativeFactors(fraction);
        if (fmpz_sgn(fmpq_numref(fraction)) <= 0 && s.upper.IsInteger(static_cast<std::size_t>(i)))
            s.endsAt = s.endsAt < 0 ? s.uShift[i] : std::min(s.endsAt, s.uShift[i]);
    }
    s.qShift = NegativeFactors(s.lower.data());
    s.logSum = 0;
    s.restTerms = -1;
    s.walkedBits = -1;
    return true;
}

// The bits of the argument in a sum at `bits` bits.
double ArgumentBits(const NegativeCSeries& s, double bits) {
    return s.pfaff ? bits + 8 : static_cast<double>(arb_bits(s.z.get()));
}

// The work of a series of `terms` terms at `bits` bits. Longer coefficients,
// and a long argument, make the integers of the binary splitting longer (as
// measured for Kummer's series with a large negative b): the factor 1 + C /
// 64 covers these.
double SumWork(const NegativeCSeries& s, double terms, double bits) {
    // The sum in balls of long coefficients (SumTerms): 1.7 to 2.3 times
    // terms times bits as measured (39 ms for 3390 terms at 5060 bits, 0.4
    // ms for 400 at 560).
    if (std::max(s.upper.CoefficientBits(), s.lower.CoefficientBits()) > kShortCoefficientBits)
        return 2.5 * SeriesTermsWork(terms, bits + std::log2(terms + 1) + 8);
    const double length = std::max({static_cast<double>(s.upper.CoefficientBits()),
                                    static_cast<double>(s.lower.CoefficientBits()), ArgumentBits(s, bits)});
    return terms * (RationalSumTermWork(bits) * (1 + length / 64) + length * std::sqrt(length) / 16);
}

// The bits the sum takes at prec bits: prec, the largest term against the
// sum, and the guard.
double SumBits(const NegativeCSeries& s, double logLargest, bool positive, double prec) {
    const double logSum = positive ? std::max(s.logSum, logLargest) : s.logSum;
    return prec + std::max(0.0, std::ceil(logLargest - logSum)) + kSumGuardBits;
}

// The work of one evaluation of the chosen form at prec bits.
double FormWork(const NegativeCSeries& s, slong prec) {
    const double bits = SumBits(s, s.logLargest, s.positive, static_cast<double>(prec));
    const double factor = s.pfaff ? SeriesTermsWork(64, static_cast<double>(prec)) : 0;
    return SumWork(s, static_cast<double>(s.terms), bits) + s.boundWork + factor + kKernelCallWork;
}

}  // namespace

bool PlanNegativeCGauss(NegativeCGauss& s, const RR& a, const RR& b, const RR& c, const RR& x, slong prec) {
    s.chosen = -1;
    if (!(c < 0) || NTL::floor(c) == c || NTL::IsZero(x) || !(NTL::abs(x) < 1)) return false;
    if (IsNonPositiveInteger(a) || IsNonPositiveInteger(b) || NTL::IsZero(a) || NTL::IsZero(b)) return false;
    if (NTL::abs(c) > kLargestParameter) return false;
    ArbFromRR(s.x.get(), x);
    struct Candidate {
        bool usable = false;
        TermPlan plan;
        int evaluations = 0;
    } candidates[3];
    // A form of more terms than the cost of one planned before, over the
    // precision, costs more: its walk stops there. For x < 0 Pfaff's forms,
    // whose argument is smaller than |x|, come first; below x = -1/2, where
    // the direct terms past -c rise by (|x| / (1 - |x|))^-c, the direct
    // series only where neither serves (its bound would spend its log-gamma
    // values to no plan).
    slong limit = kMaxTerms;
    const auto plan = [&](int i, const RR& u0, const RR& u1, bool pfaff) {
        NegativeCSeries& form = s.forms[i];
        if (!SetSeries(form, u0, u1, c, x, s.x.get(), pfaff)) return;
        candidates[i].plan = PlanTerms(form, static_cast<double>(prec), candidates[i].evaluations, limit);
        candidates[i].usable = candidates[i].plan.found;
        if (candidates[i].usable) {
            const double spread = candidates[i].plan.positive ? 0 : std::max(0.0, candidates[i].plan.logLargest);
            const double bound = static_cast<double>(candidates[i].plan.terms) * (1 + spread / static_cast<double>(prec));
            limit = std::min(limit, static_cast<slong>(bound) + 1);
        }
    };
    if (x < 0) {
        RR cb, ca;
        if (ExactDifference(cb, c, b)) plan(1, a, cb, true);
        if (ExactDifference(ca, c, a)) plan(2, b, ca, true);
    }
    if (!(x < -0.5) || !(candidates[1].usable || candidates[2].usable)) plan(0, a, b, false);
    // log2 |2F1| where a series of one sign shows it (its sum is at least
    // half its largest term), else 0 for all, whose differences count.
    int known = -1;
    for (int i = 0; i < 3; ++i)
        if (candidates[i].usable && candidates[i].plan.positive) known = i;
    const double logValue = known < 0 ? 0 : candidates[known].plan.logLargest + s.forms[known].logFactor;
    double best = HUGE_VAL;
    for (int i = 0; i < 3; ++i) {
        if (!candidates[i].usable) continue;
        const TermPlan& p = candidates[i].plan;
        const double spread =
            p.positive ? 0 : std::max(0.0, p.logLargest + s.forms[i].logFactor - logValue);
        const double cost = static_cast<double>(p.terms) * (static_cast<double>(prec) + spread);
        if (cost < best) {
            best = cost;
            s.chosen = i;
        }
    }
    if (s.chosen < 0) return false;
    NegativeCSeries& chosen = s.forms[s.chosen];
    const Candidate& taken = candidates[s.chosen];
    chosen.logSum = known >= 0 ? logValue - chosen.logFactor : 0;
    chosen.terms = taken.plan.terms;
    chosen.logLargest = taken.plan.logLargest;
    chosen.positive = taken.plan.positive;
    chosen.boundWork = (taken.evaluations + 2) * kLogTermWork;
    return true;
}

double NegativeCGaussWork(const NegativeCGauss& s, slong prec) { return FormWork(s.forms[s.chosen], prec); }

bool NegativeCGaussAffordable(const NegativeCGauss& s, slong prec) {
    const NegativeCSeries& form = s.forms[s.chosen];
    double work = FormWork(form, prec);
    // Terms of both signs above 1 that cancel to a smaller sum take a second
    // sum at about twice the bits.
    if (!form.positive && form.logLargest > 0) {
        const double bits = SumBits(form, form.logLargest, false, static_cast<double>(prec));
        work += SumWork(form, static_cast<double>(form.terms), 2 * bits - static_cast<double>(prec));
    }
    return work <= CallBudget();
}

namespace {

// out := the sum of the first `terms` terms at z, at about `bits` bits: with
// the exact coefficients where they are short, else in balls, whose
// parameters are exact as well. Long coefficients (decimal parameters at the
// precision) make every product of the exact sum as long as they are: 3390
// terms of the Pfaff form of 2F1(0.8499, 2; -78465.3; -0.5493) at 5060 bits
// took 256 ms that way and 39 ms in balls, 400 at 560 bits 1.3 ms and 0.4
// ms. The balls' forward recurrence loses a few roundings a term, which the
// bits of the count and 8 more cover; Arb's choice of a faster scheme lost
// 1300 of 5056 bits on the 104889 terms of 2F1(7.013152010306541,
// -0.5357898502802528; -23372.87408707193; 0.6586775320492101) at 1000
// digits, whose terms rise past -c by 22000 bits.
void SumTerms(arb_t out, const NegativeCSeries& s, const arb_t z, slong terms, slong bits) {
    if (std::max(s.upper.CoefficientBits(), s.lower.CoefficientBits()) <= kShortCoefficientBits) {
        arb_hypgeom_sum_fmpq_arb(out, s.upper.data(), 2, s.lower.data(), 2, z, 0, terms, bits);
        return;
    }
    acb_ptr upper = _acb_vec_init(2), lower = _acb_vec_init(2);
    acb_t w, sum, next;
    acb_init(w);
    acb_init(sum);
    acb_init(next);
    acb_set_arb(upper, s.u[0].get());
    acb_set_arb(upper + 1, s.u[1].get());
    acb_set_arb(lower, s.q.get());
    acb_one(lower + 1);
    acb_set_arb(w, z);
    const slong wp = bits + static_cast<slong>(std::log2(static_cast<double>(terms) + 1)) + 8;
    acb_hypgeom_pfq_sum_forward(sum, next, upper, 2, lower, 2, w, terms, wp);
    arb_set_round(out, acb_realref(sum), bits);
    acb_clear(next);
    acb_clear(sum);
    acb_clear(w);
    _acb_vec_clear(lower, 2);
    _acb_vec_clear(upper, 2);
}

// out := the sum of the planned terms with the bound on the rest, at the
// bits the estimate s.logSum of its magnitude calls for, which it then
// refines: measured where the ball excludes 0; else below the ball's bound,
// and taken low enough that the next sum carries about twice the bits.
// False where the rest cannot be bounded; the work of the sum in `work`.
bool SumOnce(arb_t out, NegativeCSeries& s, const arb_t x, slong prec, double& work) {
    int evaluations = 0;
    const TermPlan plan = PlanTerms(s, static_cast<double>(prec), evaluations);
    if (!plan.found) return false;
    const double bits = SumBits(s, plan.logLargest, plan.positive, static_cast<double>(prec));
    // A rounded argument errs in t_k by k times its relative error: the
    // terms' count more bits keep that below the sum's last bit.
    Ball z;
    if (s.pfaff) {
        PfaffArgument(z.get(), x, static_cast<slong>(ArgumentBits(s, bits + std::log2(static_cast<double>(plan.terms) + 1))));
    } else {
        arb_set(z.get(), s.z.get());
    }
    SumTerms(out, s, z.get(), plan.terms, static_cast<slong>(bits));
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

void NegativeCGaussEvaluate(arb_t out, NegativeCGauss& g, slong prec) {
    NegativeCSeries& s = g.forms[g.chosen];
    // A sum that cancels below its estimate is taken again at once at the
    // magnitude it measured, while the work the model gives the sums so far
    // and the next stays within the budget.
    double spent = 0;
    for (;;) {
        double work = 0;
        if (!SumOnce(out, s, g.x.get(), prec, work)) {
            arb_indeterminate(out);
            return;
        }
        spent += work;
        if (s.positive || arb_rel_accuracy_bits(out) >= prec) break;
        if (spent + FormWork(s, prec) > CallBudget()) break;
    }
    if (s.pfaff) {
        const slong bits = prec + kSumGuardBits;
        Ball factor;
        PowerOfOneMinusX(s.power).Evaluate(factor.get(), g.x.get(), bits);
        arb_mul(out, out, factor.get(), bits);
    }
}
