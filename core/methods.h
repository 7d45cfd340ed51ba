// The calculator core's host methods: modes and precision, entry and display,
// stack, memories, arithmetic and comparisons.
#ifndef STACKCALC_CORE_METHODS_H
#define STACKCALC_CORE_METHODS_H

#include <tuple>

#include "core/method_row.h"
#include "core/entry_methods.h"
#include "core/modes.h"
#include "core/stack_methods.h"

// Binds the core's functions to fixed positions in the host's method table, 0 to 37 and 82 to 87,
// the last being kMethodTableSize - 1. The rows form a tuple because the function is a template
// argument, which gives every row a type of its own. A row's position is its explicit number, not
// its place in the list, so reordering rows moves no method, while changing a number does. Text
// and signature must change together: DeclarationFitsSignature reads "MPSetPrecision(userPrec as
// integer)" as an int32_t parameter and, with nothing after the parenthesis, a void result; a bare
// name such as "MPEnter" means neither parameter nor result.
inline constexpr auto kCoreMethods = std::make_tuple(
    MethodRow<&MPSetRadianMode>{0, "MPSetRadianMode"},
    MethodRow<&MPSetDegreeMode>{1, "MPSetDegreeMode"},
    MethodRow<&MPIsItRadianMode>{2, "MPIsItRadianMode() As Boolean"},
    MethodRow<&MPEnter>{3, "MPEnter"},
    MethodRow<&MPAdd>{4, "MPAdd"},
    MethodRow<&MPSubtract>{5, "MPSubtract"},
    MethodRow<&MPMultiply>{6, "MPMultiply"},
    MethodRow<&MPDivide>{7, "MPDivide"},
    MethodRow<&MPInput>{8, "MPInput(inputString as String)"},
    MethodRow<&MPType0>{9, "MPType0"},
    MethodRow<&MPType1>{10, "MPType1"},
    MethodRow<&MPType2>{11, "MPType2"},
    MethodRow<&MPType3>{12, "MPType3"},
    MethodRow<&MPType4>{13, "MPType4"},
    MethodRow<&MPType5>{14, "MPType5"},
    MethodRow<&MPType6>{15, "MPType6"},
    MethodRow<&MPType7>{16, "MPType7"},
    MethodRow<&MPType8>{17, "MPType8"},
    MethodRow<&MPType9>{18, "MPType9"},
    MethodRow<&MPTypeE>{19, "MPTypeE"},
    MethodRow<&MPTypeMinusSign>{20, "MPTypeMinusSign"},
    MethodRow<&MPTypeDecimalPoint>{21, "MPTypeDecimalPoint"},
    MethodRow<&MPOutput>{22, "MPOutput() as String"},
    MethodRow<&MPStoA>{23, "MPStoA"},
    MethodRow<&MPRclA>{24, "MPRclA"},
    MethodRow<&MPStoB>{25, "MPStoB"},
    MethodRow<&MPRclB>{26, "MPRclB"},
    MethodRow<&MPStoC>{27, "MPStoC"},
    MethodRow<&MPRclC>{28, "MPRclC"},
    MethodRow<&MPStoD>{29, "MPStoD"},
    MethodRow<&MPRclD>{30, "MPRclD"},
    MethodRow<&MPRollD>{31, "MPRollD"},
    MethodRow<&MPRollU>{32, "MPRollU"},
    MethodRow<&MPClearx>{33, "MPClearx"},
    MethodRow<&MPChangeSignx>{34, "MPChangeSignx"},
    MethodRow<&MPSetPrecision>{35, "MPSetPrecision(userPrec as integer)"},
    MethodRow<&MPGetPrecision>{36, "MPGetPrecision() as integer"},
    MethodRow<&MPInterchangexy>{37, "MPInterchangexy"},
    MethodRow<&MPCmpxToZero>{82, "MPCmpxToZero() As Integer"},
    MethodRow<&MPCmpxToy>{83, "MPCmpxToy() As Integer"},
    MethodRow<&MPCmpxToA>{84, "MPCmpxToA() As Integer"},
    MethodRow<&MPCmpxToB>{85, "MPCmpxToB() As Integer"},
    MethodRow<&MPCmpxToC>{86, "MPCmpxToC() As Integer"},
    MethodRow<&MPCmpxToD>{87, "MPCmpxToD() As Integer"});

#endif
