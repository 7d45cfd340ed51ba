// E_n(x) of real order n >= 0. n = 0 and x = 0 have the closed forms e^-x / x
// and 1 / (n - 1). Small integer orders at moderate x come from E_1's power
// series with rational coefficients and the recurrence in n. Other orders
// below kFractionOrder at x up to kFractionArgument go to Arb, as x^(n-1)
// Gamma(1-n, x): a convergent hypergeometric series for small and moderate x
// (so x near 2^-28 costs no more than x = 1) and the asymptotic expansion of U
// for large x. For larger orders or arguments Arb's evaluation slows down and
// then fails, while the continued fraction
//   e^x E_n(x) = 1/(x + n/(1 + 1/(x + (n+1)/(1 + 2/(x + ...)))))
// gains about log2(n/k) bits at its k-th step; its elements are positive, so
// the value lies between any two successive convergents, which gives the ball.
#include "integrals/expint.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include <arb_hypgeom.h>

#include "core/frame.h"
#include "core/number_tests.h"
#include "kernels/kernel_outcome.h"
#include "kernels/rational_series.h"

using NTL::RR;

namespace {

// x > 0 and n >= 0 give a positive finite E_n(x); this text is only a
// safeguard.
constexpr const char* kNoValue = kOverflowMessage;

// From this order on, and from this argument on at any order, the continued
// fraction is tried first: at a large x each of its steps gains about
// 2 log2(x / k) bits, while Arb's expansion of Gamma(1 - n, x) there took
// seconds (E_1(1000) at 1000 digits: 6 s; the fraction 0.02 s), up to 1000
// digits.
constexpr double kFractionOrder = 256.0;
constexpr double kFractionArgument = 32.0;

// The steps of the continued fraction that one step is priced as above 1000
// digits, a margin for a loaded machine.
constexpr double kBusyFractionSteps = 1.5;

// The margin on Arb's incomplete gamma function of a long order above 1000
// digits for the same reason: E_300.7(850) and E_2492.3(850), priced at 57 s,
// took 57 s and 52 s at 30000 digits on a machine with other work.
constexpr double kBusyLongOrderMargin = 1.25;

// Steps of the continued fraction per bit asked for, and at least, before it
// gives way to Arb.
constexpr slong kFractionStepsPerBit = 2;
constexpr slong kFractionMinSteps = 2000;

// The convergence test of the continued fraction runs every this many steps.
constexpr slong kFractionCheckSteps = 32;

// Bits carried beyond the accuracy asked for, which the rounding errors of
// the recurrences (a few bits per thousand steps) eat into.
constexpr slong kFractionGuardBits = 32;

}  // namespace

// out := a ball holding E_n(x) e^x from the continued fraction, accurate to
// `accuracy` bits; false when successive convergents have not come that close
// after the step limit (out is then the wide bracket).
bool ExpIntFraction(arb_t out, const arb_t n, const arb_t x, slong accuracy) {
    const slong prec = accuracy + kFractionGuardBits;
    // A(i) = b(i) A(i-1) + d(i) A(i-2), the same for B; A(-1) = 1, A(0) = 0,
    // B(-1) = 0, B(0) = 1, and step 1 (d = 1, b = x) gives A = 1, B = x.
    Ball a0, a1, b0, b1, t, d, previous, current;
    arb_zero(a0.get());
    arb_one(a1.get());
    arb_one(b0.get());
    arb_set(b1.get(), x);
    arb_inv(t.get(), x, prec);
    const slong limit = std::max(kFractionMinSteps, kFractionStepsPerBit * accuracy);
    for (slong i = 2; i < 2 * limit; ++i) {
        // Even steps: d = n + m, b = 1 (m = (i - 2) / 2); odd: d = m, b = x.
        const bool even = i % 2 == 0;
        if (even)
            arb_add_si(d.get(), n, (i - 2) / 2, prec);
        else
            arb_set_si(d.get(), (i - 1) / 2);
        // (a0, a1) := (a1, b a1 + d a0), and the same for B.
        arb_mul(a0.get(), a0.get(), d.get(), prec);
        arb_mul(b0.get(), b0.get(), d.get(), prec);
        if (even) {
            arb_add(a0.get(), a0.get(), a1.get(), prec);
            arb_add(b0.get(), b0.get(), b1.get(), prec);
        } else {
            arb_addmul(a0.get(), a1.get(), x, prec);
            arb_addmul(b0.get(), b1.get(), x, prec);
        }
        arb_swap(a0.get(), a1.get());
        arb_swap(b0.get(), b1.get());
        // The convergents are divided out only every kFractionCheckSteps
        // steps: the division costs more than the step at high precision.
        if (i % kFractionCheckSteps != 0 && i + 1 < 2 * limit) continue;
        arb_div(previous.get(), a0.get(), b0.get(), prec);
        arb_div(current.get(), a1.get(), b1.get(), prec);
        arb_union(t.get(), previous.get(), current.get(), prec);
        if (arb_rel_accuracy_bits(t.get()) >= accuracy) {
            arb_swap(out, t.get());
            return true;
        }
    }
    arb_swap(out, t.get());
    return false;
}

