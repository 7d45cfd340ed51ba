// Hyperbolic functions and their inverses. Below 0.1 in magnitude sinh, asinh
// and atanh are summed from their power series, whose terms fall by a factor
// of at least 100 a step and never cancel; from 0.1 on all six use the closed
// forms in exp, log and the square root, which lose at most a few bits there,
// evaluated with guard bits (for acosh near 1 with as many more as x^2 - 1
// cancels) and rounded once to the working precision. At the extremes the
// limiting forms are exact to the working precision and keep every
// intermediate in range: x itself where x^2 is below the last bit, +-1 for
// tanh and ln 2 + ln|x| for asinh and acosh where 1/x^2 is.
#include "elementary/hyperbolic.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <vector>

#include <NTL/ZZ.h>

#include "core/frame.h"
#include "core/number_tests.h"
#include "core/precision_guard.h"
#include "kernels/kernel.h"
#include "kernels/series.h"

using NTL::RR;

namespace {


// Below this magnitude sinh, asinh and atanh use their series.
constexpr double kSeriesSwitch = 0.1;

// Bits carried beyond the working precision inside each routine; the closed
// forms lose about 3.5 bits just above the series switch.
constexpr long kGuardBits = 16;

constexpr double kHalfLn2 = 0.34657359027997264;

// e^|x| / 2 has a binary exponent of about 1.4427 |x|; past 2^28 + 2 it is
// certainly outside the magnitude range.
constexpr double kExponentialEdge = 268435458.0;

// The size check of the three direct functions: refuses |x| >= 2^266000000
// and |x| < 2^-266000001.
bool MagnitudeBeyondLimit(const RR& x) { return std::labs(BinaryMagnitude(x)) > ExponentLimit; }

// x^2 / 3 is below 2^-(p+4): f(x) = x (1 + O(x^2)) rounds to x at p bits.
bool SquareBelowLastBit(const RR& x, long p) { return NTL::IsZero(x) || BinaryMagnitude(x) < -(p / 2 + 2); }

// 1 / x^2 is below 2^-(p+3), so sqrt(x^2 +- 1) is |x| to p bits.
bool ReciprocalSquareBelowLastBit(const RR& x, long p) { return BinaryMagnitude(x) > p / 2 + 2; }

// False when e^ax / 2 (ax >= 0.1) certainly lies outside the magnitude range;
// what passes has an exponential that NTL holds, and its result is tested.
bool ExponentialMayBeInRange(const RR& ax) {
    if (ax > kExponentialEdge) return false;  // keeps the conversion below finite
    return NTL::to_double(ax) * kLog2E <= kExponentialEdge;
}

// sinh x = x * sum x^(2k) / (2k+1)!: c_k / c_(k-1) = 1 / (2k (2k+1)).
void SinhSeries(RR& result, const RR& x) {
    RR sum;
    SumSeries(sum, x * x, [](long) { return 1L; }, [](long k) { return 2 * k * (2 * k + 1); });
    NTL::mul(result, x, sum);
}

// asinh x = x * sum (-1)^k ((2k-1)!!)^2 / (2k+1)! x^(2k), a series in -x^2
// with c_k / c_(k-1) = (2k-1)^2 / (2k (2k+1)).
void AsinhSeries(RR& result, const RR& x) {
    RR sum;
    SumSeries(sum, -(x * x), [](long k) { return (2 * k - 1) * (2 * k - 1); },
              [](long k) { return 2 * k * (2 * k + 1); });
    NTL::mul(result, x, sum);
}

// atanh x = x * sum x^(2k) / (2k+1): c_k / c_(k-1) = (2k-1) / (2k+1).
void AtanhSeries(RR& result, const RR& x) {
    RR sum;
    SumSeries(sum, x * x, [](long k) { return 2 * k - 1; }, [](long k) { return 2 * k + 1; });
    NTL::mul(result, x, sum);
}

// ln 2v as ln 2 + ln v, since 2v may leave the range.
void LogOfTwice(RR& result, const RR& v) {
    RR lnV;
    RR lnTwo;
    KernelLog(lnV, v);
    KernelLog(lnTwo, RR(2.0));
    NTL::add(result, lnV, lnTwo);
}

// Rounds `value` to the working precision into `result` when it lies in the
// magnitude range; otherwise false and `result` unchanged.
bool StoreIfInRange(RR& result, const RR& value) {
    RR rounded;
    NTL::conv(rounded, value);
    if (!WithinMagnitudeRange(rounded)) return false;
    NTL::swap(result, rounded);
    return true;
}

// The frame of the odd functions tanh, asinh and atanh: f(x) = x to p bits
// once x^2 is below the last bit; otherwise `magnitude` computes f(|x|) at
// p + kGuardBits bits, the sign goes on last (so f(-x) = -f(x) exactly) and
// the value is rounded once to p bits.
template <typename Magnitude>
void OddFunction(RR& result, const RR& x, Magnitude magnitude) {
    const long p = RR::precision();
    if (SquareBelowLastBit(x, p)) {
        NTL::conv(result, x);
        return;
    }
    RR value;
    {
        PrecisionGuard guard(p + kGuardBits);
        magnitude(value, NTL::abs(x));
        if (x < 0) NTL::negate(value, value);
    }
    NTL::conv(result, value);
}

}  // namespace

