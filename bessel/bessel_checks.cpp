// The size tests and the outcomes shared by the Bessel methods.
#include <NTL/RR.h>

#include "bessel/bessel.h"
#include "core/frame.h"
#include "core/number_tests.h"
#include "kernels/kernel_outcome.h"

using NTL::RR;

bool BesselArgumentTooLarge(const RR& x) {
    return static_cast<double>(BinaryMagnitude(NTL::abs(x))) * 0.6931 > 694.0;
}

bool ExponentialOfArgumentTooLarge(const RR& x) {
    // exp(|x|) has about 1.4427 |x| bits of exponent.
    return NTL::abs(x) > static_cast<double>(ExponentLimit) / kLog2E;
}

Outcome BesselOutcome(KernelStatus status, bool warn) {
    return KernelOutcome(status, warn ? kPrecisionWarning : nullptr, kNoValue);
}

Outcome AtZeroArgument(RR& result, const RR& order, bool integerOrder) {
    if (NTL::IsZero(order)) {
        NTL::set(result);
        return Outcome::Done();
    }
    if (order > 0 || integerOrder) {
        NTL::clear(result);
        return Outcome::Done();
    }
    return Outcome::Refuse(kZeroArgumentNegativeOrder);
}
