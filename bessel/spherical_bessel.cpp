// Spherical Bessel functions of integer order n >= 0: j_n, y_n, i_n and k_n
// as sqrt(pi / (2x)) times J, Y, I and K of the half-integer order n + 1/2.
// The product is formed inside the special-function kernel as one ball, so
// the value is certified as a whole: the same regions as the cylinder
// functions (bessel/bessel_kernel.cpp), where half-integer orders make the
// asymptotic expansions finite sums. These methods never show the precision
// warning; their size messages are the short forms for j and i.
#include <NTL/RR.h>

#include "bessel/bessel.h"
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
    const KernelStatus status = BesselEvaluate(result, kind, in.y + 0.5, in.x, BesselEffort{true, 0});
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
