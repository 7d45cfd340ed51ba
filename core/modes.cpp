// Precision and angle mode. Neither commits typing nor refreshes the display:
// the display keeps its text until the next operation.
#include "core/modes.h"

#include "core/calc_state.h"
#include "binding/host_interface.h"

void MPSetPrecision(int32_t userPrec) {
    if (userPrec < kMinPrecisionDigits || userPrec > kMaxPrecisionDigits) {
        ReportError("bad precision!");
        return;
    }
    ApplyPrecision(userPrec);
    calc.precisionDigits = userPrec;
    calc.piCacheValid = false;
    calc.eulerCacheValid = false;
}

int32_t MPGetPrecision() { return calc.precisionDigits; }

void MPSetRadianMode() { calc.radianMode = true; }

void MPSetDegreeMode() { calc.radianMode = false; }

bool MPIsItRadianMode() { return calc.radianMode; }
