// The formatter: the display forms and half-up rounding at 16, 1 and 3
// digits, the working precision it restores, the caller's buffer bound, and
// the shown digits at 16 to 30000 digits against
// tests/data/format_reference.txt (written by tools/make_format_reference.py
// with mpmath).
#include <cstdint>
#include <cstring>
#include <fstream>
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

// pi rounded to the working precision (MPFR's constant: NTL's ComputePi takes
// seconds at these sizes).
NTL::RR Pi()
{
    const long bits = NTL::RR::precision();
    mpfr_t pi;
    mpfr_init2(pi, bits);
    mpfr_const_pi(pi, MPFR_RNDN);
    mpz_t mantissa;
    mpz_init(mantissa);
    const long exponent = mpfr_get_z_2exp(mantissa, pi);
    NTL::ZZ z;
    NTL::ZZ_limbs_set(z, mpz_limbs_read(mantissa), static_cast<long>(mpz_size(mantissa)));
    mpz_clear(mantissa);
    mpfr_clear(pi);
    return NTL::MakeRR(z, exponent);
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

}  // namespace
