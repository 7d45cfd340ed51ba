// The integrals family's use of the special-function kernel: its own floor on
// the accuracy of a value stopped at the effort cap.
#include "kernels/kernel_outcome.h"

KernelStatus FamilyEvaluate(NTL::RR& result, const BallFunction& evaluate, long capBits) {
    long accuracy = 0;
    NTL::RR value;
    const KernelStatus status = SpecialEvaluate(value, [&](arb_t out, slong prec) {
        evaluate(out, prec);
        // The kernel keeps the last finite ball: this is its accuracy.
        if (arb_is_finite(out)) accuracy = arb_rel_accuracy_bits(out);
    }, capBits);
    // A wide ball's midpoint, in range or not, says nothing about the value.
    if ((status == KernelStatus::kCapped || status == KernelStatus::kOutOfRange) && accuracy < kMinimumCappedBits)
        return KernelStatus::kNoValue;
    if (Stored(status)) NTL::swap(result, value);
    return status;
}
