// The gamma family's host methods.
#ifndef STACKCALC_GAMMA_METHODS_H
#define STACKCALC_GAMMA_METHODS_H

#include <tuple>

#include "core/method_row.h"
#include "gamma/bernoulli.h"
#include "gamma/beta.h"
#include "gamma/constant_methods.h"
#include "gamma/gamma.h"

// A tuple rather than an array, because each method is a template argument and so gives its row a
// type of its own. The numbers have gaps (53, then 66), so a row's position is not its number.
inline constexpr auto kGammaMethods = std::make_tuple(
    MethodRow<&MPxFactorial>{50, "MPxFactorial"},
    MethodRow<&MPpi>{51, "MPpi"},
    MethodRow<&MPEuler>{52, "MPEuler"},
    MethodRow<&MPBeta>{53, "MPBeta"},
    MethodRow<&MPLnxFactorial>{66, "MPLnxFactorial"},
    MethodRow<&MPiBeta>{67, "MPiBeta"},
    MethodRow<&MPBernoulli>{81, "MPBernoulli"});

// Fills the Bernoulli table.
inline constexpr FamilyStartUp kGammaStartUp = &StartGammaFamily;

#endif
