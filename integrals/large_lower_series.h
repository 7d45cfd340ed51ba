// Kummer's series with a lower parameter beyond the range of the exact
// rational series. Internal to the integrals family.
#ifndef STACKCALC_INTEGRALS_LARGE_LOWER_SERIES_H
#define STACKCALC_INTEGRALS_LARGE_LOWER_SERIES_H

#include <arb.h>

#include <NTL/RR.h>

// The parameters and the argument of M(a, b, x) summed by this series, and
// log2 of its first term ratio, about log2 |a x / b|.
struct LargeLowerSeries {
    const NTL::RR* a = nullptr;
    const NTL::RR* b = nullptr;
    const NTL::RR* x = nullptr;
    double log2FirstRatio = 0;
};

// True, and s set up, when b > 2^kLargestParameterMagnitude, where the exact
// series declines, and the terms fall from the first one by at least 8 bits.
bool PlanLargeLowerSeries(LargeLowerSeries& s, const NTL::RR& a, const NTL::RR& b, const NTL::RR& x);

// out := M(a, b, x) at prec bits, with the rest as its radius.
void LargeLowerSeriesSum(arb_t out, const LargeLowerSeries& s, slong prec);

// The predicted work of one sum at prec bits, in the effort model's units.
double LargeLowerSeriesWork(const LargeLowerSeries& s, slong prec);

#endif
