// The spherical Bessel function y_n(x) for an order far above its argument by
// its ascending series (DLMF 10.53.2, the 0F1 form of J_-(n+1/2)):
//
//   y_n(x) = -((2n-1)!! / x^(n+1)) sum_k T_k,  T_0 = 1,
//   T_(k+1) / T_k = r_k = (x^2/4) / ((k+1)(n - k - 1/2)),
//
// whose terms are all positive up to k = n and alternate after it (the second
// sum of 10.53.2). Where 4n is well above x^2 they fall from the first one on,
// so a few dozen terms give y_n, where the upward recurrence
// (bessel/spherical_y_upward.cpp) walks n steps and Arb's 0F1 form sums up to
// k = n before it can bound the rest.
//
// The rest after K terms, relative to T_0, is bounded by construction in
// mag_t (rounded up), with c = x^2/4:
// - for k < n the denominator of r_k is a concave parabola in k, so the k with
//   r_k < 1 form one interval; from a K with r_K < 1 on, the terms fall and at
//   most rise again up to k = n, so each T_k, K <= k <= n, is at most
//   max(T_K, T_n), and those n - K terms add at most (n - K) max(T_K, T_n);
// - T_K is the product of the r_j, j < K, and T_n = x^(2n) / (2n)!;
// - for k >= n, r_k <= (c / (n+1)) / (k - n + 1/2), so the terms from k = n on
//   add at most T_n sum_i (4c / (n+1))^i / i! = T_n exp(x^2 / (n+1)).
#include <algorithm>
#include <cmath>
#include <limits>

#include <arb_hypgeom.h>
#include <flint/fmpq.h>

#include "bessel/bessel.h"

using NTL::RR;

