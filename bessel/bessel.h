// The Bessel family: J, Y, I and K of real order, the spherical functions of
// integer order and the zeros of J and Y. Internal declarations of the folder;
// the host methods are registered in bessel/methods.h.
#ifndef STACKCALC_BESSEL_BESSEL_H
#define STACKCALC_BESSEL_BESSEL_H

#include <functional>

#include <NTL/RR.h>

#include "core/frame.h"
#include "kernels/kernel_outcome.h"
#include "kernels/special_kernel.h"

// Host methods: order in register y, argument (or guess) in x.
void MPBesselJ();
void MPBesselY();
void MPBesselI();
void MPBesselK();
void MPSphericalBesselj();
void MPSphericalBessely();
void MPSphericalBesseli();
void MPSphericalBesselk();
void MPZeroBesselJ();
void MPZeroBesselY();

// The four cylinder functions, and the spherical forms sqrt(pi / (2x)) f_(n+1/2).
enum class BesselKind { kJ, kY, kI, kK };

// Limits on how a Bessel value is evaluated.
struct BesselEffort {
    bool spherical = false;  // sqrt(pi / (2x)) times the function
    long capBits = 0;        // highest evaluation precision beyond the extra bits (0: the kernel's default)
    long leastCappedBits = 0;  // right bits a value at the cap must carry (0: the shown digits' bits)
    long firstGuardBits = 0;   // guard bits of the first evaluation beyond the extra bits (0: the kernel's default)
};

// result := f_nu(x) for x > 0 (any real nu; nu >= 0 is not required for K),
// certified to the working precision unless the status says otherwise. A
// value outside the calculator's number range gives kOutOfRange and leaves
// result unchanged.
KernelStatus BesselEvaluate(NTL::RR& result, BesselKind kind, const NTL::RR& nu, const NTL::RR& x,
                            BesselEffort effort = {});

// result := y_n(x) for integers n > x > 0 by the upward recurrence, certified
// to the working precision unless the status says otherwise.
KernelStatus SphericalYUpward(NTL::RR& result, long n, const NTL::RR& x);

// The ball of SphericalYUpward, for its tests: out := y_n(x), n >= 0, x > 0
// (xd = x as a double), at about `prec` bits.
void UpwardBall(arb_t out, long n, const arb_t x, double xd, slong prec);

// The work of SphericalYUpward at `prec` bits, in the units of
// BesselEvaluationWork; the same for BesselYUpward.
double SphericalYUpwardWork(long n, const NTL::RR& x, long prec);

// result := y_n(x) for integers n > x > 0 by its ascending series, where 4n is
// well above x^2, certified to the working precision unless the status says
// otherwise.
KernelStatus SphericalYSeries(NTL::RR& result, long n, const NTL::RR& x);

// The work of SphericalYSeries at `prec` bits, in the units of
// BesselEvaluationWork; infinite where the series does not fit.
double SphericalYSeriesWork(long n, const NTL::RR& x, long prec);

// True when Hankel's expansion of J_0 and Y_0 at x reaches the working
// precision, which is at most 400 bits.
bool HankelOrderZeroFits(const NTL::RR& x);

// result := J_0(x) or Y_0(x) (kind kJ or kY) by Hankel's expansion, x > 0,
// where HankelOrderZeroFits: kCertified, or kCapped for a value it could not
// certify (near a zero), which the caller takes from BesselEvaluate instead.
KernelStatus HankelOrderZero(NTL::RR& result, BesselKind kind, const NTL::RR& x);
// result := Y_n(x) for integers n > x > 0 by the upward recurrence from Y_0
// and Y_1, as SphericalYUpward.
KernelStatus BesselYUpward(NTL::RR& result, long n, const NTL::RR& x);

// The work of BesselYUpward at `prec` bits: the steps and Arb's Y_0 and Y_1
// that start them, at the bits of the oscillating steps.
double BesselYUpwardWork(long n, const NTL::RR& x, long prec);

// True when |y_n(x)|, n > x > 0, lies clearly beyond the number range by
// the leading term of its uniform expansion.
bool SphericalYBeyondRange(long n, const NTL::RR& x);

// An estimate of the work of one BesselEvaluate at `prec` bits, in the work
// units of kernels/effort.h (terms times bits of the sum the kernel takes) (infinite where it integrates or
// refuses). It decides from the operands alone, before any evaluation.
double BesselEvaluationWork(BesselKind kind, const NTL::RR& nu, const NTL::RR& x, long prec);

// The work, in the same units, of the 0F1 series of order -a (a > 0 not an
// integer) that J and I of the order -a and Y of the order +-a sum outside
// the asymptotic expansion (0 for other orders and kinds): its parameter
// 1 - a lets Arb bound the rest only past k = a, and it takes that many
// terms only at a precision of about a / 2 bits or more. Measured at 1000
// digits: J with a = 10^4 takes 0.1 to 1 s, with a = 10^5 from 4 s to well
// over 30 s, and I and Y with a = 10^5 3 to 4 s; at 16 digits a call of J
// with a = 8 10^6 ran 8 s to no value.
double NegativeOrderSeriesWork(BesselKind kind, const NTL::RR& nu, const NTL::RR& x, long prec);

