// Hypergeometric series with small rational parameters. The number of terms
// and the bound on the rest come from the term ratio
// r(k) = z prod (a_i + k) / prod (b_j + k): once a bound R < 1 holds for
// every later ratio (see RatioBound), the rest is below |t(N)| / (1 - R). The
// number of terms is planned in doubles, following the logarithms of the
// terms with 16 bits to spare. The ratio bound is formed with every operation
// rounded outwards, and for the rest added to the sum from an upper bound of
// |z| (with the rest in Arb's magnitudes, which round up), so that it is an
// upper bound by construction; |t(N)| keeps the planned logarithm, with the
// error analysis written at RestBound. A series
// that ends (an upper parameter an integer <= 0) needs no bound.
#include "kernels/rational_series.h"

#include <algorithm>
#include <cmath>

#include <arb_hypgeom.h>

#include "core/limb_view.h"
#include "core/number_tests.h"

namespace {

using Values = std::vector<double>;

constexpr long kRationalBits = 30;
constexpr slong kMaxTerms = 200000;
constexpr double kSpareBits = 16;

// Coefficients beyond this many bits are summed by the plain recurrence
// (SumOf).
constexpr long kLongCoefficientBits = 128;

// A double sum v + k smaller than this share of |v| and k may have lost
// most of its bits (or v was outside the double range): it is formed exactly.
constexpr double kCancelledShare = 0x1p-20;

// Upper and lower bounds in doubles: every IEEE operation rounds to nearest,
// so its exact result lies within half a unit of the last place of the one
// it gives, and one step outwards bounds it.
// The planning of a series takes the bounds at every term and needs no
// rounding (kEstimate); the bound added to the sum takes them once, rounded
// outwards (kUpperBound).
enum class Rounding { kEstimate, kUpperBound };

template <Rounding R>
double Up(double x) { return R == Rounding::kUpperBound ? NextUp(x) : x; }
template <Rounding R>
double Down(double x) { return R == Rounding::kUpperBound ? NextDown(x) : x; }

// A bound R on |r(k')| for every k' in [lo, hi] (hi may be HUGE_VAL), or a
// value >= 1 when there is none, with upper parameter i paired with lower
// parameter order[i]: for b > 0, (k' + |a|) / (k' + b) is monotone and tends
// to 1, so it is largest at an end of the interval; for b < 0,
// (k' + |a|) / (k' - |b|) falls once k' > |b|. Each lower parameter without
// a partner adds 1 / (k' + b) or 1 / (k' - |b|), which fall too.
//
// With Rounding::kUpperBound every operation is rounded outwards, so that R
// is an upper bound when absZ is one of |z|: each parameter's double lies within a unit of its last place
// of the parameter (a correctly rounded quotient, or NTL's conversion), so
// Up(|a|) bounds |a| above and Down(b) bounds b below; lo and hi are exact.
// Infinite where a lower parameter plus lo is not certainly positive.
template <Rounding R>
double PairedRatioBound(const Values& upper, const Values& lower, const std::size_t* order, double absZ, double lo,
                        double hi) {
    double bound = absZ;
    for (std::size_t j = 0; j < lower.size(); ++j) {
        const double b = lower[order[j]];
        const double below = Down<R>(lo + Down<R>(b));
        if (!(below > 0)) return HUGE_VAL;
        if (j < upper.size()) {
            const double a = Up<R>(std::fabs(upper[j]));
            const double atLo = Up<R>(Up<R>(lo + a) / below);
            const double atHi = std::isinf(hi) ? 1.0 : Up<R>(Up<R>(hi + a) / Down<R>(hi + Down<R>(b)));
            // Both ends for every b: for b < 0 the ratio falls, so the end
            // at hi adds nothing, and a b whose double has lost its sign to
            // underflow is still bounded.
            bound = Up<R>(bound * std::max(atLo, atHi));
        } else {
            bound = Up<R>(bound / below);
        }
    }
    return bound;
}

// The smaller of the bounds for the two pairings of two lower parameters:
// M(1, 10^6, 10^6) has r(k) = 10^6 / (10^6 + k) < 1, which pairing 1 with
// the k! shows at once, while pairing it with 10^6 gives 10^6 / (k + 1).
template <Rounding R>
double PairedRatioBound(const Values& upper, const Values& lower, double absZ, double lo, double hi) {
    static constexpr std::size_t kIdentity[] = {0, 1, 2, 3};
    static constexpr std::size_t kSwapped[] = {1, 0, 2, 3};
    const double bound = PairedRatioBound<R>(upper, lower, kIdentity, absZ, lo, hi);
    if (lower.size() != 2) return bound;
    return std::min(bound, PairedRatioBound<R>(upper, lower, kSwapped, absZ, lo, hi));
}

// A bound R on |r(k')| for every k' >= k, or a value >= 1 when there is none
// yet. One bound over all of [k, inf) misses that one factor can be small
// where another is large: 2F1(1.1e6, 1.1e6; 7.9e17; 0.49) has r(k) < 1e-6
// for every k, while (k + 1.1e6) / (k + 1) alone exceeds 2 up to k = 1.1e6.
// Where that bound is not below 1, [k, inf) is cut into [k, 2k + 1],
// [2k + 1, 4k + 3], ... until past 64 times every parameter, and the
// largest bound of a piece is taken (the pieces cover [k, inf) wherever the
// cuts fall), and beyond that as long as the last piece is not below 1. The
// last piece tends to |z|, so no cut helps where |z| >= 1 (z = -1 + 2^-199).
// The farthest start of a piece of RatioBound (2^40, about 1.1e12 terms):
// exact in doubles, and at most some 34 more pieces a bound.
constexpr double kFarthestCut = 0x1p40;

template <Rounding R>
double RatioBound(const Values& upper, const Values& lower, double absZ, double k) {
    const double whole = PairedRatioBound<R>(upper, lower, absZ, k, HUGE_VAL);
    if (whole < 1 || absZ >= 1) return whole;
    double reach = 0;
    for (double v : upper) reach = std::max(reach, std::fabs(v));
    for (double v : lower) reach = std::max(reach, std::fabs(v));
    double largest = 0;
    double lo = k;
    while (lo <= 64 * reach && largest < 1) {
        const double hi = 2 * lo + 1;
        largest = std::max(largest, PairedRatioBound<R>(upper, lower, absZ, lo, hi));
        lo = hi;
    }
    // With |z| next to 1 the last piece holds only from far beyond the
    // parameters: 2F1(1915087, 106443.5; 2147483647; 0.999999881109) has
    // (k + 106443.5) / (k + 1) |z| < 1 from k = 9e11 on, while its terms
    // fall by a thousand times from k = 10^4. The cuts go on up to
    // kFarthestCut while the last piece is not below 1.
    double last = PairedRatioBound<R>(upper, lower, absZ, lo, HUGE_VAL);
    while (last >= 1 && largest < 1 && lo <= kFarthestCut) {
        const double hi = 2 * lo + 1;
        largest = std::max(largest, PairedRatioBound<R>(upper, lower, absZ, lo, hi));
        lo = hi;
        last = PairedRatioBound<R>(upper, lower, absZ, lo, HUGE_VAL);
    }
    return std::min(whole, std::max(largest, last));
}

// rest := an upper bound on the terms from t(terms) on, |t(terms)| / (1 - R),
// from logTerm, the planned log2 |t(terms)|, and R from RatioBound with |z|
// from the ball z. False when R is not certainly below 1.
//
// R, 1 - R and the division are bounds by construction. logTerm is a sum of
// double logarithms, and its error is bounded here instead: each parameter's
// double has a relative error of at most 2^-52; a sum v + k that keeps more
// than 2^-20 of the larger of |v| and k (Log2AbsShifted forms a smaller one
// from the exact fraction) then has a relative error below 2^-31, and its
// log2 one below 2^-30 bits with the function's own rounding. A term ratio
// takes at most 9 such logarithms (z and four parameters above and below),
// and a series at most 200000 < 2^18 terms, so the logarithms add less than
// 2^-8 bits, and the additions, at most 2^18 of values below 2^20, less than
// 2^-14. The kSpareBits = 16 added to logTerm cover that many times over.
bool RestBound(mag_t rest, const FractionList& upper, const FractionList& lower, const arb_t z, double logTerm,
               slong terms) {
    mag_t m;
    mag_init(m);
    arb_get_mag(m, z);
    // |z| below the double range is taken as 2^-1000, above it as infinite.
    const double absZ = mag_cmp_2exp_si(m, -1000) < 0 ? 0x1p-1000 : mag_get_d(m);
    const double ratio = RatioBound<Rounding::kUpperBound>(upper.values(), lower.values(), absZ, static_cast<double>(terms));
    const bool bounded = ratio < 1;
    if (bounded) {
        mag_set_d_lower(m, Down<Rounding::kUpperBound>(1 - ratio));
        mag_set_ui_2exp_si(rest, 1, static_cast<slong>(std::ceil(logTerm + kSpareBits)));
        mag_div(rest, rest, m);
    }
    mag_clear(m);
    return bounded;
}

}  // namespace

