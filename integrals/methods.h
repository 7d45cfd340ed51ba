// The integrals family's host methods.
#ifndef STACKCALC_INTEGRALS_METHODS_H
#define STACKCALC_INTEGRALS_METHODS_H

#include <tuple>

#include "core/method_row.h"
#include "integrals/erf.h"
#include "integrals/expint.h"
#include "integrals/fresnel.h"
#include "integrals/hypergeometric.h"

// Binds each host function to its number and name at compile time; the function is a template
// argument, so rows differ in type and need a tuple, not an array. Numbers jump from 57 to 78, so
// a row's position does not give its number.
inline constexpr auto kIntegralsMethods = std::make_tuple(
    MethodRow<&MPerf>{54, "MPerf"},
    MethodRow<&MPerfc>{55, "MPerfc"},
    MethodRow<&MPFresnelS>{56, "MPFresnelS"},
    MethodRow<&MPFresnelC>{57, "MPFresnelC"},
    MethodRow<&MPKummer>{78, "MPKummer"},
    MethodRow<&MPHypergeometric>{79, "MPHypergeometric"},
    MethodRow<&MPExpInt>{80, "MPExpInt"});

#endif
