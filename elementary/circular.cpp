// Circular functions. Sine, cosine, tangent and the three inverse functions come from
// the kernel, which reduces any radian argument exactly and rounds correctly,
// so arguments up to the 1e300 bound are accurate; a degree argument is first
// reduced modulo 360 exactly in integer arithmetic, so no digit of a large
// angle is lost, and then scaled by pi and evaluated with guard bits, more of
// them as the angle nears a multiple of 90 degrees, so results near a zero or
// a pole keep their digits; an exact multiple of 90 degrees gives its exact
// sine, cosine or tangent (or the tangent's pole).
#include "elementary/circular.h"

#include <algorithm>
#include <cmath>

#include <NTL/ZZ.h>

#include "core/calc_state.h"
#include "core/frame.h"
#include "core/number_tests.h"
#include "core/precision_guard.h"
#include "kernels/constants.h"
#include "kernels/kernel.h"
#include "kernels/series.h"

using NTL::RR;
using NTL::ZZ;

namespace {

const char* const kTooLargeMessage = "argument too large in absolute value.";

// The bounds, as decimal text, with the binary magnitude of their value:
// 2^996 <= 1e300 < 2^997 and 2^33219280 <= 1e10000000 < 2^33219281, far enough
// inside those bands that no working precision rounds a bound out of its band.
const char* const kDirectBoundText = "1e300";
constexpr long kDirectBoundMagnitude = 997;
const char* const kAtanBoundText = "1e10000000";
constexpr long kAtanBoundMagnitude = 33219281;

// True when |x| > the bound. Only a number in the bound's own binary band is
// compared with the bound converted at the working precision; outside it the
// magnitudes decide alike.
bool ExceedsBound(const RR& x, const char* boundText, long boundMagnitude) {
    const long magnitude = BinaryMagnitude(x);
    if (magnitude != boundMagnitude) return magnitude > boundMagnitude;
    RR bound;
    NTL::conv(bound, boundText);
    return abs(x) > bound;
}

// Bits the degree conversion carries beyond the working precision P.
constexpr long kDegreeGuardBits = 16;

// Bits of a reduced degree angle that cancel against the nearest multiple of
// 90 degrees, where sine, cosine or tangent has a zero or a pole: the result
// there is as good as the distance d = a - 90 k relative to a, so the
// conversion needs log2(a / d) more bits. d is formed exactly; an exact
// multiple never comes here.
long DegreeCancellationBits(const RR& reduced) {
    if (IsZero(reduced)) return 0;
    const double k = std::nearbyint(NTL::conv<double>(reduced) / 90.0);
    RR d;
    {
        PrecisionGuard exact(NumBits(reduced.mantissa()) + 12);
        sub(d, reduced, 90.0 * k);
    }
    if (IsZero(d)) return 0;
    return std::max(0L, BinaryMagnitude(reduced) - BinaryMagnitude(d));
}

// True when a reduced degree angle (|a| < 360) is an exact multiple of 90
// degrees; `turns` is then that multiple modulo 4, from 0 to 3.
bool IsQuarterTurns(const RR& reduced, int& turns) {
    // A multiple of 90 below 360 in magnitude is an integer of at most 9 bits.
    if (reduced.exponent() < 0 && !IsZero(reduced)) return false;
    const long degrees = NTL::conv<long>(reduced);
    if (degrees % 90 != 0) return false;
    turns = static_cast<int>(((degrees / 90) % 4 + 4) % 4);
    return true;
}

// sin and cos of a whole number of quarter turns: 0, 1, 0, -1 and 1, 0, -1, 0.
int SineOfQuarterTurns(int turns) { return turns == 1 ? 1 : turns == 3 ? -1 : 0; }
int CosineOfQuarterTurns(int turns) { return SineOfQuarterTurns((turns + 1) % 4); }

// evaluate(value, angle) at the angle in radians of x in the current angle
// mode, its value rounded once to the working precision P. A degree angle is
// reduced exactly modulo 360; an exact multiple of 90 degrees goes to
// atQuarter(value, turns), whose values are exact. Any other is taken as held
// to the kernel's operand bits, and converted with pi and the function
// evaluated at P + kDegreeGuardBits bits plus those that cancel near a
// multiple of 90 degrees, so that the shown digits of a result near a zero or
// a pole stay right. False when evaluate or atQuarter is.
template <typename Evaluate, typename AtQuarter>
bool InAngleMode(RR& result, const RR& x, Evaluate evaluate, AtQuarter atQuarter) {
    if (calc.radianMode) return evaluate(result, x);
    RR reduced;
    ReduceDegrees(reduced, x);
    int turns = 0;
    if (IsQuarterTurns(reduced, turns)) return atQuarter(result, turns);
    if (NumBits(reduced.mantissa()) > KernelOperandBits()) {
        PrecisionGuard operand(KernelOperandBits());
        NTL::conv(reduced, reduced);
    }
    RR value;
    {
        PrecisionGuard guard(RR::precision() + kDegreeGuardBits + DegreeCancellationBits(reduced));
        RR angle;
        mul(angle, reduced, CachedPi());
        div(angle, angle, 180.0);
        if (!evaluate(value, angle)) return false;
    }
    NTL::conv(result, value);
    return true;
}

// A result in radians converted to the current angle mode.
void AngleInMode(RR& angle) {
    if (calc.radianMode) return;
    mul(angle, angle, 180.0);
    div(angle, angle, CachedPi());
}

}  // namespace

