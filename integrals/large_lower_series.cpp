// The series M(a, b, x) = sum_k (a)_k / (b)_k x^k / k! (DLMF 13.2.2) for a
// lower parameter b > 2^kLargestParameterMagnitude: there the exact rational
// series declines (its term estimates follow the parameters in doubles),
// while the terms fall from the first one by about |a x / b|, so that a few
// terms give the precision: M(1, 1e400, 1) = 1 + 1e-400 + ... The series is
// summed in ball arithmetic, the operands exact, until a term is below
// 2^-(prec+2); the rest after the last term t_n is bounded by
// |t_n| rho / (1 - rho), where rho bounds every later term ratio
//   r_k = |a + k| |x| / ((b + k) (k + 1)),  k >= n:
// |a + k| / (k + 1) <= max((|a| + n) / (n + 1), 1), as it moves toward 1 as
// k grows, and 1 / (b + k) <= 1 / b for b > 0: an upper bound by
// construction.
#include "integrals/large_lower_series.h"

#include <algorithm>
#include <cmath>

#include "kernels/effort.h"
#include "kernels/rational_series.h"
#include "kernels/series.h"
#include "kernels/special_kernel.h"

using NTL::RR;

namespace {

// The series is used when its first term ratio is at most 2^this: the terms
// then fall by at least 8 bits each for as many terms as any precision needs.
constexpr double kLargestFirstRatioLog2 = -8;

// Terms summed at most, per bit of precision, and at least.
constexpr slong kTermsPerBit = 4;
constexpr slong kMinTerms = 64;

// rho of the header for the terms after the n-th.
void LaterRatioBound(mag_t rho, const Ball& a, const Ball& b, const Ball& x, slong n) {
    mag_t t, bLow, one;
    mag_init(t);
    mag_init(bLow);
    mag_init(one);
    mag_one(one);
    arb_get_mag_lower(bLow, b.get());
    arb_get_mag(rho, x.get());
    arb_get_mag(t, a.get());
    mag_add_ui(t, t, static_cast<ulong>(n));
    mag_div_ui(t, t, static_cast<ulong>(n + 1));
    mag_max(t, t, one);
    mag_mul(rho, rho, t);
    mag_div(rho, rho, bLow);
    mag_clear(one);
    mag_clear(bLow);
    mag_clear(t);
}

}  // namespace

bool PlanLargeLowerSeries(LargeLowerSeries& s, const RR& a, const RR& b, const RR& x) {
    if (!(b > 0) || NTL::IsZero(a) || NTL::IsZero(x) ||
        b.exponent() + NTL::NumBits(b.mantissa()) <= kLargestParameterMagnitude)
        return false;
    s.a = &a;
    s.b = &b;
    s.x = &x;
    s.log2FirstRatio = std::max(0.0, Log2Abs(a)) + Log2Abs(x) - Log2Abs(b);
    return s.log2FirstRatio <= kLargestFirstRatioLog2;
}

void LargeLowerSeriesSum(arb_t out, const LargeLowerSeries& s, slong prec) {
    const Ball a(*s.a), b(*s.b), x(*s.x);
    Ball term, factor;
    arb_one(term.get());
    arb_one(out);
    const slong limit = std::max(kMinTerms, kTermsPerBit * prec);
    mag_t size;
    mag_init(size);
    slong n = 0;
    for (;;) {
        arb_get_mag(size, term.get());
        if (n > 0 && mag_cmp_2exp_si(size, -prec - 2) <= 0) break;
        if (n == limit) {
            arb_indeterminate(out);  // not reached while the first ratio is at most 2^-8
            mag_clear(size);
            return;
        }
        // t_(n+1) = t_n (a + n) x / ((b + n) (n + 1))
        arb_add_si(factor.get(), a.get(), n, prec);
        arb_mul(term.get(), term.get(), factor.get(), prec);
        arb_mul(term.get(), term.get(), x.get(), prec);
        arb_add_si(factor.get(), b.get(), n, prec);
        arb_div(term.get(), term.get(), factor.get(), prec);
        arb_div_si(term.get(), term.get(), n + 1, prec);
        arb_add(out, out, term.get(), prec);
        ++n;
    }
    // The rest after t_n: |t_n| rho / (1 - rho).
    mag_t rho, rest;
    mag_init(rho);
    mag_init(rest);
    LaterRatioBound(rho, a, b, x, n);
    mag_geom_series(rest, rho, 1);
    mag_mul(rest, rest, size);
    arb_add_error_mag(out, rest);
    mag_clear(rest);
    mag_clear(rho);
    mag_clear(size);
}

double LargeLowerSeriesWork(const LargeLowerSeries& s, slong prec) {
    const double bits = static_cast<double>(prec);
    const double terms = std::ceil((bits + 2) / -s.log2FirstRatio) + 2;
    return SeriesTermsWork(terms * 4, bits);
}