bool SinhRR(RR& result, const RR& x) {
    const long p = RR::precision();
    if (SquareBelowLastBit(x, p)) {
        NTL::conv(result, x);
        return true;
    }
    const RR ax = NTL::abs(x);
    RR value;
    if (ax < kSeriesSwitch) {
        PrecisionGuard guard(p + kGuardBits);
        SinhSeries(value, x);
    } else {
        if (!ExponentialMayBeInRange(ax)) return false;
        PrecisionGuard guard(p + kGuardBits);
        RR e;
        KernelExp(e, ax);
        value = (e - 1.0 / e) / 2.0;
        if (x < 0) NTL::negate(value, value);
    }
    return StoreIfInRange(result, value);
}

bool CoshRR(RR& result, const RR& x) {
    const long p = RR::precision();
    if (SquareBelowLastBit(x, p)) {
        NTL::set(result);  // 1 + x^2/2 rounds to 1
        return true;
    }
    const RR ax = NTL::abs(x);
    if (!ExponentialMayBeInRange(ax)) return false;
    RR value;
    {
        PrecisionGuard guard(p + kGuardBits);
        RR e;
        KernelExp(e, ax);
        value = (e + 1.0 / e) / 2.0;
    }
    return StoreIfInRange(result, value);
}

void TanhRR(RR& result, const RR& x) {
    const long p = RR::precision();
    OddFunction(result, x, [p](RR& value, const RR& ax) {
        // 1 - tanh|x| is about 2 e^(-2|x|); beyond this it is below half a
        // unit of the last bit, and the result is +-1 exactly.
        if (ax > static_cast<double>(p + 4) * kHalfLn2) {
            NTL::set(value);
            return;
        }
        RR e;
        KernelExp(e, ax);
        const RR recip = 1.0 / e;
        // tanh = 2 sinh / 2 cosh, with 2 sinh from the series below the switch.
        RR twiceSinh;
        if (ax < kSeriesSwitch) {
            SinhSeries(twiceSinh, ax);
            twiceSinh *= 2.0;
        } else {
            NTL::sub(twiceSinh, e, recip);
        }
        NTL::div(value, twiceSinh, e + recip);
    });
}

void AsinhRR(RR& result, const RR& x) {
    OddFunction(result, x, [](RR& value, const RR& ax) {
        if (ax < kSeriesSwitch) {
            AsinhSeries(value, ax);
        } else if (ReciprocalSquareBelowLastBit(ax, RR::precision())) {
            LogOfTwice(value, ax);
        } else {
            KernelLog(value, ax + NTL::SqrRoot(ax * ax + 1.0));
        }
    });
}

void AcoshRR(RR& result, const RR& x) {
    const long p = RR::precision();
    if (x == 1.0) {
        NTL::clear(result);
        return;
    }
    // Near 1 the result is about sqrt(2 (x-1)), while ln(x + s) carries an
    // absolute error of one unit at the precision used: add half the bits of
    // 1 / (x-1) so that the relative error stays at the guard bits.
    long bits = p + kGuardBits;
    {
        PrecisionGuard guard(bits);
        const long lead = BinaryMagnitude(x - 1.0);
        if (lead <= 0) bits += (1 - lead) / 2 + 1;
    }
    RR value;
    {
        PrecisionGuard guard(bits);
        if (ReciprocalSquareBelowLastBit(x, bits)) {
            LogOfTwice(value, x);
        } else {
            // x^2 - 1 as (x - 1)(x + 1): x - 1 is exact near 1.
            KernelLog(value, x + NTL::SqrRoot((x - 1.0) * (x + 1.0)));
        }
    }
    NTL::conv(result, value);
}

void AtanhRR(RR& result, const RR& x) {
    OddFunction(result, x, [](RR& value, const RR& ax) {
        if (ax < kSeriesSwitch) {
            AtanhSeries(value, ax);
        } else {
            // 1 - |x| is exact for |x| >= 1/2, so the quotient is good up to 1.
            KernelLog(value, (1.0 + ax) / (1.0 - ax));
            value /= 2.0;
        }
    });
}

void MPsinh() {
    RunFunctionMethod(1, [](RR& result, const Operands& in) {
        if (MagnitudeBeyondLimit(in.x) || !SinhRR(result, in.x)) return Outcome::Refuse(kOverflowMessage);
        return Outcome::Done();
    });
}

void MPcosh() {
    RunFunctionMethod(1, [](RR& result, const Operands& in) {
        if (MagnitudeBeyondLimit(in.x) || !CoshRR(result, in.x)) return Outcome::Refuse(kOverflowMessage);
        return Outcome::Done();
    });
}

void MPtanh() {
    RunFunctionMethod(1, [](RR& result, const Operands& in) {
        if (MagnitudeBeyondLimit(in.x)) return Outcome::Refuse(kOverflowMessage);
        TanhRR(result, in.x);
        return Outcome::Done();
    });
}

void MPAsinh() {
    RunFunctionMethod(1, [](RR& result, const Operands& in) {
        AsinhRR(result, in.x);
        return Outcome::Done();
    });
}

void MPAcosh() {
    RunFunctionMethod(1, [](RR& result, const Operands& in) {
        if (in.x < 1.0) return Outcome::Refuse("number must be >= 1!");
        AcoshRR(result, in.x);
        return Outcome::Done();
    });
}

void MPAtanh() {
    RunFunctionMethod(1, [](RR& result, const Operands& in) {
        if (NTL::abs(in.x) >= 1.0) return Outcome::Refuse("abs(number) must be < 1!");
        AtanhRR(result, in.x);
        return Outcome::Done();
    });
}