FractionList::FractionList(std::size_t n) : fractions_(new fmpq[n]), values_(n, 0.0) {
    for (std::size_t i = 0; i < n; ++i) fmpq_init(&fractions_[i]);
}

FractionList::~FractionList() {
    for (std::size_t i = 0; i < values_.size(); ++i) fmpq_clear(&fractions_[i]);
    delete[] fractions_;
}

bool FractionList::SetDyadic(std::size_t i, const NTL::RR& v) {
    if (NTL::IsZero(v)) {
        SetRatio(i, 0, 1);
        return true;
    }
    const NTL::ZZ& m = v.mantissa();
    const long e = v.exponent();
    if (NTL::NumBits(m) > kRationalBits || e < -kRationalBits || NTL::NumBits(m) + e > kRationalBits) return false;
    const long numerator = NTL::to_long(m);
    if (e >= 0)
        SetRatio(i, numerator * (1L << e), 1);  // no shift of a negative value
    else
        SetRatio(i, numerator, 1UL << -e);
    return true;
}

bool FractionList::SetExact(std::size_t i, const NTL::RR& v, long maxBits) {
    if (NTL::IsZero(v)) {
        SetRatio(i, 0, 1);
        return true;
    }
    const NTL::ZZ& m = v.mantissa();
    const long e = v.exponent();
    if (NTL::NumBits(m) > maxBits || e < -maxBits || NTL::NumBits(m) + e > maxBits) return false;
    // The term estimates follow the parameters in doubles.
    if (NTL::NumBits(m) + e > kLargestParameterMagnitude) return false;
    fmpz_t numerator;
    fmpz_init(numerator);
    mpz_t view;
    fmpz_set_mpz(numerator, SignedView(view, m));  // linear in the length of m
    fmpz_one(fmpq_denref(&fractions_[i]));
    fmpz_set(fmpq_numref(&fractions_[i]), numerator);
    if (e >= 0)
        fmpq_mul_2exp(&fractions_[i], &fractions_[i], static_cast<ulong>(e));
    else
        fmpq_div_2exp(&fractions_[i], &fractions_[i], static_cast<ulong>(-e));
    fmpz_clear(numerator);
    values_[i] = NTL::to_double(v);
    return true;
}

