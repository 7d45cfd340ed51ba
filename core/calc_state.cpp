#include "core/calc_state.h"

#include <algorithm>
#include <cstring>

CalcState calc;

void ApplyPrecision(int32_t digits) {
    NTL::RR::SetPrecision(kBitsPerDigit * digits);
    NTL::RR::SetOutputPrecision(digits);
}

void ResetCalcState() {
    calc.precisionDigits = kDefaultPrecisionDigits;
    ApplyPrecision(kDefaultPrecisionDigits);
    for (NTL::RR& r : calc.registers) NTL::clear(r);
    SetDisplayText("0", 1);
    calc.typedBuffer[0] = '\0';
    calc.typedCount = 0;
    calc.liftDisabled = true;
    calc.entryPending = false;
    calc.piCacheValid = false;
    calc.eulerCacheValid = false;
    calc.typingActive = false;
    calc.radianMode = true;
}

void SetDisplayText(const char* text, std::size_t length) {
    length = std::min(length, kDisplayBufferSize - 1);
    std::memcpy(calc.displayBuffer, text, length);
    calc.displayBuffer[length] = '\0';
}
