// Host methods that set or read the precision and the angle mode.
#ifndef STACKCALC_CORE_MODES_H
#define STACKCALC_CORE_MODES_H

#include <cstdint>

void MPSetPrecision(int32_t userPrec);
int32_t MPGetPrecision();
void MPSetRadianMode();
void MPSetDegreeMode();
bool MPIsItRadianMode();

#endif