bool FractionList::IsInteger(std::size_t i) const { return fmpz_is_one(fmpq_denref(&fractions_[i])) != 0; }

namespace {

// std::log2(n / 4) for n < kQuarterLogs: the planning of a series takes the
// logarithm of every parameter plus k at every term, and most parameters
// (the k! of every series, 0.5, 2.25, 1000.25) make that a multiple of 1/4,
// whose logarithm is read here instead, the same double.
constexpr int kQuarterLogs = 1 << 14;

const std::vector<double>& QuarterLogs() {
    static const std::vector<double> logs = [] {
        std::vector<double> table(kQuarterLogs);
        for (int n = 0; n < kQuarterLogs; ++n) table[n] = std::log2(n * 0.25);
        return table;
    }();
    return logs;
}

// std::log2(v) for v > 0, from the table where it holds v.
inline double Log2Positive(double v, const double* quarterLogs) {
    const double quarters = 4 * v;  // exact
    if (quarters < kQuarterLogs) {
        const int n = static_cast<int>(quarters);
        if (n == quarters) return quarterLogs[n];  // n / 4 == v exactly
    }
    return std::log2(v);
}

// list.Log2AbsShifted(i, k), with the common case inline for the walks of
// the planning.
inline double ShiftedLog(const FractionList& list, std::size_t i, double k, const double* quarterLogs) {
    const double value = list.value(i);
    const double v = std::fabs(value + k);
    if (v > kCancelledShare * std::max(std::fabs(value), k)) return Log2Positive(v, quarterLogs);
    return list.Log2AbsShifted(i, k);
}

}  // namespace

