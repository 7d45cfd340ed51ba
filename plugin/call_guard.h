// Every host method runs inside this guard, and no exception leaves it: on
// any failure the calculator state and NTL's precisions are put back as they
// were before the call and one short message is shown instead.
//
// NTL built with NTL_EXCEPTIONS throws its error objects; NTL built without
// them (as Debian's libntl is) reports every error through TerminalError,
// which ends the process unless its message callback throws. For the time of
// a call the guard installs a callback that throws the error object NTL
// would have thrown, so both builds fail the same way and one classification
// by type serves them.
#ifndef STACKCALC_PLUGIN_CALL_GUARD_H
#define STACKCALC_PLUGIN_CALL_GUARD_H

#include <type_traits>

#include "core/state_snapshot.h"

// Installs the throwing NTL error callback for the scope of one call.
class NtlErrorsThrow {
public:
    NtlErrorsThrow() noexcept;
    ~NtlErrorsThrow();
    NtlErrorsThrow(const NtlErrorsThrow&) = delete;
    NtlErrorsThrow& operator=(const NtlErrorsThrow&) = delete;

private:
    void (*savedCallback_)(const char*);
};

// Shows the message for the exception being handled; call it only inside a
// catch block. Allocates nothing of its own: if the host cannot show the
// message, it tries the static out-of-memory message once, then gives up.
void ReportCurrentFailure() noexcept;

// How much of the state a method's failure may have to put back.
enum class CallFootprint {
    kNothing,     // changes nothing before its last step that can fail
    kEntry,       // changes only the entry, the display text and the flags
    kTextEntry,   // the same, and replaces the display text
    kFrame,       // runs the function frame, which undoes its own stack moves
    kWholeState,  // anything
};

// Runs `body` under the guard; on failure returns a value-initialised result.
template <CallFootprint footprint = CallFootprint::kWholeState, typename Body>
auto GuardedCall(Body body) noexcept -> decltype(body()) {
    using Result = decltype(body());
    StateSnapshot before;
    try {
        const NtlErrorsThrow ntlErrors;
        if constexpr (footprint == CallFootprint::kWholeState) before.Take();
        if constexpr (footprint == CallFootprint::kEntry) before.TakeEntryAndDisplay();
        if constexpr (footprint == CallFootprint::kTextEntry) before.TakeEntryAndDisplay(true);
        if constexpr (footprint == CallFootprint::kFrame) before.TakeAroundFrame();
        return body();
    } catch (...) {
        before.Restore();
        ReportCurrentFailure();
    }
    if constexpr (!std::is_void_v<Result>) return Result{};
}

#endif
