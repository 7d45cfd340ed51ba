// Y_nu(x) and K_nu(x) of a large order nu >= 3 at an argument with
// c = x^2 / 4 well below nu, where the 0F1 forms of Arb reach the value only
// through the terms of J_-nu or I_-nu near k = nu, the upward recurrence of Y
// walks nu steps, and the asymptotic expansion does not reach. There the
// value is its leading term times a short sum. With the reflection
// 1 / Gamma(k - nu + 1) = (-1)^k sin(nu pi) Gamma(nu - k) / pi (DLMF 5.5.3)
// in the series of J_-nu and I_-nu (DLMF 10.2.2, 10.25.2), Y and K of a
// non-integer order (DLMF 10.2.3, 10.27.4) are
//
//   Y_nu(x) = -(1/pi) (x/2)^-nu sum_k Gamma(nu - k) c^k / k!  + cot(nu pi) J_nu(x),
//   K_nu(x) = (1/2) (x/2)^-nu sum_k (-1)^k Gamma(nu - k) c^k / k!  - (pi / (2 sin(nu pi))) I_nu(x),
//
// and for an integer order n the finite sums k < n of DLMF 10.8.1 and
// 10.31.1, whose other parts are the log and psi terms. Relative to the first
// term Gamma(nu) the terms are T_k = prod_(j<k) c / ((j+1)(nu-1-j)); the
// value is -Gamma(nu) (x/2)^-nu / pi (or Gamma(nu) (x/2)^-nu / 2) times
// sum_(k<K) (+-1)^k T_k, formed as exp(ln Gamma(nu) - nu ln(x/2) - ln pi)
// (the spherical functions, sqrt(pi / (2x)) times those of the order n + 1/2,
// add ln(pi / (2x)) / 2 to the logarithm),
// plus a rest bounded by construction in mag_t (rounded up), with m = floor(nu):
// - for j <= m - 2 the denominator (j+1)(nu-1-j) >= (j+1)(m-1-j) >= m - 1
//   (a concave parabola, m - 1 at both ends), so with rho = c / (m - 1) < 1
//   the terms K <= k <= m - 1 fall at least geometrically and add at most
//   T_K / (1 - rho), with T_K bounded through the same integer denominators;
// - a non-integer order leaves the terms k >= m, where with f = nu - m and
//   j = k - m, |Gamma(f - j)| = pi / (|sin(f pi)| Gamma(1 + j - f)) and
//   Gamma(1 + j - f) >= 0.885 max(1, (j-1)!), so they add at most
//   4 c^m (1 + q e^q) / (|sin(f pi)| m! (m-1)!), q = c / (m+1) (as
//   1 / Gamma(nu) <= 1 / (m-1)!); and cot(nu pi) J_nu or the I_nu part,
//   |J_nu(x)| <= (x/2)^nu / Gamma(nu+1) (DLMF 10.14.4) and
//   I_nu(x) <= (x/2)^nu e^q / Gamma(nu+1) (its series), add at most
//   4 c^m max(1, c) e^q / (|sin(f pi)| m! (m-1)!); 1 / |sin(f pi)| <= 1 / (2g),
//   g the distance of nu from the nearest integer;
// - an integer order leaves 2 |ln(x/2)| J_n or I_n and the psi series, with
//   |psi(k+1)| + |psi(n+k+1)| <= 1 + 2 ln(n+1) + 2k / (n+1) and
//   (n+k)! >= n! (n+1)^k: at most c^n e^q (2 |ln(x/2)| + 1 + 2 ln(n+1) +
//   2q / (n+1)) / (n! (n-1)!).
// These far parts are of the size c^nu / (Gamma(nu) Gamma(nu+1)), far below
// the last bit in this region unless the order is so close to an integer
// that 1 / |sin(nu pi)| makes up for it; the route then does not fit and
// the kernel's routes take the value. The terms fall by at most rho, so K's
// alternating sum keeps at least 1 - rho of its first term.
#include "bessel/large_order_series.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

#include <acb_hypgeom.h>
#include <arb_hypgeom.h>
#include <flint/fmpq.h>

