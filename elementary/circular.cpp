// Circular functions. Sine, cosine and arctangent come from the kernel, which
// reduces any radian argument exactly and rounds correctly, so arguments up to
// the 1e300 bound are accurate; a degree argument is first reduced modulo 360
// exactly in integer arithmetic, so no digit of a large angle is lost, and
// then scaled by pi and evaluated with guard bits, more of them as the angle
// nears a multiple of 90 degrees, so results near a zero or a pole keep their
// digits; an exact multiple of 90 degrees gives its exact sine, cosine or
// tangent (or the tangent's pole). Arcsine and arccosine find the angle of a
// sine and cosine pair in the first octant: sixteen half-angle steps,
// products of factors near 2, bring it below pi/4 / 65536, where Newton's
// iteration on tan converges faster than quadratically (its error factor is
// tan p < 2^-16); it runs at doubling precision from a double guess. They
// take the complementary side as sqrt((1 - q)(1 + q)), whose first factor is
// exact near |q| = 1, and use the complementary angle above 1/sqrt(2), so no
// digits cancel anywhere.
#include "elementary/circular.h"

#include <algorithm>
#include <cmath>

#include <NTL/ZZ.h>

#include "core/calc_state.h"
#include "core/frame.h"
#include "core/number_tests.h"
#include "core/precision_guard.h"
#include "elementary/constants.h"
#include "elementary/kernel.h"
#include "elementary/series.h"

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

// True when q^2 is below 2^-(P+2) relative to 1 at working precision P: then
// atan q, asin q and q agree to the last bit, and so do acos q and pi/2 - q.
// Past this point 1/q^2 would grow towards the edge of the number range.
bool SquareIsNegligible(const RR& q) { return BinaryMagnitude(q) <= -(RR::precision() / 2) - 2; }

// One Newton step on tan(p) = t at the precision in force:
// p += cos^2(p) (t - tan p), with cos p = sqrt(1 - sin^2 p) as p is tiny.
// Returns the correction in `correction`.
void NewtonTanStep(RR& p, RR& correction, const RR& t) {
    RR sn, cs, residual;
    KernelSin(sn, p);
    sqr(cs, sn);
    sub(cs, 1, cs);
    SqrRoot(cs, cs);
    mul(residual, t, cs);
    sub(residual, residual, sn);
    mul(correction, cs, residual);
    add(p, p, correction);
}

// The arctangent of 0 < t <= tan(pi/4 / 65536), at working precision P. The
// error after a step is about tan(p) e^2 < 2^-32 p (e/p)^2, so a step whose
// correction is below 2^-(P/2 - 8) of p leaves an error below 2^-(P+16) of p
// and ends the iteration; so does a correction of exactly 0.
void ArcTanOfSmall(RR& p, const RR& t) {
    const long bits = RR::precision();
    // The guess: a double arctangent (52 good bits), or t itself when t^2/3 is
    // already below 2^-60.
    if (BinaryMagnitude(t) < -30)
        p = t;
    else
        NTL::conv(p, std::atan(NTL::conv<double>(t)));

    // Precisions ceil(P / 2^j), from the first at or below 100 bits up to P/2:
    // each step at least doubles the good bits, starting from 50.
    int levels = 0;
    while (((bits - 1) >> levels) + 1 > 100) ++levels;
    RR correction;
    for (int j = levels; j >= 1; --j) {
        PrecisionGuard level(((bits - 1) >> j) + 1);
        NewtonTanStep(p, correction, t);
    }
    // At full precision: the steps above leave p good to about P/2 bits, so
    // the correction of the first step here is below 2^-(P/2 - 8) of p and
    // ends the iteration, and a second one, from P good bits, certainly
    // does; two more are margin. An argument that takes more has broken the
    // bound t <= tan(pi/4 / 65536) and is refused.
    const int kFinalStepCap = 4;
    for (int step = 0; step < kFinalStepCap; ++step) {
        NewtonTanStep(p, correction, t);
        if (IsZero(correction) || BinaryMagnitude(correction) <= BinaryMagnitude(p) - (bits / 2 - 8)) return;
    }
    throw SeriesCapReached("ArcTanOfSmall", levels + kFinalStepCap);
}

