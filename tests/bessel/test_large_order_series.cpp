// The leading terms of the series of Y and K of a large order: where the
// route fits and where it leaves the value to the kernel's routes (the ratio
// c / (m - 1) of its terms near 15/16, an order so close to an integer that
// 1 / sin(nu pi) lifts the parts beyond the sum to the last bit, an order
// below 3, a value beyond the number range), and the values on either side of
// those edges against Arb's own Y and K at far more bits.
#include <cmath>
#include <sstream>
#include <string>

#include <arb_hypgeom.h>

#include <gtest/gtest.h>

#include <NTL/RR.h>

#include "bessel/large_order_series.h"
#include "core/precision_guard.h"

namespace {

using NTL::RR;

struct RegionCase {
    BesselKind kind;
    const char* order;
    long offset;  // the order is `order` + 2^-offset (none for 0), formed at `bits`
    const char* x;
    long bits;
    bool fits;
    const char* what;
    RR nu;
};

std::string Describe(const RegionCase& c) {
    std::ostringstream out;
    out << (c.kind == BesselKind::kY ? "Y" : "K") << " of order " << c.nu << " at " << c.x << ", " << c.bits
        << " bits: " << c.what;
    return out.str();
}

// Reference: Arb's function at increasing precision until it carries
// bits + 16 right bits.
void ArbBesselWithBits(arb_t out, const RegionCase& c) {
    const Ball order(c.nu), argument(NTL::to_RR(c.x));
    for (slong prec = 2 * c.bits + 64; prec < (1L << 16); prec *= 2) {
        if (c.kind == BesselKind::kY)
            arb_hypgeom_bessel_y(out, order.get(), argument.get(), prec);
        else
            arb_hypgeom_bessel_k(out, order.get(), argument.get(), prec);
        if (arb_rel_accuracy_bits(out) >= c.bits + 16) return;
    }
}

TEST(LargeOrderSeries, FitsOnlyWhereItsRestIsBelowTheLastBit) {
    // At 500 bits, Y_100(4) leaves c^100 / (100! 99!) ~ 2^-840 beyond its
    // sum, times 1 / (2 * 2^-e) at the order 100 + 2^-e.
    RegionCase cases[] = {
        {BesselKind::kY, "1000", 0, "61.19", 80, true, "c = 936.0 below 15/16 (m - 1) = 936.6", RR()},
        {BesselKind::kY, "1000", 0, "61.21", 80, false, "c = 936.7 above it", RR()},
        {BesselKind::kK, "1000", 0, "61.19", 80, true, "the same for K", RR()},
        {BesselKind::kK, "1000", 0, "61.21", 80, false, "the same for K", RR()},
        {BesselKind::kY, "100", 0, "4", 500, true, "an integer order", RR()},
        {BesselKind::kY, "100", 200, "4", 500, true, "1 / sin(nu pi) = 2^200", RR()},
        {BesselKind::kK, "100", 200, "4", 500, true, "the same for K", RR()},
        {BesselKind::kY, "100", 400, "4", 500, false, "1 / sin(nu pi) = 2^400", RR()},
        {BesselKind::kK, "100", 400, "4", 500, false, "the same for K", RR()},
        {BesselKind::kY, "1000.3", 0, "1", 5000, true, "a long order, summed with ball parameters", RR()},
        {BesselKind::kK, "1000.3", 0, "1", 5000, true, "the same for K", RR()},
        {BesselKind::kY, "2.9", 0, "0.001", 80, false, "an order below 3", RR()},
        {BesselKind::kK, "1e7", 0, "1e-10", 80, false, "a value far beyond the number range", RR()},
    };
    for (RegionCase& c : cases) {
        const PrecisionGuard guard(c.bits);
        c.nu = NTL::to_RR(c.order);
        if (c.offset > 0) c.nu += NTL::power2_RR(-c.offset);
        ASSERT_EQ(c.offset > 0, c.nu != NTL::to_RR(c.order)) << Describe(c);
        const RR x = NTL::to_RR(c.x);
        EXPECT_EQ(std::isfinite(LargeOrderSeriesWork(c.kind, c.nu, x, false, c.bits)), c.fits) << Describe(c);
        if (!c.fits) continue;
        RR value;
        ASSERT_EQ(LargeOrderSeries(value, c.kind, c.nu, x, false), KernelStatus::kCertified) << Describe(c);
        // Within one unit of the last bit of Arb's value.
        Ball reference, difference;
        ArbBesselWithBits(reference.get(), c);
        ASSERT_GE(arb_rel_accuracy_bits(reference.get()), c.bits + 16) << Describe(c);
        ArbFromRR(difference.get(), value);
        arb_sub(difference.get(), difference.get(), reference.get(), 4 * c.bits);
        arb_div(difference.get(), difference.get(), reference.get(), 4 * c.bits);
        arb_abs(difference.get(), difference.get());
        Ball ulp;
        arb_one(ulp.get());
        arb_mul_2exp_si(ulp.get(), ulp.get(), 1 - c.bits);
        EXPECT_TRUE(arb_le(difference.get(), ulp.get())) << Describe(c);
    }
}

// Where the route fits, it costs a log-gamma value and a few terms, below
// any route that sums about nu terms, and below the set-up of Arb's routes
// even for a small order (Y_20(0.1) at 16 digits: 61 us there, 8 us here);
// at 4000 digits K_100000(1e-10) takes 10 ms, where the kernel refused it.
TEST(LargeOrderSeries, TakenWhereItFitsTheBudget) {
    struct Case {
        BesselKind kind;
        long nu;
        const char* x;
        long bits;
    };
    const Case cases[] = {
        {BesselKind::kY, 20, "0.1", 80},
        {BesselKind::kK, 100000, "1e-10", 80},
        {BesselKind::kY, 10000, "100", 500},
        {BesselKind::kK, 100000, "1e-10", 20000},
    };
    for (const Case& c : cases) {
        const PrecisionGuard guard(c.bits);
        EXPECT_TRUE(LargeOrderSeriesTaken(c.kind, NTL::to_RR(c.nu), NTL::to_RR(c.x), false))
            << c.nu << " " << c.x << " at " << c.bits << " bits";
    }
}

}  // namespace
