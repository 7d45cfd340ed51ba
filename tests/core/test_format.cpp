// The formatter: the display forms and half-up rounding at 16, 1 and 3
// digits, the working precision it restores, the caller's buffer bound, the
// shown digits at 16 to 30000 digits against
// tests/data/format_reference.txt (written by tools/make_format_reference.py
// with mpmath), and the text of the rounded scaling against the exact
// quotient's on random values, values near ties and walks through the
// powers a cache keeps.
#include <cstdint>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <gmp.h>
#include <gtest/gtest.h>
#include <mpfr.h>
#include <NTL/RR.h>
#include <NTL/ZZ_limbs.h>

#include "core/format.h"
#include "core/precision_guard.h"

namespace {

constexpr std::size_t kDisplaySize = 32000;

// Working precision 5 bits a digit and `digits` shown digits, for one scope.
class DigitsScope {
public:
    explicit DigitsScope(long digits) : guard_(5 * digits) { NTL::RR::SetOutputPrecision(digits); }

private:
    PrecisionGuard guard_;
    NTL::RROutputPush output_;
};

std::string Format(const NTL::RR& v)
{
    std::vector<char> buffer(kDisplaySize, '#');
    FormatNumber(buffer.data(), buffer.size(), v);
    return std::string(buffer.data());
}

NTL::RR FromText(const char* text)
{
    NTL::RR v;
    NTL::conv(v, text);
    return v;
}

NTL::RR Ratio(long a, long b) { return NTL::to_RR(a) / NTL::to_RR(b); }

// x exactly as an RR (of x's own precision).
NTL::RR FromMpfr(const mpfr_t x)
{
    mpz_t mantissa;
    mpz_init(mantissa);
    const long exponent = mpfr_get_z_2exp(mantissa, x);
    NTL::ZZ z;
    NTL::ZZ_limbs_set(z, mpz_limbs_read(mantissa), static_cast<long>(mpz_size(mantissa)));
    if (mpz_sgn(mantissa) < 0) {
        NTL::negate(z, z);
    }
    mpz_clear(mantissa);
    return NTL::MakeRRPrec(z, exponent, mpfr_get_prec(x));
}

// pi rounded to the working precision (MPFR's constant: NTL's ComputePi takes
// seconds at these sizes).
NTL::RR Pi()
{
    const long bits = NTL::RR::precision();
    mpfr_t pi;
    mpfr_init2(pi, bits);
    mpfr_const_pi(pi, MPFR_RNDN);
    NTL::RR result = FromMpfr(pi);
    mpfr_clear(pi);
    return result;
}

struct ShownCase {
    const char* description;
    NTL::RR value;
    const char* expected;
};

void ExpectShown(const std::vector<ShownCase>& cases)
{
    for (const ShownCase& c : cases) {
        EXPECT_EQ(Format(c.value), c.expected) << c.description;
    }
}

TEST(Format, ShowsSixteenDigitsInTheFourForms)
{
    DigitsScope scope(16);
    NTL::RR pi;
    NTL::ComputePi(pi);
    const std::vector<ShownCase> cases = {
        {"0", NTL::to_RR(0), "0"},
        {"1", NTL::to_RR(1), "1"},
        {"-2.5", FromText("-2.5"), "-2.5"},
        {"1/3", Ratio(1, 3), "0.3333333333333333"},
        {"2/3", Ratio(2, 3), "0.6666666666666667"},
        {"-2/3", Ratio(-2, 3), "-0.6666666666666667"},
        {"pi", pi, "3.141592653589793"},
        {"1000", NTL::to_RR(1000), "1000"},
        {"10000", NTL::to_RR(10000), "1.e4"},
        {"-10000", NTL::to_RR(-10000), "-1.e4"},
        {"12000", NTL::to_RR(12000), "12000"},
        {"1234000", NTL::to_RR(1234000), "1234000"},
        {"12340000", NTL::to_RR(12340000), "1.234e7"},
        {"120000", NTL::to_RR(120000), "1.2e5"},
        {"123456.789", FromText("123456.789"), "123456.789"},
        {"12.5", FromText("12.5"), "12.5"},
        {"0.001", FromText("0.001"), "0.001"},
        {"0.0001", FromText("0.0001"), "0.0001"},
        {"0.0001234", FromText("0.0001234"), "0.0001234"},
        {"0.00001", FromText("0.00001"), "1.e-5"},
        {"0.00001234", FromText("0.00001234"), "1.234e-5"},
        {"-0.000012", FromText("-0.000012"), "-1.2e-5"},
        {"1e100", FromText("1e100"), "1.e100"},
        {"1e-100", FromText("1e-100"), "1.e-100"},
        {"2^100", NTL::power2_RR(100), "1.267650600228229e30"},
        {"9999999999999999.7", FromText("9999999999999999.7"), "1.e16"},
        {"-9999999999999999.7", FromText("-9999999999999999.7"), "-1.e16"},
        {"2^-1074", NTL::power2_RR(-1074), "4.940656458412465e-324"},
    };
    ExpectShown(cases);
}

TEST(Format, RoundsHalfUpAtOneAndThreeDigits)
{
    {
        DigitsScope scope(1);
        ExpectShown({
            {"5", NTL::to_RR(5), "5"},
            {"15", NTL::to_RR(15), "20"},
            {"25", NTL::to_RR(25), "30"},
            {"-25", NTL::to_RR(-25), "-30"},
            {"95", NTL::to_RR(95), "100"},
            {"94", NTL::to_RR(94), "90"},
            {"9500", NTL::to_RR(9500), "1.e4"},
            {"0.45", FromText("0.45"), "0.5"},
        });
    }
    {
        DigitsScope scope(3);
        ExpectShown({
            {"2/3", Ratio(2, 3), "0.667"},
            {"123456", NTL::to_RR(123456), "123000"},
            {"1234567", NTL::to_RR(1234567), "1.23e6"},
            {"0.0012345", FromText("0.0012345"), "0.00123"},
            {"99950", NTL::to_RR(99950), "1.e5"},
        });
    }
}

// An exact tie goes away from zero and a value just short of one does not:
// the digits must come from the exact value, not from an approximate
// quotient that sees a tie as a little less (or more) than half.
TEST(Format, ExactTiesGoAwayFromZero)
{
    struct TieCase {
        long digits;
        const char* description;
        NTL::RR value;
        const char* expected;
    };
    PrecisionGuard guard(5 * 5000);
    const NTL::RR tiny = NTL::power2_RR(-40);
    NTL::ZZ tenToTheP;
    NTL::power(tenToTheP, 10, 5000);
    const std::string tieAtFiveThousand = "1" + std::string(4998, '0') + "10";
    const std::vector<TieCase> cases = {
        {1, "15", NTL::to_RR(15), "20"},
        {1, "-15", NTL::to_RR(-15), "-20"},
        {2, "25.5", FromText("25.5"), "26"},
        {2, "-25.5", FromText("-25.5"), "-26"},
        {2, "25.5 - 2^-40", FromText("25.5") - tiny, "25"},
        {2, "25.5 + 2^-40", FromText("25.5") + tiny, "26"},
        // The half bit in the second limb of the mantissa, its lower bits in the first.
        {2, "25.5 - 2^-64", FromText("25.5") - NTL::power2_RR(-64), "25"},
        {2, "25.5 + 2^-64", FromText("25.5") + NTL::power2_RR(-64), "26"},
        {2, "25.5 - 2^-127", FromText("25.5") - NTL::power2_RR(-127), "25"},
        {3, "1005", NTL::to_RR(1005), "1010"},
        {3, "1005 - 2^-40", NTL::to_RR(1005) - tiny, "1000"},
        {3, "0.0625 (1/16)", Ratio(1, 16), "0.0625"},
        {2, "0.0625 (1/16)", Ratio(1, 16), "0.063"},
        {16, "10002975221.265625", FromText("10002975221.265625"), "10002975221.26563"},
        {16, "-10002975221.265625", FromText("-10002975221.265625"), "-10002975221.26563"},
        {5000, "10^5000 + 5", NTL::to_RR(tenToTheP + 5), tieAtFiveThousand.c_str()},
        {5000, "10^5000 + 4", NTL::to_RR(tenToTheP + 4), "1.e5000"},
    };
    for (const TieCase& c : cases) {
        NTL::RROutputPush output;
        NTL::RR::SetOutputPrecision(c.digits);
        EXPECT_EQ(Format(c.value), c.expected) << c.description << " at " << c.digits << " digits";
    }
}

// The neighbours, at 5000 bits, of a value whose 1000th digit is followed
// by exactly one half: the one above rounds up and the one below down,
// although each lies within 2^-1600 of the tie, far under the part of a
// long mantissa the conversion may leave out of its product.
TEST(Format, NeighboursOfATieAtAThousandDigits)
{
    PrecisionGuard guard(6000);
    NTL::RROutputPush output;
    NTL::RR::SetOutputPrecision(1000);
    NTL::ZZ tenToTheP;
    NTL::power(tenToTheP, 10, 1000);
    const NTL::ZZ digits = tenToTheP / 3;  // 333...3, 1000 digits: the value is 0.333...3 and a half unit
    const long bits = 5000;
    // (2 digits + 1) / (2 10^1000) = q 2^-bits + a remainder.
    const NTL::ZZ q = ((2 * digits + 1) << bits) / (2 * tenToTheP);
    const std::string below = "0." + std::string(1000, '3');
    const std::string above = "0." + std::string(999, '3') + "4";
    EXPECT_EQ(Format(NTL::MakeRRPrec(q, -bits, bits + 2)), below);
    EXPECT_EQ(Format(NTL::MakeRRPrec(q + 1, -bits, bits + 2)), above);
}

TEST(Format, RestoresTheWorkingPrecision)
{
    const long precisions[] = {53, 80, 777, 150000};
    for (long bits : precisions) {
        PrecisionGuard guard(bits);
        NTL::RROutputPush output;
        NTL::RR::SetOutputPrecision(bits / 5);
        Format(Ratio(1, 3));
        EXPECT_EQ(NTL::RR::precision(), bits);
        Format(NTL::to_RR(0));
        EXPECT_EQ(NTL::RR::precision(), bits);
        EXPECT_EQ(NTL::RR::OutputPrecision(), bits / 5);
    }
}

TEST(Format, NeverWritesPastTheBuffer)
{
    DigitsScope scope(16);
    const NTL::RR third = Ratio(-1, 3);  // "-0.3333333333333333"
    const std::size_t sizes[] = {1, 2, 5, 19, 20};
    for (std::size_t size : sizes) {
        std::vector<char> buffer(size + 8, '#');
        FormatNumber(buffer.data(), size, third);
        const std::string full = "-0.3333333333333333";
        EXPECT_EQ(std::string(buffer.data()), full.substr(0, size - 1)) << size;
        for (std::size_t i = size; i < buffer.size(); ++i) {
            EXPECT_EQ(buffer[i], '#') << "size " << size << ", byte " << i;
        }
    }
    char untouched = '#';
    FormatNumber(&untouched, 0, third);
    EXPECT_EQ(untouched, '#');
}

// tests/data/format_reference.txt: precision, value, expected text or digest.
struct ReferenceRow {
    long digits = 0;
    std::string value;
    std::string expected;
    int line = 0;
};

std::vector<ReferenceRow> LoadFormatReference()
{
    const std::string path = std::string(STACKCALC_TEST_DATA) + "/format_reference.txt";
    std::ifstream in(path);
    EXPECT_TRUE(in) << "cannot read " << path;
    std::vector<ReferenceRow> rows;
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (line.empty() || line[0] == '#') {
            continue;
        }
        const std::size_t tab1 = line.find('\t');
        const std::size_t tab2 = line.find('\t', tab1 + 1);
        EXPECT_NE(tab2, std::string::npos) << path << ":" << number;
        if (tab2 == std::string::npos) {
            continue;
        }
        ReferenceRow row;
        row.digits = std::stol(line.substr(0, tab1));
        row.value = line.substr(tab1 + 1, tab2 - tab1 - 1);
        row.expected = line.substr(tab2 + 1);
        row.line = number;
        rows.push_back(row);
    }
    return rows;
}

