// IsSmallInteger and BinaryMagnitude on the integers at the 32-bit edges, on
// fractions and on large powers of two, at a precision that holds every case
// exactly.
#include <cstdint>
#include <string>

#include <gtest/gtest.h>
#include <NTL/RR.h>

#include "core/number_tests.h"
#include "core/precision_guard.h"

namespace {

NTL::RR Exact(const char* text)
{
    NTL::RR v;
    NTL::conv(v, text);
    return v;
}

struct SmallIntegerCase {
    const char* value;
    bool expected;
    int32_t n;
};

TEST(SmallInteger, DecidesExactlyTheSigned32BitIntegersAboveMinusTwoToThe31)
{
    PrecisionGuard guard(200);
    const SmallIntegerCase cases[] = {
        {"0", true, 0},
        {"7", true, 7},
        {"-7", true, -7},
        {"2147483647", true, 2147483647},
        {"-2147483647", true, -2147483647},
        {"1073741824", true, 1073741824},       // 2^30
        {"-1610612736", true, -1610612736},     // -3 * 2^29
        {"2147483648", false, -1},              // 2^31
        {"-2147483648", false, -1},             // -2^31
        {"4294967295", false, -1},              // 2^32 - 1
        {"4294967296", false, -1},              // 2^32: shift 32
        {"8589934592", false, 0},               // 2^33: a multiple of 2^33
        {"2.5", false, -1},
        {"-0.5", false, -1},
        {"1099511627776", false, 0},            // 2^40
        {"3298534883328", false, 0},            // 3 * 2^40
        {"-3298534883328", false, 0},
        {"100000000000000000000", false, -1},   // 10^20 = 5^20 * 2^20
        {"2147483647.5", false, -1},
    };
    for (const SmallIntegerCase& c : cases) {
        int32_t n = 12345;
        EXPECT_EQ(IsSmallInteger(Exact(c.value), n), c.expected) << c.value;
        EXPECT_EQ(n, c.n) << c.value;
    }
}

TEST(BinaryMagnitude, IsTheBitLengthOfTheIntegerPartScale)
{
    PrecisionGuard guard(200);
    const struct {
        const char* value;
        long expected;
    } cases[] = {
        {"0", 0},      {"1", 1},        {"0.75", 0},   {"0.5", 0},     {"0.4999", -1},
        {"1024", 11},  {"-1024", 11},   {"1023", 10},  {"1025", 11},   {"-0.001", -9},
        {"3", 2},      {"1e30", 100},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(BinaryMagnitude(Exact(c.value)), c.expected) << c.value;
    }
}

TEST(BinaryMagnitude, ReachesTheEndsOfTheNumberRange)
{
    NTL::RR top;
    NTL::power2(top, kMagnitudeRange - 1);  // 2^(2^28 - 2), magnitude 2^28 - 1
    EXPECT_EQ(BinaryMagnitude(top), kMagnitudeRange);
    EXPECT_EQ(BinaryMagnitude(-top * 1.5), kMagnitudeRange);

    NTL::RR bottom;
    NTL::power2(bottom, -kMagnitudeRange - 1);  // the smallest magnitude, -(2^28 - 1)
    EXPECT_EQ(BinaryMagnitude(bottom), -kMagnitudeRange);
}

}  // namespace
