// Powers, roots, exponentials and logarithms: the eight host methods and the
// routines behind them.
#ifndef STACKCALC_ELEMENTARY_POWERS_H
#define STACKCALC_ELEMENTARY_POWERS_H

#include <NTL/RR.h>

// Host methods.
void MPsqrtx();
void MPsqrx();
void MPyTox();
void MPoneOverx();
void MPeTox();
void MPTenTox();
void MPLnx();
void MPlogTenx();

// 10^x, correctly rounded or within one unit of the last bit at the working
// precision. Makes no range check: the caller keeps 3.322 * |x| within the
// exponent limit.
void PowerOfTen(NTL::RR& result, const NTL::RR& x);
NTL::RR PowerOfTen(const NTL::RR& x);

// y^x for y > 0, or for any y when x is an integer that fits 32 bits (the
// sign then follows the parity of x). Returns false, leaving `result`
// unchanged, when the value lies outside the calculator's magnitude range.
// The caller excludes y = 0 with x <= 0.
bool PowerRR(NTL::RR& result, const NTL::RR& y, const NTL::RR& x);

#endif