// Rebuilds a value of the table at the working precision: "ratio A B",
// "scaled A B E" (A/B * 2^E), "sqrt A", "pi", "pow A E", optionally negated
// by a leading "-".
NTL::RR Rebuild(const std::string& description)
{
    std::istringstream tokens(description);
    std::string kind;
    tokens >> kind;
    const bool negative = kind == "-";
    if (negative) {
        tokens >> kind;
    }
    long a = 0;
    long b = 0;
    NTL::RR v;
    if (kind == "ratio") {
        tokens >> a >> b;
        v = Ratio(a, b);
    } else if (kind == "scaled") {
        long e = 0;
        tokens >> a >> b >> e;
        v = Ratio(a, b) * NTL::power2_RR(e);
    } else if (kind == "sqrt") {
        tokens >> a;
        NTL::SqrRoot(v, NTL::to_RR(a));
    } else if (kind == "pi") {
        v = Pi();
    } else if (kind == "pow") {
        tokens >> a >> b;
        if (a == 2) {
            NTL::power2(v, b);
        } else {
            NTL::power(v, NTL::to_RR(a), b);
        }
    } else {
        ADD_FAILURE() << "unknown value " << description;
    }
    return negative ? -v : v;
}

uint64_t Fnv1a64(const std::string& text)
{
    uint64_t h = 0xCBF29CE484222325ULL;
    for (unsigned char c : text) {
        h ^= c;
        h *= 0x100000001B3ULL;
    }
    return h;
}

