// The two number tests read an RR's normal form directly: an odd integer
// mantissa and a binary exponent. Both are exact bit counts on that form, so
// they involve no rounding and hold at every precision.
#include "core/number_tests.h"

#include <algorithm>
#include <cstdlib>

#include <gmp.h>

#include <NTL/ZZ.h>
#include <NTL/ZZ_limbs.h>

namespace {

constexpr long kSmallIntegerBits = 31;  // |n| <= 2^31 - 1
constexpr long kTooLargeShift = 32;     // a shift beyond this is a multiple of 2^33
constexpr long kLongBits = 63;          // the magnitudes a long holds: below 2^63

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
    // The tests read bit counts only; the integer is formed last, from a
    // mantissa that then fits a long (a normalised one has at most 31 bits).
    const long twos = NTL::NumTwos(mantissa);
    const long shift = v.exponent() + twos;
    if (shift > kTooLargeShift) {
        n = 0;
        return false;
    }
    const long oddBits = NTL::NumBits(mantissa) - twos;
    if (shift < 0 || oddBits + shift > kSmallIntegerBits) {
        n = -1;
        return false;
    }
    long magnitude = 0;
    if (oddBits + twos < kLongBits) {
        NTL::conv(magnitude, mantissa);
        magnitude = (std::labs(magnitude) >> twos) << shift;
    } else {
        NTL::conv(magnitude, (NTL::abs(mantissa) >> twos) << shift);
    }
    n = static_cast<int32_t>(NTL::sign(mantissa) < 0 ? -magnitude : magnitude);
    return true;
}

namespace {

// The position of the highest bit of |m| below bit `below` that is set
// (`set`) or clear, -1 if there is none; `below` lies within m's limbs.
long HighestBitBelow(const NTL::ZZ& m, long below, bool set)
{
    if (below <= 0) {
        return -1;
    }
    const mp_limb_t* limbs = NTL::ZZ_limbs_get(m);
    long i = (below - 1) / GMP_NUMB_BITS;
    const long top = below % GMP_NUMB_BITS;
    mp_limb_t mask = top == 0 ? ~mp_limb_t{0} : (mp_limb_t{1} << top) - 1;
    for (; i >= 0; --i, mask = ~mp_limb_t{0}) {
        const mp_limb_t word = (set ? limbs[i] : ~limbs[i]) & mask;
        if (word != 0) {
            return i * GMP_NUMB_BITS + (GMP_NUMB_BITS - 1) - __builtin_clzll(word);
        }
    }
    return -1;
}

}  // namespace

long NearestIntegerDistanceMagnitude(const NTL::RR& v)
{
    const NTL::ZZ& m = v.mantissa();
    const long k = -v.exponent();  // |v| = |m| 2^-k: the fraction is m's low k bits
    if (NTL::IsZero(m)) {
        return 0;
    }
    const long bits = NTL::NumBits(m);
    if (!NTL::IsOdd(m) || bits > NTL::RR::precision()) {
        // Not in normal form, or longer than what NTL's round and difference
        // keep, which round both.
        return BinaryMagnitude(v - NTL::round(v));
    }
    if (k <= 0) {
        return 0;  // an integer
    }
    if (k > bits) {
        return bits - k;  // |v| < 1/2: the nearest integer is 0
    }
    // With f the fraction's k bits, the distance is f 2^-k below the half
    // (bit k - 1 clear) and (2^k - f) 2^-k from it on. m is odd, so f - 2^(k-1)
    // is odd for k > 1 and 2^k - f = ~f + 1 has the bit length of ~f, that of
    // its highest clear bit below the half, or 1 when it has none.
    if (!NTL::bit(m, k - 1)) {
        return HighestBitBelow(m, k - 1, true) + 1 - k;
    }
    return std::max(HighestBitBelow(m, k - 1, false) + 1, 1L) - k;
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
