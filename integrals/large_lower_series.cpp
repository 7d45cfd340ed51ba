// The series M(a, c, z) = sum_k (a)_k / (c)_k z^k / k! and 2F1(a, b; c; z) =
// sum_k (a)_k (b)_k / (c)_k z^k / k! (DLMF 13.2.2, 15.2.1) for a lower
// parameter c > 2^kLargeLowerMagnitude: there the exact rational series
// declines (its term estimates follow the parameters in doubles), while the
// terms fall from the first one by about |a b z / c|, so that a few terms
// give the precision: M(1, 1e400, 1) = 1 + 1e-400 + ... The series is summed
// in ball arithmetic, the operands exact, until a term is below 2^-(prec+2);
// the rest after the last term t_n is bounded by |t_n| rho / (1 - rho), where
// rho bounds every later term ratio
//   r_k = |a + k| |b + k| |z| / ((c + k) (k + 1)),  k >= n:
// |a + k| / (k + 1) <= max((|a| + n) / (n + 1), 1) and |b + k| / (c + k) <=
// max(|b| / c, 1) for c > 0 (both sides move toward 1 as k grows), and for
// Kummer's function 1 / (c + k) <= 1 / c: an upper bound by construction.
#include "integrals/large_lower_series.h"

#include <algorithm>
#include <cmath>

#include "kernels/effort.h"
#include "kernels/series.h"
#include "kernels/special_kernel.h"

using NTL::RR;

namespace {

// The lower parameter's binary magnitude from which this series is used: the
// exact rational series takes parameters up to 2^1000.
constexpr long kLargeLowerMagnitude = 1000;

// The series is used when its first term ratio is at most 2^this: the terms
// then fall by at least 8 bits each for as many terms as any precision needs.
constexpr double kLargestFirstRatioLog2 = -8;

// Terms summed at most, per bit of precision, and at least.
constexpr slong kTermsPerBit = 4;
constexpr slong kMinTerms = 64;

double Log2AtLeastOne(const RR& v) { return NTL::IsZero(v) ? 0 : std::max(0.0, Log2Abs(v)); }

// rho of the header for the terms after the n-th, or infinity.
void LaterRatioBound(mag_t rho, const LargeLowerSeries& s, const Ball* upper, const Ball& lower, const Ball& z,
                     slong n) {
    mag_t t, cLow, one;
    mag_init(t);
    mag_init(cLow);
    mag_init(one);
    mag_one(one);
    arb_get_mag_lower(cLow, lower.get());
    arb_get_mag(rho, z.get());
    // max((|a| + n) / (n + 1), 1) for the first upper parameter.
    arb_get_mag(t, upper[0].get());
    mag_add_ui(t, t, static_cast<ulong>(n));
    mag_div_ui(t, t, static_cast<ulong>(n + 1));
    mag_max(t, t, one);
    mag_mul(rho, rho, t);
    if (s.upperCount == 2) {
        // max(|b| / c, 1)
        arb_get_mag(t, upper[1].get());
        mag_div(t, t, cLow);
        mag_max(t, t, one);
        mag_mul(rho, rho, t);
    } else {
        mag_div(rho, rho, cLow);
    }
    mag_clear(one);
    mag_clear(cLow);
    mag_clear(t);
}

}  // namespace

bool PlanLargeLowerSeries(LargeLowerSeries& s, const RR& a, const RR* b, const RR& c, const RR& z) {
    if (!(c > 0) || NTL::IsZero(z) || c.exponent() + NTL::NumBits(c.mantissa()) <= kLargeLowerMagnitude) return false;
    s.upper[0] = &a;
    s.upper[1] = b;
    s.upperCount = b == nullptr ? 1 : 2;
    s.lower = &c;
    s.z = &z;
    s.log2FirstRatio = Log2AtLeastOne(a) + (b == nullptr ? 0 : Log2AtLeastOne(*b)) + Log2Abs(z) - Log2Abs(c);
    return s.log2FirstRatio <= kLargestFirstRatioLog2;
}

void LargeLowerSeriesSum(arb_t out, const LargeLowerSeries& s, slong prec) {
    const Ball upper[2] = {Ball(*s.upper[0]), Ball(s.upperCount == 2 ? *s.upper[1] : RR(0))};
    const Ball lower(*s.lower);
    const Ball z(*s.z);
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
        // t_(n+1) = t_n (a + n) (b + n) z / ((c + n) (n + 1))
        for (int i = 0; i < s.upperCount; ++i) {
            arb_add_si(factor.get(), upper[i].get(), n, prec);
            arb_mul(term.get(), term.get(), factor.get(), prec);
        }
        arb_mul(term.get(), term.get(), z.get(), prec);
        arb_add_si(factor.get(), lower.get(), n, prec);
        arb_div(term.get(), term.get(), factor.get(), prec);
        arb_div_si(term.get(), term.get(), n + 1, prec);
        arb_add(out, out, term.get(), prec);
        ++n;
    }
    // The rest after t_n: |t_n| rho / (1 - rho).
    mag_t rho, rest;
    mag_init(rho);
    mag_init(rest);
    LaterRatioBound(rho, s, upper, lower, z, n);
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
    return SeriesTermsWork(terms * (s.upperCount + 3), bits);
}
