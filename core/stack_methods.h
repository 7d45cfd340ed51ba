// Host methods of the reverse-Polish machine itself: Enter, clear, the four
// operations, memories, exchange, rolls, change of sign and comparisons.
#ifndef STACKCALC_CORE_STACK_METHODS_H
#define STACKCALC_CORE_STACK_METHODS_H

#include <cstdint>

void MPEnter();
void MPClearx();
void MPAdd();
void MPSubtract();
void MPMultiply();
void MPDivide();
void MPStoA();
void MPStoB();
void MPStoC();
void MPStoD();
void MPRclA();
void MPRclB();
void MPRclC();
void MPRclD();
void MPInterchangexy();
void MPRollU();
void MPRollD();
void MPChangeSignx();
int32_t MPCmpxToZero();
int32_t MPCmpxToy();
int32_t MPCmpxToA();
int32_t MPCmpxToB();
int32_t MPCmpxToC();
int32_t MPCmpxToD();

#endif
