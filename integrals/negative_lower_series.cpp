// Pieces of the bounds on the rest of a series with a large negative lower
// parameter (integrals/negative_lower_series.h).
#include "integrals/negative_lower_series.h"

#include <algorithm>
#include <cmath>

#include <flint/fmpz.h>

#include "kernels/series.h"
#include "kernels/special_kernel.h"

namespace negative_lower {

double UpperDouble(const arb_t v) {
    arf_t u;
    arf_init(u);
    arb_get_ubound_arf(u, v, kLogBits);
    const double d = arf_get_d(u, ARF_RND_UP);
    arf_clear(u);
    return std::isnan(d) ? HUGE_VAL : d;
}

double NegativeFactors(const fmpq* y) {
    if (fmpz_sgn(fmpq_numref(y)) > 0) return 0;
    fmpz_t f;
    fmpz_init(f);
    fmpz_fdiv_q(f, fmpq_numref(y), fmpq_denref(y));
    fmpz_neg(f, f);
    const double count = fmpz_get_d(f);
    fmpz_clear(f);
    return count;
}

bool LogAbsRising(arb_t out, const arb_t y, double negative, slong k) {
    const slong m = std::min(k, static_cast<slong>(negative));
    Ball t, u;
    arb_zero(out);
    if (m > 0) {  // |(y)_m| = Gamma(1 - y) / Gamma(1 - y - m), all factors negative
        arb_neg(t.get(), y);
        Shifted(t.get(), t.get(), 1);
        arb_lgamma(u.get(), t.get(), kLogBits);
        arb_add(out, out, u.get(), kLogBits);
        Shifted(t.get(), t.get(), -m);
        arb_lgamma(u.get(), t.get(), kLogBits);
        arb_sub(out, out, u.get(), kLogBits);
    }
    if (k > m) {  // (y + m)_(k - m) = Gamma(y + k) / Gamma(y + m), y + m >= 0
        Shifted(t.get(), y, m);
        if (arb_is_zero(t.get())) return false;
        arb_lgamma(u.get(), t.get(), kLogBits);
        arb_sub(out, out, u.get(), kLogBits);
        Shifted(t.get(), y, k);
        arb_lgamma(u.get(), t.get(), kLogBits);
        arb_add(out, out, u.get(), kLogBits);
    }
    return true;
}

// |y + j| falls and then rises in j, so the least is at an end or at an
// integer next to -y, which lies within a unit of floor(-y) in doubles
// (|y| < 2^50).
void LeastShifted(arb_t out, const arb_t y, double yDouble, slong lo, slong hi) {
    const double near = std::floor(-yDouble);
    const slong candidates[] = {lo, hi, static_cast<slong>(near) - 1, static_cast<slong>(near),
                                static_cast<slong>(near) + 1, static_cast<slong>(near) + 2};
    Ball t;
    arb_pos_inf(out);
    for (slong j : candidates) {
        j = std::clamp(j, lo, hi);
        Shifted(t.get(), y, j);
        arb_abs(t.get(), t.get());
        if (arf_cmp(arb_midref(t.get()), arb_midref(out)) < 0) arb_set(out, t.get());
    }
}

void LargestShifted(arb_t out, const arb_t y, slong lo, slong hi) {
    Ball t;
    Shifted(out, y, lo);
    arb_abs(out, out);
    Shifted(t.get(), y, hi);
    arb_abs(t.get(), t.get());
    if (arf_cmp(arb_midref(t.get()), arb_midref(out)) > 0) arb_swap(out, t.get());
}

double ShiftedUp(double v, double j) {
    return NextUp(std::fabs(v + j) + 0x1p-50 * (std::fabs(v) + j));
}

double ShiftedDown(double v, double j) {
    return std::max(0.0, NextDown(std::fabs(v + j) - 0x1p-50 * (std::fabs(v) + j)));
}

}  // namespace negative_lower
