/*
 * Subtracts nonzero numbers exactly by raising the precision, where needed, to the span of bits
 * they cover.
 */
#include "integrals/hypergeometric_common.h"

#include <algorithm>

#include "core/precision_guard.h"

using NTL::RR;

bool ExactDifference(RR& result, const RR& u, const RR& v) {
    if (NTL::IsZero(u) || NTL::IsZero(v)) {
        result = u - v;  // exact: one side is 0
        return true;
    }
    // For u = 1 and v = 2^-10, top is 1 and bottom -10, so 15 bits suffice, with room for a carry.
    const long top = std::max(u.exponent() + NTL::NumBits(u.mantissa()), v.exponent() + NTL::NumBits(v.mantissa()));
    const long bottom = std::min(u.exponent(), v.exponent());
    if (top - bottom + 4 > kExactBits) return false;
    const PrecisionGuard guard(std::max(top - bottom + 4, RR::precision()));
    result = u - v;
    return true;
}
