// Powers, roots, exponentials and logarithms. Square root, square and
// reciprocal are NTL's correctly rounded operations; e^x, ln, log10 and the
// real power come from the elementary kernel, correctly rounded at the working
// precision, so they stay exact near 1 where a closed form would cancel.
// 10^x is exp(x ln 10) with ln 10 and the product carried at as many extra
// bits as x has integer bits, since the error of the product grows with |x|;
// integer powers use NTL's binary powering, which adds its own guard bits.
#include "elementary/powers.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "core/frame.h"
#include "core/number_tests.h"
#include "core/precision_guard.h"
#include "kernels/kernel.h"

using NTL::RR;

namespace {


// Bits added to PowerOfTen beyond the integer bits of x.
constexpr long kPowerOfTenGuardBits = 10;

// The power's range test is made at this precision: it only has to place
// x ln|y| within a fraction of ln 2.
constexpr long kRangeTestBits = 64;

// |x ln|y|| beyond (2^28 + 2) ln 2 puts |y|^x at least two binary orders
// outside the magnitude range, whatever the rounding of the test.
constexpr double kLnOfRangeEdge = 268435458.0 * 0.69314718055994531;


// ln|y| for y != 0 to some 20 bits, all the range test needs, from y's full
// value. Within 2^-60 of 1 it is d = |y| - 1, formed exactly, with a relative
// error below 2^-60 (ln(1 + d) = d (1 - d/2 + ...)); rounding y first would
// make it 1 and hide an exponent of |x| d. Elsewhere it is the kernel's
// logarithm of |y|, whose argument keeps 81 bits.
void LnAbsForRangeTest(RR& lnY, const RR& y) {
    const long magnitude = BinaryMagnitude(y);
    if (magnitude == 0 || magnitude == 1) {  // 1/2 <= |y| < 2
        RR d;
        {
            // y = m 2^e with e > -(bits of m) - 2: |y| - 1 is a multiple of
            // 2^e below 2 and fits this many bits exactly.
            PrecisionGuard exact(NTL::NumBits(y.mantissa()) + 2);
            NTL::abs(d, y);
            d -= 1.0;
        }
        if (NTL::IsZero(d) || BinaryMagnitude(d) <= -60) {
            PrecisionGuard guard(kRangeTestBits);
            NTL::conv(lnY, d);
            return;
        }
    }
    PrecisionGuard guard(kRangeTestBits);
    RR absY;
    {
        PrecisionGuard exact(NTL::NumBits(y.mantissa()));
        NTL::abs(absY, y);
    }
    KernelLog(lnY, absY);
}

// False when |y|^x certainly lies outside the magnitude range. A result that
// passes may still fall just outside; it is computed (NTL holds exponents far
// beyond the range) and tested afterwards.
bool PowerMayBeInRange(const RR& y, const RR& x) {
    // log2|y| lies in [k - 1, k), so |x log2|y|| < 2^(bits of x) * (|k| + 1);
    // below 2^27 the result is safely inside and nothing more is needed.
    const long boundBits = BinaryMagnitude(x) + NTL::NumBits(std::labs(BinaryMagnitude(y)) + 1);
    if (boundBits <= 27) return true;
    RR lnY;
    LnAbsForRangeTest(lnY, y);
    PrecisionGuard guard(kRangeTestBits);
    return NTL::abs(x * lnY) <= kLnOfRangeEdge;
}

// The decision table of the power method: results, refusals and their order.
Outcome PowerOutcome(RR& result, const RR& y, const RR& x) {
    if (NTL::IsZero(y) && x > 0) {
        NTL::clear(result);
        return Outcome::Done();
    }
    int32_t n = 0;
    if (!IsSmallInteger(x, n)) {
        if (y < 0) return Outcome::Refuse("y cannot be negative if x is not an integer!");
        if (NTL::IsZero(y)) return Outcome::Refuse("undefined!");
        const double k = static_cast<double>(BinaryMagnitude(y));
        if (NTL::abs(x * k) > static_cast<double>(ExponentLimit)) return Outcome::Refuse(kOverflowMessage);
    } else {
        if (NTL::IsZero(y) && n <= 0) return Outcome::Refuse("undefined!");
        const int64_t k = BinaryMagnitude(y);
        if (std::llabs(k * int64_t{n}) > ExponentLimit) return Outcome::Refuse(kOverflowMessage);
    }
    // The checks above bound the exponent from 2^k >= |y|; for |y| < 1 the
    // true exponent can be larger by up to |x|, which PowerRR catches.
    if (!PowerRR(result, y, x)) return Outcome::Refuse(kOverflowMessage);
    return Outcome::Done();
}

}  // namespace