#include "bessel/bessel_regions.h"
#include "core/number_tests.h"
#include "kernels/effort.h"
#include "kernels/kernel.h"
#include "kernels/series.h"

using NTL::RR;

namespace {

// The largest ratio c / (m - 1) taken: 1 / (1 - rho) then costs at most 4
// bits, and K's alternating sum keeps at least 1/16 of its first term.
constexpr double kMostRatio = 0.9375;

// The longest sum this route takes; the bound T_K is formed term by term.
constexpr long kMostTerms = 20000;

// Orders from here on are beyond the integers that the bounds multiply in
// 64 bits ((K + 1)(m - 1 - K) with K below kMostTerms).
constexpr double kLargestOrder = 1099511627776.0;  // 2^40

// Bits of the working precision below which the rest and the far parts lie,
// beyond the last bit: 4 for K's cancellation, 4 for the rounding of the sum.
constexpr double kRestMarginBits = 8.0;

// The sum takes the order as a fraction while its bits times the number of
// terms stay below this (Y_5116.3(0.8427): 35 terms of a 500-bit order at
// 100 digits, 25 us; 330 terms of a 5000-bit one at 1000 digits, 5.8 ms
// against 2.4 ms with ball parameters).
constexpr double kMostFractionBits = 131072.0;

// log2 of n!.
double Log2Factorial(double n) { return std::lgamma(n + 1.0) * kLog2E; }

struct SeriesPlan {
    long terms = 0;  // K; 0 where the route does not fit
    long floorOrder = 0;  // m
    bool integer = false;
    double logValueBits = 0.0;  // log2 of ln Gamma(nu) + nu |ln(x/2)|, the bits the logarithm of the value adds
    bool ballSum = false;       // the terms are summed with ball parameters (see SumTerms)
};

// The plan for a rest below 2^-(target + kRestMarginBits) of the first term.
// Doubles: an estimate that chooses the route and the number of terms; the
// bound is made afterwards in mag_t from the same inequalities.
SeriesPlan PlanSeries(BesselKind kind, const RR& nu, const RR& x, bool spherical, double target) {
    SeriesPlan plan;
    if ((kind != BesselKind::kY && kind != BesselKind::kK) || nu < 3 || x <= 0) return plan;
    const double a = NTL::to_double(nu);
    if (!(a < kLargestOrder)) return plan;
    const long m = static_cast<long>(NTL::to_double(NTL::floor(nu)));
    const double md = static_cast<double>(m);
    const double log2x = Log2Abs(x);
    const double log2c = 2.0 * log2x - 2.0;
    if (log2c > std::log2(kMostRatio * (md - 1.0))) return plan;  // rho = c / (m - 1) too close to 1
    const double c = std::exp2(log2c);
    const double rho = c / (md - 1.0);
    const double bound = -(target + kRestMarginBits);
    const bool integer = bessel_regions::IsIntegerOrder(nu);
    // The far parts.
    const double q = c / (md + 1.0);
    double farFactor = 0.0;
    if (integer) {
        const double lnHalfX = std::fabs(log2x - 1.0) / kLog2E;
        farFactor = std::log2(std::exp(q) * (2.0 * lnHalfX + 1.0 + 2.0 * std::log(md + 1.0) + 2.0 * q / (md + 1.0)));
    } else {
        const RR f = nu - NTL::floor(nu);  // rounded to the working precision: an estimate
        const RR g = f < 0.5 ? f : 1.0 - f;
        farFactor = std::log2(4.0 * (1.0 + q * std::exp(q)) + 4.0 * std::max(1.0, c) * std::exp(q)) - 1.0 - Log2Abs(g);
    }
    const double farLog2 = md * log2c - Log2Factorial(md) - Log2Factorial(md - 1.0) + farFactor;
    if (farLog2 > bound) return plan;
    // log2 |value| ~ (ln Gamma(nu) - nu ln(x/2)) / ln 2; far outside the
    // number range the route is not taken (the kernel's estimate refuses).
    const double lnValue = std::lgamma(a) - a * (log2x - 1.0) / kLog2E - (spherical ? 0.5 * log2x / kLog2E : 0.0);
    if (std::fabs(lnValue * kLog2E) > static_cast<double>(kMagnitudeRange) + 64.0) return plan;
    // The terms, until T_K / (1 - rho) lies below the bound.
    const double tailFactor = -std::log2(1.0 - rho);
    double log2T = 0.0;
    const long most = std::min(m - 2, kMostTerms);
    for (long k = 0; k < most; ++k) {
        const double kd = static_cast<double>(k);
        log2T += log2c - std::log2((kd + 1.0) * (md - 1.0 - kd));
        if (log2T + tailFactor < bound) {
            plan.terms = k + 1;
            break;
        }
    }
    if (plan.terms == 0) return plan;
    plan.floorOrder = m;
    plan.integer = integer;
    plan.ballSum = static_cast<double>(NTL::NumBits(nu.mantissa())) * static_cast<double>(plan.terms) > kMostFractionBits;
    plan.logValueBits = std::log2(std::lgamma(a) + a * std::fabs(log2x - 1.0) / kLog2E + 8.0);
    return plan;
}

// out := 1 - v for an exact ball v, as a fraction.
void SetOneMinus(fmpq_t out, const arb_t v) {
    fmpz_t mantissa, exponent;
    fmpz_init(mantissa);
    fmpz_init(exponent);
    arf_get_fmpz_2exp(mantissa, exponent, arb_midref(v));
    const slong e = fmpz_get_si(exponent);
    // exponent := the denominator 2^max(0, -e), mantissa the numerator.
    if (e >= 0) fmpz_mul_2exp(mantissa, mantissa, static_cast<ulong>(e));
    fmpz_one(exponent);
    if (e < 0) fmpz_mul_2exp(exponent, exponent, static_cast<ulong>(-e));
    fmpq_set_fmpz_frac(out, mantissa, exponent);
    fmpq_neg(out, out);
    fmpq_add_si(out, out, 1);
    fmpz_clear(mantissa);
    fmpz_clear(exponent);
}

// bound := T_K / (1 - rho) >= the terms K <= k <= m - 1 relative to the
// first, rho = c / (m - 1) (c an upper bound of x^2 / 4); false when rho < 1
// fails.
bool TailBound(mag_t bound, const mag_t c, ulong m, ulong terms) {
    mag_t t, oneMinusRho;
    mag_init(t);
    mag_init(oneMinusRho);
    mag_set_ui_lower(t, m - 1);
    mag_div(oneMinusRho, c, t);
    const bool falls = mag_cmp_2exp_si(oneMinusRho, 0) < 0;
    mag_one(t);
    mag_sub_lower(oneMinusRho, t, oneMinusRho);
    // T_K = prod_(j < K) c / ((j+1)(nu-1-j)), each denominator at least
    // (j+1)(m-1-j).
    mag_one(bound);
    for (ulong j = 0; j < terms; ++j) {
        mag_mul(bound, bound, c);
        mag_set_ui_lower(t, (j + 1) * (m - 1 - j));
        mag_div(bound, bound, t);
    }
    mag_div(bound, bound, oneMinusRho);
    mag_clear(t);
    mag_clear(oneMinusRho);
    return falls;
}

// bound := the parts beyond the terms k < m relative to the first term (see
// the header): c^m / (m! (m-1)!) times, with q = c / (m+1),
// e^q (2 |ln(x/2)| + 1 + 2 ln(m+1) + 2q / (m+1)) for an integer order, and
// 4 (1 + q e^q + max(1, c) e^q) / (2g) for any other.
void FarBound(mag_t bound, const arb_t nu, const arb_t x, const mag_t c, ulong m, bool integer) {
    mag_t t, u, q, eq;
    mag_init(t);
    mag_init(u);
    mag_init(q);
    mag_init(eq);
    mag_div_ui(q, c, m + 1);
    mag_exp(eq, q);
    if (integer) {
        arb_get_mag_lower(u, x);
        mag_set_ui(t, 2);
        mag_div(t, t, u);
        mag_log(t, t);  // >= ln(2/x) where x < 2 (mag_log bounds log(max(1, v)))
        arb_get_mag(u, x);
        mag_mul_2exp_si(u, u, -1);
        mag_log(u, u);  // >= ln(x/2) where x > 2
        mag_max(t, t, u);
        mag_mul_2exp_si(t, t, 1);
        mag_log_ui(u, m + 1);
        mag_mul_2exp_si(u, u, 1);
        mag_add(t, t, u);
        mag_one(u);
        mag_add(t, t, u);
        mag_div_ui(u, q, m + 1);
        mag_mul_2exp_si(u, u, 1);
        mag_add(t, t, u);
        mag_mul(t, t, eq);
    } else {
        mag_mul(t, q, eq);
        mag_one(u);
        mag_add(t, t, u);
        mag_max(u, u, c);
        mag_mul(u, u, eq);
        mag_add(t, t, u);
        mag_mul_2exp_si(t, t, 2);
        // g = |nu - m| or |nu - m - 1|, whichever is at most 1/2, exactly.
        arb_t f;
        arb_init(f);
        arb_sub_ui(f, nu, m, ARF_PREC_EXACT);
        if (arf_cmp_2exp_si(arb_midref(f), -1) > 0) arb_sub_ui(f, f, 1, ARF_PREC_EXACT);
        arb_get_mag_lower(u, f);
        mag_mul_2exp_si(u, u, 1);
        mag_div(t, t, u);
        arb_clear(f);
    }
    mag_pow_ui(bound, c, m);
    mag_rfac_ui(u, m);
    mag_mul(bound, bound, u);
    mag_rfac_ui(u, m - 1);
    mag_mul(bound, bound, u);
    mag_mul(bound, bound, t);
    mag_clear(t);
    mag_clear(u);
    mag_clear(q);
    mag_clear(eq);
}

// bound := an upper bound of everything the sum of `terms` terms leaves out,
// relative to the first term; false when rho < 1 fails.
bool RestBound(mag_t bound, const arb_t nu, const arb_t x, const SeriesPlan& plan) {
    const ulong m = static_cast<ulong>(plan.floorOrder);
    mag_t c, far;
    mag_init(c);
    mag_init(far);
    arb_get_mag(c, x);
    mag_mul(c, c, c);
    mag_mul_2exp_si(c, c, -2);  // c >= x^2 / 4
    const bool falls = TailBound(bound, c, m, static_cast<ulong>(plan.terms));
    FarBound(far, nu, x, c, m, plan.integer);
    mag_add(bound, bound, far);
    mag_clear(c);
    mag_clear(far);
    return falls;
}

// out := sum_(k < K) z^k / (k! (1 - nu)_k), with z = -c for Y (the T_k, all
// positive) and z = c for K (the (-1)^k T_k). A short order enters Arb's sum
// of rational parameters; a long one (a decimal order at hundreds of digits)
// the sum of ball parameters where the products of the binary splitting of
// its long fractions would grow large (Y_5116.33...(0.8427) at 50000 bits:
// 0.44 s against 0.19 s for 3000 terms).
void SumTerms(arb_t out, const arb_t nu, const arb_t z, const SeriesPlan& plan, slong prec) {
    if (!plan.ballSum) {
        fmpq b[2];
        fmpq_init(b);
        fmpq_init(b + 1);
        fmpq_one(b);
        SetOneMinus(b + 1, nu);
        arb_hypgeom_sum_fmpq_arb(out, nullptr, 0, b, 2, z, 0, plan.terms, prec);
        fmpq_clear(b);
        fmpq_clear(b + 1);
        return;
    }
    acb_struct b[2];
    acb_t sum, last, argument;
    acb_init(b);
    acb_init(b + 1);
    acb_init(sum);
    acb_init(last);
    acb_init(argument);
    acb_set_arb(b, nu);
    acb_neg(b, b);
    acb_add_ui(b, b, 1, ARF_PREC_EXACT);
    acb_one(b + 1);
    acb_set_arb(argument, z);
    // Its balls widen with the number of terms (65 bits for 3000 at 50000
    // bits, 13 for 330 at 5000), which a margin of 4 log2 K + 16 bits covers.
    const slong margin = 4 * static_cast<slong>(FLINT_BIT_COUNT(static_cast<ulong>(plan.terms))) + 16;
    acb_hypgeom_pfq_sum(sum, last, nullptr, 0, b, 2, argument, plan.terms, prec + margin);
    arb_swap(out, acb_realref(sum));
    acb_clear(b);
    acb_clear(b + 1);
    acb_clear(sum);
    acb_clear(last);
    acb_clear(argument);
}

// out := the value as a ball at about `prec` bits, by `plan`.
bool SeriesBall(arb_t out, BesselKind kind, const arb_t nu, const arb_t x, bool spherical, const SeriesPlan& plan,
                slong prec) {
    mag_t rest;
    mag_init(rest);
    const bool bounded = RestBound(rest, nu, x, plan);
    if (!bounded) {
        mag_clear(rest);
        return false;
    }
    const slong wp = prec + static_cast<slong>(kRestMarginBits);
    Ball z, sum, logValue, t;
    arb_mul(z.get(), x, x, wp);
    arb_mul_2exp_si(z.get(), z.get(), -2);
    if (kind == BesselKind::kY) arb_neg(z.get(), z.get());
    SumTerms(sum.get(), nu, z.get(), plan, wp);
    arb_add_error_mag(sum.get(), rest);
    // ln Gamma(nu) - nu ln(x/2) - ln pi (Y) or - ln 2 (K), and for the
    // spherical functions + ln(pi / (2x)) / 2, to the bits its size takes.
    const slong lp = wp + static_cast<slong>(std::ceil(plan.logValueBits));
    Ball logX, log2;
    arb_log(logX.get(), x, lp);
    arb_const_log2(log2.get(), lp);
    arb_sub(t.get(), logX.get(), log2.get(), lp);
    arb_mul(t.get(), t.get(), nu, lp);
    arb_hypgeom_lgamma(logValue.get(), nu, lp);
    arb_sub(logValue.get(), logValue.get(), t.get(), lp);
    if (kind == BesselKind::kY) {
        arb_const_pi(t.get(), lp);
        arb_log(t.get(), t.get(), lp);
    } else {
        arb_set(t.get(), log2.get());
    }
    arb_sub(logValue.get(), logValue.get(), t.get(), lp);
    if (spherical) {
        // + (ln pi - ln 2 - ln x) / 2
        arb_const_pi(t.get(), lp);
        arb_log(t.get(), t.get(), lp);
        arb_sub(t.get(), t.get(), log2.get(), lp);
        arb_sub(t.get(), t.get(), logX.get(), lp);
        arb_mul_2exp_si(t.get(), t.get(), -1);
        arb_add(logValue.get(), logValue.get(), t.get(), lp);
    }
    arb_exp(t.get(), logValue.get(), wp);
    arb_mul(out, t.get(), sum.get(), prec);
    if (kind == BesselKind::kY) arb_neg(out, out);
    mag_clear(rest);
    return true;
}

// The work of one log-gamma value and one exponential at `bits`, as
// measured for arb_hypgeom_lgamma from 112 to 150000 bits, its first call
// (which forms its Bernoulli numbers) at the highest: orders 10^2 to 10^6,
// 3 us at 112 bits, 0.3 to 0.4 ms at 5000, 0.2 s at 50000 and 2.6 s at
// 150000; an order with a long mantissa (5116.33...) about twice that above
// 5000 bits (0.44 s at 50000).
double LogGammaWork(double bits, bool longOrder) {
    const double above = std::max(1.0, bits / kFullTermBits);
    const double work = 2000.0 + bits * bits / 60.0 * std::pow(above, 0.7);
    return longOrder ? work * std::min(2.5, std::pow(above, 0.35)) : work;
}

// The work of the terms: Arb's sum of rational parameters
// (RationalSumTermWork), and the sum of ball parameters, 1.3 to 1.5 units a
// term and bit as measured (330 terms at 5000 bits 2.4 ms, 3000 at 50000
// bits 0.19 s), taken as 2.
double TermsWork(double terms, double bits, bool ballSum) {
    return ballSum ? 2.0 * terms * bits : terms * RationalSumTermWork(bits);
}

// The order as the kernel takes it: an integer for one next to it
// (bessel_regions::OrderToEvaluate), rounded as any operand (KernelOperand),
// so that the plan and the balls see the same order.
RR OrderTaken(BesselKind kind, const RR& nu) { return KernelOperand(bessel_regions::OrderToEvaluate(kind, nu)); }

}  // namespace