double FractionList::Log2AbsShifted(std::size_t i, double k) const {
    const double v = values_[i] + k;
    const double scale = std::max(std::fabs(values_[i]), k);
    if (std::fabs(v) > kCancelledShare * scale) return Log2Positive(std::fabs(v), QuarterLogs().data());
    fmpq_t shifted;
    fmpq_init(shifted);
    fmpz_t shift;
    fmpz_init(shift);
    fmpz_set_d(shift, k);
    fmpq_add_fmpz(shifted, &fractions_[i], shift);
    double result = -HUGE_VAL;
    if (!fmpq_is_zero(shifted)) {
        slong numExp = 0;
        slong denExp = 0;
        const double num = fmpz_get_d_2exp(&numExp, fmpq_numref(shifted));
        const double den = fmpz_get_d_2exp(&denExp, fmpq_denref(shifted));
        result = std::log2(std::fabs(num) / den) + static_cast<double>(numExp - denExp);
    }
    fmpz_clear(shift);
    fmpq_clear(shifted);
    return result;
}

long FractionList::CoefficientBits() const {
    long bits = 0;
    for (std::size_t i = 0; i < values_.size(); ++i)
        bits = std::max({bits, static_cast<long>(fmpz_bits(fmpq_numref(&fractions_[i]))),
                         static_cast<long>(fmpz_bits(fmpq_denref(&fractions_[i])))});
    return bits;
}

void FractionList::SetRatio(std::size_t i, long p, unsigned long q) {
    fmpq_set_si(&fractions_[i], p, q);
    values_[i] = static_cast<double>(p) / static_cast<double>(q);
}

void FractionList::Copy(std::size_t i, const FractionList& from, std::size_t j) {
    fmpq_set(&fractions_[i], &from.fractions_[j]);
    values_[i] = from.values_[j];
}

// The lists of a series with each upper parameter that equals a lower one
// removed together with it: their factors of the term ratio cancel, so the
// sum is the same with shorter polynomials, which Arb sums faster (2F1(1,
// -9.5; 0.5; z) without its 1 against the k!: 28% at 3400 bits, 20% at 360,
// 40% at 64), and the planning takes fewer logarithms a term. The lists
// given stand in for themselves where nothing cancels.
class CancelledLists {
public:
    CancelledLists(const FractionList& upper, const FractionList& lower) : upper_(&upper), lower_(&lower) {
        std::vector<bool> upperKept(upper.size(), true), lowerKept(lower.size(), true);
        std::size_t cancelled = 0;
        for (std::size_t i = 0; i < upper.size(); ++i)
            for (std::size_t j = 0; j < lower.size(); ++j)
                if (lowerKept[j] && fmpq_equal(&upper.data()[i], &lower.data()[j])) {
                    upperKept[i] = lowerKept[j] = false;
                    ++cancelled;
                    break;
                }
        if (cancelled == 0) return;
        ownUpper_ = Kept(upper, upperKept, upper.size() - cancelled);
        ownLower_ = Kept(lower, lowerKept, lower.size() - cancelled);
        upper_ = ownUpper_.get();
        lower_ = ownLower_.get();
    }

