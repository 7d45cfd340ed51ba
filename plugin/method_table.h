// The methods the plug-in registers, in registration order.
#ifndef STACKCALC_PLUGIN_METHOD_TABLE_H
#define STACKCALC_PLUGIN_METHOD_TABLE_H

#include <cstddef>

#include "binding/host_api.h"

// The table's records; they live as long as the library.
REALmethodDefinition* MethodTable();
std::size_t MethodCount();

// Runs the start-up step of every family that declares one, in family order.
void RunFamilyStartUps();

#endif
