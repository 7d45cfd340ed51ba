// How the integrals family turns a kernel status into the outcome of a host
// method: a certified value is a plain result, a value stopped at the effort
// cap is stored with the method's warning, and a value outside the number
// range is refused before anything changes.
#ifndef STACKCALC_KERNELS_KERNEL_OUTCOME_H
#define STACKCALC_KERNELS_KERNEL_OUTCOME_H

#include <NTL/RR.h>

#include "core/frame.h"
#include "kernels/special_kernel.h"

inline constexpr const char* kOverflowMessage = "would give overflow or underflow!";
inline constexpr const char* kPrecisionWarning = "precision may be less then requested!";

// The fewest correct bits a value stopped at the effort cap must carry to be
// stored with a warning; a wider ball says nothing about the value.
inline constexpr long kMinimumCappedBits = 8;

// SpecialEvaluate for this family with the cap `capBits` (normally
// EffortCap of the operands) and a floor of its own: a ball that at the cap
// still carries fewer than kMinimumCappedBits correct bits is no value
// (kNoValue, result unchanged). Arb's evaluations that give no finite ball at
// one precision often do at a higher one, so every precision up to the cap
// is tried.
KernelStatus FamilyEvaluate(NTL::RR& result, const BallFunction& evaluate, long capBits);

// `capWarning` is shown after a capped value is stored; `noValueRefusal`
// refuses a call for which the kernel found no finite value at all.
inline Outcome KernelOutcome(KernelStatus status, const char* capWarning, const char* noValueRefusal) {
    switch (status) {
        case KernelStatus::kCertified: return Outcome::Done();
        case KernelStatus::kCapped: return Outcome::DoneWithWarning(capWarning);
        case KernelStatus::kOutOfRange: return Outcome::Refuse(kOverflowMessage);
        case KernelStatus::kNoValue: break;
    }
    return Outcome::Refuse(noValueRefusal);
}

#endif