// The angle theta in (0, pi/4] with the given sine and cosine (sine <= cosine,
// sine^2 + cosine^2 = 1 to working precision). Sixteen halvings of the angle:
// with a_k = 2 cos(theta / 2^k), a_(k+1) = sqrt(2 + a_k) and
// sin(theta / 2^(k+1)) = sin(theta / 2^k) / a_(k+1), so that
// tan(theta / 2^16) = 2 sine / (a_1 ... a_16 a_16), a product of factors near
// 2 in which nothing cancels. Newton's iteration on tan then gives
// theta / 65536. The halvings run on integers A = a 2^F with F = P + 16 guard
// bits, at half the cost of RR steps at everyday precisions; each of their 33
// truncations is below 2^-F, so the product keeps P + 10 bits.
void OctantAngle(RR& angle, const RR& sine, const RR& cosine) {
    if (SquareIsNegligible(sine)) {
        angle = sine;
        return;
    }
    const long fraction = RR::precision() + 16;
    const ZZ two = ZZ(1) << (fraction + 1);
    ZZ a, product, radicand;
    RoundToZZ(a, cosine * NTL::power2_RR(fraction + 1));
    for (int k = 1; k <= 16; ++k) {
        add(radicand, a, two);
        LeftShift(radicand, radicand, fraction);
        SqrRoot(a, radicand);
        if (k == 1) {
            product = a;
        } else {
            mul(product, product, a);
            RightShift(product, product, fraction);
        }
    }
    mul(product, product, a);
    RightShift(product, product, fraction);
    RR t;
    NTL::conv(t, product);
    div(t, sine, t);
    mul(t, t, NTL::power2_RR(fraction + 1));
    ArcTanOfSmall(angle, t);
    mul(angle, angle, 65536.0);
}

// sqrt((1 - q)(1 + q)) for 0 <= q <= 1: the difference 1 - q is exact for
// q >= 1/2, so the result keeps full relative precision up to q = 1.
void Complement(RR& result, const RR& q) {
    RR below, above;
    sub(below, 1, q);
    add(above, 1, q);
    mul(result, below, above);
    SqrRoot(result, result);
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

// asin q is the angle with sine q and cosine sqrt(1 - q^2); above 1/sqrt(2) it
// is pi/2 less the angle with the two exchanged.
void ArcSinRR(RR& result, const RR& v) {
    if (IsZero(v)) {
        clear(result);
        return;
    }
    const bool negative = sign(v) < 0;
    const RR q = abs(v);
    RR r;
    if (q == 1) {
        div(r, CachedPi(), 2.0);
    } else {
        RR c;
        Complement(c, q);
        if (q <= c) {
            OctantAngle(r, q, c);
        } else {
            OctantAngle(r, c, q);
            RR halfPi;
            div(halfPi, CachedPi(), 2.0);
            sub(r, halfPi, r);
        }
    }
    if (negative) negate(r, r);
    result = r;
}

// acos q is the angle with cosine q and sine sqrt(1 - q^2), found the same way;
// for a tiny q it is pi/2 - q, and no reciprocal of q is ever formed.
void ArcCosRR(RR& result, const RR& v) {
    RR halfPi;
    div(halfPi, CachedPi(), 2.0);
    if (IsZero(v)) {
        result = halfPi;
        return;
    }
    const bool negative = sign(v) < 0;
    const RR q = abs(v);
    RR r;
    if (q == 1) {
        clear(r);
    } else {
        RR c;
        Complement(c, q);
        if (c <= q) {
            OctantAngle(r, c, q);
        } else {
            OctantAngle(r, q, c);
            sub(r, halfPi, r);
        }
    }
    if (negative) sub(r, CachedPi(), r);
    result = r;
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
                RR sn, cs;
                KernelSin(sn, angle);
                KernelCos(cs, angle);
                if (IsZero(cs)) return false;
                div(value, sn, cs);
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
            return Outcome::Refuse("would give overflow or underflow!");
        ArcTanRR(result, in.x);
        AngleInMode(result);
        return Outcome::Done();
    });
}
