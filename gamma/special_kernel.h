// The one special-function kernel of the engine. Every gamma-family function,
// error function, integral, hypergeometric series and Bessel function is
// evaluated by Arb as a ball (a midpoint with a rigorous error radius): the RR
// operands enter exactly, the function is evaluated at the working precision
// plus guard bits, and the guard is doubled until the ball certifies the
// working precision or an effort cap is reached. The midpoint is then rounded
// once to the working precision.
//
//   const Ball a(in.y), x(in.x);
//   KernelStatus s = SpecialEvaluate(r, [&](arb_t out, slong prec) {
//       arb_hypgeom_bessel_j(out, a.get(), x.get(), prec);
//   });
#ifndef STACKCALC_GAMMA_SPECIAL_KERNEL_H
#define STACKCALC_GAMMA_SPECIAL_KERNEL_H

#include <functional>

#include <arb.h>

#include <NTL/RR.h>

// An arb_t that clears itself.
class Ball {
public:
    Ball();                           // zero
    explicit Ball(const NTL::RR& x);  // exactly x, radius zero
    ~Ball();
    Ball(const Ball&) = delete;
    Ball& operator=(const Ball&) = delete;

    arb_ptr get() { return value_; }
    arb_srcptr get() const { return value_; }

private:
    arb_t value_;
};

// out := x exactly (radius zero).
void ArbFromRR(arb_t out, const NTL::RR& x);

// result := the midpoint of `ball` rounded to nearest at the current RR
// working precision. False, leaving result unchanged, when the midpoint is
// not finite or its binary exponent is far outside the RR range.
bool RRFromArb(NTL::RR& result, const arb_t ball);

enum class KernelStatus {
    kCertified,   // the stored value carries the working precision
    kCapped,      // the effort cap was reached: the midpoint is stored uncertified
    kOutOfRange,  // the value lies far outside the number range: nothing stored
    kNoValue,     // no finite ball at any precision up to the cap: nothing stored
};

// Computes the function as a ball at `prec` bits into `out`.
using BallFunction = std::function<void(arb_t out, slong prec)>;

// The highest evaluation precision, in bits, that SpecialEvaluate tries at
// the current working precision when the caller names none.
long DefaultEffortCap();

// result := the function, certified to the working precision when possible.
// capBits bounds the evaluation precision (0: DefaultEffortCap()). A value
// whose ball keeps containing zero ends at the cap with kCapped.
KernelStatus SpecialEvaluate(NTL::RR& result, const BallFunction& evaluate, long capBits = 0);

#endif
