// Kummer's function M(a, b, x) for a negative b that is not an integer, by
// its series past the turn of the terms at k = -b (integrals/
// kummer_negative_b.cpp). Internal to the integrals family.
#ifndef STACKCALC_INTEGRALS_KUMMER_NEGATIVE_B_H
#define STACKCALC_INTEGRALS_KUMMER_NEGATIVE_B_H

#include <arb.h>

#include <NTL/RR.h>

#include "kernels/rational_series.h"
#include "kernels/special_kernel.h"

// A number of terms of the series, and what its sum needs.
struct NegativeBKummerTerms {
    bool found = false;
    slong terms = 0;
    double logLargest = 0;  // log2 of the largest term summed
    bool positive = true;   // the terms of the other sign than the largest cannot cancel it
    double logRest = 0;     // log2 of the bound on the rest, -inf for none
    double target = 0;      // log2 of what the rest must stay below
    double logLast = 0;     // log2 |t_terms|, estimated
};

// The series of one call: that of M(a, b, x) or, after Kummer's
// transformation, of M(b - a, b, -x), its planned length at the precision
// of the plan, and the estimate of the magnitude of its sum, which each
// evaluation refines (a sum that cancels is summed again with the bits its
// cancellation takes).
struct NegativeBKummer {
    FractionList upper{1};  // p: a, or b - a
    FractionList lower{2};  // b and 1
    Ball p, q, z;           // the same exactly, and the argument of the series
    Ball x;                 // x, for the factor e^x of the transformed series
    bool transformed = false;
    double logZ = 0;        // log2 |z|
    double pShift = 0;      // the number of factors p + j < 0, j >= 0, when all are negative
    double qShift = 0;      // the same for b
    bool pEnds = false;     // p an integer <= 0: the series ends
    slong terms = 0;        // the planned number of terms
    double logLargest = 0;  // log2 of the largest of them
    bool positive = false;  // the terms of the other sign than the largest cannot cancel it
    double logSum = 0;      // the estimate of log2 |sum|
    double boundWork = 0;   // the work of the planned bound on the rest
    slong restTerms = -1;   // the rest from this index on is below 2^logRest (-1: none yet)
    double logRest = 0;
    // The terms planned last, at walkedBits bits (-1: none since the series
    // was set) and the estimate walkedLogSum of the sum: the first
    // evaluation, at the bits of the plan, takes them without a second walk.
    NegativeBKummerTerms walked;
    double walkedBits = -1;
    double walkedLogSum = 0;
};

// Plans s for M(a, b, x), b < 0 not an integer, a and x not zero, a != b, at
// prec bits; false when no plan takes fewer than a few million terms or the
// parameters exceed 2^50.
bool PlanNegativeBKummer(NegativeBKummer& s, const NTL::RR& a, const NTL::RR& b, const NTL::RR& x, slong prec);

// The predicted work of one evaluation at prec bits, in work units.
double NegativeBKummerWork(const NegativeBKummer& s, slong prec);

// True when the call fits the budget (CallBudget()) as far as the plan at
// prec bits shows.
bool NegativeBKummerAffordable(const NegativeBKummer& s, slong prec);

// out := M(a, b, x) as a ball at about prec bits, or an indeterminate ball
// where the rest of the series cannot be bounded.
void NegativeBKummerEvaluate(arb_t out, NegativeBKummer& s, slong prec);

#endif
