// Spherical Bessel functions of integer order n >= 0: j_n, y_n, i_n and k_n
// as sqrt(pi / (2x)) times J, Y, I and K of the half-integer order n + 1/2.
// The product is formed inside the special-function kernel as one ball, so
// the value is certified as a whole: the same regions as the cylinder
// functions (bessel/bessel_kernel.cpp), where half-integer orders make the
// asymptotic expansions finite sums; y of an order above its argument comes
// from its ascending series (bessel/spherical_y_series.cpp) or the upward
// recurrence (bessel/spherical_y_upward.cpp), where either fits the budget,
// and k of a large order with x^2 / 4 well below it from the leading terms of
// the series of K (bessel/large_order_series.cpp).
// These methods never show the precision warning, so a value stopped at the
// effort cap is refused as one without a value; their size messages are the
// short forms for j and i.
#include <algorithm>

#include <NTL/RR.h>

#include "bessel/bessel.h"
#include "bessel/large_order_series.h"
#include "core/frame.h"
#include "core/number_tests.h"

using NTL::RR;

namespace {

constexpr const char* kNotNonNegativeInteger = "y must be a positive integer!";

// The methods j and i: x = 0 is accepted.
Outcome SphericalAtOrigin(RR& result, const Operands& in, BesselKind kind) {
    if (in.x < 0) return Outcome::Refuse("x must be >= 0");
    int32_t n = 0;
    if (!IsSmallInteger(in.y, n) || n < 0) return Outcome::Refuse(kNotNonNegativeInteger);
    if (n != 0 && GammaExponentTooLarge(in.y)) return Outcome::Refuse("y is too large!");
    if (!NTL::IsZero(in.x) && BesselArgumentTooLarge(in.x)) return Outcome::Refuse("x is too large!");
    if (kind == BesselKind::kI && ExponentialOfArgumentTooLarge(in.x)) return Outcome::Refuse("x is too large!");
    if (NTL::IsZero(in.x)) {
        if (n == 0) NTL::set(result);
        else NTL::clear(result);
        return Outcome::Done();
    }
    if (BesselTooCostly(kind, in.y + 0.5, in.x)) return Outcome::Refuse(kTooLongAtThisPrecision);
    const KernelStatus status = BesselEvaluate(result, kind, in.y + 0.5, in.x, BesselEffort{true, 0});
    return BesselOutcome(status, false);
}

// True where the kernel's 0F1 form of y_n(x), through J_-(n+1/2), was measured
// to run for seconds (up to 15 at 1000 digits) to no value: n at least 12 x
// with x^2 / 4 above n, so that its terms rise again towards k = n. It gave
// values from n = 10 x down (y_400000(40000) in 0.8 s).
bool SeriesOfNegativeOrderFails(int32_t n, double x) {
    const double order = static_cast<double>(n);
    return order >= 12.0 * x && 0.25 * x * x > order;
}

// y_n(x) for an order above the argument: the ascending series where the order
// is far enough above the argument for it to be the cheaper, else the upward
// recurrence where it fits the budget, else the kernel's 0F1 form where that
// was seen to give values.
Outcome SphericalYAboveArgument(RR& result, int32_t n, const RR& x) {
    // Either route would only find that at the end (16 s for y_820000(1e-300)
    // at 30000 digits).
    if (SphericalYBeyondRange(n, x)) return Outcome::Refuse(kOverflowMessage);
    const long prec = RR::precision();
    const double budget = CallBudget();
    KernelStatus status = KernelStatus::kNoValue;
    const double upward = SphericalYUpwardWork(n, x, prec);
    if (SphericalYSeriesWork(n, x, prec) < std::min(upward, budget)) {
        status = SphericalYSeries(result, n, x);
    } else if (upward <= budget) {
        status = SphericalYUpward(result, n, x);
    } else {
        if (SeriesOfNegativeOrderFails(n, NTL::to_double(x))) return Outcome::Refuse(kNoValue);
        if (BesselTooCostly(BesselKind::kY, RR(n) + 0.5, x)) return Outcome::Refuse(kTooLongAtThisPrecision);
        status = BesselEvaluate(result, BesselKind::kY, RR(n) + 0.5, x, BesselEffort{true, 0});
    }
    return BesselOutcome(status, false);
}

// The methods y and k: x must be positive.
Outcome SphericalPositive(RR& result, const Operands& in, BesselKind kind) {
    if (in.x <= 0) return Outcome::Refuse("x must be > 0");
    int32_t n = 0;
    if (!IsSmallInteger(in.y, n) || n < 0) return Outcome::Refuse(kNotNonNegativeInteger);
    if (n != 0 && GammaExponentTooLarge(in.y)) return Outcome::Refuse(kOrderTooLarge);
    if (BesselArgumentTooLarge(in.x)) return Outcome::Refuse(kArgumentTooLarge);
    if (kind == BesselKind::kK && ExponentialOfArgumentTooLarge(in.x)) return Outcome::Refuse(kArgumentTooLarge);
    if (kind == BesselKind::kY && in.x < n) return SphericalYAboveArgument(result, n, in.x);
    // k of a large order with x^2 / 4 well below it: the leading terms of
    // the series of K, where they are few.
    if (kind == BesselKind::kK && LargeOrderSeriesTaken(kind, in.y + 0.5, in.x, true))
        return BesselOutcome(LargeOrderSeries(result, kind, in.y + 0.5, in.x, true), false);
    if (BesselTooCostly(kind, in.y + 0.5, in.x)) return Outcome::Refuse(kTooLongAtThisPrecision);
    const KernelStatus status = BesselEvaluate(result, kind, in.y + 0.5, in.x, BesselEffort{true, 0});
    return BesselOutcome(status, false);
}

}  // namespace

void MPSphericalBesselj() {
    RunFunctionMethod(2, [](RR& r, const Operands& in) { return SphericalAtOrigin(r, in, BesselKind::kJ); });
}

void MPSphericalBessely() {
    RunFunctionMethod(2, [](RR& r, const Operands& in) { return SphericalPositive(r, in, BesselKind::kY); });
}

void MPSphericalBesseli() {
    RunFunctionMethod(2, [](RR& r, const Operands& in) { return SphericalAtOrigin(r, in, BesselKind::kI); });
}

void MPSphericalBesselk() {
    RunFunctionMethod(2, [](RR& r, const Operands& in) { return SphericalPositive(r, in, BesselKind::kK); });
}
