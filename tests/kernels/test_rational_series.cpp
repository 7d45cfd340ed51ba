// Exact parameters of the rational series: a value of the calculator taken as
// a fraction keeps every bit of its mantissa, whatever its length.
#include <gtest/gtest.h>

#include <cmath>

#include <NTL/RR.h>

#include "core/precision_guard.h"
#include "kernels/rational_series.h"

namespace {

// -(1 + c 2^-n): its distance to -1, which Log2AbsShifted reads from the
// fraction, is c 2^-n; any bit misplaced in the conversion changes it.
TEST(RationalSeriesParameters, LongMantissaIsTakenExactly) {
    struct Case {
        long n;
        long c;
    };
    const Case cases[] = {{70, 1}, {40, 5}, {1000, 3}, {100000, 1}, {1000000, 7}};
    for (const Case& k : cases) {
        const PrecisionGuard guard(k.n + 8);
        const NTL::RR v = -(1 + NTL::to_RR(k.c) * NTL::power2_RR(-k.n));
        FractionList list(1);
        ASSERT_TRUE(list.SetExact(0, v, 1 << 21)) << k.n;
        EXPECT_EQ(list.CoefficientBits(), k.n + 1) << k.n;
        EXPECT_DOUBLE_EQ(list.Log2AbsShifted(0, 1.0), std::log2(static_cast<double>(k.c)) - static_cast<double>(k.n))
            << k.n;
    }
}

}  // namespace
