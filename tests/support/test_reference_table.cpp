// The comparison of shown texts and the reference tables themselves.
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "support/reference_table.h"

namespace {

// One call of ShownDigitsMatch and its answer. The shown text must also be in canonical form, so
// the two texts are not interchangeable.
struct MatchCase {
    const char* shown;
    const char* expected;
    int digits;
    bool match;
};

TEST(ShownDigitsMatch, TableOfCases) {
    // With 16 digits, 0.5 is padded to 5 and fifteen zeros, which is the successor of 4 and
    // fifteen nines, so a shorter expected text still matches. 10 and 9.999 have different leading
    // positions and match through the carry rule: the lower text must be all nines at full width,
    // which 9.998 is not. In the canonical-form cases the value is right but the rewritten text
    // differs: 2.50 comes back as 2.5, and 10000 as 1.e4.
    const MatchCase cases[] = {
        {"1.414213562373095", "1.414213562373095", 16, true},
        {"1.414213562373096", "1.414213562373095", 16, true},   // one unit up
        {"1.414213562373094", "1.414213562373095", 16, true},   // one unit down
        {"1.414213562373097", "1.414213562373095", 16, false},  // two units
        {"1.514213562373095", "1.414213562373095", 16, false},  // a middle digit
        {"0.4999999999999999", "0.5", 16, true},                // expected shorter than P
        {"0.4999999999999998", "0.5", 16, false},
        {"0.5000000000000001", "0.5", 16, true},
        {"0.5", "0.5000000000000001", 16, true},
        {"0.6666666666666667", "0.6666666666666666", 16, true},
        {"10", "9.999", 4, true},  // carry across a power of ten
        {"9.999", "10", 4, true},
        {"9.998", "10", 4, false},
        {"10", "9.998", 4, false},
        {"10.01", "9.999", 4, false},
        {"1000", "999.9", 4, true},
        {"1.e4", "9999", 4, true},
        {"9999", "1.e4", 4, true},
        {"1.e4", "9998", 4, false},
        {"-10", "-9.999", 4, true},
        {"9.999999999999999e99", "1.e100", 16, true},
        {"1.e100", "1.e101", 16, false},
        {"1.e-100", "1.e-100", 16, true},
        {"-2.5", "-2.5", 16, true},
        {"2.5", "-2.5", 16, false},  // sign
        {"-1.e-30", "1.e-30", 16, false},
        {"0", "0", 16, true},  // zero matches only zero
        {"1.e-30", "0", 16, false},
        {"0", "1.e-30", 16, false},
        {"5", "4", 1, true},
        {"6", "4", 1, false},
        {"1.23456", "1.23456", 5, false},  // more digits than the precision
        {"12000", "12000", 5, true},
        // Not the display's canonical form.
        {"2.50", "2.5", 16, false},
        {"10000", "1.e4", 16, false},
        {"1.e4", "1.e4", 16, true},
        {"1.e1", "10", 16, false},
        {"1.2e4", "12000", 16, false},
        {"0.00001", "1.e-5", 16, false},
        {"1.e+100", "1.e100", 16, false},
        {"1.e0100", "1.e100", 16, false},
        {"1e4", "1.e4", 16, false},
        {"-0", "0", 16, false},
        {"", "0", 16, false},
        {"1.5x", "1.5", 16, false},
    };
    for (const MatchCase& c : cases) {
        EXPECT_EQ(ShownDigitsMatch(c.shown, c.expected, c.digits), c.match)
            << "shown " << c.shown << ", expected " << c.expected << ", " << c.digits << " digits";
    }
}

// The carry rule at a width far beyond built-in numbers. A thousand nines after the point lie one
// unit of the 1000th digit below 1; with a final 8 the distance is two units, so the last check
// must fail to match.
TEST(ShownDigitsMatch, LongCarry) {
    const std::string nines = "0." + std::string(1000, '9');
    EXPECT_TRUE(ShownDigitsMatch("1", nines, 1000));
    EXPECT_TRUE(ShownDigitsMatch(nines, "1", 1000));
    EXPECT_FALSE(ShownDigitsMatch("1", "0." + std::string(999, '9') + "8", 1000));
}

}  // namespace
