// The entry validator: the number grammar (checked against NTL's reading of
// the same text), the exponent bound, and the number range near both of its
// ends from tests/data/entry_range_reference.txt (written by
// tools/make_format_reference.py with mpmath), also after rewrites that keep
// the value but move the point through long runs of zeros.
#include <cstddef>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <NTL/RR.h>

#include "core/entry_text.h"
#include "core/number_tests.h"
#include "core/precision_guard.h"

namespace {

NTL::RR Convert(const std::string& text)
{
    NTL::RR v;
    NTL::conv(v, text.c_str());
    return v;
}

struct GrammarCase {
    const char* text;
    bool accepted;
    const char* value;  // the value NTL reads, for accepted texts
};

TEST(EntryText, AcceptsTheNumberGrammarAndIgnoresWhatFollows)
{
    PrecisionGuard guard(80);
    const GrammarCase cases[] = {
        {"7", true, "7"},
        {"-7", true, "-7"},
        {"007", true, "7"},
        {"7.", true, "7"},
        {".5", true, "0.5"},
        {"-.5", true, "-0.5"},
        {"1e5", true, "100000"},
        {"1E5", true, "100000"},
        {"1e+5", true, "100000"},
        {"1e-5", true, "0.00001"},
        {"e5", true, "100000"},
        {"-e5", true, "-100000"},
        {"E-2", true, "0.01"},
        {"1.5e-3", true, "0.0015"},
        {"5-", true, "5"},
        {"12abc", true, "12"},
        {"1.5.3", true, "1.5"},
        {"1e5e3", true, "100000"},
        {"1e", false, nullptr},  // an "e" without digits is not an exponent
        {" \t\n42", true, "42"},
        {"\n\n-3.25e1", true, "-32.5"},
        {"-0", true, "0"},
        {"0.000", true, "0"},
        {"1e00000000000000000000000000003", true, "1000"},
        {"", false, nullptr},
        {"-", false, nullptr},
        {".", false, nullptr},
        {"-.", false, nullptr},
        {".e5", false, nullptr},
        {"e", false, nullptr},
        {"1e+", false, nullptr},
        {"1e-", false, nullptr},
        {"1e+-5", false, nullptr},
        {"+5", false, nullptr},
        {"--5", false, nullptr},
        {"abc", false, nullptr},
        {"\r42", false, nullptr},
        {" -\t5", false, nullptr},
        {"- 5", false, nullptr},
    };
    for (const GrammarCase& c : cases) {
        SCOPED_TRACE(std::string("text \"") + c.text + "\"");
        ASSERT_EQ(IsValidEntryText(c.text), c.accepted);
        if (c.accepted) {
            EXPECT_EQ(Convert(c.text), Convert(c.value));
        }
    }
    EXPECT_FALSE(IsValidEntryText(nullptr));
}

TEST(EntryText, RefusesExponentsOfTwoToThe29AndMore)
{
    const struct {
        std::string text;
        bool accepted;
    } cases[] = {
        {"1e536870911", false},  // below the bound, but far outside the range
        {"1e536870912", false},
        {"1e-536870912", false},
        {"0e536870911", true},   // zero whatever the exponent
        {"-0.0e-536870911", true},
        {"0e536870912", false},
        {"0e99999999", true},
        {".000e99999999", true},
        {"0e" + std::string(5000, '9'), false},  // the exponent saturates
        {"1e-" + std::string(5000, '9'), false},
        {"5e" + std::string(5000, '0') + "7", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsValidEntryText(c.text.c_str()), c.accepted) << c.text.substr(0, 40);
    }
}

struct RangeRow {
    std::string text;
    bool accepted;
};

std::vector<RangeRow> LoadRangeRows()
{
    const std::string path = std::string(STACKCALC_TEST_DATA) + "/entry_range_reference.txt";
    std::ifstream in(path);
    EXPECT_TRUE(in) << "cannot read " << path;
    std::vector<RangeRow> rows;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') {
            continue;
        }
        std::istringstream fields(line);
        RangeRow row;
        int accepted = -1;
        fields >> row.text >> accepted;
        EXPECT_TRUE(accepted == 0 || accepted == 1) << path << ": " << line;
        row.accepted = accepted == 1;
        rows.push_back(row);
    }
    EXPECT_GE(rows.size(), 20u) << path;
    return rows;
}

