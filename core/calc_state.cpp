/*
 * Resets the calculator's state together with NTL's precision, and replaces the display text.
 */
#include "core/calc_state.h"

#include <algorithm>
#include <cstring>

CalcState calc;

void ApplyPrecision(int32_t digits) {
    // 16 digits give 80 bits; below 11 digits NTL's minimum of 53 applies.
    NTL::RR::SetPrecision(kBitsPerDigit * digits);
    NTL::RR::SetOutputPrecision(digits);
}

void ResetCalcState() {
    static_cast<CalcFlags&>(calc) = CalcFlags{};
    ApplyPrecision(calc.precisionDigits);
    for (NTL::RR& r : calc.registers) NTL::clear(r);
    SetDisplayText("0", 1);
    calc.typedBuffer[0] = '\0';
}

void SetDisplayText(const char* text, std::size_t length) {
    length = std::min(length, kDisplayBufferSize - 1);
    std::memcpy(calc.displayBuffer, text, length);
    calc.displayBuffer[length] = '\0';
    // The stored text is final: a later read must not format x over it.
    calc.displayAwaitsFormat = false;
}
