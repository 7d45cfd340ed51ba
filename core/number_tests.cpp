// The two number tests read an RR's normal form directly: an odd integer
// mantissa and a binary exponent. Both are exact bit counts on that form, so
// they involve no rounding and hold at every precision.
#include "core/number_tests.h"

#include <NTL/ZZ.h>

namespace {

constexpr long kSmallIntegerBits = 31;  // |n| <= 2^31 - 1
constexpr long kTooLargeShift = 32;     // a shift beyond this is a multiple of 2^33

}  // namespace

bool IsSmallInteger(const NTL::RR& v, int32_t& n)
{
    const NTL::ZZ& mantissa = v.mantissa();
    if (NTL::IsZero(mantissa)) {
        n = 0;
        return true;
    }
    // v = +-odd * 2^shift. NTL keeps the mantissa odd; counting its low zero
    // bits only guards against a form that is not normalised.
    const long twos = NTL::NumTwos(mantissa);
    const NTL::ZZ odd = NTL::abs(mantissa) >> twos;
    const long shift = v.exponent() + twos;
    if (shift > kTooLargeShift) {
        n = 0;
        return false;
    }
    if (shift < 0 || NTL::NumBits(odd) + shift > kSmallIntegerBits) {
        n = -1;
        return false;
    }
    long magnitude = 0;
    NTL::conv(magnitude, odd << shift);
    n = static_cast<int32_t>(NTL::sign(mantissa) < 0 ? -magnitude : magnitude);
    return true;
}

long BinaryMagnitude(const NTL::RR& v)
{
    if (NTL::IsZero(v.mantissa())) {
        return 0;
    }
    return NTL::NumBits(v.mantissa()) + v.exponent();
}

NTL::RR FactorialSizeEstimate(const NTL::RR& v) {
    const NTL::RR a = NTL::abs(v);
    const NTL::RR L(static_cast<double>(BinaryMagnitude(a)));
    return NTL::abs(v * L - 1.443 * a);
}

bool GammaExponentTooLarge(const NTL::RR& v) {
    // Below 2^22 the estimate is under 2^22 (22 + 1.443), far below the
    // limit, and the RR arithmetic is skipped.
    constexpr long kCertainlyBelowMagnitude = 22;
    if (BinaryMagnitude(v) <= kCertainlyBelowMagnitude) return false;
    return FactorialSizeEstimate(v) > ExponentLimit;
}