    const FractionList& upper() const { return *upper_; }
    const FractionList& lower() const { return *lower_; }

private:
    static std::unique_ptr<FractionList> Kept(const FractionList& list, const std::vector<bool>& kept,
                                              std::size_t size) {
        auto out = std::make_unique<FractionList>(size);
        std::size_t at = 0;
        for (std::size_t i = 0; i < list.size(); ++i)
            if (kept[i]) out->Copy(at++, list, i);
        return out;
    }

    const FractionList* upper_;
    const FractionList* lower_;
    std::unique_ptr<FractionList> ownUpper_;
    std::unique_ptr<FractionList> ownLower_;
};

namespace {

// log2 of the ratio t(k+1) / t(k) of the terms.
double LogTermRatio(const FractionList& upperList, const FractionList& lowerList, double logZ, double k) {
    const double* logs = QuarterLogs().data();
    double logRatio = logZ;
    for (std::size_t i = 0; i < upperList.size(); ++i) logRatio += ShiftedLog(upperList, i, k, logs);
    for (std::size_t j = 0; j < lowerList.size(); ++j) logRatio -= ShiftedLog(lowerList, j, k, logs);
    return logRatio;
}

// True when t(k+1) = 0: an upper parameter is exactly the integer -k (an
// upper parameter -1 + 1e-300 is -1 as a double, and not an integer).
bool EndsAt(const FractionList& upperList, double k) {
    const Values& upper = upperList.values();
    for (std::size_t i = 0; i < upper.size(); ++i)
        if (upper[i] + k == 0 && upperList.IsInteger(i)) return true;
    return false;
}

// True when an upper parameter is an integer -m with m < terms: the series
// ends within that many terms.
bool EndsWithin(const FractionList& upperList, slong terms) {
    const Values& upper = upperList.values();
    for (std::size_t i = 0; i < upper.size(); ++i)
        if (upper[i] <= 0 && -upper[i] < static_cast<double>(terms) && upperList.IsInteger(i)) return true;
    return false;
}

// The work of one term of a sum at `working` bits with coefficients of up
// to `coefficients` bits (SeriesWork).
double TermWork(slong working, double coefficients) {
    return static_cast<double>(working) * (1 + coefficients / 256) + coefficients * std::sqrt(coefficients) / 16;
}

// A lower bound on the terms after k that a series needs to fall by `fall`
// more bits, 0 where none is known: each ratio r(k') for k' >= k is at least
// |z| times the least value of every (a_i + k') / (b_i + k'), paired in
// order, which for a_i + k > 0 and b_i + k > 0 is the smaller of its value
// at k and its limit 1; a lower parameter without a partner, or a factor that
// can reach 0, gives no bound. An estimate in doubles: it only cuts the
// pricing of a series once its work is certainly beyond the limit.
double LeastTermsToTarget(const Values& upper, const Values& lower, double absZ, double k, double fall) {
    if (!(fall > 0) || upper.size() != lower.size()) return 0;
    double least = absZ;
    for (std::size_t i = 0; i < upper.size(); ++i) {
        const double a = upper[i] + k;
        const double b = lower[i] + k;
        if (!(a > 0) || !(b > 0)) return 0;
        least *= std::min(1.0, a / b);
    }
    if (!(least > 0) || !(least < 1)) return 0;
    return std::floor(fall / -std::log2(least));
}

// With a finite workLimit the walk stops, giving no plan, as soon as the
// work SeriesWork would find is certainly above it: at term k the series has
// at least k terms, summed at least at the precision its largest term so
// far asks for.
SeriesPlan PlanSeries(const FractionList& upperList, const FractionList& lowerList, double logZ, bool positive,
                      slong prec, double workLimit = HUGE_VAL) {
    const Values& upper = upperList.values();
    const Values& lower = lowerList.values();
    SeriesPlan plan;
    // Terms still rising at the last one allowed: no bound on the rest can
    // hold before it (the bound is at least that ratio), so there is no plan,
    // found without walking every term (M(1, b, -1e80000000) walked 200000).
    if (!EndsWithin(upperList, kMaxTerms) && LogTermRatio(upperList, lowerList, logZ, kMaxTerms - 1) > 1e-9)
        return plan;
    const double absZ = std::exp2(logZ);  // 0 when z is below the double range
    const bool limited = std::isfinite(workLimit);
    const double coefficients =
        limited ? static_cast<double>(std::max(upperList.CoefficientBits(), lowerList.CoefficientBits())) : 0;
    for (slong k = 0;; ++k) {
        if (k >= kMaxTerms) return plan;
        const double kd = static_cast<double>(k);
        if (limited) {
            const slong least = prec + 8 + (positive ? 0 : static_cast<slong>(std::ceil(plan.logLargest)));
            const double target = -static_cast<double>(prec) - 2 * kSpareBits;
            // Every few terms, the terms still to come before the target too,
            // where the target stays (a positive series raises it with its
            // largest term, which may still grow).
            const double later = !positive && k % 16 == 0
                                     ? LeastTermsToTarget(upper, lower, absZ, kd, plan.logTerm - target)
                                     : 0;
            if ((kd + later) * TermWork(least, coefficients) > workLimit) return plan;
        }
        if (EndsAt(upperList, kd)) {
            plan.ended = true;
            plan.terms = k + 1;
            break;
        }
        // The rest is at least the term (-log2(1 - R) >= 0 for R < 1), so
        // the ratio bound, the dear part of a step, is only formed once the
        // term itself is below the target.
        const double target = -static_cast<double>(prec) - 2 * kSpareBits + (positive ? plan.logLargest : 0);
        if (plan.logTerm < target) {
            plan.bound = RatioBound<Rounding::kEstimate>(upper, lower, absZ, kd);
            if (plan.bound < 1 && plan.logTerm - std::log2(1 - plan.bound) < target) {
                plan.terms = k;
                break;
            }
        }
        plan.logTerm += LogTermRatio(upperList, lowerList, logZ, kd);
        plan.logLargest = std::max(plan.logLargest, plan.logTerm);
    }
    if (!std::isfinite(plan.logLargest) || plan.logLargest > 1e15) return plan;  // no estimate to trust
    plan.affordable = true;
    plan.working = prec + 8 + (positive ? 0 : static_cast<slong>(std::ceil(plan.logLargest)));
    return plan;
}

}  // namespace