// The expected column in the same form: the text itself when short, else
// "digest LENGTH FNV1A64 HEAD TAIL".
std::string AsExpectedColumn(const std::string& text, const std::string& expected)
{
    if (expected.compare(0, 7, "digest ") != 0) {
        return text;
    }
    constexpr std::size_t kEnds = 40;
    char hash[17];
    std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(Fnv1a64(text)));
    const std::size_t tail = text.size() > kEnds ? text.size() - kEnds : 0;
    return "digest " + std::to_string(text.size()) + " " + hash + " " + text.substr(0, kEnds) +
           " " + text.substr(tail);
}

TEST(Format, ShowsTheReferenceDigitsUpToThirtyThousandDigits)
{
    const std::vector<ReferenceRow> rows = LoadFormatReference();
    EXPECT_GE(rows.size(), 20u);
    bool sawThirtyThousand = false;
    for (const ReferenceRow& row : rows) {
        DigitsScope scope(row.digits);
        const std::string shown = Format(Rebuild(row.value));
        EXPECT_EQ(AsExpectedColumn(shown, row.expected), row.expected)
            << "format_reference.txt:" << row.line << ": " << row.value << " at " << row.digits
            << " digits";
        sawThirtyThousand = sawThirtyThousand || row.digits == 30000;
    }
    EXPECT_TRUE(sawThirtyThousand);
}

