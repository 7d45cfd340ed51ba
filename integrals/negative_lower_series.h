// Pieces of the bounds on the rest of a hypergeometric series with a large
// negative lower parameter that is not an integer, whose terms fall and rise
// again past the index next to it (integrals/kummer_negative_b.cpp,
// integrals/gauss_negative_c.cpp): log |(y)_k| from log-gamma values and the
// extremes of |y + j| over a range of j, in balls, and |v + j| bounded in
// doubles. Internal to the integrals family.
#ifndef STACKCALC_INTEGRALS_NEGATIVE_LOWER_SERIES_H
#define STACKCALC_INTEGRALS_NEGATIVE_LOWER_SERIES_H

#include <arb.h>
#include <flint/fmpq.h>

namespace negative_lower {

// The bits of the log-term evaluations: |log t_k| stays below 2^62, so the
// balls carry it to far better than a bit.
constexpr slong kLogBits = 96;

// Parameters beyond this magnitude are not taken: term indices up to a few
// times it stay exact in doubles and in slong.
constexpr double kLargestParameter = 0x1p50;

// The most terms a plan follows, and so sums: at 30 digits about a second.
constexpr slong kMaxTerms = 4000000;

// The most log-term evaluations of one bound on the rest.
constexpr int kMaxBoundEvaluations = 600;

// The rest is bounded this many bits below the sum's last bit, and the sum
// carries this many bits beyond the precision and its cancellation.
constexpr double kSpareBits = 8;
constexpr slong kSumGuardBits = 24;

// An upper bound of the ball as a double, +inf when it has none.
double UpperDouble(const arb_t v);

// out := y + j exactly.
inline void Shifted(arb_t out, const arb_t y, slong j) { arb_add_si(out, y, j, ARF_PREC_EXACT); }

// The number of negative factors y + j, j >= 0, of the fraction y when there
// are finitely many: 0 for y > 0, -y for an integer y <= 0, ceil(-y) =
// -floor(y) otherwise; exact for |y| < 2^53.
double NegativeFactors(const fmpq* y);

// out := log |(y)_k|, y + j != 0 for j < k, with `negative` from
// NegativeFactors(y); false when (y)_k = 0.
bool LogAbsRising(arb_t out, const arb_t y, double negative, slong k);

// out := min |y + j| over the integers j in [lo, hi], yDouble the double of
// y, |y| < 2^50.
void LeastShifted(arb_t out, const arb_t y, double yDouble, slong lo, slong hi);

// out := max |y + j| over j in [lo, hi]: at an end.
void LargestShifted(arb_t out, const arb_t y, slong lo, slong hi);

// |v + j| for the double v of a parameter, bounded above and below: v is
// within 2^-52 |v| of the parameter and the sum rounds by at most 2^-53 of
// |v| + j, so both lie within 2^-50 (|v| + j) of the exact value.
double ShiftedUp(double v, double j);
double ShiftedDown(double v, double j);

}  // namespace negative_lower

#endif
