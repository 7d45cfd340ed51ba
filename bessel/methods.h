// The bessel family's host methods.
#ifndef STACKCALC_BESSEL_METHODS_H
#define STACKCALC_BESSEL_METHODS_H

#include <tuple>

#include "core/method_row.h"

inline constexpr auto kBesselMethods = std::tuple<>();

#endif
