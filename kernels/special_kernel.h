// The one special-function kernel of the engine. Every gamma-family function,
// error function, integral, hypergeometric series and Bessel function is
// evaluated by Arb as a ball (a midpoint with a rigorous error radius): the RR
// operands enter exactly (one kept from a higher precision rounded to the
// working precision plus guard bits, as the MPFR kernel takes it), the
// function is evaluated at the working precision plus guard bits, and the
// guard is doubled until the ball certifies the working precision or an
// effort cap is reached. The midpoint is then rounded
// once to the working precision.
//
//   const Ball a(in.y), x(in.x);
//   KernelStatus s = SpecialEvaluate(r, [&](arb_t out, slong prec) {
//       arb_hypgeom_bessel_j(out, a.get(), x.get(), prec);
//   }, EffortCap({in.y, in.x}));
//
// The cap depends only on the working precision and the operands, never on
// time, so the same call always does the same work. BudgetedEvaluate instead
// raises the precision as far as the effort model predicts the call stays
// within its budget.
//
// One rule decides what a ball at the cap is worth, for every special
// function: a value that carries at least the right bits its shown digits
// need (ShownDigitsBits) is stored as kCapped, for the method's warning; one
// that carries fewer is kUnresolved and nothing is stored, because its shown
// digits would be wrong beyond the last one or two and a warning cannot mend
// that. A ball that keeps containing zero (a true zero that Arb cannot prove,
// or a value far below what the cap resolves) is kUnresolved. The methods turn
// a status into their outcome through KernelOutcome (kernels/kernel_outcome.h).
#ifndef STACKCALC_KERNELS_SPECIAL_KERNEL_H
#define STACKCALC_KERNELS_SPECIAL_KERNEL_H

#include <functional>
#include <initializer_list>

#include <arb.h>

#include <NTL/RR.h>

#include "kernels/effort.h"

// An arb_t that clears itself.
class Ball {
public:
    Ball();                           // zero
    // KernelOperand(x), radius zero: exactly x when it has at most
    // KernelOperandBits() bits, as every operand entered at the working
    // precision has; one kept from a higher precision is rounded to them.
    explicit Ball(const NTL::RR& x);
    ~Ball();
    Ball(const Ball&) = delete;
    Ball& operator=(const Ball&) = delete;

    arb_ptr get() { return value_; }
    arb_srcptr get() const { return value_; }

private:
    arb_t value_;
};

// out := x exactly (radius zero), whatever the precision of x.
void ArbFromRR(arb_t out, const NTL::RR& x);

// result := the midpoint of `ball` rounded to nearest (ties to even, as NTL
// rounds) at the current RR working precision. False, leaving result
// unchanged, when the midpoint is not finite or the rounded value lies
// outside the calculator's magnitude range (InMagnitudeRange).
bool RRFromArb(NTL::RR& result, const arb_t ball);

// True when the midpoint of `ball` is finite, not zero, and of a binary
// magnitude outside the calculator's range: the test RRFromArb applies to the
// rounded midpoint, for an evaluation that ends its loop early on such a
// value.
bool MidpointOutsideRange(const arb_t ball);

enum class KernelStatus {
    kCertified,   // the stored value carries the working precision
    kCapped,      // the effort cap was reached with the shown digits' bits: the midpoint is stored uncertified
    kUnresolved,  // the effort cap was reached with fewer right bits than that: nothing stored
    kOutOfRange,  // the value lies outside the number range: nothing stored
    kNoValue,     // no finite ball at any precision up to the cap: nothing stored
};

// The right bits a value stopped at the effort cap must carry to be stored:
// those its shown digits need, ceil(P log2 10) for the calculator's P digits.
// A routine working below the calculator's precision (a Newton step at a
// lowered precision) needs only the digits its own precision carries,
// ceil(p log2 10 / 5) for p bits.
long ShownDigitsBits();

// Computes the function as a ball at `prec` bits into `out`.
using BallFunction = std::function<void(arb_t out, slong prec)>;

// The highest evaluation precision, in bits, that SpecialEvaluate tries at
// the current working precision when the caller names none: twice the
// working precision and 256 bits, so that a value that cancels to about the
// working precision is still resolved.
long DefaultEffortCap();

// The cap for a function of these operands: the default cap plus, for each
// operand, its binary magnitude when positive (bounded by the working
// precision). Losses in argument reduction and near zeros of a function grow
// with the size of its arguments; the bound keeps every call finite.
long EffortCap(std::initializer_list<std::reference_wrapper<const NTL::RR>> operands);

// Guard bits of the first evaluation when the caller names none.
constexpr long kFirstGuardBits = 32;

// result := the function, certified to the working precision when possible.
// capBits bounds the evaluation precision (0: DefaultEffortCap()); the first
// evaluation runs at the working precision plus firstGuardBits (0: 32) guard
// bits in any case, so a function whose balls are known to widen by a share
// of the precision can start with that many and save the retries. A value at
// the cap is stored when it has ShownDigitsBits() right bits; a routine that
// takes the value for a step of its own rather than to show it (a Newton step
// next to a zero, where the relative accuracy is poor but the absolute one
// places the step) names its own floor in leastCappedBits (0: the shown
// digits' bits). Only kCertified and kCapped store a value; on the others
// result is unchanged.
KernelStatus SpecialEvaluate(NTL::RR& result, const BallFunction& evaluate, long capBits = 0,
                             long firstGuardBits = 0, long leastCappedBits = 0);

// The predicted work of one evaluation at `prec` bits, in work units
// (kernels/effort.h).
using StepWork = std::function<double(slong prec)>;

// The highest evaluation precision BudgetedEvaluate tries, whatever its
// prediction: 64 times the working precision and 65536 bits.
long BudgetCeilingBits();

// SpecialEvaluate with its cap priced in time rather than in bits: the guard
// doubles as long as the measured work of the evaluations so far plus the
// predicted work of the next stays within CallBudget(). The prediction is
// checked as the loop runs: the model's prediction of the next step is scaled
// by the ratio of measured to predicted work of the last one, and a step at
// twice the bits is taken to cost at least eight times the last one measured,
// so a wrong estimate runs past the budget by at most the one step that
// revealed it; a prediction that is not finite ends the loop. A cheap value
// that needs many times the working precision (cancellation in a series of
// large parameters) is thus certified where a fixed cap stopped it. The
// statuses are those of SpecialEvaluate; a ball at the budget is judged by the
// same rule.
KernelStatus BudgetedEvaluate(NTL::RR& result, const BallFunction& evaluate, const StepWork& stepWork,
                              long firstGuardBits = 0);

// What the kernel did on this thread since it started, for benchmarks and
// tests only: no computation reads these counts. evaluations / calls is the
// average number of certification rounds of a SpecialEvaluate call.
struct SpecialKernelStatistics {
    long calls = 0;        // SpecialEvaluate calls
    long evaluations = 0;  // evaluations of their functions, one a round
};
SpecialKernelStatistics& KernelStatistics();

// True for the statuses that stored a value.
inline bool Stored(KernelStatus s) { return s == KernelStatus::kCertified || s == KernelStatus::kCapped; }

// Frees Arb's and FLINT's caches (constants, Bernoulli numbers, gamma
// coefficients), which otherwise stay at the largest precision used. They
// are also freed when the library is unloaded.
void ReleaseSpecialCaches();

#endif
