// Arb's elementary functions as the first route of the elementary kernel.
// Each evaluates its function as a ball and answers only when the whole ball
// rounds to one value at the RR working precision p (to nearest, ties to
// even, as MPFR rounds): that value is then the correctly rounded one, the
// same bits MPFR would give. When it cannot decide (a value on or too near a
// rounding boundary, which is how exact results such as exp 0 or 4^0.5 look
// to a ball, a value beyond the kernel's exponent range, an argument outside
// the domain) it returns false and leaves `result` as it was, and the kernel
// asks MPFR. The argument is taken as MPFR takes it: rounded to nearest to
// KernelOperandBits() bits when it has more.
#ifndef STACKCALC_KERNELS_KERNEL_ARB_H
#define STACKCALC_KERNELS_KERNEL_ARB_H

#include <NTL/RR.h>

bool ArbExp(NTL::RR& result, const NTL::RR& x);
bool ArbLog(NTL::RR& result, const NTL::RR& x);
bool ArbSin(NTL::RR& result, const NTL::RR& x);
bool ArbCos(NTL::RR& result, const NTL::RR& x);
bool ArbTan(NTL::RR& result, const NTL::RR& x);
bool ArbAtan(NTL::RR& result, const NTL::RR& x);
bool ArbAsin(NTL::RR& result, const NTL::RR& x);  // |x| < 1
bool ArbAcos(NTL::RR& result, const NTL::RR& x);  // |x| < 1
bool ArbPow(NTL::RR& result, const NTL::RR& base, const NTL::RR& exponent);

#endif