void PowerOfTen(RR& result, const RR& x) {
    // An error e in x ln 10 becomes a relative error e in the result, and e
    // grows with |x|: the extra bits cover the integer bits of the product.
    const long extraBits = std::max(0L, BinaryMagnitude(x)) + kPowerOfTenGuardBits;
    RR value;
    {
        PrecisionGuard guard(RR::precision() + extraBits);
        RR lnTen;
        KernelLog(lnTen, RR(10.0));
        KernelExp(value, x * lnTen);
    }
    NTL::conv(result, value);  // one rounding to the working precision
}

RR PowerOfTen(const RR& x) {
    RR result;
    PowerOfTen(result, x);
    return result;
}

bool PowerRR(RR& result, const RR& y, const RR& x) {
    if (NTL::IsZero(y)) {
        NTL::clear(result);
        return true;
    }
    if (!PowerMayBeInRange(y, x)) return false;
    RR value;
    int32_t n = 0;
    if (IsSmallInteger(x, n))
        NTL::power(value, y, n);
    else
        KernelPow(value, y, x);
    if (!WithinMagnitudeRange(value)) return false;
    NTL::swap(result, value);
    return true;
}

void MPsqrtx() {
    RunFunctionMethod(1, [](RR& result, const Operands& in) {
        if (in.x < 0) return Outcome::Refuse("cannot take square root of a negative number!");
        KernelSqrt(result, in.x);
        return Outcome::Done();
    });
}

void MPsqrx() {
    RunFunctionMethod(1, [](RR& result, const Operands& in) {
        if (2 * std::labs(BinaryMagnitude(in.x)) > ExponentLimit) return Outcome::Refuse(kOverflowMessage);
        NTL::sqr(result, in.x);
        return Outcome::Done();
    });
}

void MPyTox() {
    RunFunctionMethod(2, [](RR& result, const Operands& in) { return PowerOutcome(result, in.y, in.x); });
}

void MPoneOverx() {
    RunFunctionMethod(1, [](RR& result, const Operands& in) {
        if (NTL::IsZero(in.x)) return Outcome::Refuse("cannot divide by zero!");
        NTL::inv(result, in.x);
        return Outcome::Done();
    });
}

void MPeTox() {
    RunFunctionMethod(1, [](RR& result, const Operands& in) {
        // 1.443 x estimates the binary exponent of e^x. Below 2^27 it is at
        // most 1.443 * 2^27 < ExponentLimit, and the product is not formed.
        if (BinaryMagnitude(in.x) > 27 && NTL::abs(in.x * 1.443) > static_cast<double>(ExponentLimit))
            return Outcome::Refuse(kOverflowMessage);
        KernelExp(result, in.x);
        return Outcome::Done();
    });
}

void MPTenTox() {
    RunFunctionMethod(1, [](RR& result, const Operands& in) {
        // 3.322 |x| estimates the binary exponent of 10^x. Below 2^26 it is
        // at most 3.322 * 2^26 < ExponentLimit, and the product is not formed.
        if (BinaryMagnitude(in.x) > 26 && NTL::abs(in.x) * 3.322 > static_cast<double>(ExponentLimit))
            return Outcome::Refuse(kOverflowMessage);
        PowerOfTen(result, in.x);
        return Outcome::Done();
    });
}

void MPLnx() {
    RunFunctionMethod(1, [](RR& result, const Operands& in) {
        if (in.x <= 0) return Outcome::Refuse("the number must be greater than zero!");
        KernelLog(result, in.x);
        return Outcome::Done();
    });
}

void MPlogTenx() {
    RunFunctionMethod(1, [](RR& result, const Operands& in) {
        if (in.x <= 0) return Outcome::Refuse("the number must be greater than zero!");
        KernelLog10(result, in.x);
        return Outcome::Done();
    });
}
