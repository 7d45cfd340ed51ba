// The ascending series of spherical y for orders far above the argument,
// against Arb's own y (sqrt(pi / (2x)) Y_(n+1/2)) at far more bits: the
// value must lie within one unit of the last bit kept, at each precision;
// and where the series does not fit, it says so before any evaluation.
#include <cmath>

#include <arb_hypgeom.h>

#include <gtest/gtest.h>

#include <NTL/RR.h>

#include "bessel/bessel.h"
#include "core/precision_guard.h"

namespace {

using NTL::RR;

// sqrt(pi / (2x)) Y_(n+1/2)(x) as a ball at `prec` bits.
void ArbSphericalY(arb_t out, long n, const RR& x, slong prec) {
    const Ball argument(x);
    Ball order, factor;
    arb_set_si(order.get(), 2 * n + 1);
    arb_mul_2exp_si(order.get(), order.get(), -1);
    arb_hypgeom_bessel_y(out, order.get(), argument.get(), prec);
    arb_const_pi(factor.get(), prec);
    arb_div(factor.get(), factor.get(), argument.get(), prec);
    arb_mul_2exp_si(factor.get(), factor.get(), -1);
    arb_sqrt(factor.get(), factor.get(), prec);
    arb_mul(out, out, factor.get(), prec);
}

struct SeriesCase {
    long n;
    const char* x;
    long mostBits;  // beyond this precision x^(2n) / (2n)! is not small enough for the series
};

// 4n far above x^2, terms that rise for a few steps (x^2 / (4n) = 2.5) or
// for 512 first, an argument with a long mantissa, and a tiny one.
const SeriesCase kCases[] = {
    {60, "2.5", 80},          {5000, "30", 5000},  {1000, "100", 5000}, {100000, "1000", 5000}, {820000, "41000", 500},
    {600, "0.3333333333333333333", 5000}, {300, "1e-20", 5000},
};

TEST(SphericalYSeries, AgreesWithArbWithinTheLastBit) {
    for (long bits : {80L, 500L, 5000L}) {
        for (const SeriesCase& c : kCases) {
            if (bits > c.mostBits) continue;
            PrecisionGuard precision(bits);
            const RR x = NTL::to_RR(c.x);
            ASSERT_LT(SphericalYSeriesWork(c.n, x, bits), INFINITY) << c.n << " " << c.x;
            RR ours;
            ASSERT_EQ(SphericalYSeries(ours, c.n, x), KernelStatus::kCertified) << c.n << " " << c.x << " " << bits;
            // Arb bounds the 0F1 form of a large order only at enough bits.
            Ball reference, difference;
            for (slong prec = 2 * bits + 64; prec < (1L << 21); prec *= 2) {
                ArbSphericalY(reference.get(), c.n, x, prec);
                if (arb_rel_accuracy_bits(reference.get()) >= bits + 8) break;
            }
            ASSERT_GE(arb_rel_accuracy_bits(reference.get()), bits + 8) << c.n << " " << c.x;
            const Ball value(ours);
            arb_sub(difference.get(), value.get(), reference.get(), 2 * bits + 64);
            arb_div(difference.get(), difference.get(), reference.get(), 2 * bits + 64);
            arb_abs(difference.get(), difference.get());
            Ball ulp;
            arb_one(ulp.get());
            arb_mul_2exp_si(ulp.get(), ulp.get(), 1 - bits);
            EXPECT_TRUE(arb_le(difference.get(), ulp.get())) << c.n << " " << c.x << " at " << bits << " bits";
        }
    }
}

TEST(SphericalYSeries, DeclinesOrdersNearTheArgument) {
    PrecisionGuard precision(80);
    // The terms near k = n are not small: the recurrence's region.
    EXPECT_EQ(SphericalYSeriesWork(101, RR(100.5), 80), INFINITY);
    EXPECT_EQ(SphericalYSeriesWork(20000, NTL::to_RR("18888.94"), 80), INFINITY);
}

}  // namespace
