// Long random sequences of calls, with odd entries and extreme values among
// them, must never end the process and must keep the calculator's invariants:
// a pending entry is always valid text, NTL's precisions follow the chosen
// digits, and no register leaves the number range.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "core/calc_state.h"
#include "core/entry_text.h"
#include "core/format.h"
#include "core/modes.h"
#include "core/number_tests.h"
#include "support/calc_session.h"

namespace {

// Entries near every edge the checks guard: the range ends, tiny and huge
// arguments of the functions, invalid and long texts.
const char* const kEntries[] = {
    "0", "-0", "1", "-1", "0.5", "-0.5", "2", "0.1", "-0.1", "0.09", "1.0000001", "0.9999999", "180", "90",
    "360", "1e20", "1e299", "1e300", "1e301", "1e9999999", "1e10000000", "1e80000000", "-1e80000000",
    "1e-80000000", "1e-40000000", "1e40000000", "186065279", "186065280", "184000000", "80000000",
    "-80000000", "2147483647", "2147483648", "-2147483648", "268435455", "0e99999999", "1e536870911", ".",
    "-", "e", "1e", "  42", "\t-7", "\r42", "5-", "1.5.3", "e5", "-e3", "12abc", "+5", "",
    "99999999999999999999999999999999999999999999999999999999999999",
};

const int kPrecisions[] = {1, 2, 10, 16, 50, 300};

bool InRange(const NTL::RR& v) { return std::labs(BinaryMagnitude(v)) <= kMagnitudeRange; }

void ExpectInvariants(const std::string& history) {
    if (calc.entryPending) {
        EXPECT_TRUE(IsValidEntryText(calc.displayBuffer)) << history;
    }
    EXPECT_EQ(NTL::RR::precision(), std::max(53L, kBitsPerDigit * calc.precisionDigits)) << history;
    EXPECT_EQ(NTL::RR::OutputPrecision(), calc.precisionDigits) << history;
    for (int i = 0; i < kRegisterCount; ++i)
        EXPECT_TRUE(InRange(calc.registers[i])) << "register " << i << " after " << history;
}

TEST(RandomSequences, NeverEndTheProcessAndKeepTheInvariants) {
    for (unsigned seed = 1; seed <= 100; ++seed) {
        CalcSession session;
        std::vector<std::string> plain;
        for (const HostMethod& m : session.Methods())
            if (m.callable && m.signature.param == ParamKind::kNone) plain.push_back(m.signature.name);
        std::mt19937 random(seed);
        auto pick = [&random](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random); };
        std::string history;
        for (int step = 0; step < 300; ++step) {
            const std::size_t choice = pick(10);
            std::vector<std::string> tokens;
            if (choice < 3) {
                tokens = {"Input", kEntries[pick(std::size(kEntries))]};
            } else if (choice == 3) {
                tokens = {"SetPrecision", std::to_string(kPrecisions[pick(std::size(kPrecisions))])};
            } else if (choice == 4) {
                tokens = {"Type", std::string(1, "0123456789e-."[pick(13)])};
            } else if (choice == 5) {
                tokens = {"Enter"};  // often, so that edge values meet each other
            } else {
                tokens = {plain[pick(plain.size())]};
            }
            history += " [" + tokens.back() + "]";
            session.Run(tokens);
            ExpectInvariants("seed " + std::to_string(seed) + ":" + history);
            if (::testing::Test::HasFailure()) return;
        }
    }
}

// The display is formatted when it is read, yet reads the same as one
// formatted the moment each call completed: the text a call leaves is
// written eagerly here (FormatNumber on x at the digits in force right after
// the call) and compared with MPOutput at random later moments, with
// precision changes, refused calls, typing and text entries between.
TEST(RandomSequences, DisplayReadsAsIfFormattedWhenTheCallEnded) {
    for (unsigned seed = 1; seed <= 40; ++seed) {
        CalcSession session;
        std::vector<std::string> computing;
        for (const HostMethod& m : session.Methods())
            if (m.callable && m.signature.param == ParamKind::kNone && m.signature.result == ReturnKind::kNone)
                computing.push_back(m.signature.name);
        std::mt19937 random(seed);
        auto pick = [&random](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random); };
        std::string expected = "0", history;
        std::vector<char> eager(kDisplayBufferSize);
        bool shownAwaited = false;
        NTL::RR shownX;
        int32_t shownDigits = 0;
        for (int step = 0; step < 200; ++step) {
            const std::size_t choice = pick(12);
            if (choice < 3) {
                const std::string text = kEntries[pick(std::size(kEntries))];
                history += " [Input " + text + "]";
                session.Input(text);
            } else if (choice < 5) {
                const int digits = kPrecisions[pick(std::size(kPrecisions))];
                history += " [SetPrecision " + std::to_string(digits) + "]";
                MPSetPrecision(digits);
            } else if (choice == 5) {
                history += " [Type]";
                session.Call(std::string("Type") + "0123456789"[pick(10)]);
            } else if (choice < 8) {
                history += " [Output]";
                if (calc.typingActive) expected = calc.typedBuffer;  // committed now; a bad one shows ""
                const std::string shown = session.Display();
                if (!calc.entryPending && shown.empty()) expected.clear();
                ASSERT_EQ(shown, expected) << "seed " << seed << ":" << history;
            } else {
                const std::string& method = computing[pick(computing.size())];
                history += " [" + method + "]";
                session.Call(method);
            }
            // A new display value: x at the digits of the moment, formatted now.
            const bool newValue = calc.displayAwaitsFormat &&
                                  (!shownAwaited || shownX != Reg(kX) || shownDigits != calc.displayDigits);
            if (newValue) {
                FormatNumber(eager.data(), eager.size(), Reg(kX));
                expected = eager.data();
            } else if (!calc.displayAwaitsFormat && !calc.typingActive) {
                expected = calc.displayBuffer;  // an entry text, or the text already read
            }
            shownAwaited = calc.displayAwaitsFormat;
            shownX = Reg(kX);
            shownDigits = calc.displayDigits;
        }
    }
}

}  // namespace
