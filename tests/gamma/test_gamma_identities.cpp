// The gamma routine's contract and the family's identities at several
// precisions: the recurrence and the reflection formula of Gamma, the
// symmetries of the beta functions and iBeta(a, b, 1) = Beta(a, b); and the
// Bernoulli table against von Staudt-Clausen, the sign rule and its first
// and last entries.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include <arb_hypgeom.h>

#include <NTL/RR.h>
#include <NTL/ZZ.h>

#include "core/precision_guard.h"
#include "gamma/bernoulli.h"
#include "gamma/beta.h"
#include "gamma/gamma.h"
#include "plugin/plugin_main.h"
#include "support/calc_session.h"
#include "support/method_checks.h"
#include "support/reference_table.h"

namespace {

using NTL::RR;
using NTL::ZZ;

RR Value(const char* text) {
    RR v;
    NTL::conv(v, text);
    return v;
}

// |a - b| <= |b| 2^-(p - slack) at the current precision p.
void ExpectClose(const RR& a, const RR& b, long slack, const std::string& what) {
    const RR tolerance = NTL::abs(b) * NTL::power2_RR(-(RR::precision() - slack));
    EXPECT_LE(NTL::abs(a - b), tolerance) << what << " at " << RR::precision() << " bits: " << a << " vs " << b;
}

RR Gamma(const RR& x) {
    RR r;
    EXPECT_EQ(GammaRR(r, x), KernelStatus::kCertified) << x;
    return r;
}

TEST(GammaRoutine, ExactPointsAndPoles) {
    PrecisionGuard guard(80);
    RR r(7);
    EXPECT_EQ(GammaRR(r, RR(0)), KernelStatus::kCertified);
    EXPECT_TRUE(IsZero(r));
    EXPECT_EQ(GammaRR(r, RR(1)), KernelStatus::kCertified);
    EXPECT_TRUE(IsOne(r));
    for (long pole : {-1L, -2L, -125L, -1000000L}) {
        r = 7;
        EXPECT_EQ(GammaRR(r, RR(static_cast<double>(pole))), KernelStatus::kNoValue) << pole;
        EXPECT_EQ(r, RR(7));
    }
    r = 7;
    EXPECT_EQ(GammaRR(r, RR(1e8)), KernelStatus::kOutOfRange);
    EXPECT_EQ(r, RR(7));
}

const char* const kGammaArguments[] = {"0.5",    "-0.5",      "1e-20",    "-1.000001", "3.25",  "124.4",
                                       "125.5",  "1000.5",    "-99.5",    "-99.3",     "-1000.7", "-999999.3",
                                       "5000.1", "0.999999", "2.000001"};

TEST(GammaRoutine, RecurrenceAndReflectionHoldAtEveryPrecision) {
    for (long bits : {53L, 80L, 250L, 1700L}) {
        PrecisionGuard guard(bits);
        RR pi;
        NTL::ComputePi(pi);
        for (const char* text : kGammaArguments) {
            const RR x = Value(text);
            // Gamma(x + 1) = x Gamma(x), x + 1 formed with a few guard bits.
            RR x1;
            {
                PrecisionGuard wide(bits + 64);
                x1 = x + 1;
            }
            ExpectClose(Gamma(x1), x * Gamma(x), 3, std::string("recurrence at ") + text);
            // Gamma(x) Gamma(1 - x) = pi / sin(pi x).
            RR oneMinus;
            {
                PrecisionGuard wide(bits + 64);
                oneMinus = 1 - x;
            }
            if (NTL::abs(x) < 2000) {
                PrecisionGuard wide(2 * bits + 64);
                RR widePi;
                NTL::ComputePi(widePi);
                const RR expected = widePi / sin(widePi * x);
                PrecisionGuard back(bits);
                ExpectClose(Gamma(x) * Gamma(oneMinus), expected, 4, std::string("reflection at ") + text);
            }
        }
        // Gamma(-1/2) = -2 sqrt(pi).
        ExpectClose(Gamma(RR(-0.5)), -2 * SqrRoot(pi), 2, "Gamma(-1/2)");
    }
}

// ln x! = -gamma x + zeta(2)/2 x^2 - ...: for x far below the last bit of 1
// the first term carries every shown digit. Forming 1 + x exactly for such x
// cost minutes and showed wrong digits at 1000 digits.
TEST(LogFactorialOfTinyArguments, IsMinusEulerTimesX) {
    const struct {
        int digits;
        const char* x;
    } cases[] = {{16, "1e-80000000"}, {16, "3.5e-40000"}, {16, "1e-30"}, {1000, "1e-80000000"},
                 {1000, "1e-30300"}, {30000, "1e-80000000"}, {30000, "2e-150000"}};
    for (const auto& c : cases) {
        const std::string x = c.x;
        EXPECT_EQ(ShownAt(c.digits, x + " LnxFactorial"), ShownAt(c.digits, "Euler " + x + " Multiply ChangeSignx"))
            << x << " at " << c.digits << " digits";
    }
}

// Stirling's series from the start-up table against Arb's own ln Gamma (and
// its exponential against Arb's Gamma): the
// two balls overlap, and the series' ball is no wider than a few bits above
// 2^-prec of the value, at random arguments from 8 to 1e40 and precisions
// up to the table's limit; below 8, above that limit and at a negative
// argument it declines.
TEST(StirlingLogGamma, OverlapsArbsLogGammaAndDeclinesOutsideItsRange) {
    StartGammaFamily();
    flint_rand_t state;
    flint_randinit(state);
    arb_t z, ours, arbs;
    arb_init(z);
    arb_init(ours);
    arb_init(arbs);
    int summed = 0;
    for (int i = 0; i < 400; ++i) {
        const slong prec = 53 + static_cast<slong>(n_randint(state, 652));
        const double magnitude = 3 + static_cast<double>(n_randint(state, 1000)) / 1000 * 130;
        arb_set_d(z, std::exp2(magnitude));
        arf_t jitter;
        arf_init(jitter);
        arf_randtest(jitter, state, prec, 0);  // a mantissa of prec random bits
        arf_abs(jitter, jitter);
        arf_mul(arb_midref(z), arb_midref(z), jitter, prec, ARF_RND_NEAR);
        arf_clear(jitter);
        if (arf_cmp_si(arb_midref(z), 8) < 0) arf_add_ui(arb_midref(z), arb_midref(z), 8, prec, ARF_RND_UP);
        // From prec / 2 on the table's terms always reach prec bits; below,
        // the series may decline and Arb's lgamma serves.
        const bool taken = StirlingLogGamma(ours, z, prec);
        if (arf_cmp_si(arb_midref(z), prec / 2) >= 0) {
            ASSERT_TRUE(taken) << arf_get_d(arb_midref(z), ARF_RND_NEAR) << " at " << prec;
        }
        if (!taken) continue;
        ++summed;
        arb_hypgeom_lgamma(arbs, z, prec + 64);
        EXPECT_TRUE(arb_overlaps(ours, arbs)) << arf_get_d(arb_midref(z), ARF_RND_NEAR) << " at " << prec;
        EXPECT_GE(arb_rel_accuracy_bits(ours), prec - 8) << arf_get_d(arb_midref(z), ARF_RND_NEAR) << " at " << prec;
        // Gamma itself, as the exponential, keeps prec bits too.
        if (arf_cmp_d(arb_midref(z), 1e6) > 0 || !StirlingGamma(ours, z, prec)) continue;
        arb_hypgeom_gamma(arbs, z, prec + 64);
        EXPECT_TRUE(arb_overlaps(ours, arbs)) << "Gamma " << arf_get_d(arb_midref(z), ARF_RND_NEAR) << " at " << prec;
        EXPECT_GE(arb_rel_accuracy_bits(ours), prec - 8) << "Gamma " << arf_get_d(arb_midref(z), ARF_RND_NEAR);
    }
    EXPECT_GT(summed, 300);
    arb_set_d(z, 7.75);
    EXPECT_FALSE(StirlingLogGamma(ours, z, 80));
    arb_set_d(z, 1000.5);
    EXPECT_FALSE(StirlingLogGamma(ours, z, 800));
    arb_set_d(z, -1000.5);
    EXPECT_FALSE(StirlingLogGamma(ours, z, 80));
    arb_clear(z);
    arb_clear(ours);
    arb_clear(arbs);
    flint_randclear(state);
}

// Beta through the methods: the two symmetric forms show the same digits,
// iBeta at 1 shows Beta's, and B(x; a, b) + B(1 - x; b, a) = B(a, b).
struct BetaCase {
    const char* a;
    const char* b;
    const char* x;
};

class BetaIdentities : public ::testing::TestWithParam<BetaCase> {};

TEST_P(BetaIdentities, HoldAcrossPrecisions) {
    const BetaCase& c = GetParam();
    const std::string a = c.a, b = c.b, x = c.x;
    for (int digits : {16, 60, 400}) {
        const std::string beta = ShownAt(digits, a + " Enter " + b + " Beta");
        EXPECT_EQ(ShownAt(digits, b + " Enter " + a + " Beta"), beta) << a << " " << b << " at " << digits;
        EXPECT_EQ(ShownAt(digits, a + " Enter " + b + " Enter 1 iBeta"), beta) << a << " " << b << " at " << digits;
        const std::string sum = ShownAt(digits, a + " Enter " + b + " Enter " + x + " iBeta " + b + " Enter " + a +
                                                    " Enter 1 Enter " + x + " Subtract iBeta Add");
        EXPECT_TRUE(ShownDigitsMatch(sum, beta, digits)) << a << " " << b << " " << x << " at " << digits << ": "
                                                         << sum << " vs " << beta;
    }
}

INSTANTIATE_TEST_SUITE_P(Operands, BetaIdentities,
                         ::testing::Values(BetaCase{"2", "3", "0.5"}, BetaCase{"0.5", "0.5", "0.25"},
                                           BetaCase{"2.5", "7.25", "0.3"}, BetaCase{"30", "40", "0.4285"},
                                           BetaCase{"0.01", "3", "0.9"}, BetaCase{"150.5", "2", "0.99"}));

// Von Staudt-Clausen: the denominator of B(2k) is the product of the primes
// p with (p - 1) | 2k.
ZZ StaudtClausenDenominator(long twoK) {
    ZZ product(1);
    for (long d = 1; d <= twoK; ++d) {
        if (twoK % d != 0) continue;
        const long p = d + 1;
        if (NTL::ProbPrime(ZZ(p))) product *= p;
    }
    return product;
}

TEST(BernoulliTable, EntriesAreExactInLowestTerms) {
    CalcSession session;  // fills the table, as the plug-in's start does
    const BernoulliTable& t = bernoulliTable;
    EXPECT_EQ(t.numerator[0], ZZ(1));
    EXPECT_EQ(t.denominator[0], ZZ(1));
    const long first[][2] = {{1, 6},     {-1, 30},   {1, 42},      {-1, 30},   {5, 66},
                             {-691, 2730}, {7, 6}, {-3617, 510}, {43867, 798}, {-174611, 330}};
    for (int k = 1; k <= 10; ++k) {
        EXPECT_EQ(t.numerator[k], ZZ(first[k - 1][0])) << "B" << 2 * k;
        EXPECT_EQ(t.denominator[k], ZZ(first[k - 1][1])) << "B" << 2 * k;
    }
    for (int k = 1; k < kBernoulliEntries; ++k) {
        EXPECT_EQ(t.denominator[k], StaudtClausenDenominator(2L * k)) << "B" << 2 * k;
        EXPECT_EQ(sign(t.numerator[k]), k % 2 == 1 ? 1 : -1) << "B" << 2 * k;
        EXPECT_EQ(GCD(t.numerator[k], t.denominator[k]), ZZ(1)) << "B" << 2 * k;
    }
    EXPECT_EQ(t.denominator[500], ZZ(342999030));
    EXPECT_EQ(NumBits(t.numerator[500]), 5908);  // 1779 decimal digits
    PrecisionGuard guard(80);
    const RR b1000 = NTL::conv<RR>(t.numerator[500]) / NTL::conv<RR>(t.denominator[500]);
    ExpectClose(b1000, Value("-5.3187044694155220e1769"), 26, "B1000");
}

}  // namespace
