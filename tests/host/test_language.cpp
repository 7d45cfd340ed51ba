// The token language on the real engine, in-process: comparisons after a
// number, the display after a query, the host's words, definitions, undo and
// the shortened stack view.
#include <gtest/gtest.h>

#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "host/help.h"
#include "host/session.h"
#include "support/calc_session.h"

namespace {

using Lines = std::vector<std::string>;

struct ProgramCase {
    const char* program;
    Lines out;
};

void ExpectOutputs(const std::vector<ProgramCase>& cases) {
    for (const ProgramCase& c : cases) {
        CalcSession calc;
        RunResult r = calc.Run(c.program);
        EXPECT_EQ(r.status, kExitClean) << c.program << ": " << r.error << ::testing::PrintToString(r.messages);
        EXPECT_EQ(r.out, c.out) << c.program;
    }
}

// The engine compares register x and leaves a pending entry alone; the host
// commits a number token's entry first, and only that: Input and Type stay
// the engine's raw verbs.
TEST(ComparisonAfterANumberTest, ComparesTheNumberJustTyped) {
    ExpectOutputs({
        {"5 CmpxToZero", {"1"}},
        {"-5 CmpxToZero", {"-1"}},
        {"0 CmpxToZero", {"0"}},
        {"2 3 CmpxToy", {"1"}},
        {"3 2 CmpxToy", {"-1"}},
        {"5 sto A 7 CmpxToA", {"1"}},
        {"2 Enter 2 CmpxToy", {"0"}},        // the number replaced Enter's copy
        {"Input 5 Enter Input 9 CmpxToy", {"0"}},  // raw Input: register x is 5, y is 5
        {"-3 Enter Type 5 CmpxToZero", {"-1"}},    // raw typing: the old x
        // What follows is as if the comparison had not been there.
        {"2 Enter 5 CmpxToy Add", {"1", "7"}},
        {"3 CmpxToZero 4 Add", {"1", "7"}},
    });
    CalcSession calc;  // an entry the engine refuses: one message, no comparison
    RunResult r = calc.Run("2 1e999999999 CmpxToZero");
    EXPECT_EQ(r.messages.size(), 1u);
    EXPECT_EQ(r.out.size(), 1u) << ::testing::PrintToString(r.out);  // the display, no comparison result
}

TEST(DisplayAfterAQueryTest, ShowsTheResultOfALaterComputation) {
    ExpectOutputs({
        {"2 sqrt GetPrecision 3 sqrt", {"16", "1.732050807568877"}},
        {"2 sqrt GetPrecision", {"16"}},
        {"2 sqrt GetPrecision SetDegreeMode SetPrecision 5", {"16"}},  // modes change no x
        {"GetPrecision 7", {"16", "7"}},
        {"2 Output Type 3", {"2", "3"}},
    });
}

// Each word is checked against what it stands for on a stack where the
// difference shows (the lift after dup, the memories after clear).
TEST(BuiltinWordsTest, RunTheirMethodsAsOneOperation) {
    ExpectOutputs({
        {"-3 abs", {"3"}},
        {"3 abs", {"3"}},
        {"0 abs", {"0"}},
        {"2 Enter -2.5 abs Add", {"4.5"}},
        {"-7 Enter abs Add", {"0"}},      // Enter's copy of -7, made positive: -7 + 7
        {"e", {"2.718281828459045"}},
        {"2 e x", {"5.43656365691809"}},  // e pushes: 2 stays in y
        {"1 2 3 drop Add", {"3"}},
        {"7 Enter drop", {"7"}},
        {"2 dup 3 Add Add", {"7"}},        // after dup a number pushes: 2 + (2 + 3)
        {"2 Enter 3 Add Add", {"5"}},      // Enter alone lets 3 replace the copy
        {"5 2 over Subtract Subtract", {"8"}},  // 5 2 5: 5 - (2 - 5)
        {"1 2 3 clear Add Add CmpxToZero", {"0"}},
        {"5 StoA 1 2 clear RclA Add", {"5"}},
        {"1 2 3 4 5 6 7 clear RollD RollD RollD CmpxToZero", {"0"}},
    });
    CalcSession calc;  // a refused entry stops the word at its first call
    RunResult r = calc.Run("1e999999999 abs");
    EXPECT_EQ(r.messages, Lines{"bad entry number!"});
    std::vector<std::string> lines;
    ASSERT_TRUE(calc.Host().Help("over", lines));
    EXPECT_NE(lines[0].find("Interchangexy Enter RollD Interchangexy RollU"), std::string::npos) << lines[0];
}

TEST(DefinitionTest, WordsOfTheUsersOwn) {
    ExpectOutputs({
        {"def half 2 / ; 9 half", {"4.5"}},
        {"def half 2 / ; def half 4 / ; 8 half", {"2"}},  // a user's word may be defined again
        // A body takes the words it uses as they were: q keeps the first half.
        {"def half 2 / ; def qt half half ; def half 10 / ; 8 qt", {"2"}},
        {"def sp SetPrecision 30 ; sp 1 Enter 3 Divide", {"0.333333333333333333333333333333"}},
        {"DEF Twice 2 x ; 4 twice", {"8"}},
    });
    struct Refusal {
        const char* program;
        const char* saying;
    };
    const Refusal refusals[] = {
        {"def Add 1 ;", "\"Add\" is a method of the plug-in"},
        {"def mpadd 1 ;", "method of the plug-in"},
        {"def swap 1 ;", "an alias"},
        {"def dup 1 ;", "a word of stackcalc"},
        {"def 12 1 ;", "a number"},
        {"def loop 1 loop ;", "uses itself"},
        {"def h 2 /", "no \";\""},
        {"def h 2 nosuch ;", "unknown token \"nosuch\""},
        {"def h SetPrecision ;", "\"SetPrecision\" needs an integer argument"},
        {"def ;", "needs a name"},
        {"2 ;", "ends a definition"},
    };
    for (const Refusal& c : refusals) {
        CalcSession calc;
        RunResult r = calc.Run(c.program);
        EXPECT_EQ(r.status, kExitUsage) << c.program;
        EXPECT_NE(r.error.find(c.saying), std::string::npos) << c.program << ": " << r.error;
    }
    // A program with a wrong word runs nothing and defines nothing.
    CalcSession calc;
    EXPECT_EQ(calc.Run("def h 2 / ; nosuch").status, kExitUsage);
    EXPECT_EQ(calc.Run("4 h").status, kExitUsage);
    // Words doubling at each level would hold 2^17 tokens: refused at the definition.
    std::string program = "def w0 1 ;";
    for (int i = 1; i <= 17; ++i) {
        program += " def w" + std::to_string(i) + " w" + std::to_string(i - 1) + " w" + std::to_string(i - 1) + " ;";
    }
    RunResult big = calc.Run(program);
    EXPECT_EQ(big.status, kExitUsage);
    EXPECT_NE(big.error.find("more than 100000 tokens"), std::string::npos) << big.error;
}

// Undo runs the kept lines again on the plug-in attached anew, so that a
// value no decimal text restores comes back bit for bit.
TEST(UndoTest, ReturnsExactlyToTheStateBeforeTheLine) {
    const Lines session = {"SetPrecision 50 2 sqrtx StoA 3 Enter", "SetPrecision 16 5", "Add sqrtx", "StoB"};
    const std::string readAll = "SetPrecision 50 Output RclA Output RclB Output";
    auto stateAfter = [&](std::size_t lines) {
        CalcSession calc;
        for (std::size_t i = 0; i < lines; ++i) calc.Line(session[i]);
        calc.Line("Add");  // the pending 5 and the lift must be back too
        return calc.Run(readAll).out;
    };
    // One calculator at a time: the session to compare with runs first.
    const Lines expected = stateAfter(2);
    EXPECT_EQ(expected[0], "8");
    CalcSession calc;
    calc.Host().KeepForUndo(true);
    for (const std::string& line : session) calc.Line(line);
    std::string reason;
    ASSERT_TRUE(calc.Host().Undo(reason)) << reason;
    ASSERT_TRUE(calc.Host().Undo(reason)) << reason;  // twice: two lines
    calc.Line("Add");
    EXPECT_EQ(calc.Run(readAll).out, expected);

    // Back to the start, and no further.
    CalcSession fresh;
    fresh.Host().KeepForUndo(true);
    fresh.Line("2 sqrtx");
    RunResult r = fresh.Line("undo");
    EXPECT_EQ(r.status, kExitClean) << r.error;
    EXPECT_EQ(r.out.back(), "x: 0");
    r = fresh.Line("undo");
    EXPECT_EQ(r.status, kExitUsage);
    EXPECT_NE(r.error.find("no line to undo"), std::string::npos) << r.error;
}

// A user's word runs again as the body it had when it ran, its words'
// arguments included, whatever it has been redefined to since.
TEST(UndoTest, ReplaysAUsersWordAsItRan) {
    CalcSession calc;
    calc.Host().KeepForUndo(true);
    calc.Line("def w 2 sqrtx SetPrecision 30 ;");
    calc.Line("w");
    calc.Line("def w 3 ;");
    calc.Line("w");
    std::string reason;
    ASSERT_TRUE(calc.Host().Undo(reason)) << reason;
    EXPECT_EQ(calc.Run("GetPrecision").out, Lines{"30"});
    EXPECT_EQ(calc.Display(), "1.414213562373095");  // formatted before the precision changed
}

TEST(UndoTest, RefusesAReplayBeyondItsBudget) {
    CalcSession calc;
    calc.Host().KeepForUndo(true, 0);  // any replay is too long
    calc.Line("2 sqrtx");
    calc.Line("3 Add");
    std::string reason;
    EXPECT_FALSE(calc.Host().Undo(reason));
    EXPECT_NE(reason.find("nothing changed"), std::string::npos) << reason;
    EXPECT_EQ(calc.Display(), "4.414213562373095");
}

TEST(StackViewWidthTest, ShortensLongNumbersToOneLine) {
    struct Case {
        std::string text;
        std::size_t columns, digits;
        std::string shown;
    };
    const Case cases[] = {
        {"1.4142135623", 20, 0, "1.4142135623"},
        {"1.41421356237309504880", 20, 0, "1.414213\u2026(21 digits)"},
        {"-1.2345678901234567e-5", 20, 0, "-1.23\u2026e-5(17 digits)"},
        {"1.41421356237309504880", 0, 5, "1.4142\u2026(21 digits)"},
        {"1.41421356237309504880", 0, 30, "1.41421356237309504880"},
        {"123456789012345", 0, 3, "123\u2026(15 digits)"},
    };
    for (const Case& c : cases) EXPECT_EQ(ShortenNumber(c.text, c.columns, c.digits), c.shown) << c.text;

    // One Interchangexy at 30000 digits: four levels, each on one line of 80.
    CalcSession calc;
    calc.Host().SetViewWidth(80);
    calc.Run("SetPrecision 30000 2 sqrtx 3 sqrtx");
    RunResult r = calc.Line("Interchangexy");
    ASSERT_EQ(r.out.size(), 4u);
    EXPECT_EQ(r.out[3].compare(0, 12, "x: 1.4142135"), 0) << r.out[3];
    EXPECT_NE(r.out[3].find("\u2026(30000 digits)"), std::string::npos) << r.out[3];
    for (const std::string& line : r.out) EXPECT_LE(line.size(), 80u + 2) << line;  // the ellipsis is 3 bytes
    // In full on request.
    r = calc.Line("show");
    ASSERT_EQ(r.out.size(), 1u);
    EXPECT_EQ(r.out[0].size(), std::string("x: 1.").size() + 29999);
    r = calc.Line("digits 10");
    EXPECT_EQ(r.out[3], "x: 1.414213562\u2026(30000 digits)");
}

TEST(HelpTextTest, SaysWhatInputAndTheWordsDo) {
    CalcSession calc;
    std::vector<std::string> lines;
    ASSERT_TRUE(calc.Host().Help("Input", lines));
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    EXPECT_NE(text.find("Input 12abc enters 12"), std::string::npos) << text;
    EXPECT_EQ(text.find("a text that is not a number"), std::string::npos) << text;
    EXPECT_EQ(calc.Run("1 Enter Input 12abc Add").out, Lines{"13"});  // what the help says

    struct Meaning {
        const char* token;
        const char* first;
    };
    const Meaning meanings[] = {
        {"gamma", "xFactorial (gamma(x) = (x-1)!)"},
        {"mul", "* or x (Multiply)"},
        {"duplicate", "dup, or Enter"},
        {"Swp", "swap (Interchangexy)"},  // spelling still counts
    };
    for (const Meaning& m : meanings) {
        std::vector<std::string> words = ClosestWords(HostRuntime::Instance(), m.token);
        ASSERT_FALSE(words.empty()) << m.token;
        EXPECT_EQ(words.front(), m.first) << m.token;
    }
}

// --each resets the calculator through registered methods rather than by
// attaching the plug-in anew for every line; after any program the reset
// state must behave as the state at load, caches and lift included.
TEST(ResetToLoadStateTest, BehavesAsThePluginAttachedAnew) {
    const char* const words[] = {
        "0", "2", "-1.5", "7", "1e999999999", "Input abc", "Input 3", "Type 12", "Type 1e", "Type -",
        "Enter", "Clearx", "Add", "Divide", "Interchangexy", "RollD", "RollU", "StoA", "RclA", "StoD", "RclD",
        "sqrtx", "sin", "pi", "Euler", "SetPrecision 5", "SetPrecision 40", "SetDegreeMode", "CmpxToZero",
    };
    // The lift (does 9 replace x?), the angle mode, pi and Euler's constant
    // at the load precision, every level and the memories.
    const std::string readAll = "9 Output Add GetPrecision IsItRadianMode 90 sin pi Euler Output "
                                "RollD Output RollD Output RollD Output RollD Output RollD Output RollD Output "
                                "RclA Output RclB Output RclC Output RclD Output";
    std::mt19937 random(26);
    std::uniform_int_distribution<std::size_t> pick(0, std::size(words) - 1);
    std::uniform_int_distribution<int> length(1, 12);
    for (int n = 0; n < 200; ++n) {
        std::string before;
        for (int i = length(random); i > 0; --i) before += std::string(words[pick(random)]) + " ";
        RunResult reset;
        {
            CalcSession calc;
            calc.Run(before);
            ASSERT_TRUE(calc.Host().ResetToLoadState());
            reset = calc.Run(readAll);
        }
        RunResult fresh = CalcSession().Run(readAll);
        EXPECT_EQ(reset.out, fresh.out) << "after " << before;
        EXPECT_EQ(reset.messages, fresh.messages) << "after " << before;
        if (::testing::Test::HasFailure()) break;
    }
}

}  // namespace