namespace {

double CostOf(const SeriesPlan& plan) {
    if (!plan.affordable) return HUGE_VAL;
    return static_cast<double>(plan.terms) * static_cast<double>(plan.working);
}

double WorkOf(const FractionList& upper, const FractionList& lower, const SeriesPlan& plan) {
    if (!plan.affordable) return HUGE_VAL;
    const double coefficients = static_cast<double>(std::max(upper.CoefficientBits(), lower.CoefficientBits()));
    return static_cast<double>(plan.terms) * TermWork(plan.working, coefficients);
}

bool SumOf(arb_t out, const FractionList& upper, const FractionList& lower, const arb_t z, const SeriesPlan& plan) {
    if (!plan.affordable) return false;
    // The planned bound on the omitted terms in doubles; -inf when the last
    // term is 0 (nothing is omitted), and no bound at all when it is not
    // finite. The bound added to the sum is RestBound's.
    const double restBits = plan.logTerm - std::log2(1 - plan.bound) + kSpareBits;
    if (!plan.ended && (std::isnan(restBits) || restBits > 1e15)) return false;
    const bool omitted = !plan.ended && restBits > -1e15;
    mag_t rest;
    mag_init(rest);
    const bool bounded = !omitted || RestBound(rest, upper, lower, z, plan.logTerm, plan.terms);
    if (bounded) {
        // Long coefficients (a decimal parameter has as many bits as the
        // precision) make Arb's own choice, rectangular splitting, slow: its
        // products of many coefficients grow long. The plain recurrence
        // multiplies by one coefficient a term: 2F1(3.3, 10; 12.3; 0.9) with
        // 500-bit coefficients at 100 digits 2.4 ms instead of 5.9, with
        // 5000-bit ones at 1000 digits 0.20 s instead of 1.2.
        const slong upperCount = static_cast<slong>(upper.size()), lowerCount = static_cast<slong>(lower.size());
        if (std::max(upper.CoefficientBits(), lower.CoefficientBits()) > kLongCoefficientBits)
            arb_hypgeom_sum_fmpq_arb_forward(out, upper.data(), upperCount, lower.data(), lowerCount, z, 0,
                                             plan.terms, plan.working);
        else
            arb_hypgeom_sum_fmpq_arb(out, upper.data(), upperCount, lower.data(), lowerCount, z, 0, plan.terms,
                                     plan.working);
        if (omitted) arb_add_error_mag(out, rest);
    }
    mag_clear(rest);
    return bounded;
}

}  // namespace

