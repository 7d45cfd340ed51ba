/*
 * Starts the plug-in under the call guard: an exception in one step skips the later ones and is
 * reported.
 */
#include "plugin/plugin_main.h"

#include "binding/host_interface.h"
#include "core/calc_state.h"
#include "plugin/call_guard.h"
#include "plugin/method_table.h"

namespace {
constexpr int32_t kPluginVersion = 5;
}

extern "C" void REALPluginMain(REALResolver resolver) noexcept {
    GuardedCall([resolver] {
        BindHost(resolver);
        AnnounceVersion(kPluginVersion);
        REALmethodDefinition* table = MethodTable();
        // Passes the address within the long-lived table, not of a loop copy.
        for (std::size_t i = 0; i < MethodCount(); ++i) RegisterMethod(&table[i]);
        ResetCalcState();
        RunFamilyStartUps();
    });
}
