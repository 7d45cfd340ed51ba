/*
 * Changes the shared calculator state by two routes. Arithmetic and recall pass a lambda to
 * RunFunctionMethod or RunPushMethod, and the lambda only fills in a result or refuses. The other
 * keys that change the stack move registers themselves: they call CommitEntry first and
 * RefreshDisplay once the registers are final. The comparisons only read registers.
 */
#include "core/stack_methods.h"

#include <cstdlib>

#include "core/calc_state.h"
#include "core/entry.h"
#include "core/frame.h"
#include "core/number_tests.h"

using NTL::RR;

namespace {


// A pending entered number, already fetched, comes onto the stack as in any
// operation.
void PushFetchedEntry() {
    // When an entry is pending, FetchX must already have run, because fetchedX is copied here as
    // it stands.
    if (!calc.entryPending) return;
    if (LiftIsDue()) LiftStack();
    Reg(kX) = Reg(kFetchedX);
}

void Store(RegisterIndex memory) {
    CommitEntry();
    FetchX();
    if (LiftIsDue()) LiftStack();
    Reg(kX) = Reg(kFetchedX);
    Reg(memory) = Reg(kX);
    RefreshDisplay();
}

// Gives the sign of X minus the other value: 5 against 7 returns -1, equal values 0.
int32_t CompareX(const RR& other) { return static_cast<int32_t>(NTL::compare(Reg(kX), other)); }

}  // namespace

void MPEnter() {
    CommitEntry();
    FetchX();
    if (LiftIsDue()) LiftStack();
    Reg(kX) = Reg(kFetchedX);
    LiftStack();
    RefreshDisplay();
    calc.liftDisabled = true;
}

void MPClearx() {
    CommitEntry();
    if (LiftIsDue()) LiftStack();
    NTL::clear(Reg(kX));
    RefreshDisplay();
    calc.liftDisabled = true;
}

void MPAdd() {
    RunFunctionMethod(2, [](RR& r, const Operands& in) {
        NTL::add(r, in.y, in.x);
        return Outcome::Done();
    });
}

void MPSubtract() {
    RunFunctionMethod(2, [](RR& r, const Operands& in) {
        NTL::sub(r, in.y, in.x);
        return Outcome::Done();
    });
}

void MPMultiply() {
    RunFunctionMethod(2, [](RR& r, const Operands& in) {
        // Tested before multiplying, as the magnitudes add up to the product's or one more: 7 * 7
        // gives 3 + 3 = 6, and 49 lies just below 2^6.
        if (std::labs(BinaryMagnitude(in.y) + BinaryMagnitude(in.x)) > ExponentLimit) return Outcome::Refuse(kOverflowMessage);
        NTL::mul(r, in.y, in.x);
        return Outcome::Done();
    });
}

void MPDivide() {
    RunFunctionMethod(2, [](RR& r, const Operands& in) {
        if (NTL::IsZero(in.x)) return Outcome::Refuse("cannot divide by zero!");
        if (std::labs(BinaryMagnitude(in.y) - BinaryMagnitude(in.x)) > ExponentLimit) return Outcome::Refuse(kOverflowMessage);
        NTL::div(r, in.y, in.x);
        return Outcome::Done();
    });
}

void MPStoA() { Store(kMemA); }
void MPStoB() { Store(kMemB); }
void MPStoC() { Store(kMemC); }
void MPStoD() { Store(kMemD); }

void MPRclA() { RunPushMethod([](RR& v) { v = Reg(kMemA); }); }
void MPRclB() { RunPushMethod([](RR& v) { v = Reg(kMemB); }); }
void MPRclC() { RunPushMethod([](RR& v) { v = Reg(kMemC); }); }
void MPRclD() { RunPushMethod([](RR& v) { v = Reg(kMemD); }); }

void MPInterchangexy() {
    CommitEntry();
    FetchX();
    PushFetchedEntry();
    Reg(kX) = Reg(kY);
    // X is already overwritten, so its old value comes from fetchedX: X = 3, Y = 5 becomes X = 5,
    // Y = 3.
    Reg(kY) = Reg(kFetchedX);
    RefreshDisplay();
}

// The rolls keep the value that wraps to the other end in fetchedX.
void MPRollU() {
    CommitEntry();
    if (calc.entryPending) FetchX();
    PushFetchedEntry();
    Reg(kFetchedX) = Reg(kLevel7);
    // Goes from the top down so that each level is read before it is overwritten; upwards, X would
    // spread through the whole stack.
    for (int level = kStackLevels - 1; level > 0; --level) calc.registers[level] = calc.registers[level - 1];
    Reg(kX) = Reg(kFetchedX);
    RefreshDisplay();
}

void MPRollD() {
    CommitEntry();
    if (calc.entryPending) FetchX();
    PushFetchedEntry();
    Reg(kFetchedX) = Reg(kX);
    // Goes upwards here, since each level now takes its value from the one above.
    for (int level = 0; level < kStackLevels - 1; ++level) calc.registers[level] = calc.registers[level + 1];
    Reg(kLevel7) = Reg(kFetchedX);
    RefreshDisplay();
}

void MPChangeSignx() {
    CommitEntry();
    if (calc.entryPending) {
        FetchX();
        NTL::negate(Reg(kX), Reg(kFetchedX));
    } else {
        NTL::negate(Reg(kX), Reg(kX));
    }
    RefreshDisplay();
}

int32_t MPCmpxToZero() { return static_cast<int32_t>(NTL::sign(Reg(kX))); }
int32_t MPCmpxToy() { return CompareX(Reg(kY)); }
int32_t MPCmpxToA() { return CompareX(Reg(kMemA)); }
int32_t MPCmpxToB() { return CompareX(Reg(kMemB)); }
int32_t MPCmpxToC() { return CompareX(Reg(kMemC)); }
int32_t MPCmpxToD() { return CompareX(Reg(kMemD)); }
