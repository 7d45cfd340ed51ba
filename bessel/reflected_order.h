// J, Y and I of a large negative non-integer order -nu at an argument with
// x^2 / 4 well below nu, from the large-order series of Y_nu or K_nu through
// the reflection formulas (bessel/reflected_order.cpp). Internal to the
// Bessel family.
#ifndef STACKCALC_BESSEL_REFLECTED_ORDER_H
#define STACKCALC_BESSEL_REFLECTED_ORDER_H

#include <arb.h>

#include <NTL/RR.h>

#include "bessel/bessel.h"

// True when J, Y or I (kind kJ, kY or kI) of the order -nu, nu > 0 not an
// integer, at x > 0 is taken by this route at the working precision: the
// large-order series of Y_nu (for J and Y) or K_nu (for I) is taken there,
// and the part of J_nu or I_nu the reflection adds lies far below the last
// bit of the value.
bool ReflectedOrderTaken(BesselKind kind, const NTL::RR& nu, const NTL::RR& x);

// result := J_-nu(x), Y_-nu(x) or I_-nu(x) where ReflectedOrderTaken holds;
// certified to the working precision unless the status says otherwise
// (kOutOfRange for a value outside the number range, result then unchanged).
KernelStatus ReflectedOrder(NTL::RR& result, BesselKind kind, const NTL::RR& nu, const NTL::RR& x);

// The ball of ReflectedOrder at `prec` bits, for its tests: false, leaving
// out unchanged, where the large-order series does not fit at `prec` bits.
bool ReflectedOrderBall(arb_t out, BesselKind kind, const NTL::RR& nu, const NTL::RR& x, slong prec);

#endif
