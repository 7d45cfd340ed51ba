// Gauss's function 2F1(a, b; c; x) for a negative c that is not an integer,
// by a series summed past the turn of its terms near k = -c
// (integrals/gauss_negative_c.cpp). Internal to the integrals family.
#ifndef STACKCALC_INTEGRALS_GAUSS_NEGATIVE_C_H
#define STACKCALC_INTEGRALS_GAUSS_NEGATIVE_C_H

#include <arb.h>

#include <NTL/RR.h>

#include "kernels/rational_series.h"
#include "kernels/special_kernel.h"

// A number of terms of a series, and what its sum needs.
struct NegativeCTerms {
    bool found = false;
    slong terms = 0;
    double logLargest = 0;  // log2 of the largest term summed
    bool positive = true;   // the terms of the other sign than the largest cannot cancel it
    double logRest = 0;     // log2 of the bound on the rest, -inf for none
    double target = 0;      // log2 of what the rest must stay below
    double logLast = 0;     // log2 |t_terms|, estimated
};

// One series sum_k (u0)_k (u1)_k / ((c)_k k!) z^k: that of 2F1(a, b; c; x)
// itself, or of a Pfaff form 2F1(p, c - q; c; x / (x - 1)) with the factor
// (1 - x)^-p beside it; its planned length at the precision of the plan and
// the estimate of the magnitude of its sum, which each evaluation refines (a
// sum that cancels is summed again with the bits its cancellation takes).
struct NegativeCSeries {
    FractionList upper{2};  // u0, u1
    FractionList lower{2};  // c and 1
    Ball u[2], q;           // the same exactly
    Ball z;                 // the argument, exact or (a Pfaff form's) within 2^-128 of it
    bool pfaff = false;
    NTL::RR power;          // p, for the factor (1 - x)^-p of a Pfaff form
    double logZ = 0;        // log2 |z|
    double logFactor = 0;   // log2 of the factor, 0 for the series itself
    double uShift[2] = {0, 0};  // the number of factors u + j < 0, j >= 0
    double qShift = 0;          // the same for c
    double endsAt = -1;     // the last index of a nonzero term where an upper parameter is an integer <= 0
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
    NegativeCTerms walked;
    double walkedBits = -1;
    double walkedLogSum = 0;
};

// The plan of one call: the direct series and, for x < 0, Pfaff's two forms,
// of which the cheapest is taken.
struct NegativeCGauss {
    NegativeCSeries forms[3];
    int chosen = -1;
    Ball x;
};

// Plans s for 2F1(a, b; c; x), c < 0 not an integer, a and b not integers
// <= 0, 0 < |x| < 1, at prec bits; false when no form takes fewer than a few
// million terms or the parameters exceed 2^50.
bool PlanNegativeCGauss(NegativeCGauss& s, const NTL::RR& a, const NTL::RR& b, const NTL::RR& c, const NTL::RR& x,
                        slong prec);

// The predicted work of one evaluation at prec bits, in work units.
double NegativeCGaussWork(const NegativeCGauss& s, slong prec);

// True when the call fits the budget (CallBudget()) as far as the plan at
// prec bits shows.
bool NegativeCGaussAffordable(const NegativeCGauss& s, slong prec);

// out := 2F1(a, b; c; x) as a ball at about prec bits, or an indeterminate
// ball where the rest of the series cannot be bounded.
void NegativeCGaussEvaluate(arb_t out, NegativeCGauss& s, slong prec);

#endif
