// J, Y and I of a negative non-integer order -nu with nu large and
// c = x^2 / 4 well below it. There J_nu and I_nu are tiny, Y_nu and K_nu
// huge, and the reflection formulas (DLMF 10.4.7, 10.4.8, 10.27.2)
//
//   J_-nu(x) = cos(nu pi) J_nu(x) - sin(nu pi) Y_nu(x),
//   Y_-nu(x) = sin(nu pi) J_nu(x) + cos(nu pi) Y_nu(x),
//   I_-nu(x) = I_nu(x) + (2 / pi) sin(nu pi) K_nu(x),
//
// give each value as a multiple of Y_nu or K_nu, which the large-order series
// computes (bessel/large_order_series.cpp), plus a part of J_nu or I_nu that
// is bounded, not computed: |J_nu(x)| <= (x/2)^nu / Gamma(nu + 1) for
// nu >= -1/2 (DLMF 10.14.4), and I_nu(x) <= (x/2)^nu e^q / Gamma(nu + 1),
// q = c / (nu + 1), from its series (DLMF 10.25.2) with (nu + 1)_k >=
// (nu + 1)^k. The bound is formed in balls and taken as an upper bound
// (arb_get_mag), so the error added is one by construction. The series of
// J_-nu and I_-nu themselves would sum about nu terms before they fall, which
// is why these orders were refused. The route is taken where the bounded part
// lies far below the last bit of the value, found from log-gamma values in
// doubles: as Y_nu is about Gamma(nu) (x/2)^-nu / pi, the ratio is about
// (x/2)^(2 nu) / Gamma(nu)^2, far below any precision in this region, unless
// sin(nu pi) or cos(nu pi) is next to 0.
#include "bessel/reflected_order.h"

#include <cmath>

#include <arb_hypgeom.h>

#include "bessel/bessel_regions.h"
#include "bessel/large_order_series.h"
#include "kernels/kernel.h"

using NTL::RR;

namespace {

// The bits by which the bounded part must lie below the value's last bit
// in the estimate in doubles, which covers its rounding many times over.
constexpr double kMarginBits = 64;

// The bits of the balls that bound the J_nu or I_nu part.
constexpr slong kBoundBits = 64;

// Y_nu for J and Y, K_nu for I.
BesselKind BaseKind(BesselKind kind) { return kind == BesselKind::kI ? BesselKind::kK : BesselKind::kY; }

// |sin(nu pi)| or |cos(nu pi)| in doubles, as sin(pi d) for the distance d
// of nu to the nearest integer or half-integer, formed exactly from the
// order the calculator holds (a double of nu itself loses d next to 0 or 1).
double TrigMagnitude(const RR& nu, bool sine) {
    const RR shifted = sine ? nu : nu - 0.5;
    const RR distance = NTL::abs(shifted - NTL::round(shifted));
    return std::sin(M_PI * NTL::to_double(distance));
}

// log2 of the bound on the J_nu or I_nu part, in doubles.
double Log2OtherPart(BesselKind kind, double nu, double x) {
    double log = nu * std::log(0.5 * x) - std::lgamma(nu + 1);
    if (kind == BesselKind::kI) log += 0.25 * x * x / (nu + 1);
    return log / std::log(2.0);
}

// bound := an upper bound on the J_nu or I_nu part, before its factor.
void OtherPartBound(mag_t bound, BesselKind kind, const arb_t nu, const arb_t x) {
    Ball t, u;
    arb_mul_2exp_si(t.get(), x, -1);
    arb_log(t.get(), t.get(), kBoundBits);
    arb_mul(t.get(), t.get(), nu, kBoundBits);
    arb_add_ui(u.get(), nu, 1, kBoundBits);
    arb_hypgeom_lgamma(u.get(), u.get(), kBoundBits);
    arb_sub(t.get(), t.get(), u.get(), kBoundBits);
    if (kind == BesselKind::kI) {
        arb_mul(u.get(), x, x, kBoundBits);
        arb_mul_2exp_si(u.get(), u.get(), -2);
        Ball next;
        arb_add_ui(next.get(), nu, 1, kBoundBits);
        arb_div(u.get(), u.get(), next.get(), kBoundBits);
        arb_add(t.get(), t.get(), u.get(), kBoundBits);
    }
    arb_exp(t.get(), t.get(), kBoundBits);
    arb_get_mag(bound, t.get());
}

}  // namespace

bool ReflectedOrderTaken(BesselKind kind, const RR& nu, const RR& x) {
    if (kind == BesselKind::kK || !(nu > 0) || !(x > 0) || bessel_regions::IsIntegerOrder(nu)) return false;
    if (!LargeOrderSeriesTaken(BaseKind(kind), nu, x, false)) return false;
    const double n = NTL::to_double(nu);
    const double ax = NTL::to_double(x);
    if (!(ax > 0) || !std::isfinite(n)) return false;
    // The value: the factor times about Gamma(nu) (x/2)^-nu (over pi or 2).
    const double factor = TrigMagnitude(nu, kind != BesselKind::kY);
    if (!(factor > 0)) return false;
    const double log2Value = std::log2(factor) + (std::lgamma(n) - n * std::log(0.5 * ax)) / std::log(2.0) - 2;
    const double log2Other = Log2OtherPart(kind, n, ax);
    return std::isfinite(log2Value) && std::isfinite(log2Other) &&
           log2Other < log2Value - static_cast<double>(RR::precision()) - kMarginBits;
}

bool ReflectedOrderBall(arb_t out, BesselKind kind, const RR& nu, const RR& x, slong prec) {
    Ball base;
    if (!LargeOrderSeriesBall(base.get(), BaseKind(kind), nu, x, false, prec)) return false;
    const Ball order(nu), argument(x);
    Ball sine, cosine;
    arb_sin_cos_pi(sine.get(), cosine.get(), order.get(), prec + 16);
    mag_t bound, scale;
    mag_init(bound);
    mag_init(scale);
    OtherPartBound(bound, kind, order.get(), argument.get());
    switch (kind) {
        case BesselKind::kJ:
            arb_mul(out, base.get(), sine.get(), prec);
            arb_neg(out, out);
            arb_get_mag(scale, cosine.get());
            mag_mul(bound, bound, scale);
            break;
        case BesselKind::kY:
            arb_mul(out, base.get(), cosine.get(), prec);
            arb_get_mag(scale, sine.get());
            mag_mul(bound, bound, scale);
            break;
        default: {  // kI
            Ball pi;
            arb_const_pi(pi.get(), prec + 16);
            arb_mul(out, base.get(), sine.get(), prec + 16);
            arb_div(out, out, pi.get(), prec);
            arb_mul_2exp_si(out, out, 1);
            break;
        }
    }
    arb_add_error_mag(out, bound);
    mag_clear(bound);
    mag_clear(scale);
    return true;
}

KernelStatus ReflectedOrder(RR& result, BesselKind kind, const RR& nu, const RR& x) {
    return CertifiedWithinRange(result,
                                [&](arb_t out, slong prec) { return ReflectedOrderBall(out, kind, nu, x, prec); });
}
