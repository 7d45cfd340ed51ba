// Allocation failure inside a method: this file replaces the global operator
// new with one that fails on request. Each case runs a method through its
// registered entry point once for every allocation it makes, failing that
// one; every run must either complete or show the out-of-memory message and
// leave the calculator exactly as it was.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/calc_state.h"
#include "core/frame.h"
#include "plugin/call_guard.h"
#include "support/calc_session.h"

namespace {

// Counts allocations down from the armed number; the one that reaches zero
// fails. Zero means disarmed.
long allocationsUntilFailure = 0;
bool allocationFailed = false;

void FailAllocation(long number) {
    allocationsUntilFailure = number;
    allocationFailed = false;
}

void Disarm() { allocationsUntilFailure = 0; }

// Out of line, so that the compiler does not pair an inlined operator new
// with this free.
[[gnu::noinline]] void Release(void* p) noexcept { std::free(p); }

}  // namespace

// Every form, the array and nothrow ones included: a sanitizer runtime
// brings its own, which would bypass the counter and pair its allocations
// with this file's frees.
void* operator new(std::size_t size) {
    if (allocationsUntilFailure > 0 && --allocationsUntilFailure == 0) {
        allocationFailed = true;
        throw std::bad_alloc();
    }
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}

void* operator new[](std::size_t size) { return operator new(size); }

void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return operator new(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }

