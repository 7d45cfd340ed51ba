// Behaviour of the calculator core through the registered methods: number
// entry, the stack and memory operations, the function frame, precision and
// the plug-in's start-up state.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/calc_state.h"
#include "core/format.h"
#include "support/calc_session.h"

namespace {

using Strings = std::vector<std::string>;

// The value at a register, in display format.
std::string Shown(RegisterIndex i) {
    char text[kDisplayBufferSize];
    FormatNumber(text, sizeof text, Reg(i));
    return text;
}

// Stack levels 1 (x) to 7, shown.
Strings Levels() {
    Strings levels;
    // The cast relies on the stack registers coming first in RegisterIndex, in order from x
    // downwards.
    for (int i = 0; i < kStackLevels; ++i) levels.push_back(Shown(static_cast<RegisterIndex>(i)));
    return levels;
}

// Puts values on levels 1 to 7 as if an operation had just ended.
void SetStack(const std::vector<long>& values) {
    // Levels past the end of the list are set to zero, so a short list leaves no old values: {7}
    // gives 7 and six zeros. Values beyond the seventh are ignored.
    for (int i = 0; i < kStackLevels; ++i)
        Reg(static_cast<RegisterIndex>(i)) = i < static_cast<int>(values.size()) ? NTL::to_RR(values[i]) : NTL::RR();
    // With lifting enabled, the next number is pushed instead of replacing x: on {2, 3}, "Type 4
    // Multiply" works on 4, 2, 3 and leaves 8, 3.
    calc.liftDisabled = false;
    calc.entryPending = false;
}

// n must not exceed the size of the list; Levels() gives seven entries, so a case can expect at
// most seven.
Strings Prefix(const Strings& all, std::size_t n) { return Strings(all.begin(), all.begin() + static_cast<long>(n)); }

struct StackCase {
    const char* name;
    std::vector<long> before;  // levels after an operation; empty: right after load
    const char* program;
    Strings levels;  // expected x, y, z, ... (as many as given)
    Strings messages;
};

class StackBehaviour : public ::testing::TestWithParam<StackCase> {};

TEST_P(StackBehaviour, LeavesTheExpectedLevels) {
    const StackCase& c = GetParam();
    CalcSession session;
    // An empty list skips SetStack, because SetStack would also overwrite the two entry flags that
    // loading has set.
    if (!c.before.empty()) SetStack(c.before);
    RunResult r = session.Run(c.program);
    EXPECT_EQ(Prefix(Levels(), c.levels.size()), c.levels) << c.program;
    EXPECT_EQ(r.messages, c.messages) << c.program;
}

// Whether a new number lifts the stack depends on the step before it. On {8, 6}, "3 Subtract"
// pushes to 3, 8, 6 and leaves 8 - 3 = 5 above 6. "Enter 3 Subtract" first makes 8, 8, 6, then 3
// replaces the copy, with the same result. Clearx also makes the next number replace x: {4, 5}
// becomes 0, 5, then 6, 5, and Enter gives 6, 6, 5. A two-operand operation drops the levels below
// and keeps a copy of level 7, so the last 4 of the Subtract case appears twice.
const StackCase kStackCases[] = {
    {"AfterLoadTypedNumberReplacesX", {}, "Type 2 Enter Type 3 Add", {"5", "0"}, {}},
    {"TypedNumberLiftsAfterOperation", {2, 3}, "Type 4 Multiply", {"8", "3"}, {}},
    {"EnterDuplicates", {7}, "Enter Multiply", {"49"}, {}},
    {"SubtractDropsAndCopiesTop", {5, 7, 9, 1, 2, 3, 4}, "Subtract", {"2", "9", "1", "2", "3", "4", "4"}, {}},
    {"EntryAfterOperationIsPushedFirst", {8, 6}, "3 Subtract", {"5", "6"}, {}},
    {"EntryAfterEnterReplacesCopy", {8, 6}, "Enter 3 Subtract", {"5", "6"}, {}},
    {"RollUp", {1, 2, 3, 4, 5, 6, 7}, "RollU", {"7", "1", "2", "3", "4", "5", "6"}, {}},
    {"RollDown", {1, 2, 3, 4, 5, 6, 7}, "RollD", {"2", "3", "4", "5", "6", "7", "1"}, {}},
    {"RollUpPushesEntryFirst", {1, 2, 3, 4, 5, 6, 7}, "9 RollU", {"6", "9", "1", "2", "3", "4", "5"}, {}},
    {"ChangeSignReplacesWithoutLift", {8, 1}, "Type 5 ChangeSignx", {"-5", "1"}, {}},
    {"ChangeSignOfX", {8, 1}, "ChangeSignx", {"-8", "1"}, {}},
    {"ClearThenEnterReplacesZero", {4, 5}, "Clearx Type 6 Enter", {"6", "6", "5"}, {}},
    {"ClearLiftsWhenDue", {4, 5}, "7 Clearx", {"0", "4", "5"}, {}},
    {"ExchangeXY", {1, 2, 3}, "Interchangexy", {"2", "1", "3"}, {}},
    {"ExchangeWithEntryAndLift", {1, 2, 3}, "9 Interchangexy", {"1", "9", "2"}, {}},
    {"ExchangeWithEntryAfterEnter", {1, 2, 3}, "Enter 9 Interchangexy", {"1", "9", "2"}, {}},
    {"StoreLiftsEntry", {8, 1}, "Type 4 StoA RclA", {"4", "4", "8"}, {}},
    {"RecallAfterEnterReplacesX", {8, 1}, "StoB Clearx Enter RclB", {"8", "0", "1"}, {}},
    {"StoreWithoutEntryKeepsStack", {8, 1}, "StoC", {"8", "1"}, {}},
    {"DivideByZeroRefused", {0, 2}, "Divide", {"0", "2"}, {"cannot divide by zero!"}},
    {"BadTypedEntryThenAddUsesOldValues", {3, 4}, "Type 1e Add", {"7"}, {"bad entry number!"}},
};

// The case name becomes part of the test name, so it must be unique and made of characters that
// googletest accepts there.
INSTANTIATE_TEST_SUITE_P(Core, StackBehaviour, ::testing::ValuesIn(kStackCases),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(Frame, RefusedCheckOnYExaminesOldXAndKeepsEntryPending) {
    CalcSession session;
    // Old x is 2^200000000 and becomes y once the entry is pushed; the entry
    // has magnitude about -100000002, so the quotient's would be 300000002.
    // Against the old y (1) the difference would pass.
    NTL::power2(Reg(kX), 200000000);
    Reg(kY) = 1;
    // The entry must lift the stack here; if it replaced x, the divisor check would meet the old y
    // of 1 and pass.
    calc.liftDisabled = false;
    RunResult r = session.Run("1e-30103000 Divide");
    EXPECT_EQ(r.messages, Strings{"would give overflow or underflow!"});
    // y still holds 1, which shows that the check came before the push: a pushed entry would have
    // moved the old x here.
    EXPECT_EQ(Shown(kY), "1");
    EXPECT_TRUE(calc.entryPending);
    EXPECT_EQ(session.Display(), "1e-30103000");
    // The next operation still pushes the pending entry.
    session.Run("Enter");
    EXPECT_EQ(Prefix(Levels(), 3), (Strings{"1.e-30103000", "1.e-30103000", Shown(kZ)}));
    // Enter pushes the entry and then copies it, so each old level moves down two places and the 1
    // goes from y to t.
    EXPECT_EQ(Shown(kT), "1");
}

TEST(Frame, MultiplyBoundUsesMagnitudeSum) {
    // The exponents add up to 266000000 and 265999999, both refused, and to 265999998, accepted.
    // The x exponent is the same in all three, so it is the sum that decides.
    const struct {
        long yExponent, xExponent;
        bool refused;
    } cases[] = {{133000000, 133000000, true}, {132999999, 133000000, true}, {132999998, 133000000, false}};
    for (const auto& c : cases) {
        CalcSession session;
        NTL::RR y, x;
        NTL::power2(y, c.yExponent);
        NTL::power2(x, c.xExponent);
        Reg(kY) = y;
        Reg(kX) = x;
        calc.liftDisabled = false;
        RunResult r = session.Run("Multiply");
        EXPECT_EQ(!r.messages.empty(), c.refused) << c.yExponent;
        if (c.refused) {
            EXPECT_EQ(r.messages[0], "would give overflow or underflow!");
        }
    }
}

TEST(Frame, DivideBoundUsesMagnitudeDifference) {
    // Dividing by 2^-100000000 adds to the exponent: the quotients would be 2^300000000, refused,
    // and 2^200000000, accepted.
    const struct {
        long yExponent;
        bool refused;
    } cases[] = {{200000000, true}, {100000000, false}};
    for (const auto& c : cases) {
        CalcSession session;
        NTL::power2(Reg(kY), c.yExponent);
        NTL::power2(Reg(kX), -100000000);
        calc.liftDisabled = false;
        RunResult r = session.Run("Divide");
        EXPECT_EQ(r.messages.size(), c.refused ? 1u : 0u) << c.yExponent;
    }
}

TEST(Comparisons, CompareRegistersAsTheyStand) {
    CalcSession session;
    SetStack({2, 3});
    EXPECT_EQ(session.Run("CmpxToy").out, Strings{"-1"});
    // Typed digits are neither committed nor compared.
    EXPECT_EQ(session.Run("Type 99 CmpxToy CmpxToZero").out, (Strings{"-1", "1"}));
    EXPECT_TRUE(calc.typingActive);
    session.Run("-0.0001 Enter");
    // x is -0.0001: below zero, equal to D just after the store, and below A, which still holds
    // its starting zero.
    EXPECT_EQ(session.Run("CmpxToZero StoD CmpxToD CmpxToA").out, (Strings{"-1", "0", "-1"}));
}

struct EntryCase {
    const char* program;
    const char* x;  // x after the program's final Enter, or the display
    Strings messages;
};

class Entry : public ::testing::TestWithParam<EntryCase> {};

TEST_P(Entry, TypedOrPassedTextBecomesX) {
    const EntryCase& c = GetParam();
    CalcSession session;
    RunResult r = session.Run(c.program);
    EXPECT_EQ(Shown(kX), c.x) << c.program;
    EXPECT_EQ(r.messages, c.messages) << c.program;
}

// A missing mantissa counts as 1, so "e5" is 1.e5. The twenty-digit number is shown rounded to the
// default 16 digits.
const EntryCase kEntryCases[] = {
    {"Type e5 Enter", "1.e5", {}},
    {"Type -e3 Enter", "-1000", {}},
    {"Type 5- Enter", "5", {}},
    {"Type 007 Enter", "7", {}},
    {"Type .5 Enter", "0.5", {}},
    {"Type 5. Enter", "5", {}},
    {"Type . Enter", "0", {"bad entry number!"}},
    {"Type - Enter", "0", {"bad entry number!"}},
    {"Type 12345678901234567890 Enter", "1.234567890123457e19", {}},
    {"Input 1e80000000 Enter", "1.e80000000", {}},
    {"Input 1e-80000000 Enter", "1.e-80000000", {}},
    {"Input 1e536870911 Enter", "0", {"bad entry number!"}},
    {"Input 1e536870912 Enter", "0", {"bad entry number!"}},
};

INSTANTIATE_TEST_SUITE_P(Core, Entry, ::testing::ValuesIn(kEntryCases));

TEST(Entry, OutputShowsPassedTextUntilUsed) {
    CalcSession session;
    // The list form passes each argument whole, which leading blanks and the empty text below
    // need.
    session.Run(Strings{"Input", "  42"});
    EXPECT_EQ(session.Display(), "  42");
    session.Run("Enter");
    EXPECT_EQ(session.Display(), "42");
    EXPECT_EQ(session.Run(Strings{"Input", ""}).messages, Strings{"bad entry number!"});
    EXPECT_EQ(session.Display(), "");
}

TEST(Entry, OutputEndsTyping) {
    CalcSession session;
    session.Run("Type 12");
    EXPECT_EQ(session.Display(), "12");
    // Reading the display has closed the first text, so 3 starts a new one; otherwise x would be
    // 123.
    session.Run("Type 3 Enter");
    EXPECT_EQ(Shown(kX), "3");
}

TEST(Entry, TypedTextHoldsAtMost255Keys) {
    CalcSession session;
    const std::string digits(255, '7');
    // The 256th key and the later 9 are each refused with a message, while the 255 digits already
    // typed stay pending.
    RunResult r = session.Run(Strings{"Type", digits + "8", "Type", "9"});
    EXPECT_EQ(r.messages, (Strings{"too many typed characters!", "too many typed characters!"}));
    EXPECT_EQ(session.Display(), digits);
    EXPECT_TRUE(calc.entryPending);
}

TEST(Entry, TextLongerThanTheDisplayIsRefusedWhole) {
    CalcSession session;
    // One place in the buffer is taken by the terminating null, so this is the longest text that
    // fits.
    const std::string fits(kDisplayBufferSize - 1, '1');
    EXPECT_TRUE(session.Run(Strings{"Input", fits}).messages.empty());
    EXPECT_EQ(session.Display().size(), fits.size());
    RunResult r = session.Run(Strings{"Input", fits + "1"});
    EXPECT_EQ(r.messages, Strings{"bad entry number!"});
    EXPECT_EQ(session.Display(), "");
    EXPECT_FALSE(calc.entryPending);
}

TEST(Precision, RefusesOutOfRangeAndKeepsThePrevious) {
    CalcSession session;
    for (const char* bad : {"0", "-5", "30001"}) {
        RunResult r = session.Run(std::string("SetPrecision ") + bad + " GetPrecision");
        EXPECT_EQ(r.messages, Strings{"bad precision!"}) << bad;
        EXPECT_EQ(r.out, Strings{"16"}) << bad;
    }
    EXPECT_EQ(session.Run("SetPrecision 30000 GetPrecision").out, Strings{"30000"});
    // The working precision is five bits per digit: 30000 digits give 150000 bits.
    EXPECT_EQ(NTL::RR::precision(), 150000);
}

TEST(Precision, SmallPrecisionsComputeAt53Bits) {
    CalcSession session;
    // Five bits per digit would give at most 50 bits for 10 digits, so this whole range falls
    // under the 53-bit minimum.
    for (int digits = 1; digits <= 10; ++digits) {
        session.Run("SetPrecision " + std::to_string(digits));
        EXPECT_EQ(NTL::RR::precision(), 53) << digits;
        EXPECT_EQ(NTL::RR::OutputPrecision(), digits);
    }
    EXPECT_EQ(session.Run("SetPrecision 3 2 Enter 3 Divide").out, Strings{"0.667"});
}

TEST(Precision, ChangeShowsAtTheNextOperation) {
    CalcSession session;
    session.Run("2 Enter 3 Divide");
    session.Run("SetPrecision 5");
    // The shown text was made before the change; Enter formats x again, now with 5 digits.
    EXPECT_EQ(session.Display(), "0.6666666666666667");
    EXPECT_EQ(session.Run("Enter").out, Strings{"0.66667"});
}

TEST(Modes, DegreeModeChangesNothingElse) {
    CalcSession session;
    SetStack({4, 5});
    EXPECT_EQ(session.Run("SetDegreeMode IsItRadianMode").out, Strings{"false"});
    EXPECT_EQ(session.Run("SetRadianMode IsItRadianMode").out, Strings{"true"});
    EXPECT_EQ(Prefix(Levels(), 2), (Strings{"4", "5"}));
    // SetStack writes the registers without refreshing the shown text, so it is still the 0 from
    // loading. A mode method that refreshed it would show 4.
    EXPECT_EQ(session.Display(), "0");
}

TEST(Startup, DefaultsAfterLoad) {
    CalcSession session;
    RunResult r = session.Run("GetPrecision IsItRadianMode CmpxToZero CmpxToy CmpxToA CmpxToB CmpxToC CmpxToD Output");
    EXPECT_EQ(r.out, (Strings{"16", "true", "0", "0", "0", "0", "0", "0", "0"}));
    EXPECT_EQ(session.PluginVersion(), 5);
}

// An entered number is the value NTL's text conversion gives at the working
// precision, whole numbers read directly included: at 53 bits (1 digit) the
// integers around 2^53 and 2^49 * 10, and signs and leading zeros.
TEST(EnteredNumbers, EqualNtlsConversionAtTheWorkingPrecision) {
    // 9007199254740993 is 2^53 + 1, a tie at 53 bits that goes to the even 9007199254740992, while
    // 80 bits hold it exactly.
    const char* const texts[] = {"0",  "-0", "007", "-42", "562949953421311", "5629499534213119",
                                 "5629499534213120", "9007199254740991", "9007199254740993",
                                 "-9007199254740993", "123456789012345678901", "2.5", " 7", "1e3"};
    for (int digits : {1, 16, 40}) {
        CalcSession session;
        session.Run("SetPrecision " + std::to_string(digits));
        for (const char* text : texts) {
            session.Input(text);
            session.Call("Enter");
            NTL::RR expected;
            // NTL converts at the current precision, so this must run after SetPrecision and in
            // the same session.
            NTL::conv(expected, text);
            // The registers are compared directly, since texts shown with 1 digit would hide a
            // difference in the low bits.
            EXPECT_EQ(Reg(kX), expected) << text << " at " << digits << " digits";
        }
    }
}

}  // namespace
