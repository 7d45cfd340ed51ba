// The one elementary kernel of the engine. Every exponential, logarithm, sine,
// cosine, arctangent, arcsine, arccosine, real power, pi and Euler's constant that any routine needs comes
// from here (the tangent too, in one evaluation). Each evaluates its function correctly rounded at the current RR
// working precision p (MPFR, round to nearest) and returns it exactly as an RR.
// An argument enters exactly when it has at most KernelOperandBits() bits; one
// kept from a higher precision is first rounded to that many, so that its
// surplus bits cost nothing (the value used is the argument rounded to p plus
// the guard bits).
//
// No kernel function stores a value it could not represent: a result beyond
// the exponent range (MPFR's overflow or underflow) throws KernelRangeError,
// an argument outside the function's domain throws KernelDomainError, and in
// both cases `result` is left as it was.
#ifndef STACKCALC_KERNELS_KERNEL_H
#define STACKCALC_KERNELS_KERNEL_H

#include <stdexcept>

#include <NTL/RR.h>

// The value would overflow or underflow.
class KernelRangeError : public std::range_error {
public:
    using std::range_error::range_error;
};

// The argument lies outside the function's domain or beyond the argument
// bound of its reduction.
class KernelDomainError : public std::domain_error {
public:
    using std::domain_error::domain_error;
};

// Bits an argument keeps at the current precision p: p + NumBits(p) + 10, the
// width NTL's own transcendental functions work at.
long KernelOperandBits();

// x rounded to nearest (ties to even) to KernelOperandBits() bits, exactly x
// when it has no more: the value both kernels take for an argument, so that
// one kept from a higher precision costs what one of the working precision
// costs.
NTL::RR KernelOperand(const NTL::RR& x);

// sin, cos and tan take |x| < 2^kKernelTrigMagnitudeLimit; the reduction of a
// larger argument would need pi to as many bits.
constexpr long kKernelTrigMagnitudeLimit = 1L << 20;

// x >= 0, taken exactly whatever its length: the square root correctly
// rounded, the bits NTL's SqrRoot gives, at a fraction of its cost.
void KernelSqrt(NTL::RR& result, const NTL::RR& x);
void KernelExp(NTL::RR& result, const NTL::RR& x);
void KernelLog(NTL::RR& result, const NTL::RR& x);    // x > 0
void KernelLog10(NTL::RR& result, const NTL::RR& x);  // x > 0
void KernelSin(NTL::RR& result, const NTL::RR& x);
void KernelCos(NTL::RR& result, const NTL::RR& x);
void KernelTan(NTL::RR& result, const NTL::RR& x);
void KernelAtan(NTL::RR& result, const NTL::RR& x);
void KernelAsin(NTL::RR& result, const NTL::RR& x);  // |x| <= 1
void KernelAcos(NTL::RR& result, const NTL::RR& x);  // |x| <= 1
void KernelPow(NTL::RR& result, const NTL::RR& base, const NTL::RR& exponent);  // base > 0
void KernelPi(NTL::RR& result);
void KernelEuler(NTL::RR& result);  // Euler's constant gamma

#endif
