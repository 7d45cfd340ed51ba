// The Bessel family's host methods.
#ifndef STACKCALC_BESSEL_METHODS_H
#define STACKCALC_BESSEL_METHODS_H

#include <tuple>

#include "bessel/bessel.h"
#include "core/method_row.h"

// Ties each Bessel function to a number, 68 to 77 without gaps or repeats, and to its own name as
// text. The function is a template argument, so rows differ in type and need a tuple, not an
// array.
inline constexpr auto kBesselMethods = std::make_tuple(
    MethodRow<&MPBesselJ>{68, "MPBesselJ"},
    MethodRow<&MPBesselY>{69, "MPBesselY"},
    MethodRow<&MPBesselI>{70, "MPBesselI"},
    MethodRow<&MPBesselK>{71, "MPBesselK"},
    MethodRow<&MPSphericalBesselj>{72, "MPSphericalBesselj"},
    MethodRow<&MPSphericalBessely>{73, "MPSphericalBessely"},
    MethodRow<&MPSphericalBesseli>{74, "MPSphericalBesseli"},
    MethodRow<&MPSphericalBesselk>{75, "MPSphericalBesselk"},
    MethodRow<&MPZeroBesselJ>{76, "MPZeroBesselJ"},
    MethodRow<&MPZeroBesselY>{77, "MPZeroBesselY"});

#endif
