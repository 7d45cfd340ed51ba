// The integrals family's use of the special-function kernel: its own floor on
// the accuracy of a capped value and its early end for failing algorithms.
#include "integrals/kernel_outcome.h"

namespace {

// Evaluations in a row without a finite ball after which the rest are skipped.
constexpr int kFailuresBeforeGivingUp = 3;

}  // namespace

KernelStatus FamilyEvaluate(NTL::RR& result, const BallFunction& evaluate, long capBits) {
    int failures = 0;
    long accuracy = 0;
    NTL::RR value;
    const KernelStatus status = SpecialEvaluate(value, [&](arb_t out, slong prec) {
        if (failures >= kFailuresBeforeGivingUp) {
            arb_indeterminate(out);
            return;
        }
        evaluate(out, prec);
        if (!arb_is_finite(out)) {
            ++failures;
            return;
        }
        // The kernel keeps the last finite ball: this is its accuracy.
        failures = 0;
        accuracy = arb_rel_accuracy_bits(out);
    }, capBits);
    if (status == KernelStatus::kCapped && accuracy < kMinimumCappedBits) return KernelStatus::kNoValue;
    if (status == KernelStatus::kCertified || status == KernelStatus::kCapped) NTL::swap(result, value);
    return status;
}
