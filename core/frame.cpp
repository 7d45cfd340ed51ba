#include "core/frame.h"

#include <cstdlib>
#include <cstring>

#include "core/calc_state.h"
#include "core/entry.h"
#include "core/entry_text.h"
#include "core/format.h"
#include "core/number_tests.h"
#include "binding/host_interface.h"

void FetchX() {
    if (calc.entryPending)
        ConvertEntryText(Reg(kFetchedX), calc.displayBuffer);
    else
        Reg(kFetchedX) = Reg(kX);
}

// The display is only noted here: x and the digits in force now. Its text
// is formatted when it is first read, so a call whose display nobody reads
// costs no formatting; a later SetPrecision does not change what it shows.
void RefreshDisplay() {
    calc.displayAwaitsFormat = true;
    calc.displayDigits = static_cast<int32_t>(NTL::RR::OutputPrecision());
    calc.displayConstant = kX;
    calc.liftDisabled = false;
    calc.entryPending = false;
}

namespace {

// displayBuffer := x at displayDigits digits.
void FormatDisplay() {
    NTL::RROutputPush output;
    NTL::RR::SetOutputPrecision(calc.displayDigits);
    FormatNumber(calc.displayBuffer, kDisplayBufferSize, Reg(kX), calc.formatCache);
}

// displayBuffer := the text kept for the constant x is, formatted first when
// none is kept for its bits and the display's digits. The kept text is
// marked empty while it is replaced, so a failed copy leaves none.
void ShowConstant(RegisterIndex cache) {
    ConstantText& kept = calc.constantTexts[cache - kPiCache];
    if (kept.bits != calc.displayConstantBits || kept.digits != calc.displayDigits) {
        FormatDisplay();
        kept.bits = 0;
        kept.text.assign(calc.displayBuffer);
        kept.bits = calc.displayConstantBits;
        kept.digits = calc.displayDigits;
        return;
    }
    std::memcpy(calc.displayBuffer, kept.text.c_str(), kept.text.size() + 1);
}

}  // namespace

const char* DisplayText() {
    if (calc.displayAwaitsFormat) {
        if (calc.displayConstant != kX) {
            ShowConstant(calc.displayConstant);
        } else {
            FormatDisplay();
        }
        calc.displayAwaitsFormat = false;
    }
    return calc.displayBuffer;
}

void LiftStack() {
    for (int level = kStackLevels - 1; level > 0; --level) calc.registers[level] = calc.registers[level - 1];
}

void DropStack() {
    for (int level = 1; level < kStackLevels - 1; ++level) calc.registers[level] = calc.registers[level + 1];
}

bool LiftIsDue() { return calc.entryPending && !calc.liftDisabled; }

namespace {

// The frame's changes to the stack, made by swapping registers only, so that
// none can fail and all can be undone: a lift rotates the levels up (the
// value lost from the top lands in x, which the result then replaces), a drop
// rotates them down with a copy of the top level, made before any change,
// swapped in at the top. Undo swaps everything back.
class StackMoves {
public:
    void Swap(NTL::RR& a, NTL::RR& b) noexcept {
        NTL::swap(a, b);
        done_[count_][0] = &a;
        done_[count_][1] = &b;
        ++count_;
    }
    // LiftStack, except that x then holds the old top level.
    void Lift() noexcept {
        for (int level = kStackLevels - 1; level > 0; --level) Swap(calc.registers[level], calc.registers[level - 1]);
    }
    // DropStack, with `top` a copy of the top level; `top` then holds y.
    void Drop(NTL::RR& top) noexcept {
        for (int level = 1; level < kStackLevels - 1; ++level) Swap(calc.registers[level], calc.registers[level + 1]);
        Swap(calc.registers[kStackLevels - 1], top);
    }
    void Undo() noexcept {
        while (count_ > 0) {
            --count_;
            NTL::swap(*done_[count_][0], *done_[count_][1]);
        }
    }

private:
    // A lift, the store of x and three drops.
    static constexpr int kMaxSwaps = (kStackLevels - 1) + 1 + 3 * kStackLevels;
    NTL::RR* done_[kMaxSwaps][2] = {};
    int count_ = 0;
};

// Shows a warning after the stack has moved; if it cannot be shown, the
// moves are undone before the failure goes on to the call guard.
void WarnOrUndo(const char* warning, StackMoves& moves) {
    if (warning == nullptr) return;
    try {
        ReportError(warning);
    } catch (...) {
        moves.Undo();
        throw;
    }
}

}  // namespace

void RunFunctionMethod(int operandCount, Computation compute) {
    CommitEntry();
    FetchX();
    const bool lift = LiftIsDue();
    // With the lift due, the current x, y and z become levels 2 to 4.
    const Operands operands{Reg(kFetchedX), lift ? Reg(kX) : Reg(kY), lift ? Reg(kY) : Reg(kZ),
                            lift ? Reg(kZ) : Reg(kT)};
    NTL::RR result;
    const Outcome outcome = compute(result, operands);
    if (outcome.refusal != nullptr) {
        ReportError(outcome.refusal);
        return;
    }
    // No result may leave the number range, whatever a routine let through.
    if (std::labs(BinaryMagnitude(result)) > kMagnitudeRange) {
        ReportError(kOverflowMessage);
        return;
    }
    // Every copy a drop needs is made before the stack moves: each keeps the
    // top level, which after a lift is the old level 6.
    NTL::RR tops[3];
    for (int i = 1; i < operandCount; ++i) tops[i - 1] = calc.registers[kStackLevels - (lift ? 2 : 1)];
    StackMoves moves;
    if (lift) moves.Lift();
    moves.Swap(Reg(kX), result);
    for (int i = 1; i < operandCount; ++i) moves.Drop(tops[i - 1]);
    WarnOrUndo(outcome.warning, moves);
    RefreshDisplay();
}

void RunPushMethod(Producer produce) {
    CommitEntry();
    FetchX();
    NTL::RR value;
    produce(value);
    // A pending entry goes onto the stack below the value: its copy is made
    // before the stack moves.
    NTL::RR entered;
    if (calc.entryPending) entered = Reg(kFetchedX);
    StackMoves moves;
    if (!calc.liftDisabled) moves.Lift();
    if (calc.entryPending) {
        moves.Swap(Reg(kX), entered);
        moves.Lift();
    }
    moves.Swap(Reg(kX), value);
    RefreshDisplay();
}

void RunConstantPushMethod(RegisterIndex cache, Producer produce) {
    RunPushMethod(produce);
    calc.displayConstant = cache;
    calc.displayConstantBits = NTL::RR::precision();
}
