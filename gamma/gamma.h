// The gamma function, the factorial and the log-factorial: the shared gamma
// routine of the special functions, the size estimate that keeps factorials
// and beta values inside the number range, and the two host methods.
#ifndef STACKCALC_GAMMA_GAMMA_H
#define STACKCALC_GAMMA_GAMMA_H

#include <NTL/RR.h>

#include "kernels/special_kernel.h"

// result := Gamma(x) at the working precision, certified by the kernel.
// Gamma(0) is 0 and Gamma(1) is 1 exactly. x must not be a negative integer
// (kNoValue then, result unchanged). kOutOfRange when Gamma(x) leaves the
// number range (result unchanged); kCapped when the digits could not be
// certified (the midpoint is stored).
KernelStatus GammaRR(NTL::RR& result, const NTL::RR& x);


// The series route of the log-factorial, for its tests: the number of terms
// of -gamma x + sum (-1)^k zeta(k)/k x^k that give ln Gamma(1 + x) to prec
// bits for 0 < x < 2^magnitude (0 when more than 8 would be needed), and
// out := that sum with a bound on the rest, for 0 < x < 1/2.
long LogGammaSeriesTerms(long magnitude, slong prec);
void SmallLogGamma(arb_t out, const arb_t x, long terms, slong prec);

// Stirling's series for ln Gamma(z) at up to 704 bits: out := ln Gamma(z)
// for a ball z > 0 from 8 on, from the start-up table of its coefficients,
// with the first omitted term as the bound on the rest; false, out unchanged,
// where the table's terms do not reach prec bits, prec is beyond them, or the
// table is not filled yet. FillStirlingTable fills it from the Bernoulli
// table, at the family's start-up.
void FillStirlingTable();
bool StirlingLogGamma(arb_t out, const arb_t z, slong prec);
// out := Gamma(z) as the exponential of that series, taken with the bits of
// ln Gamma(z) added; false as StirlingLogGamma.
bool StirlingGamma(arb_t out, const arb_t z, slong prec);

// out := Gamma(z) of a ball: that series from z = 64 and prec / 5 on, where
// it is faster than Arb's gamma, else Arb's.
void BallGamma(arb_t out, const arb_t z, slong prec);

// Host methods.
void MPxFactorial();
void MPLnxFactorial();

#endif
