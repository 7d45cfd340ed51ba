// The constant keys pi and Euler's gamma.
#ifndef STACKCALC_GAMMA_CONSTANT_METHODS_H
#define STACKCALC_GAMMA_CONSTANT_METHODS_H

void MPpi();
void MPEuler();

#endif
