// Identities that tie the integrals family to itself and to the elementary
// functions at several precisions: erf + erfc = 1, the leading terms of the
// Fresnel power series at small x, E_n's recurrence across the order where
// the continued fraction takes over, M(a, a, x) = e^x, Kummer's
// transformation, and closed forms of Gauss's function.
#include <gtest/gtest.h>

#include <string>

#include "support/method_checks.h"
#include "support/reference_table.h"

namespace {

struct Identity {
    const char* program;
    const char* same;  // a program that must show the same digits
};

class IntegralsIdentities : public ::testing::TestWithParam<int> {};

TEST_P(IntegralsIdentities, HoldToShownDigits) {
    const int digits = GetParam();
    const Identity identities[] = {
        {"0.3 erf 0.3 erfc Add", "1"},
        {"1 erf 1 erfc Add", "1"},
        {"2.5 erf 2.5 erfc Add", "1"},
        {"-1.5 erf ChangeSignx", "1.5 erf"},
        {"-0.75 erfc", "2 0.75 erfc Subtract"},
        // S(x) = pi x^3 / 6 and C(x) = x while x^4 is below the last digit.
        {"1e-400 FresnelS", "1 Atan 4 Multiply 6 Divide 1e-400 Enter 3 yTox Multiply"},
        {"1e-400 FresnelC", "1e-400"},
        {"-3.5 FresnelS ChangeSignx", "3.5 FresnelS"},
        // E_(n+1)(x) = (e^-x - x E_n(x)) / n, from order 255 to 256.
        {"256 Enter 2 ExpInt", "2 ChangeSignx eTox 255 Enter 2 ExpInt 2 Multiply Subtract 255 Divide"},
        {"256 Enter 300 ExpInt", "300 ChangeSignx eTox 255 Enter 300 ExpInt 300 Multiply Subtract 255 Divide"},
        {"1.5 Enter 0.25 ExpInt", "0.25 ChangeSignx eTox 0.5 Enter 0.25 ExpInt 0.25 Multiply Subtract 0.5 Divide"},
        {"0 Enter 7.5 ExpInt", "7.5 ChangeSignx eTox 7.5 Divide"},
        {"2.5 Enter 2.5 Enter -7.25 Kummer", "-7.25 eTox"},
        // M(a, b, x) = e^x M(b - a, b, -x).
        {"0.5 Enter 1.5 Enter -30 Kummer", "1 Enter 1.5 Enter 30 Kummer -30 eTox Multiply"},
        {"1 Enter 2 Enter -50 Kummer", "1 Enter 2 Enter 50 Kummer -50 eTox Multiply"},
        // 2F1(1, 1; 2; x) = -ln(1 - x) / x and 2F1(a, b; b; x) = (1 - x)^-a.
        {"1 Enter 1 Enter 2 Enter 0.75 Hypergeometric", "1 Enter 0.75 Subtract Lnx ChangeSignx 0.75 Divide"},
        {"1 Enter 1 Enter 2 Enter -0.9 Hypergeometric", "1 Enter -0.9 Subtract Lnx ChangeSignx -0.9 Divide"},
        {"0.3 Enter 2.5 Enter 2.5 Enter 0.9999 Hypergeometric", "1 Enter 0.9999 Subtract -0.3 yTox"},
    };
    for (const Identity& identity : identities)
        EXPECT_TRUE(ShownDigitsMatch(ShownAt(digits, identity.program), ShownAt(digits, identity.same), digits))
            << identity.program << " against " << identity.same << " at " << digits << " digits";
}

INSTANTIATE_TEST_SUITE_P(Precisions, IntegralsIdentities, ::testing::Values(16, 50, 300, 1000));

}  // namespace
