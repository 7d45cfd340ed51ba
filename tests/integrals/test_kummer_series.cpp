// Kummer's series summed from its one plan: the ball must enclose Arb's own
// value at far higher precision and carry about the bits asked for, in each
// way the plan ends and bounds the rest; where its walk in doubles cannot be
// trusted the plan declines, and the general rational series takes over.
#include <cmath>

#include <gtest/gtest.h>

#include <arb_hypgeom.h>

#include "integrals/kummer_series.h"

namespace {

struct Fraction {
    long p;
    unsigned long q;
};

// The parameters of the series of M(u, b, z): upper {u}, lower {b, 1}.
struct Parameters {
    FractionList upper{1};
    FractionList lower{2};
    Parameters(Fraction u, Fraction b) {
        upper.SetRatio(0, u.p, u.q);
        lower.SetRatio(0, b.p, b.q);
        lower.SetRatio(1, 1, 1);
    }
};

// 0.1 rounded to 62 bits: a numerator of 59 bits.
constexpr long kLongTenth = 461168601842738790L;

TEST(KummerSeries, BallEnclosesArbsOwnValue) {
    struct Case {
        Fraction u, b;
        double z;
    };
    // Alternating terms, positive ones rising for a thousand terms, a series
    // that ends, terms that rise before they fall, the pairing of u with 1
    // (M(1, 1000, 1000)), |z| < 1 with u far above b (the bound cut into
    // pieces), a b below the first term's scale, and a u with the long
    // coefficients of a decimal fraction (0.1 to 62 bits); at 4200 bits the
    // alternating ones of short coefficients are summed by binary splitting,
    // the long ones over ball parameters.
    const Case cases[] = {
        {{1, 2}, {3, 2}, -2.0},       {{13, 4}, {7, 2}, 1000.5}, {{-7, 1}, {5, 2}, 30.0},
        {{7, 3}, {5, 1}, -40.0},      {{1, 1}, {1000, 1}, 1000.0},
        {{9104, 1}, {39, 25}, 0.05},  {{3, 1}, {1, 1024}, -3.5},
        {{kLongTenth, 1UL << 62}, {7, 2}, 30.0}, {{kLongTenth, 1UL << 62}, {39, 25}, -30.0},
    };
    for (const slong prec : {64L, 600L, 4200L}) {
        for (const Case& k : cases) {
            const Parameters s(k.u, k.b);
            const bool positive = k.u.p > 0 && k.z > 0;
            const KummerSumPlan plan = PlanKummerSum(s.upper, s.lower, std::log2(std::fabs(k.z)), positive, prec);
            ASSERT_TRUE(plan.usable) << k.u.p << "/" << k.u.q << " z " << k.z;
            EXPECT_EQ(plan.ended, k.u.p < 0);
            arb_t z, u, b, ours, reference;
            arb_init(z);
            arb_init(u);
            arb_init(b);
            arb_init(ours);
            arb_init(reference);
            arb_set_d(z, k.z);
            ASSERT_TRUE(KummerSum(ours, plan, s.upper, s.lower, z));
            arb_set_si(u, k.u.p);
            arb_div_ui(u, u, k.u.q, 2 * prec + 512);
            arb_set_si(b, k.b.p);
            arb_div_ui(b, b, k.b.q, 2 * prec + 512);
            arb_hypgeom_1f1(reference, u, b, z, 0, 2 * prec + 512);
            EXPECT_TRUE(arb_overlaps(ours, reference))
                << "u " << k.u.p << "/" << k.u.q << " b " << k.b.p << "/" << k.b.q << " z " << k.z << " at " << prec;
            EXPECT_GE(arb_rel_accuracy_bits(ours), prec - 16) << k.u.p << " " << k.z << " at " << prec;
            arb_clear(z);
            arb_clear(u);
            arb_clear(b);
            arb_clear(ours);
            arb_clear(reference);
        }
    }
}

// u = -3 + 2^-40 makes u + 3 a double of 2^-40 beside terms of size 3; a
// b <= 0 has no such series; terms that still rise at the last term allowed
// have no bound.
TEST(KummerSeries, PlanDeclinesWhatItsDoublesCannotHold) {
    const Parameters nearPole({-3 * (1L << 40) + 1, 1UL << 40}, {1, 2});
    EXPECT_FALSE(PlanKummerSum(nearPole.upper, nearPole.lower, std::log2(5.0), false, 64).usable);
    const Parameters negativeB({1, 2}, {-5, 2});
    EXPECT_FALSE(PlanKummerSum(negativeB.upper, negativeB.lower, 1.0, false, 64).usable);
    const Parameters rising({1, 2}, {3, 2});
    EXPECT_FALSE(PlanKummerSum(rising.upper, rising.lower, 20.0, true, 64).usable);
}

}  // namespace