// True when that work at the working precision exceeds CallBudget().
bool NegativeOrderSeriesTooCostly(BesselKind kind, const NTL::RR& nu, const NTL::RR& x);

// The refusal of a value whose work exceeds the budget: "cannot compute this
// value!" up to 1000 digits, the message that it would take too long above.
const char* CostlyValueMessage();

// The predicted work, in the units of kernels/effort.h, of the first
// evaluation BesselEvaluate makes at `prec` bits: the terms its plan sums
// (counted to the precision in doubles) times its bits times the measured
// work of a term and bit.
double BesselValueWork(BesselKind kind, const NTL::RR& nu, const NTL::RR& x, long prec);

// True when one BesselEvaluate would take more than the budget: its first
// evaluation alone (BesselValueWork, with a margin for the model's error),
// or above 1000 digits the whole evaluation (BesselEvaluationWork), where
// the cost of a series term and of the gamma values of a non-integer order
// grows faster than the precision. Methods refuse such a call up front with
// kTooLongAtThisPrecision.
bool BesselTooCostly(BesselKind kind, const NTL::RR& nu, const NTL::RR& x);


// How a zero search ended.
enum class ZeroSearch { kFound, kNoConvergence, kTooCostly };

// root := a zero of J_nu or Y_nu (kind kJ or kY) by Newton's method from
// x0 > 0. Each step is priced before it starts (BesselZeroStepWork at its
// iterate and precision, scaled up by the ratio of measured to predicted work
// of the step before where that is above 1) and taken only while the steps
// so far (each at the larger of its price and its measured work) and it stay
// within `budget` work units; kTooCostly when a step was not taken for that.
ZeroSearch BesselZero(NTL::RR& root, BesselKind kind, const NTL::RR& nu, const NTL::RR& x0, double budget);

// The predicted work of one Newton step of BesselZero at `bits` from r: the
// values of the orders nu and nu + 1, each up to two evaluations
// (BesselValueWork), and for a non-integer order of Y or a negative one of J
// the series of the negative order (NegativeOrderSeriesWork).
double BesselZeroStepWork(BesselKind kind, const NTL::RR& nu, const NTL::RR& r, long bits);

// F(r) and F'(r) for one Newton step; false when they cannot be had.
using NewtonStep = std::function<bool(NTL::RR& value, NTL::RR& slope, const NTL::RR& r)>;

// Newton's method from x0 to the working precision: converged when a step at
// the working precision gives the iterate back, or when the iterates
// alternate between two neighbouring values (root := the one with the smaller
// |F|). False on a zero slope, a step to 0 or below, or 101 steps without
// converging. With startBits > 0 the steps begin at that precision (at most
// the working one), which doubles whenever a step falls below half of it;
// every step counts towards the 101. With `allowed`, each step (a retry at
// more bits too) is asked for first, with its precision and iterate, and a
// step it refuses ends the iteration (false).
using StepAllowed = std::function<bool(long bits, const NTL::RR& r)>;
bool NewtonZero(NTL::RR& root, const NTL::RR& x0, const NewtonStep& valueAndSlope, long startBits = 0,
                const StepAllowed& allowed = nullptr);

// The two size tests of every Bessel method: GammaExponentTooLarge of the
// order (core/number_tests.h), and BesselArgumentTooLarge(x), true for
// |x| >= 2^1001.
bool BesselArgumentTooLarge(const NTL::RR& x);

// exp(|x|) leaves the number range: I and K refuse such arguments.
bool ExponentialOfArgumentTooLarge(const NTL::RR& x);

// The frame's outcome for a Bessel value by the kernel's one rule
// (KernelOutcome): a capped value is stored with the precision warning when
// `warn`, and refused like a call without a value by the methods that show
// no warning.
Outcome BesselOutcome(KernelStatus status, bool warn);

// J and I at x = 0 (result := the value, or a refusal): 1 for order 0, 0 for
// a positive or an integer order; a negative non-integer order is refused.
Outcome AtZeroArgument(NTL::RR& result, const NTL::RR& order, bool integerOrder);

// The messages shared by the Bessel methods.
inline constexpr const char* kOrderTooLarge = "y is too large in absolute value!";
inline constexpr const char* kArgumentTooLarge = "x is too large in absolute value!";
inline constexpr const char* kNoValue = "cannot compute this value!";
inline constexpr const char* kZeroArgumentNegativeOrder =
    "x cannot equal 0 if y is negative and not an integer!";
inline constexpr const char* kNegativeArgument = "x cannot be  negative when y is not an integer!";
inline constexpr const char* kArgumentNotPositive = "x must be positive!";

#endif
