// The one outcome rule of the special functions.
#include "kernels/kernel_outcome.h"

// Turns a kernel status into an outcome: decided cases return inside the switch, and those that
// break share the refusal after it.
Outcome KernelOutcome(KernelStatus status, const char* capWarning, const char* noValueRefusal) {
    switch (status) {
        case KernelStatus::kCertified: return Outcome::Done();
        case KernelStatus::kCapped:
            if (capWarning != nullptr) return Outcome::DoneWithWarning(capWarning);
            break;
        case KernelStatus::kOutOfRange: return Outcome::Refuse(kOverflowMessage);
        case KernelStatus::kUnresolved:
        case KernelStatus::kNoValue: break;
    }
    // A status matching no case lands here too, so every path returns an outcome.
    return Outcome::Refuse(noValueRefusal);
}
