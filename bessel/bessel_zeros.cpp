// Zeros of J_y and Y_y by Newton's method from a guess x0 > 0:
// r := r - F_y(r) / F'_y(r) with F'_y(r) = (y / r) F_y(r) - F_(y+1)(r), the
// values from the special-function kernel (bessel/bessel_kernel.cpp) with
// enough bits that the step is right near the zero, where F_y(r) is tiny.
// The iteration, at the working precision, has converged when a step gives
// the iterate back, or when it alternates between two neighbouring values
// (the one with the smaller |F| is the zero); a zero derivative, a step to 0
// or below, or 101 steps without settling fail. The first steps run at 64
// bits plus those of the order and guess, and the precision doubles once a
// step falls below half of it. Each step is priced by the work model before
// it starts, at its own iterate and precision (the values of both orders,
// with the series of the negative order that a non-integer order of Y or a
// negative one of J sums), and a search whose steps so far and the next would
// exceed half of the call's budget is ended with the refusal that it would
// take too long: a search that converges in a few steps is priced for those
// alone. A step counts with the larger of its price and its measured time, so
// that a step the model underprices (by a factor up to three in places) cannot
// let the next ones run on: like the kernel's budgeted loop, the search reads
// the clock between steps. A negative integer order n is replaced by -n
// (J_-n = (-1)^n J_n, Y likewise: the same zeros and the same Newton steps),
// which keeps the gamma function away from its poles.
#include <algorithm>
#include <chrono>

#include <NTL/RR.h>

#include "bessel/bessel.h"
#include "core/calc_state.h"
#include "core/frame.h"
#include "core/precision_guard.h"
#include "core/number_tests.h"

using NTL::RR;

namespace {

constexpr int kStepCap = 100;
// The precision, beyond the bits of the order and guess, of the first Newton
// steps of the Bessel zero finders.
constexpr long kLowStartBits = 64;

constexpr const char* kNoConvergence = "Newton's method did not converge!";
constexpr const char* kTooMuchWork = "Newton's method would take too long for this order and guess!";


// The fixed work of a Newton step beyond its two values (the division and
// the kernel's set-up of two calls), in the units of kernels/effort.h.
constexpr double kZeroStepWork = 2e4;

// Bits beyond the working precision of a Newton step's values.
constexpr long kNewtonGuardBits = 64;

// F_nu(r) with enough absolute accuracy for a Newton step: certified to the
// working precision relative to itself, or failing that evaluated with 64
// bits beyond it, which next to a zero still places the step to the last
// bit; a value there needs only one right decimal digit (4 bits), never
// shown. The value of the order whose zero is sought (nearZero) lies next
// to that zero after the first steps, where its ball never certifies at the
// kernel's first 32 guard bits, so it starts with all 64: one evaluation
// instead of two. False when no value could be had.
bool NewtonValue(RR& value, BesselKind kind, const RR& nu, const RR& r, bool nearZero) {
    BesselEffort effort;
    effort.capBits = RR::precision() + kNewtonGuardBits;
    effort.leastCappedBits = 4;
    if (nearZero) effort.firstGuardBits = kNewtonGuardBits;
    const KernelStatus status = BesselEvaluate(value, kind, nu, r, effort);
    return Stored(status);
}

// True when a and b are next to each other at the working precision (or
// equal).
bool Neighbours(const RR& a, const RR& b) {
    if (a == b) return true;
    if (NTL::sign(a) != NTL::sign(b)) return false;
    const long unitExponent = std::max(BinaryMagnitude(a), BinaryMagnitude(b)) - RR::precision();
    return NTL::abs(a - b) <= NTL::power2_RR(unitExponent);
}

}  // namespace

bool NewtonZero(RR& root, const RR& x0, const NewtonStep& valueAndSlope, long startBits, const StepAllowed& allowed) {
    const long target = RR::precision();
    long bits = startBits > 0 ? std::min(startBits, target) : target;
    RR r = x0;
    RR before;   // the iterate before r (none before the first step)
    RR fBefore;  // F at `before`
    bool haveBefore = false;
    RR f;
    RR d;
    RR next;
    for (int step = 0;;) {
        if (allowed && !allowed(bits, r)) return false;
        const PrecisionGuard atStep(bits);  // the working precision again after each step
        const bool have = valueAndSlope(f, d, r) && !NTL::IsZero(d);
        if (!have && bits < target) {
            // What the low precision could not resolve, the working one decides:
            // the same step again with twice the bits.
            bits = std::min(2 * bits, target);
            continue;
        }
        if (!have) return false;
        next = r - f / d;
        if (bits < target) {
            // Below the working precision there is no convergence test: once
            // the step is below half the bits in force, the next iterate is
            // right to about all of them, and the precision doubles.
            const RR change = next - r;
            if (NTL::IsZero(change) || BinaryMagnitude(change) <= BinaryMagnitude(next) - bits / 2)
                bits = std::min(2 * bits, target);
        } else {
            if (next == r) {
                root = r;
                return true;
            }
            if (haveBefore && next == before && Neighbours(r, before)) {
                // Alternating between two neighbours: the zero is the one with the smaller |F|.
                root = NTL::abs(f) <= NTL::abs(fBefore) ? r : before;
                return true;
            }
        }
        before = r;
        fBefore = f;
        haveBefore = true;
        r = next;
        if (++step > kStepCap) return false;
        if (r <= 0) return false;
    }
}

