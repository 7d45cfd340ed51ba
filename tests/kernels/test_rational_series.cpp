// Exact parameters of the rational series: a value of the calculator taken as
// a fraction keeps every bit of its mantissa, whatever its length; and the
// bound on the omitted terms encloses the rest, against Arb's own functions.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>

#include <arb_hypgeom.h>

#include <NTL/RR.h>

#include "core/precision_guard.h"
#include "kernels/rational_series.h"

namespace {

// The outward steps of the bounds in doubles are those of std::nextafter at
// every kind of double: zero of either sign, the subnormals and the boundary
// to the normal numbers, a power of two (where the spacing changes), the
// largest double and the infinities, for which a step of the bit pattern in
// the wrong direction or a missed special case gives another value.
TEST(RationalSeriesParameters, OutwardStepsAreThoseOfNextafter) {
    const double denormal = std::numeric_limits<double>::denorm_min();
    const double values[] = {0.0,      -0.0,    denormal, -denormal, DBL_MIN, -DBL_MIN, DBL_MIN - denormal,
                             1.0,      -1.0,    0.75,     -3.5e-300, 1e300,   0x1p52,   -0x1p-1022,
                             DBL_MAX, -DBL_MAX, HUGE_VAL, -HUGE_VAL};
    const auto same = [](double x, double y) { return std::memcmp(&x, &y, sizeof x) == 0; };
    for (double v : values) {
        EXPECT_TRUE(same(NextUp(v), std::nextafter(v, HUGE_VAL))) << v;
        EXPECT_TRUE(same(NextDown(v), std::nextafter(v, -HUGE_VAL))) << v;
    }
    EXPECT_TRUE(std::isnan(NextUp(std::nan(""))));
    EXPECT_TRUE(std::isnan(NextDown(std::nan(""))));
}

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

// Each series summed at 64 bits must overlap Arb's own value at 512 bits and
// carry about the bits asked for: a wrong term count, parameter or bound on
// the ratio shows. The cases reach the rest bound in the ways it
// distinguishes: one pairing or the other (M(1, 10^6, 10^6)), the interval
// cut into pieces (the large-c Gauss series, and next to z = 1 pieces up to
// 10^12), a negative lower parameter,
// alternating terms, and terms that rise before they fall. An upper
// parameter equal to a lower one cancels with it before the sum: the 1 of
// 2F1(1, -19/2; 1/2; z) against the k!, c = b in 2F1(3, 5/2; 5/2; z) =
// (1 - z)^-3, and M(1, 1, -2) = e^-2, which leaves no upper parameter.
TEST(RationalSeriesRest, BallEnclosesArbsOwnValue) {
    struct Case {
        long a, aDen, b, bDen, c, cDen;  // 2F1(a, b; c; z), or 1F1(a; b; z) with c = 0
        double z;
    };
    const Case cases[] = {
        {1, 1, 1000000, 1, 0, 1, 1000000.0},
        {1, 2, 3, 2, 0, 1, -2.0},
        {1, 4, -11, 2, 0, 1, 30.0},
        {7, 3, 5, 1, 0, 1, -40.0},
        {1100000, 1, 1100000, 1, 790000000, 1, 0.49},
        {1, 2, 3, 2, 5, 2, 0.3},
        {-1, 3, 1, 7, -21, 4, -0.45},
        {9104, 1, 39, 25, 8, 1, 0.05},
        {1, 1, -19, 2, 1, 2, 0.4999997},
        {3, 1, 5, 2, 5, 2, 0.45},
        {1, 1, 1, 1, 0, 1, -2.0},
        {1915087, 1, 212887, 2, 2147483647, 1, 0.999999881109},
    };
    const slong prec = 64;
    for (const Case& k : cases) {
        const bool gauss = k.c != 0;
        FractionList upper(gauss ? 2 : 1);
        FractionList lower(2);
        upper.SetRatio(0, k.a, static_cast<unsigned long>(k.aDen));
        if (gauss) {
            upper.SetRatio(1, k.b, static_cast<unsigned long>(k.bDen));
            lower.SetRatio(0, k.c, static_cast<unsigned long>(k.cDen));
        } else {
            lower.SetRatio(0, k.b, static_cast<unsigned long>(k.bDen));
        }
        lower.SetRatio(1, 1, 1);
        arb_t z, ours, reference, a, b, c;
        arb_init(z);
        arb_init(ours);
        arb_init(reference);
        arb_init(a);
        arb_init(b);
        arb_init(c);
        arb_set_d(z, k.z);
        const bool positive = k.z > 0 && k.a > 0 && k.b > 0 && (!gauss || k.c > 0);
        ASSERT_TRUE(RationalSeries(ours, upper, lower, z, std::log2(std::fabs(k.z)), positive, prec)) << k.a;
        arb_set_si(a, k.a);
        arb_div_si(a, a, k.aDen, 512);
        arb_set_si(b, k.b);
        arb_div_si(b, b, k.bDen, 512);
        if (gauss) {
            arb_set_si(c, k.c);
            arb_div_si(c, c, k.cDen, 512);
            arb_hypgeom_2f1(reference, a, b, c, z, 0, 512);
        } else {
            arb_hypgeom_1f1(reference, a, b, z, 0, 512);
        }
        EXPECT_TRUE(arb_overlaps(ours, reference)) << "a " << k.a << "/" << k.aDen << " b " << k.b << "/" << k.bDen
                                                   << " c " << k.c << "/" << k.cDen << " z " << k.z;
        // Certified to about the bits asked for, not merely enclosing.
        EXPECT_GE(arb_rel_accuracy_bits(ours), prec - 16) << k.a << " " << k.b << " " << k.z;
        arb_clear(z);
        arb_clear(ours);
        arb_clear(reference);
        arb_clear(a);
        arb_clear(b);
        arb_clear(c);
    }
}

// The logarithm of a parameter plus k, read from a table for multiples of
// 1/4 below 4096, is std::log2's double: the term counts, and so the sums,
// depend on every bit of it. Both sides of the table's end are read.
TEST(RationalSeriesParameters, ShiftedLogarithmIsTheLibrarysDouble) {
    FractionList list(3);
    list.SetRatio(0, 1, 1);
    list.SetRatio(1, -38, 4);
    list.SetRatio(2, 4001, 4);
    for (double k : {0.0, 1.0, 7.0, 9.0, 10.0, 3094.0, 3095.0, 3096.0, 4094.0, 4095.0, 4096.0, 5000.0}) {
        for (std::size_t i = 0; i < list.size(); ++i) {
            const double shifted = std::fabs(list.value(i) + k);
            if (shifted == 0) continue;
            EXPECT_EQ(list.Log2AbsShifted(i, k), std::log2(shifted)) << i << " " << k;
        }
    }
}

// Pricing a series against a limit stops its walk only once its work is
// certainly above the limit: at a limit equal to the work the work comes
// back whole, and the plan it keeps sums the same ball as a fresh one.
// The series have terms of one sign, alternating terms that cancel by
// hundreds of bits, rising terms and long coefficients.
TEST(RationalSeriesPlan, PricingWithinALimitKeepsTheWork) {
    struct Case {
        long a, aDen, b, bDen, c, cDen;  // 2F1(a, b; c; z)
        double z;
        bool positive;
    };
    const Case cases[] = {
        {5, 2, 4001, 4, 7, 2, 0.47, true},
        {5, 2, -3987, 4, 7, 2, 0.47, false},
        {1, 1, -19, 2, 1, 2, 0.4999, false},
        {1, 3, 1, 7, 13, 3, 0.3, true},
    };
    const slong prec = 333;
    for (const Case& k : cases) {
        FractionList upper(2);
        FractionList lower(2);
        upper.SetRatio(0, k.a, static_cast<unsigned long>(k.aDen));
        upper.SetRatio(1, k.b, static_cast<unsigned long>(k.bDen));
        lower.SetRatio(0, k.c, static_cast<unsigned long>(k.cDen));
        lower.SetRatio(1, 1, 1);
        const double logZ = std::log2(k.z);
        const double work = SeriesWork(upper, lower, logZ, k.positive, prec);
        ASSERT_TRUE(std::isfinite(work)) << k.b;
        const PlannedSeries series(upper, lower);
        EXPECT_EQ(series.WorkWithin(logZ, k.positive, prec, work), work) << k.b;
        const PlannedSeries below(upper, lower);
        const double cut = below.WorkWithin(logZ, k.positive, prec, work / 2);
        EXPECT_TRUE(cut == work || std::isinf(cut)) << k.b;
        arb_t z, planned, fresh;
        arb_init(z);
        arb_init(planned);
        arb_init(fresh);
        arb_set_d(z, k.z);
        ASSERT_TRUE(series.Sum(planned, z, logZ, k.positive, prec)) << k.b;
        ASSERT_TRUE(RationalSeries(fresh, upper, lower, z, logZ, k.positive, prec)) << k.b;
        EXPECT_TRUE(arb_equal(planned, fresh)) << k.b;
        arb_clear(z);
        arb_clear(planned);
        arb_clear(fresh);
    }
}

}  // namespace