namespace {

constexpr double kLog2E = 1.4426950408889634;

// The longest series this route sums; longer ones are the recurrence's.
constexpr long kMostTerms = 100000;

// The terms the series takes for a rest below 2^-target, or 0 when it does not
// get there within kMostTerms terms and before k = n, or when the terms
// near k = n (about T_n) are not below 2^-target. Doubles: an estimate, for
// choosing the route and the number of terms; the bound is made afterwards.
long SeriesTerms(double n, double x, double target) {
    const double c = 0.25 * x * x;
    const double log2Tn = 2.0 * n * std::log2(x) - std::lgamma(2.0 * n + 1.0) * kLog2E;
    if (log2Tn + std::log2(n) + x * x / (n + 1.0) * kLog2E > -target) return 0;
    const long most = static_cast<long>(std::min(n - 1.0, static_cast<double>(kMostTerms)));
    double log2T = 0.0;
    for (long k = 0; k < most; ++k) {
        const double r = c / ((static_cast<double>(k) + 1.0) * (n - static_cast<double>(k) - 0.5));
        log2T += std::log2(r);
        if (r < 0.5 && log2T < -target) return k + 1;
    }
    return 0;
}

// The target of SeriesTerms at `prec` bits: the rest below the last bit kept,
// with the bits the factor n - K of its bound takes.
double TargetBits(long n, slong prec) { return static_cast<double>(prec) + std::log2(static_cast<double>(n)) + 8.0; }

// bound := an upper bound of the rest after `terms` terms, relative to T_0;
// false when r_K < 1 does not hold for K = terms.
bool RestBound(mag_t bound, long n, long terms, const arb_t x) {
    const ulong un = static_cast<ulong>(n);
    const ulong k = static_cast<ulong>(terms);
    mag_t c, xm, t, tk, tn;
    mag_init(c);
    mag_init(xm);
    mag_init(t);
    mag_init(tk);
    mag_init(tn);
    arb_get_mag(xm, x);
    mag_mul(c, xm, xm);
    mag_mul_2exp_si(c, c, -2);  // c >= x^2 / 4
    // r_K < 1: c < (K+1)(2n - 2K - 1) / 2.
    mag_set_ui_lower(t, (k + 1) * (2 * un - 2 * k - 1));
    mag_mul_2exp_si(t, t, -1);
    const bool falls = mag_cmp(c, t) < 0;
    // T_K = prod_(j < K) r_j, each factor rounded up.
    mag_one(tk);
    for (ulong j = 0; j < k; ++j) {
        mag_mul(tk, tk, c);
        mag_set_ui_lower(t, (j + 1) * (2 * un - 2 * j - 1));
        mag_mul_2exp_si(t, t, -1);
        mag_div(tk, tk, t);
    }
    // T_n <= |x|^(2n) / (2n)!
    mag_pow_ui(tn, xm, 2 * un);
    mag_rfac_ui(t, 2 * un);
    mag_mul(tn, tn, t);
    // (n - K) max(T_K, T_n) + T_n exp(4c / (n+1))
    mag_max(bound, tk, tn);
    mag_mul_ui(bound, bound, un - k);
    mag_mul_2exp_si(t, c, 2);
    mag_div_ui(t, t, un + 1);
    mag_exp(t, t);
    mag_mul(t, t, tn);
    mag_add(bound, bound, t);
    mag_clear(c);
    mag_clear(xm);
    mag_clear(t);
    mag_clear(tk);
    mag_clear(tn);
    return falls;
}

// out := y_n(x) as a ball at about `prec` bits (not finite where the series
// does not fit).
void SeriesBall(arb_t out, long n, const arb_t x, double xd, slong prec) {
    const long terms = SeriesTerms(static_cast<double>(n), xd, TargetBits(n, prec));
    mag_t rest;
    mag_init(rest);
    if (terms == 0 || !RestBound(rest, n, terms, x)) {
        arb_indeterminate(out);
        mag_clear(rest);
        return;
    }
    // sum_(k < K) z^k / (k! (1/2 - n)_k) with z = -x^2/4: the T_k, all positive.
    fmpq b[2];
    fmpq_init(b);
    fmpq_init(b + 1);
    fmpq_one(b);
    fmpq_set_si(b + 1, 1 - 2 * n, 2);
    Ball z, sum, factor, power;
    arb_mul(z.get(), x, x, prec);
    arb_mul_2exp_si(z.get(), z.get(), -2);
    arb_neg(z.get(), z.get());
    arb_hypgeom_sum_fmpq_arb(sum.get(), nullptr, 0, b, 2, z.get(), 0, terms, prec);
    arb_add_error_mag(sum.get(), rest);
    // (2n-1)!! / x^(n+1) = 2^n Gamma(n + 1/2) / (sqrt(pi) x^(n+1))
    fmpq_set_si(b + 1, 2 * n + 1, 2);
    arb_hypgeom_gamma_fmpq(factor.get(), b + 1, prec);
    arb_mul_2exp_si(factor.get(), factor.get(), n);
    arb_const_sqrt_pi(power.get(), prec);
    arb_div(factor.get(), factor.get(), power.get(), prec);
    arb_pow_ui(power.get(), x, static_cast<ulong>(n) + 1, prec);
    arb_div(factor.get(), factor.get(), power.get(), prec);
    arb_mul(out, sum.get(), factor.get(), prec);
    arb_neg(out, out);
    fmpq_clear(b);
    fmpq_clear(b + 1);
    mag_clear(rest);
}

}  // namespace

double SphericalYSeriesWork(long n, const RR& x, long prec) {
    const double bits = static_cast<double>(prec + kFirstGuardBits);
    const long terms = SeriesTerms(static_cast<double>(n), NTL::to_double(x), TargetBits(n, prec + kFirstGuardBits));
    if (terms == 0) return std::numeric_limits<double>::infinity();
    // A term costs about a multiplication at `bits`; the factor about 64.
    return (static_cast<double>(terms) + 64.0) * (bits + 200.0) * std::max(1.0, bits / 5000.0);
}

KernelStatus SphericalYSeries(RR& result, long n, const RR& x) {
    const double xd = NTL::to_double(x);
    const Ball argument(x);
    return SpecialEvaluate(result, [&](arb_t out, slong prec) { SeriesBall(out, n, argument.get(), xd, prec); });
}
