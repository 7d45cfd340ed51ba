// The checks of the error function, Fresnel, exponential integral, Kummer and
// Gauss methods, in the order they are tested, with their messages, and the
// values at the edges of the accepted range; then the operands each method
// reads and the stack it leaves.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/calc_session.h"
#include "support/method_checks.h"
#include "support/reference_table.h"

namespace {

constexpr const char* kOverflow = "would give overflow or underflow!";
constexpr const char* kUnderflow = "would give underflow!";
constexpr const char* kTooLarge = "number is too large in absolute value!";
constexpr const char* kBadB = "y (b) cannot be an integer <= zero!";
constexpr const char* kBadC = "y (c) cannot be an integer <= zero!";
constexpr const char* kAbsX = "abs(x) must be < 1 !";

class IntegralsChecks : public ::testing::TestWithParam<CheckCase> {};

TEST_P(IntegralsChecks, RefuseOrComputeAsTheTableSays) { ExpectCheck(GetParam()); }

const CheckCase kErfChecks[] = {
    {"0", "erf", "0", nullptr},
    {"0", "erfc", "1", nullptr},
    // Beyond the size bound 5677.8752 erf is +-1; erfc is refused above it
    // and 2 below its negative (2 - 10^-13996590 rounds to 2 at any precision).
    {"5677.8753", "erf", "1", nullptr},
    {"-6000", "erf", "-1", nullptr},
    {"5677.8753", "erfc", nullptr, kUnderflow},
    {"-6000", "erfc", "2", nullptr},
    {"-1e300", "erfc", "2", nullptr},
    {"5677", "erfc", "3.56158748517095e-13996590", nullptr},
    {"-5677", "erfc", "2", nullptr},
};
INSTANTIATE_TEST_SUITE_P(Erf, IntegralsChecks, ::testing::ValuesIn(kErfChecks));

const CheckCase kFresnelChecks[] = {
    {"0", "FresnelS", "0", nullptr},
    {"0", "FresnelC", "0", nullptr},
    // |x| >= 2^995 is refused; 2^994 is 1/2 to every shown digit.
    {"2 Enter 995 yTox", "FresnelS", nullptr, kTooLarge},
    {"2 Enter 995 yTox ChangeSignx", "FresnelC", nullptr, kTooLarge},
    {"2 Enter 994 yTox", "FresnelS", "0.5", nullptr},
    {"2 Enter 994 yTox ChangeSignx", "FresnelC", "-0.5", nullptr},
    // S(x) of about x^3 below the number range is refused, C(x) of about x kept.
    {"1e-40000000", "FresnelS", nullptr, kOverflow},
    {"1e-40000000", "FresnelC", "1.e-40000000", nullptr},
    // The asymptotic region needs no warning at 16 digits.
    {"20", "FresnelS", "0.4840845359259539", nullptr},
    {"-20", "FresnelC", "-0.4999873349723444", nullptr},
};
INSTANTIATE_TEST_SUITE_P(Fresnel, IntegralsChecks, ::testing::ValuesIn(kFresnelChecks));

// ExpInt: n = y, x = x.
const CheckCase kExpIntChecks[] = {
    // The magnitude check comes first, before the sign of x or anything of n.
    {"1 Enter 134217728", "ExpInt", nullptr, kOverflow},
    {"1 Enter 134217727", "ExpInt", nullptr, nullptr},
    {"1 Enter 1e-9", "ExpInt", nullptr, kOverflow},
    {"-1 Enter -1e-9", "ExpInt", nullptr, kOverflow},
    {"1 Enter 5e-9", "ExpInt", "18.53661226461078", nullptr},
    {"-1 Enter -1", "ExpInt", nullptr, "x cannot be negative!"},
    {"-1 Enter 1", "ExpInt", nullptr, "y number (n) cannot be negative!"},
    {"0 Enter 0", "ExpInt", nullptr, "n and x cannot both be zero!"},
    {"1 Enter 0", "ExpInt", nullptr, "when x=0 n must be > 1 !"},
    {"0.5 Enter 0", "ExpInt", nullptr, "when x=0 n must be > 1 !"},
    {"2 Enter 0", "ExpInt", "1", nullptr},
    {"3 Enter 0", "ExpInt", "0.5", nullptr},
    {"0 Enter 1", "ExpInt", "0.3678794411714423", nullptr},
    {"1 Enter 1", "ExpInt", "0.2193839343955203", nullptr},
};
INSTANTIATE_TEST_SUITE_P(ExpInt, IntegralsChecks, ::testing::ValuesIn(kExpIntChecks));

// Kummer: a = z, b = y, x = x. Gauss: a = t, b = z, c = y, x = x.
const CheckCase kHypergeometricChecks[] = {
    {"1 Enter 1 Enter 1", "Kummer", "2.718281828459045", nullptr},
    {"-2 Enter 1 Enter 1", "Kummer", "-0.5", nullptr},
    {"1 Enter 0 Enter 1", "Kummer", nullptr, kBadB},
    {"1 Enter -3 Enter 1", "Kummer", nullptr, kBadB},
    {"1 Enter -2.5 Enter 1", "Kummer", nullptr, nullptr},
    // A pole that does not fit 32 bits is refused like the others.
    {"1 Enter -1e10 Enter 1", "Kummer", nullptr, kBadB},
    // A value beyond the number range is refused before it is stored.
    {"1 Enter 2 Enter 2e8", "Kummer", nullptr, kOverflow},
    {"1 Enter 2 Enter 1e8", "Kummer", "1.549976746648427e43429440", nullptr},
    // b far below the range of a double: M = 1 + x e^x / b to within b; the
    // series' remainder bound was not finite there (a float to integer
    // conversion out of range).
    {"1 Enter 7.9e-38571 Enter 0.4", "Kummer", "7.553542772867191e38569", nullptr},
    {"1 Enter 1 Enter 2 Enter 0.5", "Hypergeometric", "1.386294361119891", nullptr},
    {"1 Enter 1 Enter 2 Enter 1", "Hypergeometric", nullptr, kAbsX},
    {"1 Enter 1 Enter 2 Enter -1", "Hypergeometric", nullptr, kAbsX},
    {"1 Enter 1 Enter 0 Enter 1", "Hypergeometric", nullptr, kBadC},  // c is tested first
    {"1 Enter 1 Enter -3e10 Enter 0.5", "Hypergeometric", nullptr, kBadC},
    // Its terms are 0.9999^k: certified, without the warning of a cut-off sum.
    {"1 Enter 1 Enter 1 Enter 0.9999", "Hypergeometric", "1.e4", nullptr},
    // A large b with x near it: the series, not Arb's integral of minutes.
    {"1 Enter 1e6 Enter -1e6", "Kummer", "0.4999998749999688", nullptr},
    {"1 Enter 111000000000000000 Enter 11792349", "Kummer", "1.000000000106237", nullptr},
    // Polynomials are summed exactly at any |x| < 1 (the values are exact
    // rational sums); Arb's own evaluation of the first took 3 s. Beyond the
    // 200000 terms of that sum a polynomial is refused: degree 10^6 took 3 s.
    {"1 Enter -1000 Enter 100 Enter 0.625", "Hypergeometric", "0.13680157560125", nullptr},
    {"1 Enter -5000 Enter 100 Enter 0.625", "Hypergeometric", "0.03071065950447339", nullptr},
    {"1 Enter -150000 Enter 100 Enter 0.5", "Hypergeometric", nullptr, nullptr},
    {"1 Enter -1e6 Enter 100 Enter 0.5", "Hypergeometric", nullptr, "a or b is too large for this precision!"},
    // 12000 rising terms at x > 1/2: the exact series, where Arb took 58 s
    // to give up; mpmath gives 2.23379488443410642806586256190253e3381.
    {"9104.4 Enter 1.56 Enter 8 Enter 0.5772156649015329", "Hypergeometric", "2.233794884434106e3381", nullptr},
    // 5400 terms rise before they fall; mpmath (maxterms 1e6) gives
    // 3.896471091854964581049477182386e1438. Arb took 17 s below 1024 bits.
    {"1 Enter 3628 Enter 2.4 Enter 0.6", "Hypergeometric", "3.896471091854965e1438", nullptr},
    // A c far beyond a and b: every ratio is below 2e-6, but the bound over
    // all later terms at once found none below 1 before k = 1.1e6, and Arb
    // took 10 s to give up (the fuzzer's input had x = 0.5 - 1.2e-19). The
    // values are mpmath's sums of the series.
    {"1111142 Enter 1111142 Enter 790123449876543225 Enter 0.49", "Hypergeometric", "1.000000765667869", nullptr},
    {"1111142 Enter 1111142 Enter 790123449876543225 Enter 0.9", "Hypergeometric", "1.00000140632919", nullptr},
    {"1111142 Enter 1111142 Enter 790123449876543225 Enter -0.9999", "Hypergeometric", "0.9999984375705894",
     nullptr},
    // An a or b below 2^-1048576, which the exact series cannot take, with
    // a large c: Arb's series ran for seconds to no value (the fuzzer's
    // input, at 1 digit). The value is 1 to within 1e-80000017.
    {"2e-80000001 Enter 16.976 Enter 9.4648e16 Enter 0.50000000014822454", "Hypergeometric", "1", nullptr},
    {"16.976 Enter -2e-80000001 Enter 9.4648e16 Enter -0.3", "Hypergeometric", "1", nullptr},
    // A tiny a with a 57776-bit denominator: the first ratio is tiny, the
    // next 10000 terms rise. Its exact series took 5 s; Arb, told that the
    // terms rise, gives 1 - 1e-14366 at once (below 1024 bits it found no
    // convergence).
    {"-0.94e-17376 Enter 10000 Enter 2.33 Enter 0.4971", "Hypergeometric", "1", nullptr},
    // a = 0, b = 0 or x = 0: every term after the first is 0, whatever the
    // degree of a polynomial in the other parameter or the size of c.
    {"0 Enter -1e6 Enter 0.5 Enter 0.5", "Hypergeometric", "1", nullptr},
    {"-1e6 Enter 0 Enter 1 Enter 0.9999", "Hypergeometric", "1", nullptr},
    {"-0.5 Enter -1e6 Enter 0.5 Enter 0", "Hypergeometric", "1", nullptr},
    {"3.07791033125e-112 Enter 190.811555934 Enter -46208.5 Enter 0", "Hypergeometric", "1", nullptr},
};
INSTANTIATE_TEST_SUITE_P(Hypergeometric, IntegralsChecks, ::testing::ValuesIn(kHypergeometricChecks));

// Calls whose work would exceed the bound are refused before they start and
// leave every register; the cheap exact cases are computed at any size.
TEST(IntegralsEffort, CostlyCallsAreRefusedWithTheStackKept) {
    constexpr const char* kKummerTooCostly = "a and b are too large for this x at this precision!";
    constexpr const char* kGaussTooCostly = "a or b is too large for this precision!";
    constexpr const char* kTooLong = "cannot compute this (it would take too long at this precision)!";
    struct Case {
        int digits;
        const char* operands;  // above 7 Enter, x typed
        const char* method;
        const char* message;
    };
    const Case cases[] = {
        // Ten times the parameters of M(0.1, 1000000.1, -10^6), which its
        // series over ball parameters computes in under a second.
        {1000, "0.1 Enter 10000000.1 Enter -10000000", "Kummer", kKummerTooCostly},
        {30000, "1 Enter 1e6 Enter 1e6", "Kummer", kKummerTooCostly},
        // b - a = -1 + 1e-300 is no integer: its series does not end after
        // two terms (which gave -3.3e-433989 for -1.000002e-6).
        {30000, "1 Enter 1e-300 Enter -1e6", "Kummer", kKummerTooCostly},
        {30000, "1e6 Enter 1e-300 Enter 1e6", "Kummer", kKummerTooCostly},
        // The terms of M(-1e58815, pi, 86888) rise for 1e29411 terms: Arb's
        // series ran for 2 s at 52 digits to no right digit.
        {52, "-1e58815 Enter 3.14 Enter 86888", "Kummer", kKummerTooCostly},
        // The terms of the asymptotic series rise by 3800 and 1800 bits: Arb
        // leaves its expansion and took 9 to 13 s at 1000 digits.
        {1000, "121707 Enter 171734.5 Enter 2295931.0347", "Kummer", kKummerTooCostly},
        {600, "7062 Enter 224954.999976 Enter 1318356.5", "Kummer", kKummerTooCostly},
        // Terms that rise by few bits but are many: priced by their count
        // (5 s to no value at 300 digits when priced as the route Arb leaves
        // for).
        {300, "-3129574.5 Enter 23852 Enter 27776581.5959", "Kummer", kKummerTooCostly},
        {1000, "1 Enter -1e6 Enter 100 Enter 0.5", "Hypergeometric", kGaussTooCostly},
        {1000, "-1e6 Enter 1 Enter 100 Enter 0.9999", "Hypergeometric", kGaussTooCostly},
        // A large b against a small c: 540000 terms rise before they fall
        // (the fuzzer's 2F1(1, 362880; 2.4; 0.6) ran for minutes).
        {33, "1 Enter 362880 Enter 2.4 Enter 0.6", "Hypergeometric", kGaussTooCostly},
        {1000, "1 Enter 36288 Enter 2.4 Enter 0.6", "Hypergeometric", kGaussTooCostly},
        // Above 1000 digits Arb's own evaluation costs more per term and in
        // the gamma functions of long parameters: these ran past 75 s (the
        // second at 400 MB), and E_1e-300(2000) took 67 s at 30000 digits.
        {20000, "-0.5 Enter -0.5 Enter 0.9999 Enter 0.5", "Hypergeometric", kTooLong},
        {30000, "-0.5 Enter -0.5 Enter 1 Enter 0.9999", "Hypergeometric", kTooLong},
        {30000, "-0.5 Enter 100 Enter 0.9999 Enter 0.5", "Hypergeometric", kTooLong},
        // A polynomial whose b has a 121169-bit denominator: its exact sum
        // ran past 30 s at 63 digits (the fuzzer's input).
        {63, "-98815 Enter 1e-36476 Enter 12 Enter -0.55", "Hypergeometric", kGaussTooCostly},
        // The same a with 40000 rising terms (the fuzzer's input): the exact
        // series of its long coefficients took 20 s at 16 digits.
        {16, "-0.94e-17376 Enter 40000 Enter 2.33 Enter 0.4971", "Hypergeometric", kGaussTooCostly},
        {30000, "1e-300 Enter 1e4", "ExpInt", kTooLong},
        {20000, "1e-300 Enter 1e4", "ExpInt", kTooLong},
        // The continued fraction of a large order, 42726 steps: E_115706.39(0.0303)
        // ran for 72 s on a busy machine. (E_541(541), once priced as a
        // fraction that could not converge, is Arb's in 2 s.)
        {30000, "115706.39 Enter 0.0303", "ExpInt", kTooLong},
        // A large order whose continued fraction gains too few bits a step to
        // converge within its limit goes to Arb: E_300.7(5000) ran for 90 s.
        {30000, "300.7 Enter 5000", "ExpInt", kTooLong},
        // A huge non-positive integer c, which the checks let through, is a
        // pole: refused before Arb's evaluation ran for 5 s to no value.
        {1000, "2.5e-6 Enter 66352 Enter -5.76796695131e255 Enter -0.999999997994", "Hypergeometric",
         "y (c) cannot be an integer <= zero!"},
        // No value within the effort cap: refused as too long, where a
        // warning's text used to come with nothing stored.
        {16, "1e5 Enter 10 Enter -1e4", "Kummer", kTooLong},
        // Arb's series at a large x with long parameters ran past 130 s.
        {30000, "-0.0607330588028 Enter 417.199077891 Enter 48781", "Kummer", kTooLong},
        // A large negative b whose terms peak past k = -b, near k = 3.2e6:
        // 3.25e6 terms of 3354 bits took 2.3 s (0.4 s at 30 digits).
        {1000, "1e10 Enter -3000.5 Enter 1000", "Kummer", kTooLong},
        // Its terms cancel by 100000 bits in either form, which a second sum
        // would take: the first, at 52800 bits, spent the 2 s to no digit.
        {100, "7791077 Enter -400868.000186 Enter 1771.57296955", "Kummer", kTooLong},
    };
    for (const Case& c : cases) {
        CalcSession session;
        session.Run("SetPrecision " + std::to_string(c.digits) + " 7 Enter " + c.operands);
        const RunResult r = session.Run(c.method);
        EXPECT_EQ(r.messages, std::vector<std::string>{c.message}) << c.operands;
        // The typed x is still pending: Enter pushes it, then the stack rolls
        // down past x, x and the other operands to the 7 below them.
        const std::string method = c.method;
        const int levels = method == "Kummer" ? 3 : (method == "ExpInt" ? 2 : 4);
        session.Run("Enter");
        for (int i = 0; i < levels; ++i) session.Run("RollD");
        EXPECT_EQ(DisplayOf(session.Run("RollD")), "7") << c.operands;
    }
}

// Large parameters whose series cancels by thousands of bits: Arb certifies
// them in milliseconds at 2400 and 4800 bits, beyond a cap of twice the
// working precision. The values are mpmath's hyp1f1 at 60 and at 100 digits.
TEST(IntegralsEffort, KummerOfLargeParametersTakesTheBitsItsCancellationNeeds) {
    struct Case {
        const char* program;
        const char* shown;
    };
    const Case cases[] = {
        {"-13547.703125 Enter -19.04802703857421875 Enter 15.87335205078125 Kummer",
         "-3.03662638527476523228246970844e39"},
        {"-814723.75 Enter 13586.87890625 Enter 15.87335205078125 Kummer", "1.99769906181272862693298122046e-430"},
    };
    for (const Case& c : cases) EXPECT_EQ(ShownAt(30, c.program), c.shown) << c.program;
}

// A large c with parameters longer than 128 bits (typed at 46 digits) takes
// the rational series, where Arb took 15 s; mpmath gives
// 1.0000000000000000171787641543191366977162098471066.
TEST(IntegralsEffort, GaussWithLargeCAndLongParametersTakesTheRationalSeries) {
    CalcSession session;
    session.Run("SetPrecision 46 1.12196 Enter 0.24192 Enter 7.9e15 Enter "
                "0.4999998350153784777064086321455790043747287861");
    const RunResult r = session.Run("Hypergeometric");
    EXPECT_TRUE(r.messages.empty());
    EXPECT_EQ(DisplayOf(r), "1.000000000000000017178764154319136697716209847");
}

TEST(IntegralsEffort, ExactCasesNeedNoSeries) {
    // M(0, b, x) = M(a, b, 0) = 1 and M(a, a, x) = e^x for any size of b.
    EXPECT_EQ(ShownAt(1000, "0 Enter 1e6 Enter 1e6 Kummer"), "1");
    EXPECT_EQ(ShownAt(30000, "5 Enter 1e17 Enter 0 Kummer"), "1");
    EXPECT_TRUE(ShownDigitsMatch(ShownAt(1000, "1e6 Enter 1e6 Enter 2 Kummer"), ShownAt(1000, "2 eTox"), 1000));
}

// The stack after each method: the result in x, the levels above moved down
// by the number of operands less one.
TEST(IntegralsStack, EachMethodConsumesItsOperands) {
    struct Case {
        const char* operands;
        const char* method;
        const char* y;  // the level below the consumed operands
    };
    const Case cases[] = {
        {"0.5", "erf", "30"},
        {"0.5", "FresnelC", "30"},
        {"2 Enter 1.5", "ExpInt", "30"},
        {"0.5 Enter 1.5 Enter -2", "Kummer", "30"},
        {"0.5 Enter 1.5 Enter 2.5 Enter 0.3", "Hypergeometric", "30"},
    };
    for (const Case& c : cases) {
        CalcSession session;
        const RunResult r =
            session.Run(std::string("10 Enter 20 Enter 30 Enter ") + c.operands + " " + c.method + " Interchangexy");
        EXPECT_TRUE(r.messages.empty()) << c.method;
        EXPECT_EQ(DisplayOf(r), c.y) << c.method;
        EXPECT_EQ(DisplayOf(session.Run("RollD RollD")), "20") << c.method;
    }
}

TEST(IntegralsStack, TypedNumberAfterAResultLiftsBeforeTheOperandsAreRead) {
    // x = 2, y = 5 after Add; the typed 1 lifts them to b and a.
    CalcSession session;
    session.Run("5 Enter 1 Enter 1 Add");
    const RunResult lifted = session.Run("Type 1 Kummer");
    EXPECT_TRUE(ShownDigitsMatch(DisplayOf(lifted), ShownAt(16, "5 Enter 2 Enter 1 Kummer"), 16))
        << DisplayOf(lifted);
    // The check reads the lifted b = 0 and leaves the typed 1 pending.
    CalcSession refused;
    refused.Run("3 Enter 0 Enter 0 Add");
    const RunResult r = refused.Run("Type 1 Kummer");
    EXPECT_EQ(r.messages, std::vector<std::string>{kBadB});
    EXPECT_EQ(DisplayOf(refused.Run("Subtract")), "-1");  // 0 - 1: x and y as they were
}

}  // namespace
