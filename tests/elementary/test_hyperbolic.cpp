// Hyperbolic functions and their inverses through the registered methods: the
// checks and their messages, the extremes where the closed forms would leave
// the number range, the reference tables at 16, 50 and 1000 digits, and
// identities across precisions, among them acosh next to 1 where x^2 - 1
// cancels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include <NTL/RR.h>

#include "core/precision_guard.h"
#include "elementary/hyperbolic.h"
#include "support/calc_session.h"
#include "support/method_checks.h"
#include "support/reference_table.h"

namespace {

constexpr const char* kOverflow = "would give overflow or underflow!";

class HyperbolicChecks : public ::testing::TestWithParam<CheckCase> {};

TEST_P(HyperbolicChecks, RefuseOrComputeAsTheTableSays) { ExpectCheck(GetParam()); }

const CheckCase kDomainChecks[] = {
    {"0", "sinh", "0", nullptr},
    {"0", "cosh", "1", nullptr},
    {"0", "tanh", "0", nullptr},
    {"0", "Asinh", "0", nullptr},
    {"1", "Acosh", "0", nullptr},
    {"0", "Atanh", "0", nullptr},
    {"0.999", "Acosh", nullptr, "number must be >= 1!"},
    {"-2", "Acosh", nullptr, "number must be >= 1!"},
    {"1", "Atanh", nullptr, "abs(number) must be < 1!"},
    {"-1", "Atanh", nullptr, "abs(number) must be < 1!"},
    {"1.5", "Atanh", nullptr, "abs(number) must be < 1!"},
};
INSTANTIATE_TEST_SUITE_P(Domains, HyperbolicChecks, ::testing::ValuesIn(kDomainChecks));

const CheckCase kExtremes[] = {
    // e^|x| / 2 passes 2^(2^28 - 1) between 186065279 and 186065280.
    {"186065279", "cosh", nullptr, nullptr},
    {"186065280", "cosh", nullptr, kOverflow},
    {"-186065279", "sinh", nullptr, nullptr},
    {"-186065280", "sinh", nullptr, kOverflow},
    {"1e300", "sinh", nullptr, kOverflow},
    // tanh is +-1 to the last bit long before that.
    {"186065280", "tanh", "1", nullptr},
    {"-1e300", "tanh", "-1", nullptr},
    {"1e80000000", "tanh", "1", nullptr},
    // The size check: |x| >= 2^266000000 or |x| < 2^-266000001.
    {"1e80200000", "tanh", nullptr, kOverflow},
    {"1e-80200000", "sinh", nullptr, kOverflow},
    {"1e-80200000", "cosh", nullptr, kOverflow},
    {"1e-80200000", "tanh", nullptr, kOverflow},
    // Below 2^-(2^27) x^2 leaves the range; the odd functions are x there.
    {"1e-50000000", "sinh", "1.e-50000000", nullptr},
    {"-1e-50000000", "sinh", "-1.e-50000000", nullptr},
    {"1e-50000000", "cosh", "1", nullptr},
    {"1e-50000000", "tanh", "1.e-50000000", nullptr},
    {"1e-50000000", "Asinh", "1.e-50000000", nullptr},
    {"-1e-50000000", "Atanh", "-1.e-50000000", nullptr},
    {"1e-80200000", "Asinh", "1.e-80200000", nullptr},
    {"1e-80200000", "Atanh", "1.e-80200000", nullptr},
};
INSTANTIATE_TEST_SUITE_P(Extremes, HyperbolicChecks, ::testing::ValuesIn(kExtremes));

TEST(HyperbolicExtremes, HugeArgumentsFollowTheirLogarithms) {
    // Above 2^(2^27) x^2 leaves the range: asinh x = acosh x = ln 2 + ln x.
    const std::string lnOfTwice = ShownAt(16, "10 Lnx 80000000 Multiply 2 Lnx Add");
    EXPECT_TRUE(ShownDigitsMatch(ShownAt(16, "1e80000000 Asinh"), lnOfTwice, 16));
    EXPECT_TRUE(ShownDigitsMatch(ShownAt(16, "1e80000000 Acosh"), lnOfTwice, 16));
    EXPECT_TRUE(ShownDigitsMatch(ShownAt(16, "-1e80000000 Asinh"), "-" + lnOfTwice, 16));
    // 2^268435454, the top of the range: 268435455 ln 2.
    const std::string top = ShownAt(16, "2 Lnx 268435455 Multiply");
    EXPECT_TRUE(ShownDigitsMatch(ShownAt(16, "0.5 Enter -268435454 yTox Asinh"), top, 16));
    EXPECT_TRUE(ShownDigitsMatch(ShownAt(16, "0.5 Enter -268435454 yTox Acosh"), top, 16));
    // The largest cosh: ln cosh x = x - ln 2 to the shown digits.
    EXPECT_TRUE(ShownDigitsMatch(ShownAt(16, "186065279 cosh Lnx"), ShownAt(16, "186065279 Enter 2 Lnx Subtract"), 16));
    EXPECT_EQ(ShownAt(16, "-186065279 sinh"), "-" + ShownAt(16, "186065279 cosh"));
}

TEST(HyperbolicRoutines, SinhAndCoshReportResultsOutsideTheRange) {
    PrecisionGuard guard(80);
    for (double x : {186065279.0, -186065279.0, 186065280.0, -186065280.0, 1e300}) {
        const bool inRange = std::abs(x) < 186065280.0;
        NTL::RR sinh(7.0);
        NTL::RR cosh(7.0);
        EXPECT_EQ(SinhRR(sinh, NTL::RR(x)), inRange) << x;
        EXPECT_EQ(CoshRR(cosh, NTL::RR(x)), inRange) << x;
        if (!inRange) {
            EXPECT_EQ(sinh, 7.0) << x;
            EXPECT_EQ(cosh, 7.0) << x;
        }
    }
}

// Identities across precisions.
class HyperbolicIdentities : public ::testing::TestWithParam<int> {};

// The double nearest 0.1, where the series give way to the closed forms.
constexpr const char* kDoubleTenth = "0.1000000000000000055511151231257827021181583404541015625";

TEST_P(HyperbolicIdentities, InverseUndoesFunction) {
    const int digits = GetParam();
    struct Pair {
        const char* functions;
        std::vector<std::string> arguments;
    };
    const Pair pairs[] = {
        {"sinh Asinh", {"0.05", "0.0999999", kDoubleTenth, "0.1000001", "0.2", "-2.5", "30"}},
        {"tanh Atanh", {"0.05", kDoubleTenth, "0.11", "-2"}},
        {"cosh Acosh", {"0.5", "4"}},
    };
    for (const Pair& pair : pairs) {
        for (const std::string& x : pair.arguments) {
            const std::string asHeld = ShownAt(digits, x + " Enter");
            EXPECT_TRUE(ShownDigitsMatch(ShownAt(digits, x + " " + pair.functions), asHeld, digits))
                << x << " " << pair.functions << " at " << digits << " digits";
        }
    }
}

TEST_P(HyperbolicIdentities, CoshSquaredLessSinhSquaredIsOne) {
    const int digits = GetParam();
    for (const std::string x : {"0.05", kDoubleTenth, "0.5", "3"}) {
        EXPECT_TRUE(ShownDigitsMatch(ShownAt(digits, x + " cosh sqrx " + x + " sinh sqrx Subtract"), "1", digits))
            << x << " at " << digits << " digits";
        EXPECT_TRUE(ShownDigitsMatch(ShownAt(digits, x + " tanh"), ShownAt(digits, x + " sinh " + x + " cosh Divide"),
                                     digits))
            << x << " at " << digits << " digits";
    }
}

TEST_P(HyperbolicIdentities, OddFunctionsAreSymmetric) {
    const int digits = GetParam();
    for (const char* method : {"sinh", "tanh", "Asinh", "Atanh"}) {
        for (const std::string x : {"0.05", "0.3", "0.9"}) {
            EXPECT_EQ(ShownAt(digits, "-" + x + " " + method), "-" + ShownAt(digits, x + " " + method))
                << method << " " << x << " at " << digits << " digits";
        }
    }
}

TEST_P(HyperbolicIdentities, AcoshNextToOne) {
    // acosh(1 + d) = 2 asinh(sqrt(d / 2)); the left side cancels in x^2 - 1
    // and in ln(x + sqrt(x^2 - 1)), the right side is a plain series. d is a
    // power of two a little above the last bit of x.
    const int digits = GetParam();
    const int bits = std::max(53, 5 * digits);
    const std::string d = "2 Enter -" + std::to_string(bits - 10) + " yTox ";
    EXPECT_TRUE(ShownDigitsMatch(ShownAt(digits, d + "1 Add Acosh"), ShownAt(digits, d + "2 Divide sqrtx Asinh 2 Multiply"),
                                 digits))
        << "d = 2^-" << bits - 10 << " at " << digits << " digits";
}

INSTANTIATE_TEST_SUITE_P(Precisions, HyperbolicIdentities, ::testing::Values(10, 16, 50, 300, 1000));

}  // namespace
