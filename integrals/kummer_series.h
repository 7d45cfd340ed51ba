// The series of Kummer's function, sum_k (u)_k / ((b)_k k!) z^k with b > 0
// and exact rational u and b, planned in one walk over its terms and summed
// from that plan: the plan gives the route choice its price, the precision
// loop its step work and the sum its length, so one call walks the terms once
// where pricing and summing each walked them before. Internal to the
// integrals family (integrals/kummer.cpp).
#ifndef STACKCALC_INTEGRALS_KUMMER_SERIES_H
#define STACKCALC_INTEGRALS_KUMMER_SERIES_H

#include <cmath>

#include <arb.h>

#include "kernels/rational_series.h"

// How the series is summed at one precision.
struct KummerSumPlan {
    bool usable = false;   // the walk in doubles holds and the series needs at most 200000 terms
    bool ended = false;    // u is an integer <= 0: the series ends after `terms` terms
    bool positive = false; // every term is > 0
    slong prec = 0;        // the precision planned for
    slong terms = 0;
    double logTerm = 0;    // log2 |t(terms)|, the first term left out
    slong working = 0;     // the precision of the sum
    long coefficientBits = 0;  // the most bits of a numerator or denominator of u and b
    double work = HUGE_VAL;  // terms times the cost of a term: SeriesWork's, or the ball sum's own
};

// The plan of the series with upper = {u} and lower = {b, 1} at prec bits,
// |z| = 2^logZ; positive when every term is > 0. It follows RationalSeries:
// the same number of terms (to a term, where a double rounds otherwise),
// the same rest bound and working precision. Not usable where b <= 0, where
// u + k comes so near 0 that its double has lost its bits (u next to a
// negative integer), or beyond 200000 terms: RationalSeries takes those.
KummerSumPlan PlanKummerSum(const FractionList& upper, const FractionList& lower, double logZ, bool positive,
                            slong prec);

// out := the series as planned, with a rigorous bound on the terms left
// out; false (out unchanged) when the plan is not usable or no bound < 1 on
// the later term ratios holds.
bool KummerSum(arb_t out, const KummerSumPlan& plan, const FractionList& upper, const FractionList& lower,
               const arb_t z);

#endif
