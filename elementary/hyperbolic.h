// Hyperbolic functions and their inverses: the six host methods and their
// numerical routines.
#ifndef STACKCALC_ELEMENTARY_HYPERBOLIC_H
#define STACKCALC_ELEMENTARY_HYPERBOLIC_H

#include <NTL/RR.h>

// Host methods.
void MPsinh();
void MPcosh();
void MPtanh();
void MPAsinh();
void MPAcosh();
void MPAtanh();

// The routines round their result once to the working precision. sinh and
// cosh return false, leaving `result` unchanged, when the value lies outside
// the calculator's magnitude range (|x| beyond about 1.86e8).
bool SinhRR(NTL::RR& result, const NTL::RR& x);
bool CoshRR(NTL::RR& result, const NTL::RR& x);
void TanhRR(NTL::RR& result, const NTL::RR& x);
void AsinhRR(NTL::RR& result, const NTL::RR& x);
void AcoshRR(NTL::RR& result, const NTL::RR& x);  // x >= 1
void AtanhRR(NTL::RR& result, const NTL::RR& x);  // |x| < 1

#endif
