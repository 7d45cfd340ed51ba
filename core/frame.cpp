#include "core/frame.h"

#include <cstdlib>

#include "core/calc_state.h"
#include "core/entry.h"
#include "core/format.h"
#include "core/number_tests.h"
#include "binding/host_interface.h"

void FetchX() {
    if (calc.entryPending)
        NTL::conv(Reg(kFetchedX), calc.displayBuffer);
    else
        Reg(kFetchedX) = Reg(kX);
}

// The display is only noted here: x and the digits in force now. Its text
// is formatted when it is first read, so a call whose display nobody reads
// costs no formatting; a later SetPrecision does not change what it shows.
void RefreshDisplay() {
    calc.displayAwaitsFormat = true;
    calc.displayDigits = static_cast<int32_t>(NTL::RR::OutputPrecision());
    calc.liftDisabled = false;
    calc.entryPending = false;
}

const char* DisplayText() {
    if (calc.displayAwaitsFormat) {
        NTL::RROutputPush output;
        NTL::RR::SetOutputPrecision(calc.displayDigits);
        FormatNumber(calc.displayBuffer, kDisplayBufferSize, Reg(kX));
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
        ReportError("would give overflow or underflow!");
        return;
    }
    if (lift) LiftStack();
    NTL::swap(Reg(kX), result);
    for (int i = 1; i < operandCount; ++i) DropStack();
    if (outcome.warning != nullptr) ReportError(outcome.warning);
    RefreshDisplay();
}

void RunPushMethod(Producer produce) {
    CommitEntry();
    FetchX();
    NTL::RR value;
    produce(value);
    if (!calc.liftDisabled) LiftStack();
    if (calc.entryPending) {
        Reg(kX) = Reg(kFetchedX);
        LiftStack();
    }
    NTL::swap(Reg(kX), value);
    RefreshDisplay();
}