// The text of the formatter, with the cache it keeps from call to call and
// with a fresh one, against the exact quotient's (MPFR's truncated digits
// where that quotient is too large) at the output precision in force.
class ExactTextCheck {
public:
    void Expect(const NTL::RR& v, const std::string& description)
    {
        const long digits = NTL::RR::OutputPrecision();
        FormatNumberExactly(exact_.data(), exact_.size(), v);
        FormatNumber(kept_.data(), kept_.size(), v, cache_);
        ASSERT_STREQ(kept_.data(), exact_.data()) << description << " at " << digits << " digits, kept cache";
        FormatNumber(kept_.data(), kept_.size(), v);
        ASSERT_STREQ(kept_.data(), exact_.data()) << description << " at " << digits << " digits, fresh cache";
    }

private:
    FormatCache cache_;
    std::vector<char> exact_ = std::vector<char>(kDisplaySize);
    std::vector<char> kept_ = std::vector<char>(kDisplaySize);
};

// Random mantissas of 1 to 5P + 64 bits at binary exponents near 0, in the
// thousands and across the whole number range, at 1 to 3000 digits.
TEST(Format, RoundedScalingShowsTheExactTextOfRandomValues)
{
    std::mt19937_64 random(20261226);
    ExactTextCheck check;
    for (int i = 0; i < 1500; ++i) {
        const long digits = i % 50 == 0 ? std::uniform_int_distribution<long>(1000, 3000)(random)
                            : i % 2 == 0 ? std::uniform_int_distribution<long>(1, 20)(random)
                                         : std::uniform_int_distribution<long>(1, 400)(random);
        PrecisionGuard guard(5 * digits + 64);
        NTL::RROutputPush output;
        NTL::RR::SetOutputPrecision(digits);
        const long bits = std::uniform_int_distribution<long>(1, 5 * digits + 64)(random);
        NTL::ZZ mantissa = NTL::RandomBits_ZZ(bits);
        NTL::SetBit(mantissa, bits - 1);
        const long spans[] = {200, 20000, 268000000};
        const long span = spans[i % 3];
        const long exponent = std::uniform_int_distribution<long>(-span, span)(random) - bits;
        if (i % 4 == 1) {
            NTL::negate(mantissa, mantissa);
        }
        std::ostringstream description;
        description << "mantissa of " << bits << " bits * 2^" << exponent;
        check.Expect(NTL::MakeRRPrec(mantissa, exponent, bits), description.str());
    }
}

