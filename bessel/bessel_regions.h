// The region planner of the Bessel values (bessel/bessel_kernel.cpp), for the
// work model (bessel/bessel_work.cpp): the estimates in doubles made from the
// operands before any evaluation, and the plan of one evaluation. Internal
// to the Bessel family.
#ifndef STACKCALC_BESSEL_BESSEL_REGIONS_H
#define STACKCALC_BESSEL_BESSEL_REGIONS_H

#include <NTL/RR.h>

#include "bessel/bessel.h"

namespace bessel_regions {

// Below this argument the series of J and Y is always the cheaper; Arb sums
// the series of Y when x < 16 or 2x < prec.
inline constexpr double kJSeriesArgument = 16.0;

struct Estimate {
    double order;         // |nu|, as a double
    double argument;      // x, as a double (at most 2^1000 for the estimates)
    double phaseBits;     // log2 x for x > 1
    double nearInteger;   // see NearIntegerLoss
    double orderBits;     // bits of the order's mantissa as the kernel takes it
    double argumentBits;  // the same for the argument
    bool integerOrder;    // see IsIntegerOrder
    bool halfIntegerOrder;  // an integer plus 1/2
    bool nearHalfInteger;   // within 1/50 of a half-integer, not one
};

// How one evaluation is done: by the ascending 0F1 series, by the asymptotic
// expansion, or by Arb's own choice of region; and the bits to add to the
// precision so that the method reaches `prec` bits.
enum class Method { kArbChoice, kSeries, kAsymptotic };

struct Plan {
    Method method = Method::kArbChoice;
    double extra = 0.0;
    bool integrates = false;  // Arb's choice is an integral
};

// True when the asymptotic expansion with terms prod (4a^2 - (2j-1)^2) / (8 j x)
// falls below 2^-target before its terms turn and grow; `peak` is then the
// log2 of its largest term (the bits its sum loses), `terms` the number of
// terms it takes.
bool AsymptoticReaches(double a, double x, double target, double& peak, double& terms);

// True for an integer order, also one beyond 32 bits.
bool IsIntegerOrder(const NTL::RR& nu);

// True when the plan costs more than the kernel spends on one value.
bool OverBudget(const Plan& plan);

// Bits times terms that the 0F1 series of order a at x may cost: its terms
// grow up to k(a + k) = x^2 / 4 and then fall about as fast.
double SeriesPeak(double a, double x);

// The seconds of one evaluation of K's 0F1 form of order a at `bits` bits
// for the precision prec, as measured.
double NegativeOrderSeriesSeconds(double a, double bits, double prec);

// The predicted work, in the units of kernels/effort.h, of Arb's integral for
// K at `bits` bits, and of K's 0F1 form at `bits` bits for the precision prec.
double KIntegralWork(double bits);
double KSeriesWork(const Estimate& e, double bits, double prec);

// The plan of one evaluation of f_nu(x) at `prec` bits.
Plan PlanOf(BesselKind kind, const Estimate& e, double prec);

// The estimates of the operands.
Estimate EstimateOf(const NTL::RR& nu, const NTL::RR& x);

// The predicted work, in the units of kernels/effort.h, of one evaluation by
// the plan for `prec` bits (see bessel/bessel_work.cpp).
double BesselStepWork(BesselKind kind, const Estimate& e, slong prec);

// The order at which Y and K of an order next to an integer are evaluated.
NTL::RR OrderToEvaluate(BesselKind kind, const NTL::RR& nu);

}  // namespace bessel_regions

#endif