namespace {

// True when the continued fraction is expected to reach `accuracy` bits
// within its step limit: two steps form one step of the even contraction
// e^x E_n(x) = 1/(x + n - 1 n/(x + n + 2 - 2 (n+1)/(x + n + 4 - ...))), whose
// k-th step, with b = x + n + 2k and a = k (n + k - 1), shrinks the error by
// the ratio of the roots of t^2 - b t + a, (b + s) / (b - s) with
// s^2 = b^2 - 4a = 4k (x + 1) + (x + n)^2: about n / k bits while k < n, and
// only 2.9 sqrt((x + 1) / k) once k passes n and x (the convergents of
// E_300(0.5) carry 482 bits after 200 steps and 1196 after 1600, as this
// predicts, where counting log2(b^2 / a) a step predicted 3481).
// The number of those steps, or 0 when the limit comes first.
slong FractionSteps(double n, double x, slong accuracy) {
    // An order beyond the range of a double (1e400) arrives as infinity and
    // would make the estimates NaN; a smaller order gains fewer bits a step,
    // so the count stays an upper bound (E_n(2) with n = 1e80000000
    // converges within one check's steps).
    constexpr double kLargestEstimatedOrder = 1e300;
    n = std::min(n, kLargestEstimatedOrder);
    const slong limit = std::max(kFractionMinSteps, kFractionStepsPerBit * accuracy) / 2;
    double gained = 0;
    for (slong k = 1; k <= limit; ++k) {
        const double kd = static_cast<double>(k);
        const double b = x + n + 2 * kd;
        const double s = std::sqrt(4 * kd * (x + 1) + (x + n) * (x + n));
        // (b + s) / (b - s), with b - s = 4a / (b + s) formed without cancelling.
        gained += std::log2((b + s) * (b + s) / (4 * kd * (n + kd - 1)));
        if (gained > static_cast<double>(accuracy) + kFractionGuardBits) return k;
    }
    return 0;
}

bool FractionConverges(double n, double x, slong accuracy) { return FractionSteps(n, x, accuracy) > 0; }

// Integer orders up to this bound and x up to kSeriesArgument take the
// series E_1(x) = -gamma - ln x + x 2F2(1, 1; 2, 2; -x), with rational
// parameters, and the recurrence E_(k+1)(x) = (e^-x - x E_k(x)) / k, which
// grows the error of E_k by x / k at most.
constexpr int32_t kSeriesOrder = 64;
constexpr double kSeriesArgument = 32;

}  // namespace

// The bits the recurrence loses on the way from E_1(x) to E_n(x): each step
// k < x multiplies the relative error by about x / k, since E_k and E_(k+1)
// are both about e^-x / x there (E_7(31.5) lost 22 bits without them).
slong RecurrenceLoss(int32_t n, double x) {
    double bits = 0;
    for (int32_t k = 1; k < n && k < x; ++k) bits += std::log2(x / k);
    return static_cast<slong>(std::ceil(bits));
}

// out := E_n(x) for 1 <= n <= kSeriesOrder and 0 < x <= kSeriesArgument.
bool ExpIntSeries(arb_t out, int32_t n, const arb_t x, const RR& xValue, slong prec) {
    // E_1(x) is about e^-x / x against gamma + ln x of about 1: the series
    // and the constants carry the bits of that cancellation, and those the
    // recurrence loses.
    const double xd = NTL::to_double(xValue);
    const slong wide = prec + static_cast<slong>(1.45 * xd) + 8 + RecurrenceLoss(n, xd);
    FractionList upper(2);
    FractionList lower(3);
    upper.SetRatio(0, 1, 1);
    upper.SetRatio(1, 1, 1);
    lower.SetRatio(0, 2, 1);
    lower.SetRatio(1, 2, 1);
    lower.SetRatio(2, 1, 1);
    Ball minusX, sum, t, e;
    arb_neg(minusX.get(), x);
    if (!RationalSeries(sum.get(), upper, lower, minusX.get(), Log2Abs(xValue), false, wide)) return false;
    arb_mul(out, sum.get(), x, wide);
    arb_const_euler(t.get(), wide);
    arb_sub(out, out, t.get(), wide);
    arb_log(t.get(), x, wide);
    arb_sub(out, out, t.get(), wide);
    arb_exp(e.get(), minusX.get(), wide);
    for (int32_t k = 1; k < n; ++k) {
        arb_mul(out, out, x, wide);
        arb_sub(out, e.get(), out, wide);
        arb_div_si(out, out, k, wide);
    }
    return true;
}