// (D + 1/2) 10^k for a random P-digit D, exactly where it can be held and
// moved off the tie by a relative 2^-(3.33P + r) for r from 40 to 100, the
// band where the rounded power's error bound is near the distance to the
// tie: both roundings, decided by the rounded scaling or left to the exact
// quotient, show the same text.
TEST(Format, RoundedScalingShowsTheExactTextNearTies)
{
    std::mt19937_64 random(1226);
    ExactTextCheck check;
    const long exponents[] = {1, 2, 5, -1, -3, -30, 300, -300, 5735, -5735, 80000000, -80000000};
    const long digitCounts[] = {1, 2, 7, 16, 40, 100, 400, 1000};
    for (long digits : digitCounts) {
        const long bits = 5 * digits + 240;
        PrecisionGuard guard(bits);
        NTL::RROutputPush output;
        NTL::RR::SetOutputPrecision(digits);
        mpfr_t tie;
        mpfr_t power;
        mpfr_inits2(bits + 200, tie, power, static_cast<mpfr_ptr>(nullptr));
        mpfr_t near;
        mpfr_init2(near, bits);
        for (long k : exponents) {
            for (int trial = 0; trial < 6; ++trial) {
                std::string text(1, static_cast<char>('1' + random() % 9));
                for (long i = 1; i < digits; ++i) {
                    text += static_cast<char>('0' + random() % 10);
                }
                text += "5";  // D + 1/2 = (10 D + 5) / 10
                mpfr_set_str(tie, text.c_str(), 10, MPFR_RNDN);
                mpfr_ui_pow_ui(power, 10, static_cast<unsigned long>(std::labs(k - 1)), MPFR_RNDN);
                if (k - 1 >= 0) {
                    mpfr_mul(tie, tie, power, MPFR_RNDN);
                } else {
                    mpfr_div(tie, tie, power, MPFR_RNDN);
                }
                // trial 0: the tie itself (exact for a small k >= 1).
                if (trial > 0) {
                    const long r = std::uniform_int_distribution<long>(40, 100)(random);
                    const long offset = static_cast<long>(3.33 * static_cast<double>(digits)) + r;
                    mpfr_mul_2si(power, tie, -offset, MPFR_RNDN);
                    if (trial % 2 == 0) {
                        mpfr_sub(tie, tie, power, MPFR_RNDN);
                    } else {
                        mpfr_add(tie, tie, power, MPFR_RNDN);
                    }
                }
                mpfr_set(near, tie, MPFR_RNDN);
                if (trial == 3) {
                    mpfr_neg(near, near, MPFR_RNDN);
                }
                check.Expect(FromMpfr(near), text + " / 10 * 10^" + std::to_string(k) + ", trial " +
                                                 std::to_string(trial));
            }
        }
        mpfr_clears(tie, power, near, static_cast<mpfr_ptr>(nullptr));
    }
}

// One cache through values a few decades apart around 1, 10^-1500, 10^5735
// and 10^-80000000, at precisions that rise and fall: its powers are reused,
// brought to a neighbour by one-limb steps, or cut to fewer limbs.
TEST(Format, RoundedScalingShowsTheExactTextThroughTheCache)
{
    ExactTextCheck check;
    const long digitCounts[] = {30, 300, 2000, 300, 30};
    const long decades[] = {0, -1500, 5735, -80000000};
    const long steps[] = {0, 1, -1, 27, 28, -27, -28, 130, -130, 271, -271, 3};
    for (long digits : digitCounts) {
        PrecisionGuard guard(5 * digits);
        NTL::RROutputPush output;
        NTL::RR::SetOutputPrecision(digits);
        const NTL::RR third = Ratio(1, 3);
        for (long decade : decades) {
            for (long step : steps) {
                const long binary = static_cast<long>(static_cast<double>(decade + step) * 3.321928094887362);
                check.Expect(third * NTL::power2_RR(binary), "1/3 * 2^" + std::to_string(binary));
            }
        }
    }
}

}  // namespace
