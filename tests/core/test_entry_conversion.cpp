// The conversion of entry texts to registers: every spelling of a number in
// tests/data/entry_rounding.txt (written by tools/make_entry_rounding.py with
// exact rational arithmetic) is held as the one register that rounds the
// number once to the working precision, ties to even, bit for bit; exact
// ties, values 10^-40 either side of them and long texts at several
// precisions among them.
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <mpfr.h>
#include <NTL/RR.h>

#include "core/entry_text.h"
#include "core/precision_guard.h"
#include "support/calc_session.h"

namespace {

struct RoundingRow {
    long bits = 0;
    NTL::ZZ mantissa;
    long exponent = 0;
    std::vector<std::string> spellings;
};

std::vector<RoundingRow> LoadRoundingRows()
{
    const std::string path = std::string(STACKCALC_TEST_DATA) + "/entry_rounding.txt";
    std::ifstream in(path);
    EXPECT_TRUE(in) << "cannot read " << path;
    std::vector<RoundingRow> rows;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') {
            continue;
        }
        std::vector<std::string> fields;
        std::istringstream split(line);
        for (std::string field; std::getline(split, field, '\t');) {
            fields.push_back(field);
        }
        if (fields.size() < 4) {
            ADD_FAILURE() << path << ": short row " << line.substr(0, 60);
            continue;
        }
        RoundingRow row;
        row.bits = std::stol(fields[0]);
        NTL::conv(row.mantissa, fields[1].c_str());
        row.exponent = std::stol(fields[2]);
        row.spellings.assign(fields.begin() + 3, fields.end());
        rows.push_back(std::move(row));
    }
    return rows;
}

std::string Head(const std::string& text) { return text.size() <= 70 ? text : text.substr(0, 70) + "..."; }

TEST(EntryConversion, EverySpellingIsHeldAsTheNumberRoundedOnce)
{
    const std::vector<RoundingRow> rows = LoadRoundingRows();
    ASSERT_FALSE(rows.empty());
    for (const RoundingRow& row : rows) {
        PrecisionGuard guard(row.bits);
        for (const std::string& text : row.spellings) {
            SCOPED_TRACE("\"" + Head(text) + "\" at " + std::to_string(row.bits) + " bits");
            ASSERT_TRUE(IsValidEntryText(text.c_str()));
            NTL::RR held;
            ConvertEntryText(held, text.c_str());
            EXPECT_EQ(held.mantissa(), row.mantissa);
            EXPECT_EQ(held.exponent(), row.exponent);
        }
    }
}

TEST(EntryConversion, ReadsTheGrammarsSpecialSpellings)
{
    PrecisionGuard guard(80);
    const struct {
        std::string text;
        double value;
    } cases[] = {
        {"e5", 1e5},
        {"-e3", -1000},
        {"625e-4", 0.0625},
        {"-0", 0},
        {"-000.000e12", 0},
        {"0e99999999", 0},
        {".5", 0.5},
        {"-.5", -0.5},
        {"7.", 7},
        {" \t\n42", 42},
        {"12@5", 12},  // "@" is no exponent mark here
        {"1.5e3e7", 1500},
        {"1e00000000000000000000000000003", 1000},
        {"5e" + std::string(5000, '0') + "7", 5e7},
        {"0." + std::string(3000, '0') + "25e3001", 2.5},
    };
    for (const auto& c : cases) {
        NTL::RR held;
        ConvertEntryText(held, c.text.c_str());
        EXPECT_EQ(held, NTL::to_RR(c.value)) << Head(c.text);
    }
}

TEST(EntryConversion, RefusedTextsGiveZero)
{
    const char* const texts[] = {"", "-", ".", "e", "1e+", "+5", "abc", "\r42", "1e536870911", "1e-81000000",
                                 nullptr};
    for (const char* text : texts) {
        NTL::RR held = NTL::to_RR(3);
        ConvertEntryText(held, text);
        EXPECT_EQ(held, 0) << (text ? text : "(null)");
    }
}

TEST(EntryConversion, DoesNotDependOnMpfrsExponentRange)
{
    // A narrow range set elsewhere neither limits the conversion nor is lost.
    PrecisionGuard guard(80);
    NTL::RR wide;
    ConvertEntryText(wide, "3e-80000000");
    const mpfr_exp_t savedMin = mpfr_get_emin();
    const mpfr_exp_t savedMax = mpfr_get_emax();
    mpfr_set_emin(-1000);
    mpfr_set_emax(1000);
    NTL::RR narrow;
    ConvertEntryText(narrow, "3e-80000000");
    EXPECT_EQ(mpfr_get_emin(), -1000);
    EXPECT_EQ(mpfr_get_emax(), 1000);
    mpfr_set_emin(savedMin);
    mpfr_set_emax(savedMax);
    EXPECT_NE(wide, 0);
    EXPECT_EQ(narrow, wide);
}

TEST(EntryConversion, BugOneNumberTypedTwoWaysWasHeldAsTwoValues)
{
    // At 5 digits both texts are one tie between two 53-bit values; the
    // exponent spelling was rounded to the odd one, 65536 away.
    CalcSession session;
    EXPECT_EQ(session.Run("SetPrecision 5 5.56055e20 Enter 556055000000000000000 CmpxToy").out,
              std::vector<std::string>{"0"});
    EXPECT_EQ(session.Run("Subtract").out, std::vector<std::string>{"0"});
    // At 16 digits (80 bits) the tie ...782.5 was held as such, unrounded.
    session.Run("SetPrecision 16 57132627774156904520678275e-2 Enter 571326277741569045206782.75");
    EXPECT_EQ(session.Run("CmpxToy").out, std::vector<std::string>{"0"});
    EXPECT_EQ(session.Run("Subtract").out, std::vector<std::string>{"0"});
}

}  // namespace
