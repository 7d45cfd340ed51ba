// IsSmallInteger and BinaryMagnitude on the integers at the 32-bit edges, on
// fractions and on large powers of two, at a precision that holds every case
// exactly.
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <NTL/RR.h>
#include <NTL/ZZ.h>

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

// The distance to the nearest integer against its definition, x - round(x)
// in RR, over mantissas of every length up to the working precision and
// beyond it (a value kept from a higher precision), every split between
// integer and fraction bits, and the shapes next to an integer and next to
// a half: n +- 2^-j, n + 1/2 +- 2^-j and fractions of all ones.
TEST(NearestIntegerDistance, IsTheMagnitudeOfXMinusRoundX)
{
    unsigned long long state = 12345;
    const auto next = [&state](long bound) {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<long>((state >> 33) % static_cast<unsigned long long>(bound));
    };
    for (long precision : {53L, 80L, 130L, 500L}) {
        PrecisionGuard guard(precision);
        std::vector<NTL::RR> values;
        for (int i = 0; i < 400; ++i) {
            const long bits = 1 + next(precision + 40);  // some longer than the precision
            NTL::ZZ m;
            NTL::RandomBits(m, bits);
            NTL::SetBit(m, 0);
            NTL::RR v;
            v.x = next(2) ? m : -m;
            v.e = -next(bits + 4);
            values.push_back(v);
        }
        for (long n : {0L, 1L, -1L, -5L, 7L, -1000L}) {
            for (long j = 1; j < precision; j += 1 + j / 4) {
                NTL::RR step;
                NTL::power2(step, -j);
                for (const NTL::RR& offset : {step, -step, NTL::RR(0.5) + step, NTL::RR(0.5) - step,
                                              NTL::RR(1) - step, NTL::RR(0.5)}) {
                    values.push_back(NTL::to_RR(n) + offset);
                }
            }
        }
        for (const NTL::RR& v : values) {
            NTL::RR rounded;
            NTL::round(rounded, v);
            EXPECT_EQ(NearestIntegerDistanceMagnitude(v), BinaryMagnitude(v - rounded))
                << v << " at " << precision << " bits";
        }
    }
}
