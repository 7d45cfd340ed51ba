// Powers, roots, exponentials and logarithms through the registered methods:
// the checks and their messages (the power's decision table first), the
// reference tables at 16, 50 and 1000 digits, and identities that tie the
// methods together at several precisions.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <ostream>
#include <string>
#include <vector>

#include <NTL/RR.h>

#include "core/precision_guard.h"
#include "elementary/powers.h"
#include "support/calc_session.h"
#include "support/method_checks.h"
#include "support/reference_table.h"

namespace {

constexpr const char* kOverflow = "would give overflow or underflow!";

class PowersChecks : public ::testing::TestWithParam<CheckCase> {};

TEST_P(PowersChecks, RefuseOrComputeAsTheTableSays) { ExpectCheck(GetParam()); }

const CheckCase kPowerDecisions[] = {
    // y = 0: zero for x > 0, undefined otherwise.
    {"0 Enter 2.5", "yTox", "0", nullptr},
    {"0 Enter 3", "yTox", "0", nullptr},
    {"0 Enter 0", "yTox", nullptr, "undefined!"},
    {"0 Enter -2", "yTox", nullptr, "undefined!"},
    {"0 Enter -0.5", "yTox", nullptr, "undefined!"},
    // Negative bases only with 32-bit integer exponents.
    {"-2 Enter 3", "yTox", "-8", nullptr},
    {"-2 Enter -2", "yTox", "0.25", nullptr},
    {"-2 Enter 0.5", "yTox", nullptr, "y cannot be negative if x is not an integer!"},
    {"-2 Enter 2147483648", "yTox", nullptr, "y cannot be negative if x is not an integer!"},
    {"-3.5 Enter 0", "yTox", "1", nullptr},
    // The magnitude pre-check refuses an exact 1 ...
    {"1 Enter 300000000", "yTox", nullptr, kOverflow},
    {"1 Enter 266000000.5", "yTox", nullptr, kOverflow},
    {"1 Enter 265999999.5", "yTox", "1", nullptr},
    // ... but never a base in [0.5, 1), whose true exponent decides.
    {"0.9 Enter 300000000", "yTox", nullptr, nullptr},
    {"0.5 Enter 268435456", "yTox", nullptr, nullptr},  // 2^-268435456, the last in range
    {"0.5 Enter 268435457", "yTox", nullptr, kOverflow},
    {"0.5 Enter 268435455.5", "yTox", nullptr, nullptr},
    {"0.5 Enter 268435456.5", "yTox", nullptr, kOverflow},
    {"0.5 Enter -268435454", "yTox", nullptr, nullptr},  // 2^268435454
    {"0.5 Enter -268435456", "yTox", nullptr, kOverflow},
    {"0.75 Enter 1000000000", "yTox", nullptr, kOverflow},
    {"0.75 Enter -1000000000", "yTox", nullptr, kOverflow},
    {"0.75 Enter 1e12", "yTox", nullptr, kOverflow},
    {"0.99999999999999999999999 Enter 1e32", "yTox", nullptr, kOverflow},
    {"0.25 Enter 134217728", "yTox", nullptr, nullptr},
    {"0.25 Enter 134217729", "yTox", nullptr, kOverflow},
};
INSTANTIATE_TEST_SUITE_P(PowerDecisions, PowersChecks, ::testing::ValuesIn(kPowerDecisions));

const CheckCase kMethodChecks[] = {
    {"-4", "sqrtx", nullptr, "cannot take square root of a negative number!"},
    {"0", "sqrtx", "0", nullptr},
    {"0", "oneOverx", nullptr, "cannot divide by zero!"},
    {"0", "Lnx", nullptr, "the number must be greater than zero!"},
    {"-1", "Lnx", nullptr, "the number must be greater than zero!"},
    {"0", "logTenx", nullptr, "the number must be greater than zero!"},
    {"-1e-300", "logTenx", nullptr, "the number must be greater than zero!"},
    // 1.443 |x| against 266000000.
    {"184000000", "eTox", nullptr, nullptr},
    {"-184000000", "eTox", nullptr, nullptr},
    {"185000000", "eTox", nullptr, kOverflow},
    {"-185000000", "eTox", nullptr, kOverflow},
    // 3.322 |x| against 266000000; integer powers of ten come out exact.
    {"-80000000", "TenTox", "1.e-80000000", nullptr},
    {"80000000", "TenTox", "1.e80000000", nullptr},
    {"81000000", "TenTox", nullptr, kOverflow},
    {"-81000000", "TenTox", nullptr, kOverflow},
    // Twice the magnitude against 266000000: 2^133000000 has magnitude
    // 133000001, 2^132999999 magnitude 133000000, 2^-133000001 and
    // 2^-133000002 magnitudes -133000000 and -133000001.
    {"2 Enter 133000000 yTox", "sqrx", nullptr, kOverflow},
    {"2 Enter 132999999 yTox", "sqrx", nullptr, nullptr},
    {"0.5 Enter 133000001 yTox", "sqrx", nullptr, nullptr},
    {"0.5 Enter 133000002 yTox", "sqrx", nullptr, kOverflow},
};
INSTANTIATE_TEST_SUITE_P(MethodChecks, PowersChecks, ::testing::ValuesIn(kMethodChecks));

TEST(PowersRefusal, LeavesStackAndPendingEntry) {
    CalcSession session;
    // x = 1e9 pending after Enter (no lift), y = 0.75, z = 2.
    RunResult r = session.Run("2 Enter 0.75 Enter 1000000000 yTox");
    EXPECT_EQ(r.messages, std::vector<std::string>{kOverflow});
    EXPECT_EQ(DisplayOf(session.Run("Add")), "1000000000.75");
    EXPECT_EQ(DisplayOf(session.Run("Add")), "1000000002.75");
}

TEST(PowersRange, EdgeOfRangeAgreesWithExactPowerOfTwo) {
    // 0.5^268435456 and 0.25^134217728 are both 2^-268435456.
    EXPECT_EQ(ShownAt(16, "0.5 Enter 268435456 yTox"), ShownAt(16, "0.25 Enter 134217728 yTox"));
}

// Identities: the program's display must show the digits of `expected`.
struct Identity {
    const char* program;
    const char* expected;
};

class PowersIdentities : public ::testing::TestWithParam<int> {};

TEST_P(PowersIdentities, HoldToShownDigits) {
    const int digits = GetParam();
    const Identity identities[] = {
        {"2 sqrtx sqrx", "2"},
        {"0.3 sqrtx sqrx", "0.3"},
        {"7 oneOverx oneOverx", "7"},
        {"-3.75 eTox Lnx", "-3.75"},
        {"1e-300 Lnx eTox", "1.e-300"},
        {"12.345 TenTox logTenx", "12.345"},
        {"10 Enter 2.5 yTox logTenx", "2.5"},
        {"2 Enter 0.5 yTox sqrx", "2"},
        {"-2 Enter -3 yTox oneOverx", "-8"},
    };
    for (const Identity& identity : identities)
        EXPECT_TRUE(ShownDigitsMatch(ShownAt(digits, identity.program), identity.expected, digits))
            << identity.program << " at " << digits << " digits";
}

TEST_P(PowersIdentities, TenToLargeHalfIntegerHasDigitsOfRootTen) {
    // 10^(n + 1/2) = sqrt(10) * 10^n: the digits come from the exponent's
    // fraction alone, and any error of ln 10 grows with n.
    const int digits = GetParam();
    const std::string root = ShownAt(digits, "10 sqrtx");
    for (const char* program : {"79999999.5 TenTox", "-79999999.5 TenTox"}) {
        const std::string shown = ShownAt(digits, program);
        const std::string::size_type e = shown.find('e');
        ASSERT_NE(e, std::string::npos) << shown;
        const std::string expected = root + shown.substr(e);
        EXPECT_TRUE(ShownDigitsMatch(shown, expected, digits)) << program << " at " << digits << " digits";
    }
}

TEST_P(PowersIdentities, BaseNearOneToHugeExponent) {
    // (1 - 2^-e)^(2^e) = ((1 - 2^-e)^(2^(e-1)))^2, both near 1/e, with 2^-e a
    // little above the last bit; the exponent passes the magnitude pre-check
    // only because the base is below 1.
    const int digits = GetParam();
    const std::string e = std::to_string(std::max(53, 5 * digits) - 10);
    const std::string e1 = std::to_string(std::max(53, 5 * digits) - 11);
    const std::string base = "1 Enter 2 Enter -" + e + " yTox Subtract ";
    EXPECT_TRUE(ShownDigitsMatch(ShownAt(digits, base + "2 Enter " + e + " yTox yTox"),
                                 ShownAt(digits, base + "2 Enter " + e1 + " yTox yTox sqrx"), digits))
        << "e = " << e << " at " << digits << " digits";
}

INSTANTIATE_TEST_SUITE_P(Precisions, PowersIdentities, ::testing::Values(10, 16, 50, 300, 1000));

// y^x for y = 1 -+ 2^-k, k = 30 .. 300, and exponents +-1e300, +-2^62,
// +-1e9 at 16, 100 and 1000 digits (tests/data/elementary_power_near_one.txt,
// from tools/make_reference.py): the right digits or the refusal, never a
// silent 0 or a foreign message. Rounding y to 64 bits made it exactly 1
// before the range test, so 1e300 gave 0 and -1e300 a kernel message.
TEST(PowersNearOne, HugeExponentsGiveDigitsOrRefusal) {
    const std::string path = ReferenceDataPath("elementary_power_near_one.txt");
    std::ifstream in(path);
    ASSERT_TRUE(in) << path;
    CalcSession session;
    int rows = 0;
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        int digits = 0;
        std::string sign, k, x, expected;
        ASSERT_TRUE(fields >> digits >> sign >> k >> x >> expected) << path << ":" << number;
        const std::string base = sign == "-" ? "1 Enter 2 Enter -" + k + " yTox Subtract"
                                             : "2 Enter -" + k + " yTox 1 Add";
        const std::string program = "SetPrecision " + std::to_string(digits) + " " + base + " " + x + " yTox";
        const RunResult r = session.Run(program);
        const std::string where = path + ":" + std::to_string(number) + ": " + program;
        if (expected == "refused") {
            EXPECT_EQ(r.messages, std::vector<std::string>{kOverflow}) << where;
        } else {
            EXPECT_TRUE(r.messages.empty()) << where << ": " << (r.messages.empty() ? "" : r.messages[0]);
            EXPECT_TRUE(ShownDigitsMatch(DisplayOf(r), expected, digits))
                << where << "\n  shows " << DisplayOf(r) << ", expected " << expected;
        }
        ++rows;
    }
    EXPECT_GT(rows, 0);
}

