// How every special function turns a kernel status into the outcome of its
// host method, by the kernel's one rule (kernels/special_kernel.h): a
// certified value is a plain result; a value stopped at the effort cap with
// the right bits its shown digits need is stored with the method's warning; a
// value with fewer is refused with the method's own refusal, as is a call
// with no finite value at all; a value outside the number range is refused
// with the overflow message. In every refusal the calculator is unchanged.
#ifndef STACKCALC_KERNELS_KERNEL_OUTCOME_H
#define STACKCALC_KERNELS_KERNEL_OUTCOME_H

#include "core/frame.h"
#include "kernels/special_kernel.h"

inline constexpr const char* kPrecisionWarning = "precision may be less then requested!";

// `capWarning` is shown after a capped value is stored; a method that shows
// no warning passes nullptr, and then refuses a capped value as it refuses
// an unresolved one, with `noValueRefusal`.
Outcome KernelOutcome(KernelStatus status, const char* capWarning, const char* noValueRefusal);

#endif
