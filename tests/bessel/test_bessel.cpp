// The Bessel methods through the registered methods: their checks, messages,
// zero-argument and sign rules, the refusals where a value cannot be had,
// identities across precisions (J_1/2 in closed form, the Wronskians of J, Y
// and of I, K, the spherical functions of order 0, J and Y at the zeros the
// finders return), the work bound of the zero finders, and their Newton
// iteration on small fixtures that alternate, cycle, step out of the domain
// or start at a low precision.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include <NTL/RR.h>

#include "bessel/bessel.h"
#include "core/precision_guard.h"
#include "support/calc_session.h"
#include "support/method_checks.h"
#include "support/reference_table.h"

namespace {

constexpr const char* kOrderTooLarge = "y is too large in absolute value!";
constexpr const char* kArgumentTooLarge = "x is too large in absolute value!";
constexpr const char* kZeroArgument = "x cannot equal 0 if y is negative and not an integer!";
constexpr const char* kNegativeArgument = "x cannot be  negative when y is not an integer!";
constexpr const char* kNotPositive = "x must be positive!";
constexpr const char* kNotOrder = "y must be a positive integer!";
constexpr const char* kNoValue = "cannot compute this value!";
constexpr const char* kNoConvergence = "Newton's method did not converge!";
constexpr const char* kTooMuchWork = "Newton's method would take too long for this order and guess!";

class BesselChecks : public ::testing::TestWithParam<CheckCase> {};

TEST_P(BesselChecks, RefuseOrComputeAsTheTableSays) { ExpectCheck(GetParam()); }

const CheckCase kCylinderChecks[] = {
    // Zero arguments, before and without the size tests.
    {"0 Enter 0", "BesselJ", "1", nullptr},
    {"2.5 Enter 0", "BesselJ", "0", nullptr},
    {"-3 Enter 0", "BesselJ", "0", nullptr},
    {"1e9 Enter 0", "BesselJ", "0", nullptr},
    {"-0.5 Enter 0", "BesselJ", nullptr, kZeroArgument},
    {"0 Enter 0", "BesselI", "1", nullptr},
    {"-4 Enter 0", "BesselI", "0", nullptr},
    {"-1e9 Enter 0", "BesselI", "0", nullptr},
    {"-0.5 Enter 0", "BesselI", nullptr, kZeroArgument},
    // Negative arguments need an integer order for J and I.
    {"0.5 Enter -1", "BesselJ", nullptr, kNegativeArgument},
    {"0.5 Enter -1", "BesselI", nullptr, kNegativeArgument},
    {"0 Enter 0", "BesselY", nullptr, kNotPositive},
    {"2 Enter -1", "BesselY", nullptr, kNotPositive},
    {"0 Enter 0", "BesselK", nullptr, kNotPositive},
    {"2.5 Enter -1", "BesselK", nullptr, kNotPositive},
    // The order's size test passes 1e7 and 1.05e7 but not 1.2e7, and is
    // tighter for negative orders.
    {"12000000 Enter 2", "BesselJ", nullptr, kOrderTooLarge},
    {"-10500000 Enter 2", "BesselY", nullptr, kOrderTooLarge},
    {"-10500000 Enter 2", "BesselK", nullptr, kOrderTooLarge},
    {"10500000 Enter 2", "BesselK", nullptr, nullptr},
    {"-10000000 Enter 2", "BesselK", nullptr, nullptr},
    // The argument's size test refuses 2^1001 and passes just below it.
    {"0 Enter 2 Enter 1001 yTox", "BesselJ", nullptr, kArgumentTooLarge},
    {"1 Enter 2 Enter 1001 yTox", "BesselY", nullptr, kArgumentTooLarge},
    {"0 Enter 2 Enter 1001 yTox 0.999 Multiply", "BesselJ", nullptr, nullptr},
    {"0 Enter 2 Enter 1001 yTox 0.999 Multiply", "BesselY", nullptr, nullptr},
    // exp(x) leaves the number range: I and K refuse before any work.
    {"0 Enter 1.8e8", "BesselI", nullptr, nullptr},
    {"0 Enter 1.8e8", "BesselK", nullptr, nullptr},
    {"0 Enter 1.9e8", "BesselI", nullptr, kArgumentTooLarge},
    {"0 Enter -1.9e8", "BesselI", nullptr, kArgumentTooLarge},
    {"2 Enter 1.9e8", "BesselK", nullptr, kArgumentTooLarge},
    // Values beyond the number range are refused, not shown.
    {"1e7 Enter 1e-7", "BesselJ", nullptr, "would give overflow or underflow!"},
    {"1e7 Enter 1e-3", "BesselK", nullptr, "would give overflow or underflow!"},
    {"1e7 Enter 1e-3", "BesselI", nullptr, "would give overflow or underflow!"},
    // Large orders whose series need several times the working precision
    // (Y_5116.3(0.8427) about 512 bits at 16 digits, K_100000(1e-10) 15064
    // bits at once): each takes milliseconds to a third of a second. The
    // values are mpmath's at 30 digits and more, of the operands rounded to
    // 80 bits.
    {"5116.3 Enter 0.8427", "BesselY", "-4.337574767953093e18672", nullptr},
    {"10000 Enter 0.5", "BesselY", "-3.606123884181343e41675", nullptr},
    {"10000 Enter 100", "BesselY", "-2.320957161157883e18665", nullptr},
    {"100000 Enter 1e-10", "BesselK", "1.410705544852582e1486671", nullptr},
    // Far above the number range with no affordable route: a loop that
    // raises the precision into the plan's refusal still names the range.
    {"820000 Enter 1e-300", "BesselK", nullptr, "would give overflow or underflow!"},
};
INSTANTIATE_TEST_SUITE_P(Cylinder, BesselChecks, ::testing::ValuesIn(kCylinderChecks));

const CheckCase kSphericalChecks[] = {
    {"0 Enter 0", "SphericalBesselj", "1", nullptr},
    {"3 Enter 0", "SphericalBesselj", "0", nullptr},
    {"0 Enter 0", "SphericalBesseli", "1", nullptr},
    {"3 Enter 0", "SphericalBesseli", "0", nullptr},
    {"2 Enter -1", "SphericalBesselj", nullptr, "x must be >= 0"},
    {"2 Enter -1", "SphericalBesseli", nullptr, "x must be >= 0"},
    {"2 Enter 0", "SphericalBessely", nullptr, "x must be > 0"},
    {"2 Enter 0", "SphericalBesselk", nullptr, "x must be > 0"},
    {"2.5 Enter 1", "SphericalBesselj", nullptr, kNotOrder},
    {"-1 Enter 1", "SphericalBesseli", nullptr, kNotOrder},
    {"2.5 Enter 1", "SphericalBessely", nullptr, kNotOrder},
    {"-1 Enter 1", "SphericalBesselk", nullptr, kNotOrder},
    // The order test comes before the zero-argument results.
    {"12000000 Enter 0", "SphericalBesselj", nullptr, "y is too large!"},
    {"12000000 Enter 1", "SphericalBessely", nullptr, kOrderTooLarge},
    // Beyond the upward recurrence's budget: the ascending series, whose
    // positive terms rise for x^2 / (4n) steps and then fall (the 0F1 form ran
    // for seconds to no value there), and the 0F1 form.
    {"820000 Enter 41000", "SphericalBessely", nullptr, nullptr},
    {"400000 Enter 40000", "SphericalBessely", nullptr, nullptr},
    // A value of y clearly beyond the number range is refused before either
    // route runs (y_820000(1e-300) took 16 s to that at 30000 digits); one
    // just inside it, -1/x^2 of 1e-40400000, is shown.
    {"820000 Enter 1e-300", "SphericalBessely", nullptr, "would give overflow or underflow!"},
    {"2 Enter 1e-80000000", "SphericalBessely", nullptr, "would give overflow or underflow!"},
    {"1 Enter 1e-40400000", "SphericalBessely", "-1.e80800000", nullptr},
    {"0 Enter 2 Enter 1001 yTox", "SphericalBesseli", nullptr, "x is too large!"},
    {"0 Enter 2 Enter 1001 yTox", "SphericalBesselk", nullptr, kArgumentTooLarge},
    {"0 Enter 1.9e8", "SphericalBesseli", nullptr, "x is too large!"},
    {"0 Enter 1.9e8", "SphericalBesselk", nullptr, kArgumentTooLarge},
    // sqrt(pi / (2x)) K_100000.5(x), near the top of the number range; mpmath
    // at 20 digits gives 7.9069823040885180851e30486973.
    {"100000 Enter 1e-300", "SphericalBesselk", "7.906982304088518e30486973", nullptr},
};
INSTANTIATE_TEST_SUITE_P(Spherical, BesselChecks, ::testing::ValuesIn(kSphericalChecks));

// Y of a large non-integer order pays for the terms of J_-nu; where that
// would take longer than a call may, it is refused before it starts (Y of
// order 1e5 at 5e4 took 7.7 s at 16 digits).
const CheckCase kEffortChecks[] = {
    {"1e5 Enter 5e4", "BesselY", nullptr, "cannot compute this value!"},
    {"8.19e6 Enter 8886", "BesselY", nullptr, "cannot compute this value!"},
    // Above 1000 digits a series term and the gamma values of a long
    // non-integer order cost more with the precision: J_0.3(1e4) took 73 s
    // and K_0.3(541) 62 s at 30000 digits. At 1000 digits they compute.
    {"SetPrecision 30000 0.3 Enter 1e4", "BesselJ", nullptr, kTooLongAtThisPrecision},
    {"SetPrecision 30000 1e-300 Enter 1e4", "BesselI", nullptr, kTooLongAtThisPrecision},
    {"SetPrecision 30000 0.3 Enter 541", "BesselK", nullptr, kTooLongAtThisPrecision},
    // The expansion of a long order multiplies full-precision numbers too:
    // J_100000.7(820000) ran past 120 s at 30000 digits.
    {"SetPrecision 30000 100000.7 Enter 820000", "BesselJ", nullptr, kTooLongAtThisPrecision},
    {"SetPrecision 1000 0.3 Enter 1e4", "BesselJ", nullptr, nullptr},
    {"SetPrecision 1000 0.3 Enter 541", "BesselK", nullptr, nullptr},
    // A negative non-integer order costs J and I (and Y any non-integer
    // order) series terms up to k = |y| at about |y| / 2 bits: refused before
    // the series starts from |y| = 63246 on, except where x^2 / 4 is well
    // below |y|: there J, Y and I are multiples of Y or K of the order |y|
    // (values from mpmath).
    {"-10000.727 Enter 20000", "BesselJ", nullptr, nullptr},
    {"-63300.5 Enter 100", "BesselJ", "1.916338821747721e168892", nullptr},
    {"-8088895.727 Enter 880552", "BesselJ", nullptr, kNoValue},
    {"-100000.7 Enter 0.5", "BesselI", "6.057337965338251e516777", nullptr},
    {"-100000.7 Enter 0.5", "BesselY", "4.400919139481692e516777", nullptr},
    {"-100000.7 Enter 1000", "BesselY", nullptr, kNoValue},
    {"-1000.7 Enter 1e4", "BesselI", nullptr, nullptr},
    {"-100000.7 Enter 1e8", "BesselJ", nullptr, nullptr},  // the expansion sums no such series
    // Above 1000 digits its terms multiply full-precision numbers:
    // J_-100000.7(100) at 30000 digits ran past 90 s (now a multiple of
    // Y_100000.7, 19 s); at x = 400, with x^2 / 4 above the order, the series
    // is refused.
    {"SetPrecision 30000 -20000.7 Enter 400", "BesselJ", nullptr, kTooLongAtThisPrecision},
};
INSTANTIATE_TEST_SUITE_P(Effort, BesselChecks, ::testing::ValuesIn(kEffortChecks));

// Calls whose first evaluation alone would take seconds are refused before it
// starts: order and argument both large and close (J_100430.11(100430.11)
// took 10 s at 1000 digits), an order far above its argument (4 s at 300), one
// well below it (3.3 s at 100), K of integer order near its argument above
// the precisions of Arb's integral (its series form took 2.4 to 3 s at 300
// digits, the integral 0.7 s there), and the expansion of an order next to a half-integer, which Arb sums
// up to about |y| terms (Y_-47036.5064647(1.34e264) 2.3 s at 1000 digits).
// Beside them, a call of the same shape that the model prices within the
// budget still computes, and a huge argument whose series would have 10^16
// terms is priced without counting them (its count once never ended).
const CheckCase kFirstStepChecks[] = {
    {"SetPrecision 1000 100430.111548 Enter 100430.111474", "BesselJ", nullptr, kTooLongAtThisPrecision},
    {"SetPrecision 1000 100430.111548 Enter 100430.111474", "BesselI", nullptr, kTooLongAtThisPrecision},
    {"SetPrecision 300 758353.935853 Enter 273640.99996", "BesselJ", nullptr, kTooLongAtThisPrecision},
    {"SetPrecision 100 45344.0000006 Enter 1e5", "BesselJ", nullptr, kTooLongAtThisPrecision},
    {"SetPrecision 400 30749 Enter 29044.111266", "BesselK", nullptr, kTooLongAtThisPrecision},
    {"SetPrecision 300 30749 Enter 29044.111266", "BesselK", nullptr, nullptr},
    // The finite part of K_n's limit form cancels 5400 bits at x = n/2,
    // more than the series form was given: its ball was never finite.
    {"SetPrecision 300 30000 Enter 15000.4123", "BesselK", nullptr, nullptr},
    // A non-integer order's series form cancels as much in the terms of
    // I_-nu below the order: refused at 300 digits while the series form had
    // too few bits, now Arb's integral. Above the precisions of the
    // integral, at x = nu, the series form would cancel 46000 bits and is
    // refused before it starts.
    {"SetPrecision 300 30000.7 Enter 15000.35", "BesselK", nullptr, nullptr},
    {"SetPrecision 600 30000.7 Enter 30000.7", "BesselK", nullptr, kNoValue},
    {"SetPrecision 1000 -47036.5064647 Enter 1.34170826146e264", "BesselY", nullptr, kTooLongAtThisPrecision},
    {"SetPrecision 100 1e5 Enter 100000.520547", "SphericalBessely", nullptr, kTooLongAtThisPrecision},
    {"SetPrecision 100 -47036.5064647 Enter 1.34170826146e264", "BesselJ", nullptr, nullptr},
    {"922 Enter 6.87139319545e16", "BesselJ", "-1.25185733611105e-9", nullptr},  // mpmath
};
INSTANTIATE_TEST_SUITE_P(FirstStep, BesselChecks, ::testing::ValuesIn(kFirstStepChecks));

// Y of an integer order above an argument beyond 64 takes the upward
// recurrence, started from Y_0 and Y_1 with the bits Arb's series loses on
// them (about 2.9 x: without them the ball certified only after nine rounds).
// The values are mpmath's at 140 digits.
TEST(BesselYUpward, StartsFromValuesCarryingTheirLostBits) {
    EXPECT_EQ(ShownAt(16, "10000 Enter 3365.8 BesselY"), "-1.574536832826119e3519");
    EXPECT_EQ(ShownAt(100, "10000 Enter 3365.8 BesselY"),
              "-1.574536832826119484140074078605302559882358892238681589885970216295832195471782135702827837010906787e3519");
}

const CheckCase kZeroFinderChecks[] = {
    {"0 Enter 2.4", "ZeroBesselJ", "2.404825557695773", nullptr},
    {"0 Enter 5.5", "ZeroBesselJ", "5.520078110286311", nullptr},
    {"0 Enter 0", "ZeroBesselJ", nullptr, "x guess cannot be <= zero!"},
    {"0 Enter -1", "ZeroBesselY", nullptr, "x guess cannot be <= zero!"},
    {"12000000 Enter 3", "ZeroBesselY", nullptr, kOrderTooLarge},
    {"0 Enter 2 Enter 1001 yTox", "ZeroBesselJ", nullptr, kArgumentTooLarge},
    // Past the maximum of J_0 near 3.83 the first step lands below zero.
    {"0 Enter 3.7", "ZeroBesselJ", nullptr, kNoConvergence},
    // A negative integer order has the zeros of its positive twin.
    {"-3 Enter 6.4", "ZeroBesselJ", "6.380161895923984", nullptr},
    {"-2 Enter 3.4", "ZeroBesselY", nullptr, nullptr},
};
INSTANTIATE_TEST_SUITE_P(Zeros, BesselChecks, ::testing::ValuesIn(kZeroFinderChecks));

// The work bound of the zero finders: each Newton step is priced before it
// starts, so a search that wanders ends when its steps would run past the
// budget, and one that converges in a few steps is not refused. The orders
// and guesses that used to run for 2 to 11 s at 1000 digits, and the two
// that timed out under the fuzzer, are pinned here. Nearby calls of smaller
// work are still accepted (their values are in the reference tables).
const CheckCase kZeroFinderEffort[] = {
    {"SetPrecision 1000 10000 Enter 0.5", "ZeroBesselY", nullptr, kTooMuchWork},
    {"SetPrecision 1000 10000 Enter 541", "ZeroBesselY", nullptr, kTooMuchWork},
    {"SetPrecision 1000 10000 Enter 10000", "ZeroBesselY", nullptr, kTooMuchWork},
    {"SetPrecision 1000 10000 Enter 10000", "ZeroBesselJ", nullptr, kTooMuchWork},
    // Converges in a few steps, which the price of 101 steps up front
    // refused (mpmath: 2011.7578022369578522...; order 10^4 from 10^4 too, in
    // seven steps of 0.1 s).
    {"SetPrecision 16 2000 Enter 2000", "ZeroBesselY", "2011.757802236958", nullptr},
    // No value at the low start: the steps would run at 1000 digits.
    {"SetPrecision 1000 30000.5 Enter 30.0005", "ZeroBesselY", nullptr, kTooMuchWork},
    // Fuzzer: no value of Y_10000 near pi is had at any precision the finder
    // allows; the steps are cheap and the search ends when its value fails.
    {"SetPrecision 101 10000 Enter pi", "ZeroBesselY", nullptr, kNoConvergence},
    // ZeroBesselJ of order -3860.48... from 6 at 64 digits failed its 101
    // steps in 1.4 s (4 to 6 s under the sanitizers).
    {"SetPrecision 64 -3860.483412266654830561769495256420854611733082735302441131728422 Enter 6", "ZeroBesselJ",
     nullptr, kTooMuchWork},
    // A non-integer order of Y, or a negative one of J, costs every value the
    // series of the negative order up to k = |y| at |y| / 2 bits: J_-10985.7...
    // near 888 has no value at any precision (its first step fails), and
    // Y_(5116 + 3e-60) from erf 1 at 64 digits (101 steps in 1 s, 5 s under
    // the sanitizers) runs out of its budget.
    {"SetPrecision 101 -10985.716995913699435060630693557827305563675802668405478242334561163210996589439491505387944574247207 "
     "Enter 888",
     "ZeroBesselJ", nullptr, kNoConvergence},
    {"SetPrecision 64 5116 Enter 3e-60 Add 1 erf", "ZeroBesselY", nullptr, kTooMuchWork},
    {"SetPrecision 64 1000.7 Enter 100", "ZeroBesselY", nullptr, kNoConvergence},
    {"SetPrecision 1000 100 Enter 109", "ZeroBesselJ", nullptr, nullptr},
    {"SetPrecision 1000 1000 Enter 1020", "ZeroBesselJ", nullptr, nullptr},
};
INSTANTIATE_TEST_SUITE_P(ZeroEffort, BesselChecks, ::testing::ValuesIn(kZeroFinderEffort));

// A refused zero leaves the stack as it was: the order is still in y.
TEST(BesselZeroEffort, RefusalKeepsTheRegisters) {
    CalcSession calc;
    calc.Run("SetPrecision 1000 7 Enter 10000 Enter 541");
    const std::vector<std::string> before = calc.Stack();
    const RunResult r = calc.Run("ZeroBesselY");
    EXPECT_EQ(r.messages, std::vector<std::string>{kTooMuchWork});
    EXPECT_EQ(calc.Stack(), before);
}

// The sign rules of negative integer orders and negative arguments, at a
// precision where a lost sign or a lost digit shows.
TEST(BesselSigns, IntegerOrdersFollowTheirSymmetries) {
    struct Rule {
        const char* left;
        const char* right;
        bool negated;
    };
    const Rule rules[] = {
        {"-3 Enter -2 BesselJ", "3 Enter 2 BesselJ", false},
        {"3 Enter -2 BesselJ", "3 Enter 2 BesselJ", true},
        {"2 Enter -2 BesselJ", "2 Enter 2 BesselJ", false},
        {"-3 Enter 2 BesselJ", "3 Enter 2 BesselJ", true},
        {"-2 Enter 3 BesselY", "2 Enter 3 BesselY", false},
        {"-3 Enter 3 BesselY", "3 Enter 3 BesselY", true},
        {"-3 Enter 2 BesselI", "3 Enter 2 BesselI", false},
        {"3 Enter -2 BesselI", "3 Enter 2 BesselI", true},
        {"-2.5 Enter 1 BesselK", "2.5 Enter 1 BesselK", false},
        {"-2 Enter 1 BesselK", "2 Enter 1 BesselK", false},
    };
    for (int digits : {16, 60}) {
        for (const Rule& rule : rules) {
            const std::string right = ShownAt(digits, rule.right);
            const std::string negated = right[0] == '-' ? right.substr(1) : "-" + right;
            EXPECT_EQ(ShownAt(digits, rule.left), rule.negated ? negated : right)
                << rule.left << " at " << digits << " digits";
        }
    }
}

// An order that differs from an integer far below the working precision
// gives that integer order's Y and K (the non-integer form would need about
// log2 of the distance in extra bits, a hundred thousand for 1e-38604).
// At the working precision 3 + offset rounds to 3, so that order is formed at
// 26000 digits, whose 130000 bits hold it, and kept when the precision drops.
TEST(BesselNearIntegerOrders, TakeTheIntegerOrdersValue) {
    for (int digits : {3, 16, 60}) {
        const std::string working = " SetPrecision " + std::to_string(digits);
        for (const char* offset : {"1e-38604", "-1e-20000", "1e-200"}) {
            const std::string nearZero = std::string("0 Enter ") + offset + " Add";
            const std::string nearThree = std::string("SetPrecision 26000 3 Enter ") + offset + " Add" + working;
            ASSERT_NE(ShownAt(digits, nearThree + " Enter 3 Subtract"), "0") << offset << " at " << digits;
            for (const std::string kind : {"BesselY", "BesselK"}) {
                for (const auto& [order, n] : {std::pair{nearZero, "0"}, std::pair{nearThree, "3"}}) {
                    // Y of the long order 3 + 1e-200 at 60 digits is the
                    // disabled test below.
                    if (kind == "BesselY" && order == nearThree && digits == 60 && std::string(offset) == "1e-200")
                        continue;
                    EXPECT_EQ(ShownAt(digits, order + " Enter 2 " + kind),
                              ShownAt(digits, std::string(n) + " Enter 2 " + kind))
                        << kind << " of order " << n << " + " << offset << " at " << digits << " digits";
                }
            }
        }
    }
}

// Y of an order held with more bits than the working precision, between
// 2^-(p + 300) and 2^-(2p + 64) from an integer (3 + 1e-190 to 3 + 1e-200 at
// 60 digits, p = 300), is certified without a warning: Arb's Y of such a
// long order loses about twice log2(1 / distance) bits (664 bits each at
// 1e-200: no bits at 1000, 672 at 2000), while the plan adds them once, and
// the loop raises the precision past a cap of twice the working one.
TEST(BesselNearIntegerOrders, LongOrderNearAnIntegerCertifiesY) {
    for (const char* offset : {"1e-190", "1e-200"}) {
        const std::string order = std::string("SetPrecision 26000 3 Enter ") + offset + " Add SetPrecision 60";
        EXPECT_EQ(ShownAt(60, order + " Enter 2 BesselY"), ShownAt(60, "3 Enter 2 BesselY")) << offset;
    }
}

// The decimal exponent of a display text's leading digit ("-1.5e-30" gives
// -30, "0.0012" gives -3).
int LeadingExponent(const std::string& shown) {
    const std::size_t e = shown.find('e');
    if (e != std::string::npos) return std::atoi(shown.c_str() + e + 1);
    return static_cast<int>(std::floor(std::log10(std::fabs(std::strtod(shown.c_str(), nullptr)))));
}

class BesselIdentities : public ::testing::TestWithParam<int> {};

// pi is "-1 Acos"; a number typed after a result and negated replaces x.
TEST_P(BesselIdentities, HalfOrderIsClosedForm) {
    const int digits = GetParam();
    for (const std::string x : {"0.3", "3", "50", "700.25"}) {
        EXPECT_TRUE(ShownDigitsMatch(ShownAt(digits, "0.5 Enter " + x + " BesselJ"),
                                     ShownAt(digits, "2 Enter -1 Acos " + x + " Multiply Divide sqrtx " + x +
                                                         " sin Multiply"),
                                     digits))
            << "J_1/2(" << x << ") at " << digits << " digits";
    }
}

TEST_P(BesselIdentities, WronskiansHold) {
    const int digits = GetParam();
    struct Point {
        const char* nu;
        const char* nuPlusOne;
        const char* x;
    };
    // Integer, half-integer, near-integer and negative orders, small and
    // large arguments, each side of the textbook switch points.
    const Point points[] = {{"0", "1", "2"},          {"2.5", "3.5", "7"},     {"3.001", "4.001", "45"},
                            {"-0.7", "0.3", "0.01"}, {"100", "101", "541"}, {"1000", "1001", "1000"}};
    for (const Point& p : points) {
        const std::string nu(p.nu), nu1(p.nuPlusOne), x(p.x);
        // J_nu Y_nu+1 - J_nu+1 Y_nu = -2 / (pi x)
        const std::string jy = nu + " Enter " + x + " BesselJ " + nu1 + " Enter " + x + " BesselY Multiply " + nu1 +
                               " Enter " + x + " BesselJ " + nu + " Enter " + x + " BesselY Multiply Subtract";
        EXPECT_TRUE(ShownDigitsMatch(ShownAt(digits, jy), ShownAt(digits, "-2 Enter -1 Acos " + x + " Multiply Divide"),
                                     digits))
            << "J, Y at nu " << nu << ", x " << x << ", " << digits << " digits";
        // I_nu K_nu+1 + I_nu+1 K_nu = 1 / x
        const std::string ik = nu + " Enter " + x + " BesselI " + nu1 + " Enter " + x + " BesselK Multiply " + nu1 +
                               " Enter " + x + " BesselI " + nu + " Enter " + x + " BesselK Multiply Add";
        EXPECT_TRUE(ShownDigitsMatch(ShownAt(digits, ik), ShownAt(digits, x + " oneOverx"), digits))
            << "I, K at nu " << nu << ", x " << x << ", " << digits << " digits";
    }
}

TEST_P(BesselIdentities, SphericalOrderZeroIsClosedForm) {
    const int digits = GetParam();
    for (const std::string x : {"0.001", "2", "60.5"}) {
        const std::string pair[][2] = {
            {"0 Enter " + x + " SphericalBesselj", x + " sin " + x + " Divide"},
            {"0 Enter " + x + " SphericalBessely", x + " cos " + x + " Divide ChangeSignx"},
            {"0 Enter " + x + " SphericalBesseli", x + " sinh " + x + " Divide"},
            {"0 Enter " + x + " SphericalBesselk", x + " ChangeSignx eTox -1 Acos Multiply 2 Divide " + x + " Divide"},
        };
        for (const auto& p : pair) {
            EXPECT_TRUE(ShownDigitsMatch(ShownAt(digits, p[0]), ShownAt(digits, p[1]), digits))
                << p[0] << " at " << digits << " digits";
        }
    }
}

// The function at a zero the finder returns is below the last shown digit
// (the functions are of order one there).
TEST_P(BesselIdentities, FoundZerosAreZeros) {
    const int digits = GetParam();
    const char* starts[][3] = {{"0", "2.4", "BesselJ"},   {"1", "3.8", "BesselJ"},  {"2.5", "6", "BesselJ"},
                               {"-3", "6.4", "BesselJ"},  {"100", "109", "BesselJ"}, {"0", "0.9", "BesselY"},
                               {"1", "2.2", "BesselY"},   {"0.5", "1.5", "BesselY"}};
    for (const auto& s : starts) {
        const std::string order(s[0]);
        const std::string finder = std::string("Zero") + s[2];
        const std::string atZero = order + " Enter " + s[1] + " " + finder + " " + order + " Interchangexy " + s[2];
        const std::string shown = ShownAt(digits, atZero);
        EXPECT_TRUE(shown == "0" || LeadingExponent(shown) < -digits)
            << s[2] << " of order " << order << " at its zero from " << s[1] << " shows " << shown << " at " << digits
            << " digits";
    }
}

INSTANTIATE_TEST_SUITE_P(Precisions, BesselIdentities, ::testing::Values(16, 50, 300, 1000));

// The Newton iteration of the zero finders on fixtures whose steps are known.
class NewtonFixture : public ::testing::Test {
protected:
    PrecisionGuard guard{80};
    NTL::RR root{-7.0};
    int calls = 0;
};

TEST_F(NewtonFixture, AlternationBetweenNeighboursConverges) {
    // From a the step lands on b, its upper neighbour, and from b back on a;
    // |F| is smaller at b.
    const NTL::RR a(1.0);
    const NTL::RR b = a + NTL::power2_RR(-79);
    ASSERT_NE(a, b);
    const bool ok = NewtonZero(root, a, [&](NTL::RR& f, NTL::RR& d, const NTL::RR& r) {
        ++calls;
        if (r == a) {
            f = 2 * (a - b);
            d = 2;
        } else {
            f = b - a;
            d = 1;
        }
        return true;
    });
    EXPECT_TRUE(ok);
    EXPECT_EQ(root, b);
    EXPECT_EQ(calls, 2);
}

TEST_F(NewtonFixture, CycleBetweenDistantValuesFailsAfter101Steps) {
    const NTL::RR a(1.0);
    const NTL::RR b(2.0);
    const bool ok = NewtonZero(root, a, [&](NTL::RR& f, NTL::RR& d, const NTL::RR& r) {
        ++calls;
        f = r == a ? a - b : b - a;
        d = 1;
        return true;
    });
    EXPECT_FALSE(ok);
    EXPECT_EQ(calls, 101);
    EXPECT_EQ(root, -7.0);
}

TEST_F(NewtonFixture, StepOutOfTheDomainOrFlatSlopeFails) {
    // x + 3 from 1 with a slope of 1/4: the step lands on -15.
    EXPECT_FALSE(NewtonZero(root, NTL::RR(1.0), [&](NTL::RR& f, NTL::RR& d, const NTL::RR& r) {
        ++calls;
        f = r + 3;
        d = 0.25;
        return true;
    }));
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(NewtonZero(root, NTL::RR(1.0), [](NTL::RR& f, NTL::RR& d, const NTL::RR&) {
        f = 1;
        d = 0;
        return true;
    }));
    EXPECT_EQ(root, -7.0);
}

TEST_F(NewtonFixture, SquareRootOfTwoToTheLastBit) {
    ASSERT_TRUE(NewtonZero(root, NTL::RR(1.0), [](NTL::RR& f, NTL::RR& d, const NTL::RR& r) {
        f = r * r - 2;
        d = 2 * r;
        return true;
    }));
    NTL::RR exact;
    NTL::SqrRoot(exact, NTL::RR(2.0));
    EXPECT_LE(NTL::abs(root - exact), NTL::power2_RR(-79)) << root;
}

// Starting at a low precision: the steps double it on the way and end with
// the root the working precision alone reaches; a cycle still costs exactly
// 101 steps, and a value the low precision cannot give is retried with more
// bits instead of failing.
class NewtonFromLowPrecision : public ::testing::Test {
protected:
    static bool SquareOfTwo(NTL::RR& f, NTL::RR& d, const NTL::RR& r) {
        f = r * r - 2;
        d = 2 * r;
        return true;
    }
    PrecisionGuard guard{400};
    NTL::RR root{-7.0};
    std::vector<long> precisions;  // of each call
};

TEST_F(NewtonFromLowPrecision, DoublesOnTheWayToTheSameRoot) {
    NTL::RR direct;
    ASSERT_TRUE(NewtonZero(direct, NTL::RR(1.0), SquareOfTwo));
    ASSERT_TRUE(NewtonZero(
        root, NTL::RR(1.0),
        [&](NTL::RR& f, NTL::RR& d, const NTL::RR& r) {
            precisions.push_back(NTL::RR::precision());
            return SquareOfTwo(f, d, r);
        },
        60));
    EXPECT_EQ(root, direct);
    EXPECT_EQ(NTL::RR::precision(), 400);
    ASSERT_GE(precisions.size(), 3u);
    EXPECT_EQ(precisions.front(), 60);
    EXPECT_EQ(precisions.back(), 400);
    EXPECT_TRUE(std::is_sorted(precisions.begin(), precisions.end()));
    EXPECT_NE(std::find(precisions.begin(), precisions.end(), 240), precisions.end());
}

TEST_F(NewtonFromLowPrecision, CycleStillFailsAfter101Steps) {
    const bool ok = NewtonZero(
        root, NTL::RR(1.0),
        [&](NTL::RR& f, NTL::RR& d, const NTL::RR& r) {
            precisions.push_back(NTL::RR::precision());
            f = r == 1.0 ? NTL::RR(-1.0) : NTL::RR(1.0);  // 1 -> 2 -> 1 ...
            d = 1;
            return true;
        },
        60);
    EXPECT_FALSE(ok);
    EXPECT_EQ(precisions.size(), 101u);
    EXPECT_EQ(root, -7.0);
    EXPECT_EQ(NTL::RR::precision(), 400);
}

TEST_F(NewtonFromLowPrecision, ValueMissingAtLowPrecisionIsRetried) {
    ASSERT_TRUE(NewtonZero(
        root, NTL::RR(1.0),
        [&](NTL::RR& f, NTL::RR& d, const NTL::RR& r) {
            precisions.push_back(NTL::RR::precision());
            return NTL::RR::precision() >= 400 && SquareOfTwo(f, d, r);
        },
        60));
    NTL::RR exact;
    NTL::SqrRoot(exact, NTL::RR(2.0));
    EXPECT_LE(NTL::abs(root - exact), NTL::power2_RR(-398)) << root;
    EXPECT_EQ(std::vector<long>(precisions.begin(), precisions.begin() + 4), (std::vector<long>{60, 120, 240, 400}));
}

}  // namespace