double LargeOrderSeriesWork(BesselKind kind, const RR& nuGiven, const RR& x, bool spherical, long prec) {
    const RR nu = OrderTaken(kind, nuGiven);
    const double bits = static_cast<double>(prec + kFirstGuardBits);
    const SeriesPlan plan = PlanSeries(kind, nu, x, spherical, bits);
    if (plan.terms == 0) return std::numeric_limits<double>::infinity();
    const bool longOrder = NTL::NumBits(nu.mantissa()) > 64;
    return TermsWork(static_cast<double>(plan.terms), bits, plan.ballSum) + LogGammaWork(bits, longOrder);
}

bool LargeOrderSeriesTaken(BesselKind kind, const RR& nu, const RR& x, bool spherical) {
    const long prec = RR::precision();
    const double work = LargeOrderSeriesWork(kind, nu, x, spherical, prec);
    // Arb's 0F1 forms of such an order sum the terms of J_-nu or I_-nu up to
    // k = nu, and the upward recurrence of Y takes nu steps: a quarter of nu
    // terms at the working bits is below either.
    const double others = SeriesTermsWork(0.25 * NTL::to_double(nu), static_cast<double>(prec + kFirstGuardBits));
    if (!(work <= CallBudget())) return false;
    if (work < others) return true;
    // Above that floor (a long order at thousands of digits), the price of
    // the kernel's first evaluation, or of Y's upward recurrence from an
    // integer order above x, decides (computed only here: its model counts
    // up to nu terms of the expansion).
    double alternative = BesselValueWork(kind, nu, x, prec);
    if (kind == BesselKind::kY && bessel_regions::IsIntegerOrder(nu) && nu > x && nu < 2147483647.0)
        alternative = std::min(alternative, BesselYUpwardWork(NTL::to_long(nu), x, prec));
    return work < alternative;
}

