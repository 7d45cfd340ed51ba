// Modified Bessel functions I_y(x) and K_y(x) of real order y. The values come
// from the special-function kernel (bessel/bessel_kernel.cpp): the ascending
// series of I, which has no cancellation, for small x; K from I_-y and I_y with
// the cancellation budgeted in advance (and Arb's limit form at integer
// orders); the asymptotic expansions for large x; K of a large order with
// x^2 / 4 well below it the leading terms of its series
// (bessel/large_order_series.cpp), and I of such a negative non-integer
// order a multiple of that K (bessel/reflected_order.cpp). Arguments whose exponential
// leaves the number range (|x| above about 1.84e8) are refused before any
// work. I_-n = I_n, I_n(-x) = (-1)^n I_n(x) and K_-y = K_y are applied exactly.
#include <NTL/RR.h>

#include "bessel/bessel.h"
#include "bessel/large_order_series.h"
#include "bessel/reflected_order.h"
#include "core/frame.h"
#include "core/number_tests.h"

using NTL::RR;

void MPBesselI() {
    RunFunctionMethod(2, [](RR& result, const Operands& in) {
        int32_t n = 0;
        const bool integer = IsSmallInteger(in.y, n);
        if (NTL::IsZero(in.x)) return AtZeroArgument(result, in.y, integer);
        if (!integer && in.x < 0) return Outcome::Refuse(kNegativeArgument);
        if (!NTL::IsZero(in.y) && GammaExponentTooLarge(in.y)) return Outcome::Refuse(kOrderTooLarge);
        if (BesselArgumentTooLarge(in.x)) return Outcome::Refuse(kArgumentTooLarge);
        if (ExponentialOfArgumentTooLarge(in.x)) return Outcome::Refuse(kArgumentTooLarge);
        const RR order = integer && n < 0 ? -in.y : in.y;
        // A large negative non-integer order at x^2 / 4 well below it: a
        // multiple of K of the positive order.
        if (order < 0 && in.x > 0 && ReflectedOrderTaken(BesselKind::kI, -order, in.x))
            return BesselOutcome(ReflectedOrder(result, BesselKind::kI, -order, in.x), true);
        if (BesselTooCostly(BesselKind::kI, order, NTL::abs(in.x)))
            return Outcome::Refuse(kTooLongAtThisPrecision);
        // A large negative non-integer order costs the series its terms up
        // to k = -y at half as many bits (as for J).
        if (NegativeOrderSeriesTooCostly(BesselKind::kI, order, NTL::abs(in.x))) return Outcome::Refuse(CostlyValueMessage());
        const KernelStatus status = BesselEvaluate(result, BesselKind::kI, order, NTL::abs(in.x));
        if (integer && in.x < 0 && (n % 2) != 0) NTL::negate(result, result);
        return BesselOutcome(status, true);
    });
}

void MPBesselK() {
    RunFunctionMethod(2, [](RR& result, const Operands& in) {
        if (in.x <= 0) return Outcome::Refuse(kArgumentNotPositive);
        if (!NTL::IsZero(in.y) && GammaExponentTooLarge(in.y)) return Outcome::Refuse(kOrderTooLarge);
        if (BesselArgumentTooLarge(in.x)) return Outcome::Refuse(kArgumentTooLarge);
        if (ExponentialOfArgumentTooLarge(in.x)) return Outcome::Refuse(kArgumentTooLarge);
        // A large order with x^2 / 4 well below it: the leading terms of the
        // series, where they are few.
        if (LargeOrderSeriesTaken(BesselKind::kK, NTL::abs(in.y), in.x, false))
            return BesselOutcome(LargeOrderSeries(result, BesselKind::kK, NTL::abs(in.y), in.x, false), true);
        if (BesselTooCostly(BesselKind::kK, NTL::abs(in.y), in.x))
            return Outcome::Refuse(kTooLongAtThisPrecision);
        const KernelStatus status = BesselEvaluate(result, BesselKind::kK, NTL::abs(in.y), in.x);
        return BesselOutcome(status, true);
    });
}