// PowerOfTen serves other routines at their own precision, some raised.
TEST(PowerOfTenRoutine, IntegerPowersAgreeWithExactPowers) {
    for (long bits : {80L, 1000L, 5000L}) {
        PrecisionGuard guard(bits);
        for (long n : {-40L, -3L, 25L}) {
            const NTL::RR exact = NTL::power(NTL::RR(10.0), n);
            const NTL::RR error = NTL::abs(PowerOfTen(NTL::RR(static_cast<double>(n))) / exact - 1.0);
            EXPECT_LE(error, NTL::power2_RR(-(bits - 2))) << "10^" << n << " at " << bits << " bits";
        }
    }
}

TEST(PowerRoutine, ReportsResultsOutsideTheRange) {
    // The true binary exponent x log2|y| decides, for bases on either side
    // of 1, without the method's pre-check in front.
    struct Case {
        const char* y;
        const char* x;
        bool inRange;
    };
    const Case cases[] = {
        {"0.5", "268435456", true},   {"0.5", "268435457", false}, {"-0.5", "268435455", true},
        {"-0.5", "268435457", false}, {"0.75", "1e9", false},      {"0.75", "-1e9", false},
        {"3", "-169000000", true},    {"3", "169400000", false},   {"0.99999999999999999999999", "1e20", true},
        {"0.99999999999999999999999", "1e32", false},
    };
    PrecisionGuard guard(80);
    for (const Case& c : cases) {
        NTL::RR y;
        NTL::RR x;
        NTL::conv(y, c.y);
        NTL::conv(x, c.x);
        NTL::RR result(7.0);
        EXPECT_EQ(PowerRR(result, y, x), c.inRange) << c.y << "^" << c.x;
        if (!c.inRange) {
            EXPECT_EQ(result, 7.0) << c.y << "^" << c.x;
        }
    }
}

// The range test forms x ln|y| from y's full value: for y = 1 -+ 2^-k held
// at more bits than the test's own, y rounded first would be exactly 1 and
// the power would reach the kernel only to overflow there.
TEST(PowerRoutine, RangeTestUsesTheBaseNearOneInFull) {
    // 1e300 is about 2^996.6: |x ln y| is near 2^(996.6 - k), in range from
    // k = 970 on.
    struct Case {
        long k;
        bool inRange;
    };
    PrecisionGuard guard(1500);
    for (const Case c : {Case{100, false}, Case{300, false}, Case{960, false}, Case{1000, true}}) {
        for (const int side : {-1, 1}) {
            const NTL::RR y = 1 + side * NTL::power2_RR(-c.k);
            for (const char* x : {"1e300", "-1e300"}) {
                NTL::RR result(7.0);
                bool inRange = !c.inRange;
                EXPECT_NO_THROW(inRange = PowerRR(result, y, NTL::conv<NTL::RR>(x))) << c.k << " " << side << " " << x;
                EXPECT_EQ(inRange, c.inRange) << "1 + " << side << " 2^-" << c.k << " to " << x;
                if (!c.inRange) {
                    EXPECT_EQ(result, 7.0);
                }
            }
        }
    }
}

}  // namespace