double SeriesWork(const FractionList& upper, const FractionList& lower, double logZ, bool positive, slong prec) {
    const CancelledLists lists(upper, lower);
    return WorkOf(lists.upper(), lists.lower(), PlanSeries(lists.upper(), lists.lower(), logZ, positive, prec));
}

bool RationalSeries(arb_t out, const FractionList& upper, const FractionList& lower, const arb_t z, double logZ,
                    bool positive, slong prec) {
    const CancelledLists lists(upper, lower);
    return SumOf(out, lists.upper(), lists.lower(), z,
                 PlanSeries(lists.upper(), lists.lower(), logZ, positive, prec));
}

PlannedSeries::PlannedSeries(const FractionList& upper, const FractionList& lower) : upper_(upper), lower_(lower) {}

PlannedSeries::~PlannedSeries() = default;

const CancelledLists& PlannedSeries::Lists() const {
    if (!lists_) lists_ = std::make_unique<CancelledLists>(upper_, lower_);
    return *lists_;
}

const SeriesPlan& PlannedSeries::PlanAt(double logZ, bool positive, slong prec) const {
    // logZ is compared bit for bit: the plan is that of exactly these doubles.
    if (!planned_ || logZ != logZ_ || positive != positive_ || prec != prec_) {
        plan_ = PlanSeries(Lists().upper(), Lists().lower(), logZ, positive, prec);
        planned_ = true;
        logZ_ = logZ;
        positive_ = positive;
        prec_ = prec;
    }
    return plan_;
}

double PlannedSeries::Work(double logZ, bool positive, slong prec) const {
    return WorkOf(Lists().upper(), Lists().lower(), PlanAt(logZ, positive, prec));
}

double PlannedSeries::WorkWithin(double logZ, bool positive, slong prec, double limit) const {
    if (!std::isfinite(limit)) return Work(logZ, positive, prec);
    if (planned_ && logZ == logZ_ && positive == positive_ && prec == prec_) return WorkOf(Lists().upper(), Lists().lower(), plan_);
    const SeriesPlan plan = PlanSeries(Lists().upper(), Lists().lower(), logZ, positive, prec, limit);
    if (!plan.affordable) return HUGE_VAL;  // beyond the limit, or not to be had: not kept
    plan_ = plan;
    planned_ = true;
    logZ_ = logZ;
    positive_ = positive;
    prec_ = prec;
    return WorkOf(Lists().upper(), Lists().lower(), plan_);
}

double PlannedSeries::Cost(double logZ, bool positive, slong prec) const { return CostOf(PlanAt(logZ, positive, prec)); }

bool PlannedSeries::Sum(arb_t out, const arb_t z, double logZ, bool positive, slong prec) const {
    return SumOf(out, Lists().upper(), Lists().lower(), z, PlanAt(logZ, positive, prec));
}