namespace {

// True above 1000 digits for an order that Arb evaluates (below
// kFractionOrder, or above it where the continued fraction does not converge
// within its limit; not a series order) with a long mantissa, whose
// incomplete gamma function takes longer than a call may
// (LongOrderIncompleteGammaWork, times kBusyLongOrderMargin, above
// kSlowCallBudget: E_300.7(5000) took 90 s), or for a large order whose
// continued fraction does (ExpIntFractionStepWork a step). A step is counted
// as kBusyFractionSteps of them: E_115706.39(0.0303), 42726 steps, took 72 s
// on a busy machine.
bool ExpIntTooLongAtHighPrecision(const RR& n, const RR& x) {
    if (!AboveFastPrecision()) return false;
    const double bits = static_cast<double>(RR::precision());
    if (n >= kFractionOrder) {
        const slong steps = FractionSteps(NTL::to_double(n), NTL::to_double(x), RR::precision() + kFirstGuardBits);
        if (steps > 0)
            return static_cast<double>(steps) * kBusyFractionSteps * ExpIntFractionStepWork(bits) > kSlowCallBudget;
    }
    int32_t order = 0;
    if (IsSmallInteger(n, order) || NTL::NumBits(n.mantissa()) <= 64) return false;
    return kBusyLongOrderMargin * LongOrderIncompleteGammaWork(NTL::to_double(x), bits) > kSlowCallBudget;
}

}  // namespace

namespace {

// The sign of v - b for a power of two b, exactly, from the magnitude of v
// (2^(m-1) <= |v| < 2^m), without converting b to RR on every call.
int CompareWithPowerOfTwo(const RR& v, double b) {
    if (NTL::sign(v) <= 0) return -1;
    const long k = std::ilogb(b);  // b = 2^k
    const long m = BinaryMagnitude(v);
    if (m <= k) return -1;
    if (m > k + 1) return 1;
    return NTL::IsOne(v.mantissa()) ? 0 : 1;  // NTL keeps the mantissa odd: 2^k is 1 * 2^k
}

}  // namespace

KernelStatus ExpIntRR(RR& result, const RR& n, const RR& x) {
    const Ball s(n);
    const Ball z(x);
    if (NTL::IsZero(n)) {
        return SpecialEvaluate(result, [&](arb_t out, slong prec) {
            arb_neg(out, z.get());
            arb_exp(out, out, prec);
            arb_div(out, out, z.get(), prec);
        }, EffortCap({x}));
    }
    int32_t order = 0;
    const bool seriesOrder = IsSmallInteger(n, order) && order >= 1 && order <= kSeriesOrder &&
                             CompareWithPowerOfTwo(x, kSeriesArgument) <= 0;
    // Above 1000 digits the fraction's steps, about two bits each from k = x
    // on, cost more than Arb's expansion: E_1(40) at 30000 digits.
    const bool fractionFirst = CompareWithPowerOfTwo(n, kFractionOrder) >= 0 ||
                               (CompareWithPowerOfTwo(x, kFractionArgument) > 0 && !AboveFastPrecision());
    const double nd = fractionFirst ? NTL::to_double(n) : 0;
    const double xd = fractionFirst ? NTL::to_double(x) : 0;
    return SpecialEvaluate(result, [&](arb_t out, slong prec) {
        if (seriesOrder && ExpIntSeries(out, order, z.get(), x, prec)) return;
        if (fractionFirst && FractionConverges(nd, xd, prec) && ExpIntFraction(out, s.get(), z.get(), prec)) {
            Ball e;
            arb_neg(e.get(), z.get());
            arb_exp(e.get(), e.get(), prec);
            arb_mul(out, out, e.get(), prec);
            return;
        }
        arb_hypgeom_expint(out, s.get(), z.get(), prec);
    }, EffortCap({n, x}));
}

void MPExpInt() {
    RunFunctionMethod(2, [](RR& r, const Operands& in) {
        const RR& n = in.y;
        const RR& x = in.x;
        if (std::labs(BinaryMagnitude(x)) >= 28) return Outcome::Refuse(kOverflowMessage);
        if (x < 0) return Outcome::Refuse("x cannot be negative!");
        if (n < 0) return Outcome::Refuse("y number (n) cannot be negative!");
        if (NTL::IsZero(n) && NTL::IsZero(x)) return Outcome::Refuse("n and x cannot both be zero!");
        if (NTL::IsZero(x) && n <= 1) return Outcome::Refuse("when x=0 n must be > 1 !");
        if (NTL::IsZero(x)) {
            // 1 / (n - 1), rounded once.
            const Ball s(n);
            return KernelOutcome(SpecialEvaluate(r,
                                                 [&](arb_t out, slong prec) {
                                                     arb_sub_ui(out, s.get(), 1, prec);
                                                     arb_inv(out, out, prec);
                                                 },
                                                 EffortCap({n})),
                                 kPrecisionWarning, kNoValue);
        }
        if (ExpIntTooLongAtHighPrecision(n, x))
            return Outcome::Refuse(kTooLongAtThisPrecision);
        return KernelOutcome(ExpIntRR(r, n, x), kPrecisionWarning, kNoValue);
    });
}
