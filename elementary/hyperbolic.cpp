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
#include "elementary/kernel.h"

using NTL::RR;

namespace {

constexpr const char* kOverflow = "would give overflow or underflow!";

// Below this magnitude sinh, asinh and atanh use their series.
constexpr double kSeriesSwitch = 0.1;

// Bits carried beyond the working precision inside each routine; the closed
// forms lose about 3.5 bits just above the series switch.
constexpr long kGuardBits = 16;

constexpr double kLog2OfE = 1.4426950408889634;
constexpr double kHalfLn2 = 0.34657359027997264;

// e^|x| / 2 has a binary exponent of about 1.4427 |x|; past 2^28 + 2 it is
// certainly outside the magnitude range.
constexpr double kExponentialEdge = 268435458.0;

bool WithinMagnitudeRange(const RR& v) { return std::labs(BinaryMagnitude(v)) <= kMagnitudeRange; }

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
    return NTL::to_double(ax) * kLog2OfE <= kExponentialEdge;
}

// log2 |v| for v != 0, in doubles, whatever the exponent of v.
double Log2Abs(const RR& v) {
    const long k = BinaryMagnitude(v);
    RR fraction;
    NTL::power2(fraction, -k);
    fraction *= NTL::abs(v);  // in [1/2, 1]
    return static_cast<double>(k) + std::log2(NTL::to_double(fraction));
}

// Sums c_0 + c_1 r + c_2 r^2 + ... with c_0 = 1 and c_k = c_(k-1) p(k) / q(k),
// for integers 0 < p(k) <= q(k) and |r| < 0.01. Each term is below 1/100 of
// the one before and the sum lies in (0.99, 1.02), so the terms that can
// change the sum are known in advance: the first term below
// 2^-(precision + 2) and all after it add less than half a unit of the last
// bit, and it comes within precision / 6.6 + 1 terms.
//
// The sum is formed by rectangular splitting in fixed point: r^1 .. r^m are
// integers scaled by 2^fractionBits, each block of m terms is a sum of those
// powers times integer coefficients over a common denominator, and the
// blocks are joined by Horner's rule in r^m. Only about 2.5 sqrt(n) of n
// terms take a full multiplication; the others are a short integer times a long
// one. Every integer step truncates by at most one unit of 2^-fractionBits;
// the coefficients over their denominator are at most 1, so the sum is off
// by at most a few units per term, which the extra fraction bits cover.
template <typename Numerator, typename Denominator>
void SumSeries(RR& sum, const RR& r, Numerator p, Denominator q) {
    const long bits = RR::precision();
    const double lastBit = -static_cast<double>(bits + 2);
    const double log2R = Log2Abs(r);
    long count = 1;  // terms 0 .. count - 1 are summed
    for (double log2Term = log2R - std::log2(static_cast<double>(q(1)) / static_cast<double>(p(1)));
         log2Term >= lastBit; ++count)
        log2Term += log2R - std::log2(static_cast<double>(q(count + 1)) / static_cast<double>(p(count + 1)));
    const long fractionBits = bits + NTL::NumBits(count) + 4;

    // Blocks of about sqrt(n) / 2 terms keep the integer coefficients short;
    // measured, that balances the two kinds of multiplication best.
    const long m = std::max(1L, std::lround(std::sqrt(static_cast<double>(count)) / 2.0));
    std::vector<NTL::ZZ> powers(static_cast<std::size_t>(m + 1));  // r^i 2^fractionBits
    NTL::ZZ rFixed;
    NTL::RoundToZZ(rFixed, r * NTL::power2_RR(fractionBits));
    NTL::set(powers[0]);
    powers[0] <<= fractionBits;
    for (long i = 1; i <= m; ++i) {
        NTL::mul(powers[i], powers[i - 1], rFixed);
        powers[i] >>= fractionBits;
    }

    // A block of terms start .. start + length - 1, over c_start:
    //   sum over i of c_(start+i) / c_start r^i + c_(start+length) / c_start r^length tail,
    // where tail is the same sum for the next block. Multiplied out by the
    // block's denominator q(start+1) .. q(start+length), the coefficient of
    // r^i is p(start+1) .. p(start+i) times q(start+i+1) .. q(start+length).
    std::vector<NTL::ZZ> laterQ(static_cast<std::size_t>(m + 1));
    NTL::ZZ tail;  // fixed point, like the powers
    NTL::ZZ blockSum;
    NTL::ZZ earlierP;
    NTL::ZZ coefficient;
    NTL::ZZ carried;
    bool lastBlock = true;
    for (long start = ((count - 1) / m) * m; start >= 0; start -= m) {
        const long length = std::min(m, count - start);
        NTL::set(laterQ[length]);
        for (long i = length - 1; i >= 0; --i) NTL::mul(laterQ[i], laterQ[i + 1], q(start + i + 1));
        NTL::set(earlierP);
        NTL::clear(blockSum);
        for (long i = 0; i < length; ++i) {
            if (i > 0) NTL::mul(earlierP, earlierP, p(start + i));
            NTL::mul(coefficient, earlierP, laterQ[i]);
            NTL::MulAddTo(blockSum, coefficient, powers[i]);
        }
        if (!lastBlock) {
            NTL::mul(earlierP, earlierP, p(start + length));
            NTL::mul(carried, powers[length], tail);
            carried >>= fractionBits;
            NTL::MulAddTo(blockSum, earlierP, carried);
        }
        NTL::div(tail, blockSum, laterQ[0]);
        lastBlock = false;
    }
    NTL::conv(sum, tail);
    sum *= NTL::power2_RR(-fractionBits);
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
        if (MagnitudeBeyondLimit(in.x) || !SinhRR(result, in.x)) return Outcome::Refuse(kOverflow);
        return Outcome::Done();
    });
}

void MPcosh() {
    RunFunctionMethod(1, [](RR& result, const Operands& in) {
        if (MagnitudeBeyondLimit(in.x) || !CoshRR(result, in.x)) return Outcome::Refuse(kOverflow);
        return Outcome::Done();
    });
}

void MPtanh() {
    RunFunctionMethod(1, [](RR& result, const Operands& in) {
        if (MagnitudeBeyondLimit(in.x)) return Outcome::Refuse(kOverflow);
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