void ReduceDegrees(RR& result, const RR& degrees) {
    if (abs(degrees) < 360) {
        result = degrees;
        return;
    }
    // degrees = m 2^e exactly, m odd; reduce |m| 2^e modulo 360 in integers.
    const ZZ magnitude = abs(degrees.mantissa());
    const long e = degrees.exponent();
    if (e >= 0) {
        const long reduced = (rem(magnitude, 360) * NTL::PowerMod(2, e, 360)) % 360;
        NTL::conv(result, reduced);
    } else {
        // |degrees| >= 360 makes 360 * 2^-e no larger than |m|.
        ZZ modulus, reduced;
        LeftShift(modulus, ZZ(360), -e);
        rem(reduced, magnitude, modulus);
        NTL::MakeRRPrec(result, reduced, e, NumBits(reduced) > 0 ? NumBits(reduced) : 1);
    }
    if (sign(degrees) < 0) negate(result, result);
}

void ArcTanRR(RR& result, const RR& v) {
    if (IsZero(v)) {
        clear(result);
        return;
    }
    const bool negative = sign(v) < 0;
    const RR t = abs(v);
    RR p;
    if (t == 1) {
        div(p, CachedPi(), 4.0);
    } else {
        // The kernel's arctangent, correctly rounded, for every other t.
        KernelAtan(p, t);
    }
    if (negative) negate(p, p);
    result = p;
}

// The arcsine and arccosine come from the kernel, correctly rounded; at the
// ends of the domain the angles are those of the cached pi.
void ArcSinRR(RR& result, const RR& v) {
    if (IsZero(v)) {
        clear(result);
        return;
    }
    if (abs(v) == 1) {
        div(result, CachedPi(), 2.0);
        if (sign(v) < 0) negate(result, result);
        return;
    }
    KernelAsin(result, v);
}

void ArcCosRR(RR& result, const RR& v) {
    if (IsZero(v)) {
        div(result, CachedPi(), 2.0);
        return;
    }
    if (v == 1) {
        clear(result);
        return;
    }
    if (v == -1) {
        result = CachedPi();
        return;
    }
    KernelAcos(result, v);
}

void MPsin() {
    RunFunctionMethod(1, [](RR& result, const Operands& in) {
        if (ExceedsBound(in.x, kDirectBoundText, kDirectBoundMagnitude)) return Outcome::Refuse(kTooLargeMessage);
        InAngleMode(
            result, in.x,
            [](RR& value, const RR& angle) {
                KernelSin(value, angle);
                return true;
            },
            [](RR& value, int turns) {
                NTL::conv(value, SineOfQuarterTurns(turns));
                return true;
            });
        return Outcome::Done();
    });
}

void MPcos() {
    RunFunctionMethod(1, [](RR& result, const Operands& in) {
        if (ExceedsBound(in.x, kDirectBoundText, kDirectBoundMagnitude)) return Outcome::Refuse(kTooLargeMessage);
        InAngleMode(
            result, in.x,
            [](RR& value, const RR& angle) {
                KernelCos(value, angle);
                return true;
            },
            [](RR& value, int turns) {
                NTL::conv(value, CosineOfQuarterTurns(turns));
                return true;
            });
        return Outcome::Done();
    });
}

void MPtan() {
    RunFunctionMethod(1, [](RR& result, const Operands& in) {
        if (ExceedsBound(in.x, kDirectBoundText, kDirectBoundMagnitude)) return Outcome::Refuse(kTooLargeMessage);
        const bool finite = InAngleMode(
            result, in.x,
            [](RR& value, const RR& angle) {
                KernelTan(value, angle);
                return true;
            },
            [](RR& value, int turns) {
                // A half turn has tangent 0; a quarter turn is a pole.
                clear(value);
                return turns % 2 == 0;
            });
        if (!finite) return Outcome::Refuse("infinity!");
        return Outcome::Done();
    });
}

void MPAsin() {
    RunFunctionMethod(1, [](RR& result, const Operands& in) {
        if (abs(in.x) > 1) return Outcome::Refuse("abs(sine) cannot be greater than one!");
        ArcSinRR(result, in.x);
        AngleInMode(result);
        return Outcome::Done();
    });
}

void MPAcos() {
    RunFunctionMethod(1, [](RR& result, const Operands& in) {
        if (abs(in.x) > 1) return Outcome::Refuse("abs(cosine) cannot be greater than one!");
        ArcCosRR(result, in.x);
        AngleInMode(result);
        return Outcome::Done();
    });
}

void MPAtan() {
    RunFunctionMethod(1, [](RR& result, const Operands& in) {
        if (ExceedsBound(in.x, kAtanBoundText, kAtanBoundMagnitude))
            return Outcome::Refuse(kOverflowMessage);
        ArcTanRR(result, in.x);
        AngleInMode(result);
        return Outcome::Done();
    });
}
