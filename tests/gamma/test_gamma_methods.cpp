// The gamma family through its methods: every check and its message, the
// bounds at which the checks turn, the stack effects of the constant keys and
// of the two- and three-operand methods, and the precision limit of the
// log-factorial. Values are checked against the mpmath tables
// (tests/data/gamma_*.txt); here only exact and quoted values appear.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "kernels/special_kernel.h"
#include "support/calc_session.h"
#include "support/method_checks.h"
#include "support/reference_table.h"

namespace {

using Strings = std::vector<std::string>;

class GammaChecks : public ::testing::TestWithParam<CheckCase> {};

TEST_P(GammaChecks, RefuseOrComputeAsTheTableSays) { ExpectCheck(GetParam()); }

const CheckCase kFactorialChecks[] = {
    {"0", "xFactorial", "1", nullptr},
    {"1", "xFactorial", "1", nullptr},
    {"-1", "xFactorial", nullptr, "number cannot be a negative integer!"},
    {"-7", "xFactorial", nullptr, "number cannot be a negative integer!"},
    {"1099511627776", "xFactorial", nullptr, "number is too large!"},  // 2^40
    {"1e10", "xFactorial", nullptr, "number is too large!"},
    {"-1e10", "xFactorial", nullptr, "number is too large!"},
    {"-4294967296", "xFactorial", nullptr, "number is too large!"},  // -2^32: to the size estimate
    {"11792348", "xFactorial", nullptr, nullptr},
    {"11792349", "xFactorial", nullptr, "number is too large!"},
    {"-10454741.5", "xFactorial", nullptr, nullptr},
    {"-10454742.5", "xFactorial", nullptr, "number is too large!"},
    {"0", "LnxFactorial", "0", nullptr},
    {"1", "LnxFactorial", "0", nullptr},
    {"-0.5", "LnxFactorial", nullptr, "number cannot be negative!"},
    {"-1e-300", "LnxFactorial", nullptr, "number cannot be negative!"},
    {"9e10000000", "LnxFactorial", nullptr, nullptr},
    {"9.000000000000001e10000000", "LnxFactorial", nullptr, "number is too large!"},
};
INSTANTIATE_TEST_SUITE_P(Factorial, GammaChecks, ::testing::ValuesIn(kFactorialChecks));

const CheckCase kBernoulliChecks[] = {
    {"0", "Bernoulli", "1", nullptr},
    {"1", "Bernoulli", "-0.5", nullptr},
    {"3", "Bernoulli", "0", nullptr},
    {"999", "Bernoulli", "0", nullptr},
    {"1000", "Bernoulli", "-5.318704469415522e1769", nullptr},
    {"1001", "Bernoulli", nullptr, "number must be an integer from 0 to 1000."},
    {"-2", "Bernoulli", nullptr, "number must be an integer from 0 to 1000."},
    {"2.5", "Bernoulli", nullptr, "number must be an integer from 0 to 1000."},
    {"1e10", "Bernoulli", nullptr, "number must be an integer from 0 to 1000."},
};
INSTANTIATE_TEST_SUITE_P(Bernoulli, GammaChecks, ::testing::ValuesIn(kBernoulliChecks));

// MPBeta tests b (x) before a (y); MPiBeta tests a (z) before b (y), then x.
const CheckCase kBetaChecks[] = {
    {"0 Enter 0", "Beta", nullptr, "b number must be greater than zero!"},
    {"2 Enter -1", "Beta", nullptr, "b number must be greater than zero!"},
    {"0 Enter 2", "Beta", nullptr, "a number must be greater than zero!"},
    {"11792349 Enter 11792349", "Beta", nullptr, "b number is too large!"},
    {"11792349 Enter 2", "Beta", nullptr, "a number is too large!"},
    {"2 Enter 11792349", "Beta", nullptr, "b number is too large!"},
    {"11792348 Enter 11792348", "Beta", nullptr, nullptr},
    // Gamma(a + b) far outside the number range, the quotient inside it.
    {"11000000 Enter 11000000", "Beta", nullptr, nullptr},
    {"0 Enter 0 Enter 0.5", "iBeta", nullptr, "a number must be greater than zero!"},
    {"2 Enter 0 Enter 0.5", "iBeta", nullptr, "b number must be greater than zero!"},
    {"11792349 Enter 11792349 Enter 0.5", "iBeta", nullptr, "a number is too large!"},
    {"2 Enter 11792349 Enter 0.5", "iBeta", nullptr, "b number is too large!"},
    {"2 Enter 3 Enter -0.1", "iBeta", nullptr, "x number cannot be negative!"},
    {"2 Enter 3 Enter 1.5", "iBeta", nullptr, "x number cannot be greater than one!"},
    {"-2 Enter 3 Enter 1.5", "iBeta", nullptr, "a number must be greater than zero!"},
    {"2 Enter 3 Enter 0", "iBeta", "0", nullptr},
    {"2 Enter 3 Enter 0.5", "iBeta", "0.05729166666666667", nullptr},
    // Far from the symmetry point the series falls fast whatever a + b
    // (B(0.5; 1, 1e6) = (1 - 2^-1e6) / 1e6); at it, with a + b huge and many
    // digits, the call would run for minutes and is refused before it starts.
    {"SetPrecision 1000 1 Enter 1e6 Enter 0.5", "iBeta", "1.e-6", nullptr},
    // b far below the last bit: B(x; 1/2, b) tends to 2 atanh(sqrt x); a + b
    // formed exactly took hundreds of millions of bits.
    {"0.5 Enter 1e-80000000 Enter 0.5682353621183454", "iBeta", "1.96346020938039", nullptr},
    // The exact series reaches a = b = 10^6 at the symmetry point in 10^5
    // terms; ten times those parameters would need more than it sums.
    {"SetPrecision 1000 1e7 Enter 1e7 Enter 0.5", "iBeta", nullptr, kTooLongAtThisPrecision},
    // Above 1000 digits the exact series of short coefficients takes the
    // slow call's budget: 150000 terms at 30000 digits.
    {"SetPrecision 30000 1e6 Enter 0.5 Enter 0.5", "iBeta", nullptr, nullptr},
};
INSTANTIATE_TEST_SUITE_P(Beta, GammaChecks, ::testing::ValuesIn(kBetaChecks));

// The log-factorial's precision limit: (k - 2) * 1000 digits for
// 10^k <= v < 10^(k+1), 7 <= k < 32, only above 10^7.
struct LimitCase {
    int digits;
    const char* v;
    const char* message;  // nullptr: computes
};

void PrintTo(const LimitCase& c, std::ostream* out) { *out << c.v << " at " << c.digits << " digits"; }

class LnFactorialPrecisionLimit : public ::testing::TestWithParam<LimitCase> {};

TEST_P(LnFactorialPrecisionLimit, RefusesOnlyAboveTheLimit) {
    const LimitCase& c = GetParam();
    CalcSession session;
    session.Run("SetPrecision " + std::to_string(c.digits) + " 7 Enter 1 Multiply");
    const RunResult r = session.Run(std::string(c.v) + " LnxFactorial");
    if (c.message == nullptr) {
        EXPECT_TRUE(r.messages.empty()) << c.v << " at " << c.digits;
        EXPECT_NE(DisplayOf(r), c.v);
    } else {
        EXPECT_EQ(r.messages, std::vector<std::string>{c.message}) << c.v << " at " << c.digits;
        EXPECT_EQ(DisplayOf(r), c.v);  // the entry stays, the stack has not moved
        EXPECT_EQ(session.Run("Interchangexy").out.back(), "7");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Bounds, LnFactorialPrecisionLimit,
    ::testing::Values(LimitCase{6001, "5e8", "precision must be <= 6000 for this input number!"},
                      LimitCase{6000, "5e8", nullptr},
                      LimitCase{5001, "10000001", "precision must be <= 5000 for this input number!"},
                      LimitCase{5001, "10000000", nullptr},  // 10^7 itself: no limit
                      LimitCase{29001, "5e31", "precision must be <= 29000 for this input number!"},
                      LimitCase{30000, "1e32", nullptr}));

// The value just below the display when `program` ends, read by exchanging
// x and y.
std::string ShownY(CalcSession& session, const std::string& program) {
    session.Run(program);
    return session.Run("Interchangexy").out.back();
}

TEST(ConstantKeys, PushTheConstantByTheEntryFlags) {
    const std::string pi = "3.141592653589793";
    {
        CalcSession s;  // lift enabled, no entry: pi above the old x
        EXPECT_EQ(s.Run("5 Enter 0 Add pi").out.back(), pi);
        EXPECT_EQ(s.Run("Interchangexy").out.back(), "5");
    }
    {
        CalcSession s;  // 7 entered after a result: 7 in y, the old x in z
        s.Run("4 Enter 2 Add");
        EXPECT_EQ(s.Run("7 pi").out.back(), pi);
        EXPECT_EQ(s.Run("RollD").out.back(), "7");
        EXPECT_EQ(s.Run("RollD").out.back(), "6");
    }
    {
        CalcSession s;  // Enter's copy of x is replaced
        EXPECT_EQ(s.Run("9 Enter pi RollD").out.back(), "9");
        EXPECT_EQ(s.Run("RollD").out.back(), "0");
    }
    {
        CalcSession s;  // Clearx's 0 is replaced; the stack does not move
        EXPECT_EQ(ShownY(s, "8 Enter 2 Add Clearx Euler"), "0");
        EXPECT_EQ(s.Run("Interchangexy").out.back(), "0.5772156649015329");
    }
}

TEST(ConstantKeys, EulerFollowsAChangeOfPrecision) {
    CalcSession s;
    EXPECT_EQ(s.Run("Euler").out.back(), "0.5772156649015329");
    EXPECT_EQ(s.Run("SetPrecision 40 Euler").out.back(), "0.5772156649015328606065120900824024310422");
    EXPECT_EQ(s.Run("SetPrecision 16 Euler").out.back(), "0.5772156649015329");
}

// The constants' display texts, kept between pushes, in the orders that
// could show a kept text for another value: the precision changed between a
// push and its read, the other constant, a changed x, typing, a refused call,
// and 2 and 3 digits, which both hold 53 bits. Quoted digits from mpmath.
TEST(ConstantKeys, ShowTheirValueAtTheDigitsOfTheirPush) {
    const std::string pi16 = "3.141592653589793";
    const std::string pi40 = "3.141592653589793238462643383279502884197";
    const std::string euler16 = "0.5772156649015329";
    const struct {
        const char* program;
        Strings shown;
    } cases[] = {
        {"pi SetPrecision 40 Output pi Output", {pi16, pi40}},
        {"pi Output SetPrecision 40 Output pi Output", {pi16, pi16, pi40}},
        {"SetPrecision 40 pi Output SetPrecision 16 pi SetPrecision 40 Output", {pi40, pi16}},
        {"SetPrecision 3 pi Output SetPrecision 2 pi Output SetPrecision 3 pi Output", {"3.14", "3.1", "3.14"}},
        {"SetPrecision 2 Euler SetPrecision 3 Output Euler Output", {"0.58", "0.577"}},
        {"pi Euler Output pi Output Interchangexy Output", {euler16, pi16, euler16}},
        {"pi Output ChangeSignx Output pi Output", {pi16, "-" + pi16, pi16}},
        {"pi Output Type1 Type2 Output pi Output", {pi16, "12", pi16}},
        {"pi SetPrecision 40 Bernoulli Output", {pi16}},
        {"pi Enter Output Clearx Output pi Output", {pi16, "0", pi16}},
    };
    for (const auto& c : cases) {
        CalcSession s;
        EXPECT_EQ(s.Run(c.program).out, c.shown) << c.program;
    }
}

TEST(BetaMethods, DropTheirOperands) {
    CalcSession s;
    // MPiBeta at x = 0 still drops twice: 7 comes down to y.
    EXPECT_EQ(ShownY(s, "7 Enter 2 Enter 3 Enter 0 iBeta"), "7");
    CalcSession t;
    EXPECT_EQ(ShownY(t, "7 Enter 2 Enter 3 Beta"), "7");
    // With a number typed after a result, the previous x is a (MPBeta).
    CalcSession u;
    u.Run("1 Enter 1 Add");
    EXPECT_EQ(u.Run("3 Beta").out.back(), "0.08333333333333333");
}

}  // namespace