void operator delete(void* p) noexcept { Release(p); }
void operator delete(void* p, std::size_t) noexcept { Release(p); }
void operator delete[](void* p) noexcept { Release(p); }
void operator delete[](void* p, std::size_t) noexcept { Release(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { Release(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { Release(p); }

namespace {

using Strings = std::vector<std::string>;

constexpr const char* kOutOfMemory = "not enough memory for this calculation!";

// Everything a method may change, as the test sees it.
struct Observed {
    std::vector<NTL::RR> registers;
    std::string display, typed;
    int32_t typedCount = 0, precisionDigits = 0;
    bool typingActive = false, entryPending = false, liftDisabled = false, piCacheValid = false,
         eulerCacheValid = false, radianMode = false;
    long piCacheBits = 0, eulerCacheBits = 0, workingPrecision = 0, outputPrecision = 0;

    static Observed Now() {
        Observed o;
        o.registers.assign(std::begin(calc.registers), std::end(calc.registers));
        // Read without formatting it: a display awaiting its text is seen as
        // the digits it will show x at.
        o.display = calc.displayAwaitsFormat ? "x at " + std::to_string(calc.displayDigits) + " digits"
                                             : std::string(calc.displayBuffer);
        o.typed = calc.typedBuffer;
        o.typedCount = calc.typedCount;
        o.precisionDigits = calc.precisionDigits;
        o.typingActive = calc.typingActive;
        o.entryPending = calc.entryPending;
        o.liftDisabled = calc.liftDisabled;
        o.piCacheValid = calc.piCacheValid;
        o.eulerCacheValid = calc.eulerCacheValid;
        o.radianMode = calc.radianMode;
        o.piCacheBits = calc.piCacheBits;
        o.eulerCacheBits = calc.eulerCacheBits;
        o.workingPrecision = NTL::RR::precision();
        o.outputPrecision = NTL::RR::OutputPrecision();
        return o;
    }
};

void ExpectSame(const Observed& before, const Observed& after, const std::string& where) {
    for (int i = 0; i < kRegisterCount; ++i) EXPECT_EQ(before.registers[i], after.registers[i]) << where << ", register " << i;
    EXPECT_EQ(before.display, after.display) << where;
    EXPECT_EQ(before.typed, after.typed) << where;
    EXPECT_EQ(before.typedCount, after.typedCount) << where;
    EXPECT_EQ(before.precisionDigits, after.precisionDigits) << where;
    EXPECT_EQ(before.typingActive, after.typingActive) << where;
    EXPECT_EQ(before.entryPending, after.entryPending) << where;
    EXPECT_EQ(before.liftDisabled, after.liftDisabled) << where;
    EXPECT_EQ(before.piCacheValid, after.piCacheValid) << where;
    EXPECT_EQ(before.eulerCacheValid, after.eulerCacheValid) << where;
    EXPECT_EQ(before.radianMode, after.radianMode) << where;
    EXPECT_EQ(before.piCacheBits, after.piCacheBits) << where;
    EXPECT_EQ(before.eulerCacheBits, after.eulerCacheBits) << where;
    EXPECT_EQ(before.workingPrecision, after.workingPrecision) << where;
    EXPECT_EQ(before.outputPrecision, after.outputPrecision) << where;
}

REALproc EntryPoint(CalcSession& session, const std::string& declaration) {
    for (const HostMethod& m : session.Methods())
        if (m.declaration == declaration) return m.function;
    return nullptr;
}

struct FailureCase {
    const char* setup;        // a stackcalc program run first
    const char* declaration;  // the method called
    const char* typed;        // keys typed after the setup ("" for none)
};

// Runs the method with its allocation number k failing, for k = 1, 2, ...
// until a run makes no more allocations than k - 1.
void SweepAllocations(const FailureCase& c) {
    int failures = 0;
    for (long k = 1; k < 200; ++k) {
        CalcSession session;
        session.Run(c.setup);
        for (const char* key = c.typed; *key != '\0'; ++key)
            session.Call(*key == '.' ? std::string("TypeDecimalPoint") : std::string("Type") + *key);
        const REALproc entry = EntryPoint(session, c.declaration);
        ASSERT_NE(entry, nullptr) << c.declaration;
        HostRuntime::Instance().TakeMessages();
        const Observed before = Observed::Now();

        FailAllocation(k);
        if (std::strstr(c.declaration, "as String") != nullptr)
            reinterpret_cast<StringQueryMethod>(entry)();
        else
            reinterpret_cast<PlainMethod>(entry)();
        Disarm();

        const Strings messages = HostRuntime::Instance().TakeMessages();
        const std::string where = std::string(c.declaration) + " after '" + c.setup + "', allocation " + std::to_string(k);
        if (!allocationFailed) {
            EXPECT_TRUE(messages.empty()) << where;
            break;
        }
        ++failures;
        EXPECT_EQ(messages, Strings{kOutOfMemory}) << where;
        ExpectSame(before, Observed::Now(), where);
    }
    EXPECT_GT(failures, 0) << c.declaration << ": the sweep never made an allocation fail";
}

TEST(AllocationFailure, InsideAMethodIsRefusedAndUndone) {
    const FailureCase cases[] = {
        {"SetPrecision 200 1 Enter 3 Divide 7", "MPAdd", "2.5"},
        // A root of 2000 bits takes its MPFR storage from the heap (at 200
        // digits it would allocate nothing).
        {"SetPrecision 400 2", "MPsqrtx", ""},
        // The display of 200 digits, formatted when it is read, needs a heap
        // buffer (the query at the end of the setup leaves it unread).
        {"SetPrecision 200 1 Enter 3 Divide StoA 5 Enter RclA GetPrecision", "MPOutput() as String", ""},
        // A constant's display text, formatted at its first read and kept
        // (300 digits: no other case keeps them).
        {"SetPrecision 300 pi GetPrecision", "MPOutput() as String", ""},
        // The host's string for the display text.
        {"SetPrecision 20 1 Enter 3 Divide", "MPOutput() as String", "12"},
    };
    for (const FailureCase& c : cases) SweepAllocations(c);
}

// A warning is shown after the stack has moved; when it cannot be shown the
// moves are undone: a lift, the result and two drops over a full stack of
// distinct levels.
TEST(AllocationFailure, AWarningThatCannotBeShownUndoesTheStackMoves) {
    int failures = 0;
    for (long k = 1; k < 200; ++k) {
        CalcSession session;
        session.Run("1 Enter 2 Enter 3 Enter 4 Enter 5 Enter 6 Enter 7 Enter 8 GetPrecision");
        HostRuntime::Instance().TakeMessages();
        const Observed before = Observed::Now();
        FailAllocation(k);
        GuardedCall<CallFootprint::kFrame>([] {
            RunFunctionMethod(3, [](NTL::RR& r, const Operands& in) {
                r = in.x + in.y + in.z;
                return Outcome::DoneWithWarning("precision may be less then requested!");
            });
        });
        Disarm();
        const Strings messages = HostRuntime::Instance().TakeMessages();
        if (!allocationFailed) {
            EXPECT_EQ(messages, Strings{"precision may be less then requested!"});
            EXPECT_EQ(Reg(kX), 8 + 7 + 6);
            EXPECT_EQ(Reg(kY), 5);
            break;
        }
        ++failures;
        const std::string where = "allocation " + std::to_string(k);
        EXPECT_EQ(messages, Strings{kOutOfMemory}) << where;
        ExpectSame(before, Observed::Now(), where);
    }
    EXPECT_GT(failures, 0);
}

// The reason of a failure cannot be shown when the host cannot make its
// string: the static message is shown instead, and nothing else changes.
TEST(AllocationFailure, WhileReportingFallsBackToTheStaticMessage) {
    CalcSession session;
    session.Run("5 Enter 7");
    HostRuntime::Instance().TakeMessages();
    const Observed before = Observed::Now();
    const std::domain_error failure("KernelLog: argument outside the domain");
    GuardedCall([&failure] {
        Reg(kX) = 99;
        // The host's first string, the one for the reason, fails.
        FailAllocation(1);
        throw failure;
    });
    Disarm();
    EXPECT_TRUE(allocationFailed);
    EXPECT_EQ(HostRuntime::Instance().TakeMessages(), Strings{kOutOfMemory});
    ExpectSame(before, Observed::Now(), "after the failed report");
}

}  // namespace
