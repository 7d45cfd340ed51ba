// The gamma family's host methods.
#ifndef STACKCALC_GAMMA_METHODS_H
#define STACKCALC_GAMMA_METHODS_H

#include <tuple>

#include "core/method_row.h"

inline constexpr auto kGammaMethods = std::tuple<>();

#endif
