// The special-function kernel: the exact passage of numbers between RR and
// Arb, the rounding to the working precision (the same as NTL's own), the
// range test, and the certification loop's rule and its cap on balls made
// to order.

#include <chrono>
#include <cmath>
#include <cstdint>
#include <random>
#include <thread>
#include <vector>

#include <arb_hypgeom.h>

#include <gtest/gtest.h>

#include <NTL/RR.h>

#include "core/calc_state.h"
#include "core/number_tests.h"
#include "core/precision_guard.h"
#include "kernels/kernel.h"
#include "kernels/effort.h"
#include "kernels/kernel_mpfr.h"
#include "kernels/special_kernel.h"
#include "support/heap_in_use.h"
#include "support/shown_digits.h"

namespace {

using NTL::RR;
using NTL::ZZ;

// A value with `bits` random mantissa bits (the top one set) times 2^exponent.
RR RandomValue(std::mt19937_64& engine, long bits, long exponent, bool negative) {
    ZZ m(1);
    for (long i = 1; i < bits; ++i) m = 2 * m + static_cast<long>(engine() & 1);
    if (negative) m = -m;
    RR v;
    NTL::MakeRRPrec(v, m, exponent, bits);
    return v;
}

TEST(SpecialKernelPassage, RoundTripIsExactAndRoundingMatchesNtl) {
    std::mt19937_64 engine(20261223);
    for (long bits : {1L, 2L, 53L, 64L, 65L, 80L, 500L, 4000L, 50001L}) {
        for (long exponent : {-268435000L, -1000L, -64L, 0L, 1L, 63L, 5000L, 268000000L - 50001L}) {
            const RR v = RandomValue(engine, bits, exponent, (engine() & 1) != 0);
            Ball ball;
            ArbFromRR(ball.get(), v);
            ASSERT_TRUE(arb_is_exact(ball.get()));
            {
                PrecisionGuard wide(bits + 8);
                RR back;
                ASSERT_TRUE(RRFromArb(back, ball.get()));
                EXPECT_EQ(back, v) << "bits " << bits << " exponent " << exponent;
            }
            for (long p : {53L, 80L, 333L}) {
                PrecisionGuard narrow(p);
                RR viaArb;
                ASSERT_TRUE(RRFromArb(viaArb, ball.get()));
                RR viaNtl;
                NTL::conv(viaNtl, v);  // NTL's rounding to p bits
                EXPECT_EQ(viaArb, viaNtl) << "bits " << bits << " exponent " << exponent << " p " << p;
            }
        }
    }
}

TEST(SpecialKernelPassage, OperandFromAHigherPrecisionIsRoundedAsTheMpfrKernelRoundsIt) {
    std::mt19937_64 engine(20261226);
    PrecisionGuard guard(80);
    const long bits = KernelOperandBits();
    for (long length : {bits, bits + 1, 150000L}) {
        const RR v = RandomValue(engine, length, -length / 2, (engine() & 1) != 0);
        const Ball ball(v);
        const MpfrValue mpfr(v, bits);
        RR viaArb, viaMpfr;
        {
            PrecisionGuard wide(length + 8);
            ASSERT_TRUE(RRFromArb(viaArb, ball.get()));
            ASSERT_TRUE(mpfr.ToRR(viaMpfr));
        }
        EXPECT_EQ(viaArb, viaMpfr) << length;
        EXPECT_LE(NTL::NumBits(viaArb.mantissa()), bits) << length;
        if (length == bits) {
            EXPECT_EQ(viaArb, v);
        }
    }
}

TEST(SpecialKernelPassage, ExactTiesRoundToEvenAsNtlDoes) {
    PrecisionGuard guard(53);
    // 2^53 + 1 and 2^53 + 3 lie halfway between 53-bit neighbours.
    for (long low : {1L, 3L, -1L, -3L}) {
        ZZ m = (ZZ(1) << 53) + low;
        RR v;
        NTL::MakeRRPrec(v, m, -10, 60);
        Ball ball(v);
        RR viaArb;
        RR viaNtl;
        ASSERT_TRUE(RRFromArb(viaArb, ball.get()));
        NTL::conv(viaNtl, v);
        EXPECT_EQ(viaArb, viaNtl) << low;
    }
}

TEST(SpecialKernelPassage, ValuesOutsideTheMagnitudeRangeAreRefused) {
    PrecisionGuard guard(80);
    struct Case {
        long exponent;  // the value 3 * 2^exponent has magnitude exponent + 2
        bool accepted;
    };
    const Case cases[] = {{kMagnitudeRange - 2, true},     {kMagnitudeRange - 1, false},
                          {-kMagnitudeRange - 2, true},    {-kMagnitudeRange - 3, false},
                          {(1L << 45), false},             {-(1L << 45), false}};
    for (const Case& c : cases) {
        Ball ball;
        arb_set_ui(ball.get(), 3);
        arb_mul_2exp_si(ball.get(), ball.get(), c.exponent);
        RR result(7);
        EXPECT_EQ(RRFromArb(result, ball.get()), c.accepted) << c.exponent;
        if (!c.accepted) {
            EXPECT_EQ(result, RR(7)) << "unchanged";
        }
    }
    Ball infinite;
    arb_pos_inf(infinite.get());
    RR result(7);
    EXPECT_FALSE(RRFromArb(result, infinite.get()));
    EXPECT_EQ(result, RR(7));
}

// A ball of midpoint `mid` whose radius is 2^(lost - prec) * |mid|: an
// evaluation that loses `lost` bits at every precision.
void LossyBall(arb_t out, double mid, long lost, slong prec) {
    arb_set_d(out, mid);
    mag_set_ui_2exp_si(arb_radref(out), 1, lost - prec + 1);
}

TEST(SpecialKernelLoop, RaisesTheGuardUntilTheBallCertifies) {
    PrecisionGuard guard(500);
    struct Case {
        long lost;
        KernelStatus status;
        std::vector<long> precisions;
    };
    const Case cases[] = {
        {0, KernelStatus::kCertified, {532}},
        {40, KernelStatus::kCertified, {532, 564}},
        {100, KernelStatus::kCertified, {532, 564, 628}},
        // Never certifies below the cap 2 * 500 + 256: at the cap 255 right
        // bits are stored, more than the 54 that 16 shown digits need, and 5
        // are not.
        {1000, KernelStatus::kCapped, {532, 564, 628, 756, 1012, 1256}},
        {1250, KernelStatus::kUnresolved, {532, 564, 628, 756, 1012, 1256}},
    };
    const ShownDigits shown(16);
    for (const Case& c : cases) {
        std::vector<long> precisions;
        RR result(7);
        const KernelStatus status = SpecialEvaluate(result, [&](arb_t out, slong prec) {
            precisions.push_back(prec);
            LossyBall(out, 0.75, c.lost, prec);
        });
        EXPECT_EQ(status, c.status) << c.lost;
        EXPECT_EQ(precisions, c.precisions) << c.lost;
        EXPECT_EQ(result, RR(Stored(status) ? 0.75 : 7)) << c.lost;
    }
    // A first guard named by the caller replaces the 32 bits, and the
    // doubling starts from it.
    std::vector<long> precisions;
    RR result;
    EXPECT_EQ(SpecialEvaluate(
                  result,
                  [&](arb_t out, slong prec) {
                      precisions.push_back(prec);
                      LossyBall(out, 0.75, 150, prec);
                  },
                  0, 100),
              KernelStatus::kCertified);
    EXPECT_EQ(precisions, (std::vector<long>{600, 700}));
}

TEST(SpecialKernelLoop, BallsAroundZeroEndAtTheCapUnresolvedAndExactZeroAtOnce) {
    PrecisionGuard guard(30000 * 5);
    int calls = 0;
    long highest = 0;
    RR result(1);
    // A tiny value that no precision up to the cap separates from zero.
    const KernelStatus s = SpecialEvaluate(result, [&](arb_t out, slong prec) {
        ++calls;
        highest = prec;
        arb_zero(out);
        mag_set_ui_2exp_si(arb_radref(out), 1, -prec);
        arf_set_ui_2exp_si(arb_midref(out), 1, -prec - 3);
    });
    EXPECT_EQ(s, KernelStatus::kUnresolved);
    EXPECT_EQ(result, RR(1));
    EXPECT_EQ(highest, DefaultEffortCap());
    EXPECT_LE(calls, 16);

    calls = 0;
    const KernelStatus z = SpecialEvaluate(result, [&](arb_t out, slong) {
        ++calls;
        arb_zero(out);
    });
    EXPECT_EQ(z, KernelStatus::kCertified);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(IsZero(result));
}

TEST(SpecialKernelLoop, NoFiniteBallAndOverflowLeaveTheResult) {
    PrecisionGuard guard(80);
    RR result(5);
    int calls = 0;
    EXPECT_EQ(SpecialEvaluate(result, [&](arb_t out, slong) { ++calls; arb_indeterminate(out); }, 400),
              KernelStatus::kNoValue);
    EXPECT_EQ(result, RR(5));
    EXPECT_LE(calls, 6);
    // A value finite at a low precision and lost above it keeps the finite
    // one (its 43 right bits are what 12 shown digits need).
    const ShownDigits shown(12);
    EXPECT_EQ(SpecialEvaluate(result, [](arb_t out, slong prec) {
                  if (prec < 200) {
                      LossyBall(out, 2.5, 100, prec);
                  } else {
                      arb_indeterminate(out);
                  }
              }, 400),
              KernelStatus::kCapped);
    EXPECT_EQ(result, RR(2.5));
    result = 5;
    EXPECT_EQ(SpecialEvaluate(result, [](arb_t out, slong prec) {
                  arb_set_ui(out, 1);
                  arb_mul_2exp_si(out, out, kMagnitudeRange + 10);
                  (void)prec;
              }),
              KernelStatus::kOutOfRange);
    EXPECT_EQ(result, RR(5));
}

TEST(SpecialKernelLoop, CapGrowsWithTheOperandsWithinBounds) {
    PrecisionGuard guard(80);
    EXPECT_EQ(DefaultEffortCap(), 2 * 80 + 256);
    const RR small(0.25), million(1e6), huge = NTL::power2_RR(100000);
    EXPECT_EQ(EffortCap({small}), DefaultEffortCap());
    EXPECT_EQ(EffortCap({million, small}), DefaultEffortCap() + 20);
    EXPECT_EQ(EffortCap({huge}), DefaultEffortCap() + 80);
    // A cap below the first evaluation still evaluates once.
    int calls = 0;
    RR result;
    SpecialEvaluate(result, [&](arb_t out, slong prec) { ++calls; LossyBall(out, 1, 60, prec); }, 10);
    EXPECT_EQ(calls, 1);
}

// The budgeted loop against the fixed cap: a ball that loses 3000 bits needs
// 4176, far above the cap 2 * 80 + 256, and a cheap prediction lets the loop
// reach them; the ceiling ends a loop that never certifies.
TEST(SpecialKernelBudget, RaisesThePrecisionAsFarAsThePredictedWorkAllows) {
    PrecisionGuard guard(80);
    const ShownDigits shown(16);
    const auto lossy = [](std::vector<long>& precisions, long lost) {
        return [&precisions, lost](arb_t out, slong prec) {
            precisions.push_back(prec);
            LossyBall(out, 0.75, lost, prec);
        };
    };
    std::vector<long> precisions;
    RR result(7);
    EXPECT_EQ(SpecialEvaluate(result, lossy(precisions, 3000)), KernelStatus::kUnresolved);
    EXPECT_EQ(result, RR(7));
    precisions.clear();
    EXPECT_EQ(BudgetedEvaluate(result, lossy(precisions, 3000), [](slong prec) { return static_cast<double>(prec); }),
              KernelStatus::kCertified);
    EXPECT_EQ(result, RR(0.75));
    EXPECT_EQ(precisions, (std::vector<long>{112, 144, 208, 336, 592, 1104, 2128, 4176}));

    // A prediction beyond any budget ends the loop before that step.
    precisions.clear();
    result = 7;
    EXPECT_EQ(BudgetedEvaluate(result, lossy(precisions, 3000),
                               [](slong prec) { return prec < 200 ? 1.0 : HUGE_VAL; }),
              KernelStatus::kUnresolved);
    EXPECT_EQ(precisions, (std::vector<long>{112, 144}));
    EXPECT_EQ(result, RR(7));

    // A ball never certified ends at the ceiling.
    precisions.clear();
    const long ceiling = BudgetCeilingBits();
    EXPECT_EQ(BudgetedEvaluate(result, lossy(precisions, 10 * ceiling), [](slong) { return 1.0; }),
              KernelStatus::kUnresolved);
    EXPECT_LE(precisions.back(), ceiling);
    EXPECT_GT(2 * precisions.back() - 80, ceiling);
}

// A prediction far below the real work is corrected by the steps'
// measurements: evaluations of 0.3 s each, predicted at one unit, stop before
// the next one would pass the 2 s budget, and never run past it by more than
// one step.
TEST(SpecialKernelBudget, AWrongPredictionRunsPastTheBudgetByAtMostOneStep) {
    PrecisionGuard guard(80);
    const ShownDigits shown(16);
    int calls = 0;
    RR result(7);
    const KernelStatus status = BudgetedEvaluate(result, [&](arb_t out, slong prec) {
        ++calls;
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        LossyBall(out, 0.75, prec, prec);
    }, [](slong) { return 1.0; });
    EXPECT_EQ(status, KernelStatus::kUnresolved);
    EXPECT_EQ(result, RR(7));
    EXPECT_GE(calls, 1);
    EXPECT_LE(calls * 0.3, kFastCallBudget / kWorkPerSecond + 0.3);
}

TEST(SpecialKernelCaches, RepeatedCallsDoNotGrowTheHeapAndReleaseFreesCaches) {
    auto round = [] {
        for (long digits : {16L, 300L, 2000L}) {
            PrecisionGuard guard(5 * digits);
            for (double x : {0.5, 7.25, -3.5, 150.5, 1e6 + 0.5}) {
                const Ball bx{RR(x)};
                RR result;
                SpecialEvaluate(result, [&](arb_t out, slong prec) { arb_hypgeom_gamma(out, bx.get(), prec); });
                SpecialEvaluate(result, [&](arb_t out, slong prec) { arb_hypgeom_lgamma(out, bx.get(), prec); });
            }
        }
    };
    // Arb's own pools settle after some rounds at the same precisions.
    for (int i = 0; i < 30; ++i) round();
    const std::size_t settled = HeapInUse();
    for (int i = 0; i < 10; ++i) round();
    const std::size_t afterMore = HeapInUse();
    EXPECT_LE(afterMore, settled + 8192) << "the kernel leaks or a cache grows with the number of calls";
    ReleaseSpecialCaches();
    EXPECT_LT(HeapInUse() + 100000, afterMore) << "the caches were not released";
}

}  // namespace
