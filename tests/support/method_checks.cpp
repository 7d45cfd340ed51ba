/*
 * Runs short calculator programs in fresh sessions and turns what they show into test failures.
 * ExpectCheck runs a case's setup and method in the same session, so the display after setup can
 * be compared with the one after a refusal; ShownAt prefixes a program with its precision instead.
 */
#include "support/method_checks.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/reference_table.h"

std::string DisplayOf(const RunResult& r) { return r.out.empty() ? std::string() : r.out.back(); }

std::string ShownAt(int digits, const std::string& program) {
    CalcSession session;
    const RunResult r = session.Run("SetPrecision " + std::to_string(digits) + " " + program);
    // The streamed text is evaluated only on failure, so front() is not reached on an empty list.
    EXPECT_TRUE(r.messages.empty()) << program << " at " << digits << " digits showed " << r.messages.front();
    return DisplayOf(r);
}

std::ostream& operator<<(std::ostream& out, const CheckCase& c) { return out << c.setup << " " << c.method; }

void ExpectCheck(const CheckCase& c) {
    CalcSession session;
    const RunResult setup = session.Run(c.setup);
    ASSERT_TRUE(setup.messages.empty()) << c.setup << " showed " << setup.messages.front();
    const std::string before = DisplayOf(setup);
    const RunResult r = session.Run(c.method);
    if (c.message != nullptr) {
        EXPECT_EQ(r.messages, std::vector<std::string>{c.message}) << c;
        EXPECT_EQ(DisplayOf(r), before) << c;
        return;
    }
    EXPECT_TRUE(r.messages.empty()) << c << " showed " << r.messages.front();
    if (c.shown != nullptr) {
        EXPECT_TRUE(ShownDigitsMatch(DisplayOf(r), c.shown, 16)) << c << " showed " << DisplayOf(r);
    }
}