bool LargeOrderSeriesBall(arb_t out, BesselKind kind, const RR& nuGiven, const RR& x, bool spherical, slong prec) {
    const RR nu = OrderTaken(kind, nuGiven);
    const SeriesPlan plan = PlanSeries(kind, nu, x, spherical, static_cast<double>(prec));
    if (plan.terms == 0) return false;
    const Ball order(nu), argument(x);
    return SeriesBall(out, kind, order.get(), argument.get(), spherical, plan, prec);
}

KernelStatus CertifiedWithinRange(RR& result, const std::function<bool(arb_t, slong)>& ball) {
    bool outOfRange = false;
    RR value;
    const KernelStatus status = SpecialEvaluate(value, [&](arb_t out, slong prec) {
        if (!ball(out, prec)) {
            arb_indeterminate(out);
            return;
        }
        if (MidpointOutsideRange(out)) {
            // Ends the certification loop at once: an exact zero certifies.
            outOfRange = true;
            arb_zero(out);
        }
    });
    if (outOfRange) return KernelStatus::kOutOfRange;
    if (Stored(status)) NTL::swap(result, value);
    return status;
}

KernelStatus LargeOrderSeries(RR& result, BesselKind kind, const RR& nuGiven, const RR& x, bool spherical) {
    const RR nu = OrderTaken(kind, nuGiven);
    const Ball order(nu), argument(x);
    return CertifiedWithinRange(result, [&](arb_t out, slong prec) {
        const SeriesPlan plan = PlanSeries(kind, nu, x, spherical, static_cast<double>(prec));
        return plan.terms != 0 && SeriesBall(out, kind, order.get(), argument.get(), spherical, plan, prec);
    });
}
