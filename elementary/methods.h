// The elementary functions' host methods.
#ifndef STACKCALC_ELEMENTARY_METHODS_H
#define STACKCALC_ELEMENTARY_METHODS_H

#include <tuple>

#include "core/method_row.h"
#include "elementary/circular.h"
#include "elementary/hyperbolic.h"
#include "elementary/powers.h"

// Binds each function, at compile time, to a number and to its own name spelled as text. The
// function is a template argument, so every row has a different type and the rows need a tuple; an
// array could not hold them. The numbers rise but are not contiguous: they run from 38 to 49, then
// from 58 to 65, so a row's number cannot be worked out from its position. Number and text are
// written by hand beside the function, and renaming a function does not change its text.
inline constexpr auto kElementaryMethods = std::make_tuple(
    MethodRow<&MPsqrtx>{38, "MPsqrtx"},
    MethodRow<&MPsqrx>{39, "MPsqrx"},
    MethodRow<&MPyTox>{40, "MPyTox"},
    MethodRow<&MPoneOverx>{41, "MPoneOverx"},
    MethodRow<&MPeTox>{42, "MPeTox"},
    MethodRow<&MPsin>{43, "MPsin"},
    MethodRow<&MPcos>{44, "MPcos"},
    MethodRow<&MPtan>{45, "MPtan"},
    MethodRow<&MPLnx>{46, "MPLnx"},
    MethodRow<&MPAsin>{47, "MPAsin"},
    MethodRow<&MPAcos>{48, "MPAcos"},
    MethodRow<&MPAtan>{49, "MPAtan"},
    MethodRow<&MPTenTox>{58, "MPTenTox"},
    MethodRow<&MPsinh>{59, "MPsinh"},
    MethodRow<&MPcosh>{60, "MPcosh"},
    MethodRow<&MPtanh>{61, "MPtanh"},
    MethodRow<&MPlogTenx>{62, "MPlogTenx"},
    MethodRow<&MPAsinh>{63, "MPAsinh"},
    MethodRow<&MPAcosh>{64, "MPAcosh"},
    MethodRow<&MPAtanh>{65, "MPAtanh"});

#endif
