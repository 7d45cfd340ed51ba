// Every host method runs inside this guard. NTL reports its errors through a
// callback that the guard turns into an exception; the guard then puts the
// calculator state and NTL's precisions back as they were before the call and
// shows a short message instead of letting the process end.
#ifndef STACKCALC_PLUGIN_CALL_GUARD_H
#define STACKCALC_PLUGIN_CALL_GUARD_H

#include <exception>
#include <type_traits>

#include "core/state_snapshot.h"

// Installs the throwing NTL error callback for the scope of one call.
class NtlErrorScope {
public:
    NtlErrorScope();
    ~NtlErrorScope();
    NtlErrorScope(const NtlErrorScope&) = delete;
    NtlErrorScope& operator=(const NtlErrorScope&) = delete;

private:
    void (*savedCallback_)(const char*);
};

// Shows the message for a failed call (the overflow message for exponent
// overflow or underflow).
void ReportFailedCall(const std::exception& failure);

// Runs `body` under the guard; on failure returns a value-initialised result.
template <typename Body>
auto GuardedCall(Body body) -> decltype(body()) {
    using Result = decltype(body());
    StateSnapshot before;
    NtlErrorScope scope;
    try {
        return body();
    } catch (const std::exception& failure) {
        before.Restore();
        ReportFailedCall(failure);
    }
    if constexpr (!std::is_void_v<Result>) return Result{};
}

#endif
