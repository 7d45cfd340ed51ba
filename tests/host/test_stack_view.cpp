// The stack view reads the levels through the rolls and MPOutput and must put
// the calculator back exactly as it was, the lift and a pending entry
// included. The differential test runs many random programs twice, with and
// without views, on the real engine: apart from the view lines, every output
// line, message and exit status must be the same.
#include <gtest/gtest.h>

#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "support/calc_session.h"

namespace {

using Lines = std::vector<std::string>;

// Output lines that are not part of a view.
Lines WithoutViews(const RunResult& r) {
    Lines kept;
    std::size_t next = 0;
    for (std::size_t i = 0; i < r.out.size(); ++i) {
        if (next < r.viewLines.size() && r.viewLines[next] == i) {
            ++next;
            continue;
        }
        kept.push_back(r.out[i]);
    }
    return kept;
}

// Words that reach every part of the entry state the view must restore:
// numbers (one the engine refuses, leaving an empty display), typed keys,
// Enter and Clearx (which disable the lift), refusals, a pending entry at a
// precision other than the one x was shown at, the angle mode and queries,
// and the host's own words, which run several methods each.
const char* const kWords[] = {
    "0", "2", "-1.5", "3e2", "1e-5", "7", "0.5", "1e999999999", "Input 2", "Input abc", "Input 0",
    "Type 12", "Type 1e", "Type -", "Type .5", "Type e5", "Type 0", "Type 1e999999999",
    "Enter", "Enter", "Clearx", "Add", "Subtract", "Multiply", "Divide", "ChangeSignx", "Interchangexy",
    "RollD", "RollU", "StoA", "RclA", "StoB", "RclB", "StoC", "RclD",
    "sqrtx", "oneOverx", "Lnx", "sin", "yTox", "Asin", "TenTox",
    "SetPrecision 1", "SetPrecision 5", "SetPrecision 16", "SetPrecision 40", "SetPrecision 0",
    "SetDegreeMode", "SetRadianMode",
    "Output", "GetPrecision", "CmpxToZero", "CmpxToy", "CmpxToA", "CmpxToC", "IsItRadianMode",
    "e", "abs", "drop", "dup", "over", "clear",
};

// Reads the whole state at the end: the lift (does 9 replace x?), typing
// onto what is there, every level and the memories.
const char* const kReadEverything =
    "Output GetPrecision IsItRadianMode CmpxToA 9 Output Type 5 Add Output "
    "RollD Output RollD Output RollD Output RollD Output RollD Output RollD Output RollD Output "
    "RclA Output RclB Output";

std::string RandomProgram(std::mt19937& random, int length) {
    std::uniform_int_distribution<std::size_t> pick(0, std::size(kWords) - 1);
    std::string program;
    for (int i = 0; i < length; ++i) program += std::string(kWords[pick(random)]) + " ";
    return program;
}

// `program` with "Stack" put before some of its tokens (and maybe at the end).
Lines WithViews(const Lines& tokens, std::mt19937& random) {
    std::bernoulli_distribution view(0.3);
    Lines out;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        // Not between a word and its argument.
        bool argument = i > 0 && (tokens[i - 1] == "Input" || tokens[i - 1] == "Type" ||
                                  tokens[i - 1] == "SetPrecision");
        if (!argument && view(random)) out.push_back("Stack");
        out.push_back(tokens[i]);
    }
    if (view(random)) out.push_back("Stack");
    return out;
}

TEST(StackViewTest, ViewsAnywhereChangeNoLaterOutputMessageOrStatus) {
    std::mt19937 random(20261223);
    std::uniform_int_distribution<int> length(1, 24);
    for (int n = 0; n < 1000; ++n) {
        const std::string program = RandomProgram(random, length(random));
        const Lines tokens = SplitProgram(program + kReadEverything);
        const Lines viewed = WithViews(tokens, random);

        RunResult expected = CalcSession().Run(tokens);
        RunResult got = CalcSession().Run(viewed);

        ASSERT_NE(got.status, kExitUsage) << got.error;
        EXPECT_FALSE(got.viewLines.empty() && viewed.size() > tokens.size());
        EXPECT_EQ(WithoutViews(got), expected.out) << "program: " << ::testing::PrintToString(viewed);
        EXPECT_EQ(got.messages, expected.messages) << "program: " << ::testing::PrintToString(viewed);
        EXPECT_EQ(got.status, expected.status) << "program: " << ::testing::PrintToString(viewed);
        if (::testing::Test::HasFailure()) break;  // one failing program is enough to read
    }
}

// At the prompt a view follows every line; the lines' own output, messages
// and statuses are those of the same lines run without views.
TEST(StackViewTest, ViewsAfterPromptLinesChangeNothing) {
    std::mt19937 random(7);
    std::uniform_int_distribution<int> lines(1, 6), length(1, 6);
    for (int n = 0; n < 400; ++n) {
        Lines program;
        for (int i = lines(random); i > 0; --i) program.push_back(RandomProgram(random, length(random)));
        program.push_back(kReadEverything);

        // One calculator at a time: every session drives the one engine.
        std::vector<RunResult> expected;
        {
            CalcSession plain;
            for (const std::string& line : program) expected.push_back(plain.Run(SplitProgram(line), DisplayRule::kNever));
        }
        CalcSession prompt;
        for (std::size_t i = 0; i < program.size(); ++i) {
            RunResult got = prompt.Line(program[i]);
            std::string where = "line " + std::to_string(i + 1) + " of " + ::testing::PrintToString(program);
            EXPECT_EQ(WithoutViews(got), expected[i].out) << where;
            EXPECT_EQ(got.messages, expected[i].messages) << where;
            EXPECT_EQ(got.status, expected[i].status) << where;
        }
        if (::testing::Test::HasFailure()) break;
    }
}

TEST(StackViewTest, ShowsTheLevelsAndAnEntryWithoutCommittingIt) {
    struct Case {
        const char* program;
        Lines view;  // t, z, y, x and the entry line, if any
    };
    // At the prompt, where the levels are read before an entry begins.
    const Case cases[] = {
        {"1 Enter 2 Enter 3 Enter 4 Add", {"t: 0", "z: 1", "y: 2", "x: 7"}},
        {"1 Enter 2 Enter", {"t: 0", "z: 1", "y: 2", "x: 2"}},
        {"1 Enter 2 Enter 3", {"t: 0", "z: 1", "y: 2", "x: 2", "entry: 3"}},
        {"5 sqrtx Type 12", {"t: 0", "z: 0", "y: 0", "x: 2.23606797749979", "entry: 12_"}},
        {"2 Enter 3 Divide 1e999999999", {"t: 0", "z: 0", "y: 0", "x: 0.6666666666666667"}},  // refused entry
    };
    for (const Case& c : cases) {
        CalcSession calc;
        EXPECT_EQ(calc.Line(c.program).out, c.view) << c.program;
        EXPECT_EQ(calc.Stack(false), c.view) << c.program;
        EXPECT_EQ(calc.Stack(true).size(), c.view.size() + 3) << c.program;
    }
}

// The case the view once broke: a number typed after Enter and a view must
// still replace the copy of x that Enter left.
TEST(StackViewTest, NumberAfterEnterAndAViewReplacesTheCopy) {
    CalcSession calc;
    calc.Run("2 Enter");
    calc.Stack();
    RunResult r = calc.Run("5 Add Add");  // 5 + 2, then + 0; a lifted 5 would give 9
    EXPECT_EQ(r.out, Lines{"7"});
}

}  // namespace
