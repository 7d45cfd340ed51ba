// The special-function kernel: Arb's ball arithmetic behind every special
// function. The certification loop follows MPFR's Ziv strategy: evaluate with
// guard bits, accept when the ball's relative accuracy reaches the working
// precision, else double the guard, never beyond a cap fixed before the first
// evaluation from the working precision and the operands, so that every call
// ends. The RR operand enters as its integer mantissa and binary exponent,
// and the midpoint comes back the same way, so the only rounding is the one
// to the working precision at the end.
#include "kernels/special_kernel.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>

#include <gmp.h>

#include <flint/flint.h>

#include "core/calc_state.h"
#include "core/limb_view.h"
#include "core/number_tests.h"
#include "kernels/kernel.h"

using NTL::RR;
using NTL::ZZ;

namespace {

// Bits the default cap allows beyond twice the working precision.
constexpr long kCapSlackBits = 256;

// The least ratio of the work of an evaluation at twice the bits to that of
// the last one that BudgetedEvaluate assumes (a series needs more terms of
// longer numbers, and Arb may change its method): the last step of
// Y_300000(1) at 16 digits, at 32848 bits, took 1.8 s after 0.28 s at 16464,
// and the call ended past 2 s.
constexpr double kDoubledBitsWork = 8.0;

// Arb keeps its caches per thread until flint_cleanup; the library frees them
// when it is unloaded. The object holds no state.
struct ReleaseCachesAtUnload {
    ~ReleaseCachesAtUnload() { flint_cleanup(); }
};
const ReleaseCachesAtUnload releaseCachesAtUnload;

bool Certifies(const arb_t value, long wp) {
    return arb_is_exact(value) || arb_rel_accuracy_bits(value) >= wp;
}

}  // namespace

Ball::Ball() { arb_init(value_); }

Ball::Ball(const RR& x) {
    arb_init(value_);
    if (NTL::NumBits(x.mantissa()) <= KernelOperandBits()) {
        ArbFromRR(value_, x);
    } else {
        ArbFromRR(value_, KernelOperand(x));
    }
}

Ball::~Ball() { arb_clear(value_); }

void ArbFromRR(arb_t out, const RR& x) {
    const ZZ& mantissa = x.mantissa();
    if (IsZero(mantissa)) {
        arb_zero(out);
        return;
    }
    mpz_t view;
    arf_set_mpz(arb_midref(out), SignedView(view, mantissa));  // exact: arf mantissas have no fixed width
    arf_mul_2exp_si(arb_midref(out), arb_midref(out), x.exponent());
    mag_zero(arb_radref(out));
}

bool RRFromArb(RR& result, const arb_t ball) {
    const arf_struct* mid = arb_midref(ball);
    if (arf_is_zero(mid)) {
        clear(result);
        return true;
    }
    if (!arf_is_finite(mid)) return false;
    arf_t rounded;
    arf_init(rounded);
    arf_set_round(rounded, mid, RR::precision(), ARF_RND_NEAR);
    // An arf is +-0.b1b2... * 2^E with its mantissa in whole limbs, E its
    // binary magnitude; the limbs are read as one integer, without the
    // detour through an fmpz pair that took a fifth of a 16-digit call.
    const fmpz* magnitude = ARF_EXPREF(rounded);
    const bool inRange = fmpz_fits_si(magnitude) != 0 && InMagnitudeRange(fmpz_get_si(magnitude));
    if (inRange) {
        mp_srcptr limbs;
        mp_size_t count;
        ARF_GET_MPN_READONLY(limbs, count, rounded);
        RRFromLimbs(result, limbs, static_cast<long>(count), ARF_SGNBIT(rounded) != 0,
                    fmpz_get_si(magnitude) - static_cast<long>(count) * FLINT_BITS);  // exact: already rounded
    }
    arf_clear(rounded);
    return inRange;
}

bool MidpointOutsideRange(const arb_t ball) {
    const arf_struct* mid = arb_midref(ball);
    if (arf_is_zero(mid) || !arf_is_finite(mid)) return false;
    // An arf's exponent is its binary magnitude: 2^(e-1) <= |mid| < 2^e.
    const fmpz* exponent = ARF_EXPREF(mid);
    return fmpz_fits_si(exponent) == 0 || !InMagnitudeRange(fmpz_get_si(exponent));
}

