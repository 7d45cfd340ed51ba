// The hypergeometric series of Kummer's and Gauss's functions with a lower
// parameter beyond the range of the exact rational series. Internal to the
// integrals family.
#ifndef STACKCALC_INTEGRALS_LARGE_LOWER_SERIES_H
#define STACKCALC_INTEGRALS_LARGE_LOWER_SERIES_H

#include <arb.h>

#include <NTL/RR.h>

// The upper parameters (one for M(a, b, x), two for 2F1(a, b; c; x)), the
// lower one and the argument of such a series, and the bound on its term
// ratios that makes it usable.
struct LargeLowerSeries {
    const NTL::RR* upper[2] = {nullptr, nullptr};
    int upperCount = 0;
    const NTL::RR* lower = nullptr;
    const NTL::RR* z = nullptr;
    double log2FirstRatio = 0;  // about log2 |a b z / c|, the ratio of the first two terms
};

// True, and s set up, when c > 2^kLargeLowerMagnitude and every term ratio of
// the series is at most 1/2; `b` is null for Kummer's function.
bool PlanLargeLowerSeries(LargeLowerSeries& s, const NTL::RR& a, const NTL::RR* b, const NTL::RR& c,
                          const NTL::RR& z);

// out := the sum of the series at prec bits, with the rest as its radius.
void LargeLowerSeriesSum(arb_t out, const LargeLowerSeries& s, slong prec);

// The predicted work of one sum at prec bits, in the effort model's units.
double LargeLowerSeriesWork(const LargeLowerSeries& s, slong prec);

#endif