namespace {

// The order the iteration runs on: a negative integer order n is replaced
// by -n.
RR OrderOfIteration(const RR& nu) {
    int32_t n = 0;
    return IsSmallInteger(nu, n) && n < 0 ? -nu : nu;
}

// The precision of the first steps: the early steps need only the bits of
// the step, and those the order and the guess cost the function's phase.
long StartBits(const RR& order, const RR& x0) {
    return kLowStartBits + std::max<long>({0, BinaryMagnitude(NTL::abs(order)), BinaryMagnitude(x0)});
}

}  // namespace

double BesselZeroStepWork(BesselKind kind, const RR& nu, const RR& r, long bits) {
    const RR order = OrderOfIteration(nu);
    const RR orderNext = order + 1.0;
    // The value next to the zero takes one evaluation with all the guard
    // bits; its neighbour, away from its own zeros, one with the first guard
    // bits.
    return kZeroStepWork + BesselValueWork(kind, order, r, bits + kNewtonGuardBits - kFirstGuardBits) +
           BesselValueWork(kind, orderNext, r, bits) + NegativeOrderSeriesWork(kind, order, r, bits) +
           NegativeOrderSeriesWork(kind, orderNext, r, bits);
}

ZeroSearch BesselZero(RR& root, BesselKind kind, const RR& nu, const RR& x0, double budget) {
    const RR order = OrderOfIteration(nu);
    const RR orderNext = order + 1.0;
    using Clock = std::chrono::steady_clock;
    double spent = 0.0;          // the work of the steps taken
    double lastPredicted = 0.0;  // the price of the last step (0 before the first)
    Clock::time_point lastStart;
    bool overBudget = false;
    RR g;
    const bool found = NewtonZero(
        root, x0,
        [&](RR& f, RR& d, const RR& r) {
            if (!NewtonValue(f, kind, order, r, true) || !NewtonValue(g, kind, orderNext, r, false)) return false;
            d = (f * order) / r - g;  // F'_nu = (nu / r) F_nu - F_(nu+1)
            return true;
        },
        StartBits(order, x0),
        [&](long bits, const RR& r) {
            // The last step counts with its price or its measured work,
            // whichever is larger, and a model short of the measured work
            // on it is taken to be as short on the next.
            const Clock::time_point now = Clock::now();
            double correction = 1.0;
            if (lastPredicted > 0.0) {
                const double measured = std::chrono::duration<double>(now - lastStart).count() * kWorkPerSecond;
                spent += std::max(measured, lastPredicted);
                correction = std::max(1.0, measured / lastPredicted);
            }
            const double predicted = BesselZeroStepWork(kind, order, r, bits);
            overBudget = !(spent + correction * predicted <= budget);
            lastPredicted = std::max(predicted, 1.0);
            lastStart = now;
            return !overBudget;
        });
    if (found) return ZeroSearch::kFound;
    return overBudget ? ZeroSearch::kTooCostly : ZeroSearch::kNoConvergence;
}

namespace {

Outcome ZeroMethod(RR& result, const Operands& in, BesselKind kind) {
    if (in.x <= 0) return Outcome::Refuse("x guess cannot be <= zero!");
    if (!NTL::IsZero(in.y) && GammaExponentTooLarge(in.y)) return Outcome::Refuse(kOrderTooLarge);
    if (BesselArgumentTooLarge(in.x)) return Outcome::Refuse(kArgumentTooLarge);
    // The steps are priced by the model, which may be short of the measured
    // work by a third: the search gets three quarters of a call's budget, and
    // half above 1000 digits, where one step may take seconds (a search of
    // Y_-5.4e-8 near 0.0007 at 30000 digits ended at 52 s with three
    // quarters of its 60).
    const double share = AboveFastPrecision() ? 0.5 : 0.75;
    switch (BesselZero(result, kind, in.y, in.x, share * CallBudget())) {
        case ZeroSearch::kFound: return Outcome::Done();
        case ZeroSearch::kNoConvergence: return Outcome::Refuse(kNoConvergence);
        case ZeroSearch::kTooCostly: break;
    }
    return Outcome::Refuse(kTooMuchWork);
}

}  // namespace

void MPZeroBesselJ() {
    RunFunctionMethod(2, [](RR& r, const Operands& in) { return ZeroMethod(r, in, BesselKind::kJ); });
}

void MPZeroBesselY() {
    RunFunctionMethod(2, [](RR& r, const Operands& in) { return ZeroMethod(r, in, BesselKind::kY); });
}