TEST(EntryText, RefusesValuesOutsideTheNumberRange)
{
    for (const RangeRow& row : LoadRangeRows()) {
        EXPECT_EQ(IsValidEntryText(row.text.c_str()), row.accepted) << row.text;
    }
}

TEST(EntryText, AcceptedValuesNearTheRangeEndsConvertInsideIt)
{
    // Even rounded to the least working precision, an accepted text near a
    // bound stays inside the range.
    PrecisionGuard guard(53);
    for (const RangeRow& row : LoadRangeRows()) {
        if (!row.accepted) {
            continue;
        }
        const long magnitude = BinaryMagnitude(Convert(row.text));
        EXPECT_LE(magnitude, kMagnitudeRange) << row.text;
        EXPECT_GE(magnitude, -kMagnitudeRange) << row.text;
    }
}

TEST(EntryText, TheEntryConversionKeepsThemInsideTheRange)
{
    PrecisionGuard guard(53);
    for (const RangeRow& row : LoadRangeRows()) {
        if (!row.accepted) {
            continue;
        }
        NTL::RR value;
        ConvertEntryText(value, row.text.c_str());
        EXPECT_NE(value, 0) << row.text;
        EXPECT_LE(std::labs(BinaryMagnitude(value)), kMagnitudeRange) << row.text;
    }
}

// The text's mantissa and exponent: "-1.5e7" gives "-", "15", 1 (digits
// before the point) and 7.
struct SplitText {
    std::string sign;
    std::string digits;
    long integerDigits = 0;
    long exponent = 0;
};

SplitText Split(const std::string& text)
{
    SplitText s;
    std::size_t i = 0;
    if (text[i] == '-') {
        s.sign = "-";
        ++i;
    }
    for (; i < text.size() && text[i] != 'e'; ++i) {
        if (text[i] == '.') {
            s.integerDigits = static_cast<long>(s.digits.size());
        } else {
            s.digits += text[i];
        }
    }
    if (text.find('.') == std::string::npos) {
        s.integerDigits = static_cast<long>(s.digits.size());
    }
    if (s.digits.empty()) {
        s.digits = "1";
        s.integerDigits = 1;
    }
    s.exponent = std::stol(text.substr(i + 1));
    return s;
}

TEST(EntryText, LongMantissasShiftTheRangeTest)
{
    // The same values with the point moved through many zeros and the exponent
    // moved back: 0.000...0ddd e(X + shift) and ddd000...000 e(X - shift).
    const long shifts[] = {1, 30, 7200, 120000};
    for (const RangeRow& row : LoadRangeRows()) {
        const SplitText s = Split(row.text);
        for (long shift : shifts) {
            const std::string zeros(static_cast<std::size_t>(shift), '0');
            const long fractionDigits = static_cast<long>(s.digits.size()) - s.integerDigits;
            const std::string small = s.sign + "0." + zeros + s.digits + "e" +
                                      std::to_string(s.exponent + shift + s.integerDigits);
            const std::string large = s.sign + s.digits + zeros + "e" +
                                      std::to_string(s.exponent - shift - fractionDigits);
            EXPECT_EQ(IsValidEntryText(small.c_str()), row.accepted)
                << row.text << " as 0.<" << shift << " zeros>" << s.digits;
            EXPECT_EQ(IsValidEntryText(large.c_str()), row.accepted)
                << row.text << " as " << s.digits << "<" << shift << " zeros>";
        }
    }
    // A long mantissa alone can leave the range: 10^(-80807201) and 10^(-80807001).
    const std::string tiny = "0." + std::string(7200, '0') + "1e-80800000";
    const std::string small = "0." + std::string(7000, '0') + "1e-80800000";
    EXPECT_FALSE(IsValidEntryText(tiny.c_str()));
    EXPECT_TRUE(IsValidEntryText(small.c_str()));
}

}  // namespace