long ShownDigitsBits() {
    // log2(10) as the ratio 3.3219... of bits to decimal digits, rounded up.
    const auto bitsOf = [](double digits) { return static_cast<long>(std::ceil(digits * 3.3219280948873623)); };
    const long shown = bitsOf(static_cast<double>(calc.precisionDigits));
    const long carried = bitsOf(static_cast<double>(RR::precision()) / static_cast<double>(kBitsPerDigit));
    return std::min(shown, carried);
}

long DefaultEffortCap() { return 2 * RR::precision() + kCapSlackBits; }

long EffortCap(std::initializer_list<std::reference_wrapper<const RR>> operands) {
    const long wp = RR::precision();
    long cap = DefaultEffortCap();
    for (const RR& v : operands) cap += std::min(wp, std::max(0L, BinaryMagnitude(v)));
    return cap;
}

SpecialKernelStatistics& KernelStatistics() {
    thread_local SpecialKernelStatistics statistics;
    return statistics;
}

namespace {

// The stored value and status for the last finite ball `best` of a loop,
// which `certified` says Certifies.
KernelStatus Conclude(RR& result, const Ball& best, bool finite, bool certified, long leastCappedBits) {
    if (!finite) return KernelStatus::kNoValue;
    // A wide ball's midpoint, in range or not, says nothing about the value.
    const long least = leastCappedBits > 0 ? leastCappedBits : ShownDigitsBits();
    if (!certified && arb_rel_accuracy_bits(best.get()) < least) return KernelStatus::kUnresolved;
    if (!RRFromArb(result, best.get())) return KernelStatus::kOutOfRange;
    return certified ? KernelStatus::kCertified : KernelStatus::kCapped;
}

}  // namespace

KernelStatus SpecialEvaluate(RR& result, const BallFunction& evaluate, long capBits, long firstGuardBits,
                             long leastCappedBits) {
    const long wp = RR::precision();
    const long firstGuard = firstGuardBits > 0 ? firstGuardBits : kFirstGuardBits;
    const long cap = std::max(capBits > 0 ? capBits : DefaultEffortCap(), wp + firstGuard);
    Ball best;  // the last finite ball
    Ball trial;
    bool finite = false;
    bool certified = false;
    SpecialKernelStatistics& statistics = KernelStatistics();
    ++statistics.calls;
    for (long guard = firstGuard;; guard = std::min(2 * guard, cap - wp)) {
        ++statistics.evaluations;
        evaluate(trial.get(), wp + guard);
        if (arb_is_finite(trial.get())) {
            arb_swap(best.get(), trial.get());
            finite = true;
            certified = Certifies(best.get(), wp);
            if (certified) break;
        }
        if (wp + guard >= cap) break;
    }
    return Conclude(result, best, finite, certified, leastCappedBits);
}

long BudgetCeilingBits() { return 64 * RR::precision() + 65536; }

KernelStatus BudgetedEvaluate(RR& result, const BallFunction& evaluate, const StepWork& stepWork,
                              long firstGuardBits) {
    using Clock = std::chrono::steady_clock;
    const long wp = RR::precision();
    const long ceiling = BudgetCeilingBits();
    const double budget = CallBudget();
    double spent = 0;  // the measured work of the evaluations so far
    Ball best;
    Ball trial;
    bool finite = false;
    bool certified = false;
    SpecialKernelStatistics& statistics = KernelStatistics();
    ++statistics.calls;
    for (long guard = firstGuardBits > 0 ? firstGuardBits : kFirstGuardBits;; guard *= 2) {
        const slong prec = wp + guard;
        const double predicted = stepWork(prec);
        ++statistics.evaluations;
        const Clock::time_point start = Clock::now();
        evaluate(trial.get(), prec);
        const double measured = std::chrono::duration<double>(Clock::now() - start).count() * kWorkPerSecond;
        spent += measured;
        // The model's error on this step, applied to its prediction of the next.
        const double correction =
            predicted > 0 && measured > 0 && std::isfinite(predicted) ? measured / predicted : 1.0;
        if (arb_is_finite(trial.get())) {
            arb_swap(best.get(), trial.get());
            finite = true;
            certified = Certifies(best.get(), wp);
            if (certified) break;
        }
        const slong next = wp + 2 * guard;
        // Twice the bits cost at least kDoubledBitsWork times the work, in
        // whatever way the function computes (more terms, each dearer).
        const double nextWork = std::max(correction * stepWork(next), kDoubledBitsWork * measured);
        if (next > ceiling || spent + nextWork > budget) break;
    }
    return Conclude(result, best, finite, certified, 0);
}

void ReleaseSpecialCaches() { flint_cleanup(); }
