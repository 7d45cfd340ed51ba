// Bessel functions of the first and second kind, J_y(x) and Y_y(x), for real
// order y and argument x. The values come from the special-function kernel
// (bessel/bessel_kernel.cpp), which certifies them to the working precision
// in every region: the ascending series for small x, the asymptotic expansion
// for large x, and Y of integer order by Arb's limit form, which needs no
// numerical derivative; J_0 and Y_0 of moderate x at low precision take
// Hankel's expansion (bessel/hankel_order_zero.cpp), and Y of a large order
// with x^2 / 4 well below it the leading terms of its series
// (bessel/large_order_series.cpp). The methods reduce negative integer orders and
// negative arguments of integer order by J_-n = (-1)^n J_n, Y_-n = (-1)^n Y_n
// and J_n(-x) = (-1)^n J_n(x), exactly. A large negative non-integer order
// at x^2 / 4 well below it is a multiple of Y of the positive order
// (bessel/reflected_order.cpp); elsewhere its series, which Arb bounds only
// past its order, is refused before it starts where that is too long.
#include <NTL/RR.h>

#include "bessel/bessel.h"
#include "bessel/large_order_series.h"
#include "bessel/reflected_order.h"
#include "core/frame.h"
#include "core/number_tests.h"

using NTL::RR;

namespace {

bool IsOdd(int32_t n) { return (n % 2) != 0; }

// J or Y of order `order` at x > 0: Hankel's expansion for order 0 where it
// reaches the precision and certifies, else the kernel's regions.
KernelStatus CylinderValue(RR& result, BesselKind kind, const RR& order, const RR& x) {
    if (NTL::IsZero(order) && HankelOrderZeroFits(x)) {
        RR value;
        if (HankelOrderZero(value, kind, x) == KernelStatus::kCertified) {
            NTL::swap(result, value);
            return KernelStatus::kCertified;
        }
    }
    return BesselEvaluate(result, kind, order, x);
}
// From this integer order on, above the argument, Y takes the upward
// recurrence: Arb's limit form sums as many terms as the order.
constexpr int32_t kUpwardOrder = 1000;

}  // namespace

void MPBesselJ() {
    RunFunctionMethod(2, [](RR& result, const Operands& in) {
        int32_t n = 0;
        const bool integer = IsSmallInteger(in.y, n);
        if (NTL::IsZero(in.x)) return AtZeroArgument(result, in.y, integer);
        if (!integer && in.x < 0) return Outcome::Refuse(kNegativeArgument);
        if (!NTL::IsZero(in.y) && GammaExponentTooLarge(in.y)) return Outcome::Refuse(kOrderTooLarge);
        if (BesselArgumentTooLarge(in.x)) return Outcome::Refuse(kArgumentTooLarge);
        const RR order = integer && n < 0 ? -in.y : in.y;
        // A large negative non-integer order at x^2 / 4 well below it: a
        // multiple of Y of the positive order.
        if (order < 0 && ReflectedOrderTaken(BesselKind::kJ, -order, in.x))
            return BesselOutcome(ReflectedOrder(result, BesselKind::kJ, -order, in.x), true);
        if (BesselTooCostly(BesselKind::kJ, order, NTL::abs(in.x)))
            return Outcome::Refuse(kTooLongAtThisPrecision);
        // A large negative non-integer order costs the series its terms up
        // to k = -y at half as many bits: refused before it starts where
        // that would take longer than a call may (from -y = 63246 on, up
        // to 1000 digits).
        if (NegativeOrderSeriesTooCostly(BesselKind::kJ, order, NTL::abs(in.x))) return Outcome::Refuse(CostlyValueMessage());
        const KernelStatus status = CylinderValue(result, BesselKind::kJ, order, NTL::abs(in.x));
        bool negate = integer && n < 0 && IsOdd(n);
        if (integer && in.x < 0 && IsOdd(n)) negate = !negate;
        if (negate) NTL::negate(result, result);
        return BesselOutcome(status, true);
    });
}

void MPBesselY() {
    RunFunctionMethod(2, [](RR& result, const Operands& in) {
        if (in.x <= 0) return Outcome::Refuse(kArgumentNotPositive);
        if (!NTL::IsZero(in.y) && GammaExponentTooLarge(in.y)) return Outcome::Refuse(kOrderTooLarge);
        if (BesselArgumentTooLarge(in.x)) return Outcome::Refuse(kArgumentTooLarge);
        int32_t n = 0;
        const bool negativeInteger = IsSmallInteger(in.y, n) && n < 0;
        const RR order = negativeInteger ? -in.y : in.y;
        // A large negative non-integer order likewise, as a multiple of Y of
        // the positive order.
        if (order < 0 && ReflectedOrderTaken(BesselKind::kY, -order, in.x))
            return BesselOutcome(ReflectedOrder(result, BesselKind::kY, -order, in.x), true);
        // A large order with x^2 / 4 well below it: the leading terms of the
        // series, where they are few.
        if (LargeOrderSeriesTaken(BesselKind::kY, order, in.x, false)) {
            const KernelStatus status = LargeOrderSeries(result, BesselKind::kY, order, in.x, false);
            if (negativeInteger && IsOdd(n)) NTL::negate(result, result);
            return BesselOutcome(status, true);
        }
        // An integer order well above the argument: the upward recurrence,
        // where it fits the budget with the Y_0 and Y_1 that start it
        // (Y_100000(74.19) at 1000 digits: Arb's limit form ran 2.6 s to no
        // value).
        const bool integer = IsSmallInteger(order, n);
        if (integer && n >= kUpwardOrder && order > in.x && BesselYUpwardWork(n, in.x, RR::precision()) <= CallBudget()) {
            const KernelStatus status = BesselYUpward(result, n, in.x);
            if (negativeInteger && IsOdd(n)) NTL::negate(result, result);
            return BesselOutcome(status, true);
        }
        // A large non-integer order costs Y the terms of J_-nu: refused before
        // it starts where that would take longer than a call may.
        if (BesselEvaluationWork(BesselKind::kY, order, in.x, RR::precision()) > CallBudget())
            return Outcome::Refuse(kNoValue);
        if (NegativeOrderSeriesTooCostly(BesselKind::kY, order, in.x)) return Outcome::Refuse(CostlyValueMessage());
        if (BesselTooCostly(BesselKind::kY, order, in.x)) return Outcome::Refuse(kTooLongAtThisPrecision);
        const KernelStatus status = CylinderValue(result, BesselKind::kY, order, in.x);
        if (negativeInteger && IsOdd(n)) NTL::negate(result, result);
        return BesselOutcome(status, true);
    });
}
