// Host methods of number entry and of the display text.
#ifndef STACKCALC_CORE_ENTRY_METHODS_H
#define STACKCALC_CORE_ENTRY_METHODS_H

#include "binding/host_api.h"

void MPInput(REALstring text);
void MPType0();
void MPType1();
void MPType2();
void MPType3();
void MPType4();
void MPType5();
void MPType6();
void MPType7();
void MPType8();
void MPType9();
void MPTypeE();
void MPTypeMinusSign();
void MPTypeDecimalPoint();
REALstring MPOutput();

#endif
