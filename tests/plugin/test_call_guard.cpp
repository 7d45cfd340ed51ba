// An NTL error inside a method must not end the process: the call is refused
// with a message and the calculator is left exactly as before the call.
#include <gtest/gtest.h>

#include <NTL/tools.h>

#include <cstring>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/calc_state.h"
#include "plugin/call_guard.h"
#include "core/frame.h"
#include "support/calc_session.h"

namespace {

using Strings = std::vector<std::string>;

// Messages shown by calls made outside the session.
Strings ShownMessages() { return HostRuntime::Instance().TakeMessages(); }

// Starts typing, fills a cache and leaves the state in a recognisable shape.
void PrepareState(CalcSession& session) {
    session.Run("SetPrecision 20 5 Enter 7 StoB");
    session.Call("Type1");
    session.Call("Type2");
    calc.piCacheValid = true;
    Reg(kPiCache) = 3;
}

void ExpectPreparedState() {
    EXPECT_TRUE(calc.typingActive);
    EXPECT_STREQ(calc.typedBuffer, "12");
    EXPECT_EQ(calc.typedCount, 2);
    EXPECT_STREQ(DisplayText(), "7");
    EXPECT_EQ(Reg(kX), 7);
    EXPECT_EQ(Reg(kY), 5);
    EXPECT_EQ(Reg(kMemB), 7);
    EXPECT_TRUE(calc.piCacheValid);
    EXPECT_EQ(Reg(kPiCache), 3);
    EXPECT_FALSE(calc.entryPending);
    EXPECT_EQ(NTL::RR::precision(), 100);
    EXPECT_EQ(NTL::RR::OutputPrecision(), 20);
    EXPECT_EQ(calc.precisionDigits, 20);
}

TEST(CallGuard, NtlErrorInsideAMethodIsRefusedAndUndone) {
    CalcSession session;
    PrepareState(session);
    // A computation that changes state behind the frame's back, then divides
    // by zero: NTL's division reports through its error routine.
    GuardedCall([] {
        RunFunctionMethod(2, [](NTL::RR& r, const Operands& in) {
            calc.piCacheValid = false;
            NTL::RR::SetPrecision(4000);
            NTL::inv(r, in.x - in.x);
            return Outcome::Done();
        });
    });
    const Strings messages = ShownMessages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("cannot compute this"), std::string::npos) << messages[0];
    ExpectPreparedState();
    // The calculator goes on normally afterwards.
    EXPECT_EQ(session.Run("Add").out, Strings{"19"});
}

TEST(CallGuard, ExponentOverflowShowsTheOverflowMessage) {
    CalcSession session;
    PrepareState(session);
    GuardedCall([] {
        RunFunctionMethod(1, [](NTL::RR&, const Operands&) {
            NTL::TerminalError("RR: overflow");
            return Outcome::Done();
        });
    });
    EXPECT_EQ(ShownMessages(), Strings{"would give overflow or underflow!"});
    ExpectPreparedState();
}

// Each kind of failure gets its message from the type of what was thrown:
// NTL's error objects (thrown by NTL itself when built with exceptions, or by
// the guard's error callback when NTL only passes a text), the kernel's
// standard exceptions, allocation failure and anything else. A text that
// merely mentions "overflow" is no range error.
TEST(CallGuard, FailuresAreReportedByTheirType) {
    struct FailureCase {
        const char* what;
        void (*fail)();
        const char* expected;
    };
    const FailureCase cases[] = {
        {"NTL range error", [] { throw NTL::ResourceErrorObject("RR: overflow"); },
         "would give overflow or underflow!"},
        {"NTL arithmetic error", [] { throw NTL::ArithmeticErrorObject("RR: division by zero"); },
         "cannot compute this (RR: division by zero)!"},
        {"NTL's own exponent overflow",
         [] {
             NTL::RR huge;
             NTL::power2(huge, 1L << 59);
             NTL::sqr(huge, huge);
             NTL::sqr(huge, huge);
         },
         "would give overflow or underflow!"},
        {"NTL underflow through its error routine", [] { NTL::TerminalError("RR: underflow"); },
         "would give overflow or underflow!"},
        {"NTL out of memory through its error routine", [] { NTL::TerminalError("out of memory"); },
         "not enough memory for this calculation!"},
        {"NTL buffer overflow, not a range error", [] { NTL::TerminalError("RR output: buffer overflow"); },
         "cannot compute this (RR output: buffer overflow)!"},
        {"range error", [] { throw std::range_error("KernelExp: would overflow or underflow"); },
         "would give overflow or underflow!"},
        {"domain error", [] { throw std::domain_error("KernelLog: argument outside the domain"); },
         "cannot compute this (KernelLog: argument outside the domain)!"},
        {"allocation", [] { throw std::bad_alloc(); }, "not enough memory for this calculation!"},
        {"not an exception class", [] { throw 42; }, "cannot compute this (unknown error)!"},
    };
    for (const FailureCase& c : cases) {
        CalcSession session;
        PrepareState(session);
        GuardedCall([&c] {
            RunFunctionMethod(1, [](NTL::RR& r, const Operands&) {
                r = 1;
                return Outcome::Done();
            });
            c.fail();
        });
        EXPECT_EQ(ShownMessages(), Strings{c.expected}) << c.what;
        ExpectPreparedState();
    }
}

TEST(CallGuard, LongReasonIsCutToFitTheMessage) {
    CalcSession session;
    const std::string reason(500, 'r');
    GuardedCall([&reason] { throw std::runtime_error(reason); });
    const Strings messages = ShownMessages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].compare(0, 21, "cannot compute this ("), 0) << messages[0];
    EXPECT_EQ(messages[0].substr(messages[0].size() - 2), ")!");
    EXPECT_LT(messages[0].size(), 160u);
}

TEST(CallGuard, QueryReturnsDefaultOnFailure) {
    CalcSession session;
    const int32_t answer = GuardedCall([]() -> int32_t {
        NTL::TerminalError("forced");
        return 7;
    });
    EXPECT_EQ(answer, 0);
    EXPECT_EQ(ShownMessages().size(), 1u);
}

TEST(CallGuard, ResultOutsideTheRangeIsRefused) {
    CalcSession session;
    session.Run("3 Enter 4");
    GuardedCall([] {
        RunFunctionMethod(1, [](NTL::RR& r, const Operands&) {
            NTL::power2(r, 1L << 29);
            return Outcome::Done();
        });
    });
    EXPECT_EQ(ShownMessages(), Strings{"would give overflow or underflow!"});
    EXPECT_EQ(Reg(kX), 3);
    EXPECT_TRUE(calc.entryPending);
}

}  // namespace
