// The effort model every family prices its routes with, so that every call
// ends within a budget fixed before it starts, from the precision and the
// operands alone. Two loops read a clock, to check their predictions as they
// run: BudgetedEvaluate (kernels/special_kernel.h), between its precision
// steps, and the Bessel zero finders, between Newton steps. Near the budget
// a busy machine may end either a step earlier: a refusal, or a value with
// its method's warning, never a different value.
//
// The work unit is one term times one bit of a series that Arb sums at up to
// kFullTermBits bits of precision: about a nanosecond on the machine the
// figures below were measured on. A route's work is estimated in these units
// before its first evaluation and compared with the call budget; a route above
// it is not taken, and a call with no route within it is refused.
//
// The fitted formulas are named after the benchmark they were fitted on, and
// each states its measurements; they scale work measured at 30000 digits
// (150000 bits), the precision of the high-precision benchmarks.
#ifndef STACKCALC_KERNELS_EFFORT_H
#define STACKCALC_KERNELS_EFFORT_H

// Work units in a second, as measured.
inline constexpr double kWorkPerSecond = 1e9;

// The calculator's budget for one call, in work units: about 2 s up to 1000
// digits, about 60 s above.
inline constexpr double kFastCallBudget = 2 * kWorkPerSecond;
inline constexpr double kSlowCallBudget = 60 * kWorkPerSecond;

// True above 1000 digits, where a call may take kSlowCallBudget; the functions
// whose work grows fastest with the precision refuse, before they start, a
// call that would take longer, with kTooLongAtThisPrecision.
bool AboveFastPrecision();
inline constexpr const char* kTooLongAtThisPrecision =
    "cannot compute this (it would take too long at this precision)!";

// kSlowCallBudget above 1000 digits, kFastCallBudget up to them.
double CallBudget();

// The fixed work of one kernel evaluation, whatever its series: about a
// millisecond.
inline constexpr double kKernelCallWork = 1e-3 * kWorkPerSecond;

// From this precision in bits (1000 digits) each term of a series multiplies
// full-precision numbers, and its cost per bit grows with the precision.
inline constexpr double kFullTermBits = 5000.0;

// The work of `terms` terms of a series at `bits` bits: terms times bits, and
// above kFullTermBits times bits / kFullTermBits more (J_0.3(1e4) at 30000
// digits: 73 s).
double SeriesTermsWork(double terms, double bits);

// Fitted on J, I, Y and K of the order 0.3 at small arguments at 30000
// digits (22 s, 40 s, 59 s, 53 to 62 s): the gamma values of the 0F1 form of
// a non-integer order with a long mantissa, given the work measured at 30000
// digits, grow with the square of the precision.
double BesselLongOrderGammaWork(double workAt30000Digits, double bits);

// Fitted on 2F1 transformed by Arb to 1 - x or 1/x at 20000 and 30000 digits
// (2F1(-0.5, -0.5; 0.9999; 0.5) 70 s at 20000): the gamma functions of the
// parameters that a transformation of x adds, about 60 s at 30000 digits and
// growing with the square of the precision from 10000 digits on. Below them
// it falls as the power 2.66: at 1000 digits the whole transformation to
// 1 - x with an integer c - a - b (2F1(0.5, 1.5; 2; 0.9999999), 2F1(1.5,
// 2.5; 6; 0.99)) took 5 to 8 ms, where the square predicted 67 ms for the
// gamma functions alone and made the first evaluation take 2600 guard bits
// as if it were dear; this predicts 15 ms.
double GaussTransformGammaWork(double bits);

// Fitted on E_541(0.5) at 10000 and 30000 digits (3.7 s and 49 s): one step
// of the continued fraction of E_n, about a millisecond at 30000 digits and
// growing with the precision to the power 1.35.
double ExpIntFractionStepWork(double bits);

// Fitted on E_(1e-300)(x) at 30000 digits (15 s at x = 1, 42 s at 541, over
// 75 s at 10^4; a quarter of that at 15000 digits): Arb's incomplete gamma
// function of an order with a long mantissa.
double LongOrderIncompleteGammaWork(double x, double bits);

// Fitted on Arb's sum of a rational hypergeometric series,
// arb_hypgeom_sum_fmpq_arb, of M(-1114515.0043, -3473.667, 795.405) with
// 10^3 to 10^6 terms at 100 to 10^5 bits (75 to 155 ns a term up to 1000
// bits, 380 to 750 at 10^4, 570 to 790 at 10^5): the work of one term of
// short coefficients, which its binary splitting makes grow far slower than
// the bits; it lies 1.2 to 4 times above each measurement.
double RationalSumTermWork(double bits);

#endif
