// Y and K of a large order nu at an argument with x^2 / 4 well below nu, by
// the few leading terms of their ascending series (bessel/large_order_series.cpp).
// Internal to the Bessel family.
#ifndef STACKCALC_BESSEL_LARGE_ORDER_SERIES_H
#define STACKCALC_BESSEL_LARGE_ORDER_SERIES_H

#include <functional>

#include <arb.h>

#include <NTL/RR.h>

#include "bessel/bessel.h"

// The work of LargeOrderSeries (of the spherical function for `spherical`) at
// `prec` bits, in the units of
// kernels/effort.h: its terms, the log-gamma value of the order and one
// exponential; infinite where the route does not fit (kind not Y or K, an
// order below 3, terms that do not fall fast enough from the first on, a
// rest or a far part not below the last bit, or a value far outside the
// number range). nu > 0 as the method passes it (n + 1/2 for the spherical
// functions); the order is taken as BesselEvaluate takes it
// (bessel_regions::OrderToEvaluate).
double LargeOrderSeriesWork(BesselKind kind, const NTL::RR& nu, const NTL::RR& x, bool spherical, long prec);

// True when the route fits at the working precision within the call budget
// and costs less than the other routes of such an order, each of which
// takes about nu terms or steps.
bool LargeOrderSeriesTaken(BesselKind kind, const NTL::RR& nu, const NTL::RR& x, bool spherical);

// result := Y_nu(x) or K_nu(x) (kind kY or kK), times sqrt(pi / (2x)) for
// `spherical`, where LargeOrderSeriesWork is finite; certified to the
// working precision unless the status says otherwise (kOutOfRange for a
// value outside the number range, result then unchanged).
KernelStatus LargeOrderSeries(NTL::RR& result, BesselKind kind, const NTL::RR& nu, const NTL::RR& x,
                              bool spherical);

// result := the value of `ball` (out := the value at prec bits; false, when
// it does not fit there, leaves no value at that precision) certified to the
// working precision; kOutOfRange, result unchanged, where a ball's midpoint
// lies outside the number range. Shared with the reflected orders
// (bessel/reflected_order.cpp).
KernelStatus CertifiedWithinRange(NTL::RR& result, const std::function<bool(arb_t, slong)>& ball);

// The ball of LargeOrderSeries at `prec` bits, for its tests: false, leaving
// out unchanged, where the route does not fit at `prec` bits.
bool LargeOrderSeriesBall(arb_t out, BesselKind kind, const NTL::RR& nu, const NTL::RR& x, bool spherical,
                          slong prec);

#endif
