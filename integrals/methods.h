// The integrals family's host methods.
#ifndef STACKCALC_INTEGRALS_METHODS_H
#define STACKCALC_INTEGRALS_METHODS_H

#include <tuple>

#include "core/method_row.h"

inline constexpr auto kIntegralsMethods = std::tuple<>();

#endif
