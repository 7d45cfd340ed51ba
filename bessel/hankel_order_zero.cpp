// J_0(x) and Y_0(x) for moderate x > 0 at low precision by Hankel's expansion
// (DLMF 10.17.3, 10.17.4):
//
//   J_0(x) = sqrt(2 / (pi x)) (P cos w - Q sin w),
//   Y_0(x) = sqrt(2 / (pi x)) (P sin w + Q cos w),   w = x - pi/4,
//   P ~ sum_m (-1)^m t_2m,  Q ~ -sum_m (-1)^m t_(2m+1),
//   t_k = prod_(j <= k) (2j - 1)^2 / (8 j x),
//
// where Arb sums the cancelling 0F1 series (about 30 us at 16 digits for x
// near 40, against about 10 us here). The terms fall while (2k-1)^2 < 8kx,
// to about e^(-2x) at k = 2x, so the expansion reaches 2^-p only for x above
// about 0.35 p: it serves the first precisions above double, at arguments
// from about 35 on. For real order 0 and x > 0 the remainder of each of P and
// Q after at least one term is at most its first neglected term in absolute
// value (DLMF 10.17(iii)); the terms are balls, so the bound is an upper bound.
#include <cmath>

#include <arb.h>

#include "bessel/bessel.h"

using NTL::RR;

namespace {

// The highest working precision, in bits, at which the expansion is tried:
// above it the arguments it reaches are those where Arb takes its own
// expansion anyway.
constexpr long kMostBits = 400;

// Bits the smallest term must lie below the working precision: the phase
// (log2 x) and a value several times below its envelope.
constexpr double kMarginBits = 16.0;

// True when some term t_k lies below 2^-target while the terms still fall, in
// doubles (an estimate, for choosing the route).
bool TermsReach(double x, double target) {
    double logTerm = 0.0;
    for (long k = 1;; ++k) {
        const double odd = static_cast<double>(2 * k - 1);
        const double step = std::log2(odd * odd / (8.0 * static_cast<double>(k) * x));
        if (step >= 0.0) return false;
        logTerm += step;
        if (logTerm < -target) return true;
    }
}

// out := J_0(x) (or Y_0(x) when `second`) as a ball at `prec` bits.
void HankelBall(arb_t out, bool second, const arb_t x, slong prec) {
    Ball inverse, term, p, q, previous, omega, sine, cosine, factor;
    arb_mul_2exp_si(inverse.get(), x, 3);
    arb_inv(inverse.get(), inverse.get(), prec);  // 1 / (8x)
    arb_one(term.get());
    arb_one(p.get());
    mag_t size, last;
    mag_init(size);
    mag_init(last);
    mag_one(last);
    ulong k = 1;
    for (;; ++k) {
        arb_mul_ui(term.get(), term.get(), (2 * k - 1) * (2 * k - 1), prec);
        arb_div_ui(term.get(), term.get(), k, prec);
        arb_mul(term.get(), term.get(), inverse.get(), prec);
        arb_get_mag(size, term.get());
        // Each sum keeps at least one term; stop at the first term below the
        // precision or at the first that no longer falls.
        if (k >= 2 && (mag_cmp_2exp_si(size, -prec - 2) < 0 || mag_cmp(size, last) >= 0)) break;
        mag_swap(last, size);
        arb_ptr sum = k % 2 == 0 ? p.get() : q.get();
        if (k % 4 == 0 || k % 4 == 3) arb_add(sum, sum, term.get(), prec);
        else arb_sub(sum, sum, term.get(), prec);
    }
    // The first neglected terms: t_k for the sum of its parity, t_(k+1) for
    // the other.
    arb_get_mag(size, term.get());
    arb_add_error_mag(k % 2 == 0 ? p.get() : q.get(), size);
    arb_mul_ui(term.get(), term.get(), (2 * k + 1) * (2 * k + 1), prec);
    arb_div_ui(term.get(), term.get(), k + 1, prec);
    arb_mul(term.get(), term.get(), inverse.get(), prec);
    arb_get_mag(size, term.get());
    arb_add_error_mag(k % 2 == 0 ? q.get() : p.get(), size);
    mag_clear(size);
    mag_clear(last);
    arb_const_pi(factor.get(), prec);
    arb_mul_2exp_si(omega.get(), factor.get(), -2);
    arb_sub(omega.get(), x, omega.get(), prec);
    arb_sin_cos(sine.get(), cosine.get(), omega.get(), prec);
    if (second) {
        arb_mul(sine.get(), sine.get(), p.get(), prec);
        arb_addmul(sine.get(), cosine.get(), q.get(), prec);
        arb_swap(out, sine.get());
    } else {
        arb_mul(cosine.get(), cosine.get(), p.get(), prec);
        arb_submul(cosine.get(), sine.get(), q.get(), prec);
        arb_swap(out, cosine.get());
    }
    arb_mul(factor.get(), factor.get(), x, prec);
    arb_mul_2exp_si(factor.get(), factor.get(), -1);
    arb_rsqrt(factor.get(), factor.get(), prec);  // sqrt(2 / (pi x))
    arb_mul(out, out, factor.get(), prec);
}

}  // namespace

bool HankelOrderZeroFits(const RR& x) {
    const long wp = RR::precision();
    if (wp > kMostBits || x < 16) return false;
    const double xd = NTL::to_double(x);
    return TermsReach(xd, static_cast<double>(wp) + kMarginBits + std::log2(xd));
}

KernelStatus HankelOrderZero(RR& result, BesselKind kind, const RR& x) {
    const Ball argument(x);
    const bool second = kind == BesselKind::kY;
    // One evaluation: the expansion gives no more bits at a higher precision,
    // so a value it does not certify (one near a zero) is left to the caller.
    return SpecialEvaluate(result, [&](arb_t out, slong prec) { HankelBall(out, second, argument.get(), prec); },
                           RR::precision() + kFirstGuardBits);
}
