// The one elementary kernel of the engine. Every exponential, logarithm, sine,
// cosine, real power, pi and Euler's constant that any routine needs comes from here. Each takes
// its RR argument exactly, evaluates it correctly rounded at the current RR
// working precision (MPFR, round to nearest) and returns it exactly as an RR.
#ifndef STACKCALC_ELEMENTARY_KERNEL_H
#define STACKCALC_ELEMENTARY_KERNEL_H

#include <NTL/RR.h>

void KernelExp(NTL::RR& result, const NTL::RR& x);
void KernelLog(NTL::RR& result, const NTL::RR& x);    // x > 0
void KernelLog10(NTL::RR& result, const NTL::RR& x);  // x > 0
void KernelSin(NTL::RR& result, const NTL::RR& x);
void KernelCos(NTL::RR& result, const NTL::RR& x);
void KernelPow(NTL::RR& result, const NTL::RR& base, const NTL::RR& exponent);  // base > 0
void KernelPi(NTL::RR& result);
void KernelEuler(NTL::RR& result);  // Euler's constant gamma

#endif
