// Each route of the special functions against Arb's own function at random
// operands and random precisions: the two balls must overlap, and each value
// that a routine stores must lie in Arb's ball within the error the routine
// allows itself. Fixed seeds and a bounded number of draws keep each test
// repeatable and short; a failure prints the operands and the precision.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <arb_hypgeom.h>

#include <NTL/RR.h>

#include "bessel/bessel.h"
#include "bessel/large_order_series.h"
#include "core/number_tests.h"
#include "core/precision_guard.h"
#include "gamma/gamma.h"
#include "kernels/special_kernel.h"
#include "integrals/erf.h"
#include "integrals/expint.h"
#include "integrals/gauss_negative_c.h"
#include "integrals/hypergeometric_common.h"
#include "integrals/fresnel.h"
#include "integrals/hypergeometric.h"
#include "integrals/kummer_negative_b.h"
#include "integrals/kummer_series.h"
#include "kernels/rational_series.h"

namespace {

using NTL::RR;

constexpr int kDraws = 60;

// Random operands and precisions from a fixed seed.
class Draw {
public:
    explicit Draw(std::uint64_t seed) : generator_(seed) {}
    double Uniform(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(generator_); }
    long Integer(long lo, long hi) { return std::uniform_int_distribution<long>(lo, hi)(generator_); }
    // A precision in bits, most often low, sometimes up to 1200.
    slong Precision() { return Integer(0, 3) == 0 ? Integer(300, 1200) : Integer(53, 300); }
    // A short dyadic parameter m / 2^k in [lo, hi].
    RR Dyadic(double lo, double hi) {
        const long k = Integer(0, 4);
        const double scale = std::ldexp(1.0, static_cast<int>(k));
        return NTL::to_RR(static_cast<double>(Integer(static_cast<long>(lo * scale), static_cast<long>(hi * scale)))) /
               scale;
    }
    // A real with all 53 bits of a double in [lo, hi].
    RR Real(double lo, double hi) { return NTL::to_RR(Uniform(lo, hi)); }

private:
    std::mt19937_64 generator_;
};

std::string Describe(const std::vector<RR>& operands, slong prec) {
    std::ostringstream out;
    out << "at " << prec << " bits, operands";
    for (const RR& v : operands) out << " " << v;
    return out.str();
}

// Arb's ball, raised once to twice the precision when it came out wider than
// 16 bits, so that an overlap says something.
void ArbReference(arb_t out, const std::function<void(arb_t, slong)>& arbFunction, slong prec) {
    arbFunction(out, prec);
    if (!arb_is_finite(out) || arb_rel_accuracy_bits(out) < 16) arbFunction(out, 2 * prec);
}

void ExpectOverlap(const arb_t ours, const arb_t arbs, const std::vector<RR>& operands, slong prec) {
    EXPECT_TRUE(arb_is_finite(ours)) << Describe(operands, prec);
    EXPECT_TRUE(arb_overlaps(ours, arbs)) << Describe(operands, prec);
}

TEST(RoutesAgainstArb, RationalSeriesOverlapsArbsHypergeometricFunctions) {
    Draw draw(20260101);
    for (int i = 0; i < kDraws; ++i) {
        const slong prec = draw.Precision();
        const PrecisionGuard guard(prec);
        const bool gauss = i % 2 == 1;
        const RR a = draw.Dyadic(-30, 30), b = draw.Dyadic(-30, 30);
        RR c = draw.Dyadic(0.25, 30);
        const RR z = gauss ? draw.Real(-0.5, 0.5) : draw.Real(-40, 40);
        FractionList upper(gauss ? 2 : 1), lower(2);
        ASSERT_TRUE(upper.SetExact(0, a, 64));
        if (gauss) {
            ASSERT_TRUE(upper.SetExact(1, b, 64));
        }
        ASSERT_TRUE(lower.SetExact(0, gauss ? c : b, 64));
        lower.SetRatio(1, 1, 1);
        if (!gauss && (b <= 0 && NTL::floor(b) == b)) continue;  // a pole
        const bool positive = a > 0 && z > 0 && (gauss ? b > 0 && c > 0 : b > 0);
        const Ball ba(a), bb(b), bc(c), bz(z);
        Ball ours, arbs;
        ASSERT_TRUE(RationalSeries(ours.get(), upper, lower, bz.get(), Log2Abs(z), positive, prec))
            << Describe({a, b, c, z}, prec);
        ArbReference(arbs.get(), [&](arb_t out, slong p) {
            if (gauss)
                arb_hypgeom_2f1(out, ba.get(), bb.get(), bc.get(), bz.get(), 0, p);
            else
                arb_hypgeom_m(out, ba.get(), bb.get(), bz.get(), 0, p);
        }, prec);
        ExpectOverlap(ours.get(), arbs.get(), {a, b, c, z}, prec);
    }
}

// Kummer's function of a negative b past k = -b, directly or transformed,
// where Arb's own function gives a finite ball (it sums past -b when its
// terms call for that many).
TEST(RoutesAgainstArb, NegativeBKummerOverlapsArbsKummerFunction) {
    Draw draw(20260103);
    int compared = 0;
    for (int i = 0; i < kDraws; ++i) {
        const slong prec = draw.Precision();
        const PrecisionGuard guard(prec);
        const RR a = draw.Dyadic(-3000, 3000), x = draw.Real(-60, 60);
        const RR b = NTL::to_RR(draw.Integer(-3000, -1000)) + NTL::to_RR(draw.Integer(1, 15)) / 16;
        if (NTL::IsZero(a) || a == b) continue;
        NegativeBKummer s;
        ASSERT_TRUE(PlanNegativeBKummer(s, a, b, x, prec)) << Describe({a, b, x}, prec);
        Ball ours, arbs;
        for (int round = 0; round < 3; ++round) {
            NegativeBKummerEvaluate(ours.get(), s, prec);
            if (arb_rel_accuracy_bits(ours.get()) >= prec) break;
        }
        EXPECT_GE(arb_rel_accuracy_bits(ours.get()), prec) << Describe({a, b, x}, prec);
        const Ball ba(a), bb(b), bx(x);
        ArbReference(arbs.get(), [&](arb_t out, slong p) { arb_hypgeom_m(out, ba.get(), bb.get(), bx.get(), 0, p); },
                     prec);
        if (!arb_is_finite(arbs.get())) continue;
        ++compared;
        ExpectOverlap(ours.get(), arbs.get(), {a, b, x}, prec);
    }
    EXPECT_GE(compared, kDraws / 4);
}

// Gauss's function of a negative c past k = -c, directly or in a Pfaff form,
// where Arb's own function gives a finite ball: with |c| in the thousands
// its sums reach past -c. Both sides of x = -1/2 and x > 0, terms of either
// sign, and parameters that rise for a while.
TEST(RoutesAgainstArb, NegativeCGaussOverlapsArbsGaussFunction) {
    Draw draw(20261226);
    int compared = 0;
    for (int i = 0; i < kDraws; ++i) {
        const slong prec = draw.Precision();
        const PrecisionGuard guard(prec);
        const RR a = draw.Dyadic(-40, 40), b = draw.Dyadic(-400, 400), x = draw.Real(-0.95, 0.45);
        const RR c = NTL::to_RR(draw.Integer(-3000, -1000)) + NTL::to_RR(draw.Integer(1, 15)) / 16;
        if (IsNonPositiveInteger(a) || IsNonPositiveInteger(b)) continue;
        NegativeCGauss s;
        ASSERT_TRUE(PlanNegativeCGauss(s, a, b, c, x, prec)) << Describe({a, b, c, x}, prec);
        Ball ours, arbs;
        for (int round = 0; round < 3; ++round) {
            NegativeCGaussEvaluate(ours.get(), s, prec);
            if (arb_rel_accuracy_bits(ours.get()) >= prec) break;
        }
        EXPECT_GE(arb_rel_accuracy_bits(ours.get()), prec) << Describe({a, b, c, x}, prec);
        const Ball ba(a), bb(b), bc(c), bx(x);
        ArbReference(arbs.get(), [&](arb_t out, slong p) {
            arb_hypgeom_2f1(out, ba.get(), bb.get(), bc.get(), bx.get(), 0, p);
        }, prec);
        if (!arb_is_finite(arbs.get())) continue;
        ++compared;
        ExpectOverlap(ours.get(), arbs.get(), {a, b, c, x}, prec);
    }
    // Arb's own function gives a finite ball for a quarter to a half of the
    // draws (their sequence differs between standard libraries).
    EXPECT_GE(compared, kDraws / 6);
}

TEST(RoutesAgainstArb, KummerSeriesOverlapsArbsKummerFunction) {
    Draw draw(20260103);
    for (int i = 0; i < kDraws; ++i) {
        const slong prec = draw.Precision();
        const PrecisionGuard guard(prec);
        const RR u = draw.Dyadic(-30, 30), b = draw.Dyadic(0.25, 30);
        const RR z = i % 3 == 0 ? draw.Real(-0.9, 0.9) : draw.Real(-60, 60);
        FractionList upper(1), lower(2);
        ASSERT_TRUE(upper.SetExact(0, u, 64));
        ASSERT_TRUE(lower.SetExact(0, b, 64));
        lower.SetRatio(1, 1, 1);
        const KummerSumPlan plan = PlanKummerSum(upper, lower, Log2Abs(z), u > 0 && z > 0, prec);
        ASSERT_TRUE(plan.usable) << Describe({u, b, z}, prec);
        const Ball bu(u), bb(b), bz(z);
        Ball ours, arbs;
        ASSERT_TRUE(KummerSum(ours.get(), plan, upper, lower, bz.get())) << Describe({u, b, z}, prec);
        ArbReference(arbs.get(), [&](arb_t out, slong p) { arb_hypgeom_m(out, bu.get(), bb.get(), bz.get(), 0, p); },
                     prec + 64);
        ExpectOverlap(ours.get(), arbs.get(), {u, b, z}, prec);
    }
}

TEST(RoutesAgainstArb, ExpIntRoutesOverlapArbsExpInt) {
    Draw draw(20260102);
    for (int i = 0; i < kDraws; ++i) {
        const slong prec = draw.Precision();
        const PrecisionGuard guard(prec);
        const bool fraction = i % 2 == 0;
        const RR n = fraction ? draw.Dyadic(256, 5000) : NTL::to_RR(draw.Integer(1, 64));
        const RR x = fraction ? draw.Real(0.01, 600) : draw.Real(1e-6, 32);
        const Ball bn(n), bx(x);
        Ball ours, arbs;
        if (fraction) {
            ASSERT_TRUE(ExpIntFraction(ours.get(), bn.get(), bx.get(), prec)) << Describe({n, x}, prec);
        } else {
            ASSERT_TRUE(ExpIntSeries(ours.get(), static_cast<int32_t>(NTL::to_long(n)), bx.get(), x, prec))
                << Describe({n, x}, prec);
        }
        ArbReference(arbs.get(), [&](arb_t out, slong p) {
            arb_hypgeom_expint(out, bn.get(), bx.get(), p);
            if (!fraction) return;
            Ball e;
            arb_exp(e.get(), bx.get(), p);
            arb_mul(out, out, e.get(), p);
        }, prec);
        ExpectOverlap(ours.get(), arbs.get(), {n, x}, prec);
    }
}

TEST(RoutesAgainstArb, FresnelRoutesOverlapArbsFresnel) {
    Draw draw(20260103);
    for (int i = 0; i < kDraws; ++i) {
        const slong prec = draw.Precision();
        const PrecisionGuard guard(prec);
        const bool sine = i % 2 == 0;
        const int form = (i / 2) % 3;  // the limit, the small-x form, the series
        RR x;
        if (form == 0)
            x = draw.Real(0.5, 1) * NTL::power2_RR(prec + draw.Integer(2, 200));
        else if (form == 1)
            x = draw.Real(0.5, 1) * NTL::power2_RR(-prec / 4 - draw.Integer(1, 300));
        else
            x = draw.Real(-std::sqrt(static_cast<double>(prec) / 2.27), std::sqrt(static_cast<double>(prec) / 2.27));
        if (draw.Integer(0, 1) == 0) x = -x;
        const long m = BinaryMagnitude(x);
        const Ball bx(x);
        Ball ours, arbs;
        if (form == 0)
            FresnelLimit(ours.get(), x, m);
        else if (form == 1)
            FresnelSmall(ours.get(), bx.get(), m, sine, prec);
        else
            ASSERT_TRUE(FresnelSeries(ours.get(), bx.get(), sine, prec)) << Describe({x}, prec);
        // Arb reduces pi x^2 / 2 with the bits of x^2 added.
        const slong extra = 2 * std::max(m, 0L) + 3 * std::max(-m, 0L);
        ArbReference(arbs.get(), [&](arb_t out, slong p) {
            arb_hypgeom_fresnel(sine ? out : nullptr, sine ? nullptr : out, bx.get(), 1, p + extra);
        }, prec);
        ExpectOverlap(ours.get(), arbs.get(), {x}, prec);
    }
}

TEST(RoutesAgainstArb, SmallLogGammaOverlapsArbsLogGamma) {
    Draw draw(20260104);
    for (int i = 0; i < kDraws; ++i) {
        const slong prec = draw.Precision();
        const PrecisionGuard guard(prec);
        // Magnitudes for which the series takes at most its eight terms.
        const long magnitude = -draw.Integer((prec + 10) / 8 + 1, 2000);
        const RR x = draw.Real(0.5, 1) * NTL::power2_RR(magnitude);
        const long terms = LogGammaSeriesTerms(BinaryMagnitude(x), prec);
        ASSERT_GT(terms, 0) << Describe({x}, prec);
        const Ball bx(x);
        Ball ours, arbs;
        SmallLogGamma(ours.get(), bx.get(), terms, prec);
        ArbReference(arbs.get(), [&](arb_t out, slong p) {
            arb_add_ui(out, bx.get(), 1, ARF_PREC_EXACT);
            arb_hypgeom_lgamma(out, out, p - magnitude);
        }, prec);
        ExpectOverlap(ours.get(), arbs.get(), {x}, prec);
    }
}

TEST(RoutesAgainstArb, SphericalYUpwardOverlapsArbsBesselY) {
    Draw draw(20260105);
    for (int i = 0; i < kDraws; ++i) {
        const slong prec = draw.Precision();
        const PrecisionGuard guard(prec);
        const long n = draw.Integer(0, 400);
        const RR x = draw.Real(0.01, 300);
        const Ball bx(x);
        Ball ours, arbs;
        UpwardBall(ours.get(), n, bx.get(), NTL::to_double(x), prec);
        ArbReference(arbs.get(), [&](arb_t out, slong p) {
            Ball order, factor;
            arb_set_si(order.get(), 2 * n + 1);
            arb_mul_2exp_si(order.get(), order.get(), -1);
            arb_hypgeom_bessel_y(out, order.get(), bx.get(), p);
            arb_const_pi(factor.get(), p);
            arb_div(factor.get(), factor.get(), bx.get(), p);
            arb_mul_2exp_si(factor.get(), factor.get(), -1);
            arb_sqrt(factor.get(), factor.get(), p);
            arb_mul(out, out, factor.get(), p);
        }, prec);
        ExpectOverlap(ours.get(), arbs.get(), {NTL::to_RR(n), x}, prec);
    }
}

// Y or K of an order from 300 to 1500 (an integer, a half-integer or any
// real) at x^2 / 4 below order / 64, where the leading terms of the series
// serve; Arb's 0F1 forms of such an order are finite from about a thousand
// bits on.
std::vector<RR> LargeOrderOperands(Draw& draw) {
    RR nu;
    switch (draw.Integer(0, 2)) {
        case 0: nu = NTL::to_RR(draw.Integer(300, 1500)); break;
        case 1: nu = NTL::to_RR(draw.Integer(300, 1500)) + 0.5; break;
        default: nu = draw.Real(300, 1500); break;
    }
    return {nu, draw.Real(0.01, 0.25 * std::sqrt(NTL::to_double(nu)))};
}

void ArbLargeOrder(arb_t out, BesselKind kind, const arb_t nu, const arb_t x, slong prec) {
    const slong p = std::max<slong>(prec, 2048);
    if (kind == BesselKind::kY)
        arb_hypgeom_bessel_y(out, nu, x, p);
    else
        arb_hypgeom_bessel_k(out, nu, x, p);
}

TEST(RoutesAgainstArb, LargeOrderSeriesOverlapsArbsBesselYAndK) {
    Draw draw(20260107);
    for (int i = 0; i < kDraws / 2; ++i) {
        const slong prec = draw.Precision();
        const PrecisionGuard guard(prec);
        const BesselKind kind = i % 2 == 0 ? BesselKind::kY : BesselKind::kK;
        const bool spherical = kind == BesselKind::kK && draw.Integer(0, 3) == 0;
        std::vector<RR> v = LargeOrderOperands(draw);
        if (spherical) v[0] = NTL::floor(v[0]) + 0.5;
        const Ball nu(v[0]), x(v[1]);
        Ball ours, arbs;
        ASSERT_TRUE(LargeOrderSeriesBall(ours.get(), kind, v[0], v[1], spherical, prec)) << Describe(v, prec);
        ArbLargeOrder(arbs.get(), kind, nu.get(), x.get(), prec);
        if (spherical) {
            Ball factor;
            arb_const_pi(factor.get(), 2048);
            arb_div(factor.get(), factor.get(), x.get(), 2048);
            arb_mul_2exp_si(factor.get(), factor.get(), -1);
            arb_sqrt(factor.get(), factor.get(), 2048);
            arb_mul(arbs.get(), arbs.get(), factor.get(), 2048);
        }
        ASSERT_GE(arb_rel_accuracy_bits(arbs.get()), prec) << Describe(v, prec);
        ExpectOverlap(ours.get(), arbs.get(), v, prec);
    }
}

TEST(RoutesAgainstArb, GaussNearOneBoundHoldsArbsValue) {
    Draw draw(20260106);
    for (int i = 0; i < kDraws; ++i) {
        const slong prec = draw.Precision();
        const PrecisionGuard guard(prec);
        RR a = draw.Real(0.5, 1) * NTL::power2_RR(-draw.Integer(20, 4 * prec));
        if (i % 2 == 1) a = -a;
        const RR b = draw.Dyadic(-1, 40), c = draw.Dyadic(0.25, 40), x = draw.Real(-0.99, 0.99);
        const Ball ba(a), bb(b), bc(c), bx(x);
        Ball ours, arbs;
        ASSERT_TRUE(GaussNearOne(ours.get(), a, b, c, x, prec)) << Describe({a, b, c, x}, prec);
        ArbReference(arbs.get(), [&](arb_t out, slong p) {
            arb_hypgeom_2f1(out, ba.get(), bb.get(), bc.get(), bx.get(), 0, p);
        }, prec);
        ExpectOverlap(ours.get(), arbs.get(), {a, b, c, x}, prec);
    }
}

// The routines that store a value: a certified value lies within one and a
// half ulps of the working precision of Arb's ball at 64 more bits (the
// midpoint of a ball certified to the working precision, rounded once).
struct StoredValue {
    const char* name;
    std::function<std::vector<RR>(Draw&)> operands;
    std::function<KernelStatus(RR&, const std::vector<RR>&)> ours;
    std::function<void(arb_t, const std::vector<Ball*>&, slong)> arbs;
};

void ExpectWithinArbsBall(const StoredValue& routine, std::uint64_t seed) {
    Draw draw(seed);
    for (int i = 0; i < kDraws / 2; ++i) {
        const slong prec = draw.Precision();
        const std::vector<RR> operands = routine.operands(draw);
        RR value;
        KernelStatus status;
        {
            const PrecisionGuard guard(prec);
            status = routine.ours(value, operands);
        }
        if (status != KernelStatus::kCertified) {
            ADD_FAILURE() << routine.name << " not certified " << Describe(operands, prec);
            continue;
        }
        std::vector<Ball> balls(operands.size());
        std::vector<Ball*> pointers;
        for (std::size_t k = 0; k < operands.size(); ++k) {
            ArbFromRR(balls[k].get(), operands[k]);
            pointers.push_back(&balls[k]);
        }
        // The value exactly, not as a Ball of it at the working precision.
        Ball arbs, ours;
        ArbFromRR(ours.get(), value);
        ArbReference(arbs.get(), [&](arb_t out, slong p) { routine.arbs(out, pointers, p); }, prec + 64);
        if (!NTL::IsZero(value))
            mag_set_ui_2exp_si(arb_radref(ours.get()), 3, BinaryMagnitude(value) - prec - 1);
        EXPECT_TRUE(arb_overlaps(ours.get(), arbs.get())) << routine.name << " " << Describe(operands, prec);
    }
}

TEST(RoutesAgainstArb, StoredValuesLieInArbsBall) {
    const StoredValue routines[] = {
        {"KummerRR",
         [](Draw& d) { return std::vector<RR>{d.Real(-20, 20), d.Real(0.1, 30), d.Real(-60, 60)}; },
         [](RR& r, const std::vector<RR>& v) { return KummerRR(r, v[0], v[1], v[2]); },
         [](arb_t out, const std::vector<Ball*>& v, slong p) {
             arb_hypgeom_m(out, v[0]->get(), v[1]->get(), v[2]->get(), 0, p);
         }},
        {"GaussRR",
         [](Draw& d) { return std::vector<RR>{d.Real(-10, 10), d.Real(-10, 10), d.Real(0.1, 20), d.Real(-0.95, 0.95)}; },
         [](RR& r, const std::vector<RR>& v) { return GaussRR(r, v[0], v[1], v[2], v[3]); },
         [](arb_t out, const std::vector<Ball*>& v, slong p) {
             arb_hypgeom_2f1(out, v[0]->get(), v[1]->get(), v[2]->get(), v[3]->get(), 0, p);
         }},
        // Near x = -1 with an a of up to 1000 in size, either sign, or a b
        // down to -1000: Pfaff's forms, one of which may cancel by hundreds
        // of bits. (Arb's own transformation keeps a, and its c - b then
        // stays small; at sizes of 3000 its references took 44 s.)
        {"GaussRR near -1",
         [](Draw& d) {
             std::vector<RR> v{d.Real(-10, 10), d.Real(-10, 10), d.Real(0.1, 20), d.Real(-0.99999, -0.5)};
             if (d.Integer(0, 1) == 0)
                 v[0] *= 100;
             else
                 v[1] = -NTL::abs(v[1]) * 100;
             return v;
         },
         [](RR& r, const std::vector<RR>& v) { return GaussRR(r, v[0], v[1], v[2], v[3]); },
         // Arb's series of many rising terms is slow below 1024 bits.
         [](arb_t out, const std::vector<Ball*>& v, slong p) {
             arb_hypgeom_2f1(out, v[0]->get(), v[1]->get(), v[2]->get(), v[3]->get(), 0, std::max<slong>(p, 1024));
         }},
        {"ExpIntRR",
         [](Draw& d) { return std::vector<RR>{d.Integer(0, 2) == 0 ? d.Dyadic(0, 80) : d.Real(0, 600), d.Real(0.01, 100)}; },
         [](RR& r, const std::vector<RR>& v) { return ExpIntRR(r, v[0], v[1]); },
         [](arb_t out, const std::vector<Ball*>& v, slong p) {
             arb_hypgeom_expint(out, v[0]->get(), v[1]->get(), p);
         }},
        {"FresnelSRR",
         [](Draw& d) { return std::vector<RR>{d.Real(-30, 30)}; },
         [](RR& r, const std::vector<RR>& v) { return FresnelSRR(r, v[0]); },
         [](arb_t out, const std::vector<Ball*>& v, slong p) { arb_hypgeom_fresnel(out, nullptr, v[0]->get(), 1, p); }},
        {"FresnelCRR",
         [](Draw& d) { return std::vector<RR>{d.Real(-30, 30)}; },
         [](RR& r, const std::vector<RR>& v) { return FresnelCRR(r, v[0]); },
         [](arb_t out, const std::vector<Ball*>& v, slong p) { arb_hypgeom_fresnel(nullptr, out, v[0]->get(), 1, p); }},
        {"GammaRR",
         [](Draw& d) { return std::vector<RR>{d.Real(-40, 60)}; },
         [](RR& r, const std::vector<RR>& v) { return GammaRR(r, v[0]); },
         [](arb_t out, const std::vector<Ball*>& v, slong p) { arb_hypgeom_gamma(out, v[0]->get(), p); }},
        {"BesselEvaluate J",
         [](Draw& d) { return std::vector<RR>{d.Real(-20, 60), d.Real(0.01, 80)}; },
         [](RR& r, const std::vector<RR>& v) { return BesselEvaluate(r, BesselKind::kJ, v[0], v[1]); },
         [](arb_t out, const std::vector<Ball*>& v, slong p) {
             arb_hypgeom_bessel_j(out, v[0]->get(), v[1]->get(), p);
         }},
        {"BesselEvaluate K",
         [](Draw& d) { return std::vector<RR>{d.Real(-20, 60), d.Real(0.01, 80)}; },
         [](RR& r, const std::vector<RR>& v) { return BesselEvaluate(r, BesselKind::kK, v[0], v[1]); },
         [](arb_t out, const std::vector<Ball*>& v, slong p) {
             arb_hypgeom_bessel_k(out, v[0]->get(), v[1]->get(), p);
         }},
        {"LargeOrderSeries Y", LargeOrderOperands,
         [](RR& r, const std::vector<RR>& v) { return LargeOrderSeries(r, BesselKind::kY, v[0], v[1], false); },
         [](arb_t out, const std::vector<Ball*>& v, slong p) {
             ArbLargeOrder(out, BesselKind::kY, v[0]->get(), v[1]->get(), p);
         }},
        {"LargeOrderSeries K", LargeOrderOperands,
         [](RR& r, const std::vector<RR>& v) { return LargeOrderSeries(r, BesselKind::kK, v[0], v[1], false); },
         [](arb_t out, const std::vector<Ball*>& v, slong p) {
             ArbLargeOrder(out, BesselKind::kK, v[0]->get(), v[1]->get(), p);
         }},
    };
    std::uint64_t seed = 20260200;
    for (const StoredValue& routine : routines) ExpectWithinArbsBall(routine, ++seed);
}

}  // namespace
