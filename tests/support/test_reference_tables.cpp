// The one runner of the reference tables: every file tests/data/<family>_<digits>.txt
// written by tools/make_reference.py is found here and each of its rows is
// entered and computed through the registered methods, as a user would. A row
// must show its expected digits (correctly rounded, or one unit of the last
// digit away) with no message. A new family's tables need no code here.
#include <dirent.h>

#include <algorithm>
#include <cctype>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/calc_session.h"
#include "support/method_checks.h"
#include "support/reference_table.h"

namespace {

// True for "<family>_<digits>.txt": a family name of lower-case letters, then
// the shown digits.
bool IsFamilyTable(const std::string& name) {
    const std::size_t underscore = name.rfind('_');
    const std::string suffix = ".txt";
    if (underscore == std::string::npos || underscore == 0 || name.size() <= suffix.size()) return false;
    if (name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0) return false;
    const std::string digits = name.substr(underscore + 1, name.size() - suffix.size() - underscore - 1);
    return !digits.empty() && std::all_of(digits.begin(), digits.end(), [](unsigned char c) { return std::isdigit(c); }) &&
           std::all_of(name.begin(), name.begin() + static_cast<long>(underscore),
                       [](unsigned char c) { return std::islower(c) != 0; });
}

std::vector<std::string> FamilyTables() {
    std::vector<std::string> names;
    if (DIR* dir = opendir(ReferenceDataPath("").c_str())) {
        while (const dirent* entry = readdir(dir)) {
            if (IsFamilyTable(entry->d_name)) names.emplace_back(entry->d_name);
        }
        closedir(dir);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// The program that enters a row's arguments (x last) and calls its method.
std::vector<std::string> RowProgram(const ReferenceRow& row) {
    std::vector<std::string> tokens{"SetPrecision", std::to_string(row.digits),
                                    row.degrees ? "SetDegreeMode" : "SetRadianMode"};
    for (std::size_t i = 0; i < row.arguments.size(); ++i) {
        if (i > 0) tokens.push_back("Enter");
        tokens.push_back(row.arguments[i]);
    }
    tokens.push_back(row.token);
    return tokens;
}

class ReferenceTables : public ::testing::TestWithParam<std::string> {};

TEST_P(ReferenceTables, EveryRowShowsItsDigits) {
    const std::vector<ReferenceRow> rows = LoadReferenceTable(GetParam());
    ASSERT_FALSE(rows.empty()) << GetParam();
    CalcSession session;
    for (const ReferenceRow& row : rows) {
        const RunResult r = session.Run(RowProgram(row));
        const std::string shown = DisplayOf(r);
        EXPECT_TRUE(r.messages.empty()) << DescribeRow(row) << "\n  message " << r.messages.front();
        EXPECT_TRUE(ShownDigitsMatch(shown, row.expected, row.digits)) << DescribeRow(row) << "\n  shows " << shown;
    }
}

INSTANTIATE_TEST_SUITE_P(Tables, ReferenceTables, ::testing::ValuesIn(FamilyTables()),
                         [](const ::testing::TestParamInfo<std::string>& table) {
                             return table.param.substr(0, table.param.size() - 4);
                         });

// Every table loads, names registered methods only, and holds expected texts
// in the display's own form; the elementary tables cover all their methods.
TEST(ReferenceTableFiles, AreWellFormed) {
    const std::vector<std::string> tables = FamilyTables();
    ASSERT_FALSE(tables.empty());
    CalcSession session;
    std::set<std::string> registered;
    for (const HostMethod& m : session.Methods()) {
        const std::string name = m.declaration.substr(0, m.declaration.find('('));
        registered.insert(name.substr(0, name.find(' ')));
    }
    for (const std::string& table : tables) {
        const int digits = std::stoi(table.substr(table.rfind('_') + 1));
        for (const ReferenceRow& row : LoadReferenceTable(table)) {
            EXPECT_EQ(registered.count("MP" + row.token), 1u) << DescribeRow(row);
            EXPECT_EQ(row.digits, digits) << DescribeRow(row);
            EXPECT_TRUE(ShownDigitsMatch(row.expected, row.expected, row.digits)) << DescribeRow(row);
        }
    }
    EXPECT_EQ(LoadReferenceTable("elementary_16.txt", "yTox").front().token, "yTox");
    EXPECT_THROW(LoadReferenceTable("no_such_table.txt"), std::runtime_error);
}

TEST(ReferenceTableFiles, ElementaryTablesCoverEveryElementaryMethod) {
    const std::set<std::string> tokens = {
        "sqrtx", "sqrx", "yTox", "oneOverx", "eTox", "TenTox", "Lnx", "logTenx", "sin", "cos",
        "tan",   "Asin", "Acos", "Atan",     "sinh", "cosh",   "tanh", "Asinh", "Acosh", "Atanh"};
    for (const char* table : {"elementary_16.txt", "elementary_50.txt", "elementary_1000.txt"}) {
        std::set<std::string> seen;
        bool sawDegrees = false;
        for (const ReferenceRow& row : LoadReferenceTable(table)) {
            seen.insert(row.token);
            sawDegrees = sawDegrees || row.degrees;
        }
        EXPECT_EQ(seen, tokens) << table;
        EXPECT_TRUE(sawDegrees) << table;
    }
}

}  // namespace
