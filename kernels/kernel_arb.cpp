// The Arb route of the elementary kernel. At p + g bits Arb's ball has a
// radius of a few units of its last place, so it lies inside one rounding
// interval of the p-bit grid unless the value falls within about 2^-(g-4)
// of an interval's width from a boundary; rounding is monotonic, so when both
// ends of the ball round to the same p-bit number, so does every value in
// it, the true one included. The first try uses kFirstGuardBits, the second
// kSecondGuardBits more; a value still undecided after that is on or next to
// a boundary (an exact result, or one of the rare values that close), and
// MPFR's Ziv loop, which recognises exact results, answers it. Two tries and
// no loop: an exact result costs two ball evaluations and then MPFR.
#include "kernels/kernel_arb.h"

#include <cstdlib>

#include <arb.h>

#include "core/limb_view.h"
#include "kernels/kernel.h"

using NTL::RR;
using NTL::ZZ;

namespace {

constexpr slong kFirstGuardBits = 24;
constexpr slong kSecondGuardBits = 96;

// Results beyond 2^+-(2^kArbExponentBits) go to MPFR, which decides whether they
// lie beyond the kernel's exponent range (2^58) and throws if so.
constexpr slong kArbExponentBits = 50;

class ArbValue {
public:
    ArbValue() { arb_init(value_); }
    ~ArbValue() { arb_clear(value_); }
    ArbValue(const ArbValue&) = delete;
    ArbValue& operator=(const ArbValue&) = delete;
    arb_ptr get() { return value_; }

private:
    arb_t value_;
};

class ArfValue {
public:
    ArfValue() { arf_init(value_); }
    ~ArfValue() { arf_clear(value_); }
    ArfValue(const ArfValue&) = delete;
    ArfValue& operator=(const ArfValue&) = delete;
    arf_ptr get() { return value_; }

private:
    arf_t value_;
};

// out := x rounded to nearest to at most KernelOperandBits() bits, radius 0:
// the argument MPFR's route takes.
void ArbArgument(arb_t out, const RR& x) {
    const ZZ& mantissa = x.mantissa();
    if (IsZero(mantissa)) {
        arb_zero(out);
        return;
    }
    mpz_t view;
    arf_set_mpz(arb_midref(out), SignedView(view, mantissa));
    arf_mul_2exp_si(arb_midref(out), arb_midref(out), x.exponent());
    arf_set_round(arb_midref(out), arb_midref(out), KernelOperandBits(), ARF_RND_NEAR);
    mag_zero(arb_radref(out));
}

// True when |x| is a power of two: its mantissa is the one top bit.
bool IsPowerOfTwo(const arf_t x) {
    mp_srcptr limbs;
    mp_size_t count;
    ARF_GET_MPN_READONLY(limbs, count, x);
    return count == 1 && limbs[0] == (mp_limb_t{1} << (FLINT_BITS - 1));
}

// The p-bit value every point of `ball` rounds to, if there is one: the
// midpoint rounded, r, when the ball stays inside r's rounding interval, whose
// ends lie half a unit of r's last place from it, |mid - r| + radius <
// 2^(E - p - 1) for 2^(E-1) <= |r| < 2^E; when r is a power of two, the
// numbers below it are twice as dense and the bound is a quarter unit,
// 2^(E - p - 2). The bound is strict, so the ball never reaches a point
// halfway between two neighbours, where the tie rule would decide.
bool RoundsToOne(arf_t rounded, const arb_t ball, slong p) {
    if (!arb_is_finite(ball)) return false;
    arf_set_round(rounded, arb_midref(ball), p, ARF_RND_NEAR);
    if (arb_is_exact(ball)) return true;
    if (arf_is_zero(rounded) || !fmpz_fits_si(ARF_EXPREF(rounded))) return false;
    ArfValue difference;
    arf_sub(difference.get(), arb_midref(ball), rounded, ARF_PREC_EXACT, ARF_RND_DOWN);
    mag_t error;
    mag_init(error);
    arf_get_mag(error, difference.get());
    mag_add(error, error, arb_radref(ball));
    const slong halfUnit = fmpz_get_si(ARF_EXPREF(rounded)) - p - (IsPowerOfTwo(rounded) ? 2 : 1);
    const bool inside = mag_cmp_2exp_si(error, halfUnit) < 0;
    mag_clear(error);
    return inside;
}

// result := the p-bit value `rounded` exactly, unless it lies beyond the
// exponents this route answers for. An arf holds its mantissa as limbs
// 0.b1b2... times 2^E, read here as one integer.
bool StoreRounded(RR& result, const arf_t rounded) {
    if (arf_is_zero(rounded)) {
        clear(result);
        return true;
    }
    if (!arf_is_finite(rounded)) return false;
    const fmpz* magnitude = ARF_EXPREF(rounded);  // 2^(E-1) <= |rounded| < 2^E
    if (!fmpz_fits_si(magnitude) || std::labs(fmpz_get_si(magnitude)) > (slong{1} << kArbExponentBits)) return false;
    mp_srcptr limbs;
    mp_size_t count;
    ARF_GET_MPN_READONLY(limbs, count, rounded);
    RRFromLimbs(result, limbs, static_cast<long>(count), ARF_SGNBIT(rounded) != 0,
                fmpz_get_si(magnitude) - static_cast<long>(count) * FLINT_BITS);  // exact: at most p bits
    return true;
}

// The two tries: evaluate(ball, bits) at p plus each guard.
template <typename Evaluate>
bool RoundedByArb(RR& result, Evaluate evaluate) {
    const slong p = RR::precision();
    ArbValue ball;
    ArfValue rounded;
    for (slong guard : {kFirstGuardBits, kSecondGuardBits}) {
        evaluate(ball.get(), p + guard);
        if (RoundsToOne(rounded.get(), ball.get(), p)) return StoreRounded(result, rounded.get());
        if (!arb_is_finite(ball.get())) return false;
    }
    return false;
}

// 2^(m-1) <= |x| < 2^m; 0 for x = 0.
long Magnitude(const RR& x) { return IsZero(x) ? 0 : x.exponent() + NumBits(x.mantissa()); }

// Arguments that MPFR answers at once and Arb does not: below 2^-(p + 8)
// the value of exp, sin, cos, tan and atan is its first one or two Taylor terms
// rounded (MPFR sees it; Arb's series met 2^-200000000 with exact products
// of that many bits, 0.6 s at 300 digits), and an exponential of a number
// of 2^30 or more, far beyond the number range, is MPFR's overflow (Arb
// would first compute it, 74 ms at 30000 digits).
bool TinyArgument(const RR& x) { return !IsZero(x) && Magnitude(x) < -(RR::precision() + 8); }
constexpr long kExpArgumentMagnitudeLimit = 30;

using UnaryBall = void (*)(arb_t, const arb_t, slong);

bool Unary(RR& result, const RR& x, UnaryBall f) {
    if (TinyArgument(x)) return false;
    ArbValue arg;
    ArbArgument(arg.get(), x);
    return RoundedByArb(result, [&](arb_t out, slong bits) { f(out, arg.get(), bits); });
}

}  // namespace

bool ArbExp(RR& result, const RR& x) {
    if (Magnitude(x) > kExpArgumentMagnitudeLimit) return false;
    return Unary(result, x, arb_exp);
}

bool ArbLog(RR& result, const RR& x) {
    if (sign(x) <= 0) return false;
    ArbValue arg;
    ArbArgument(arg.get(), x);
    return RoundedByArb(result, [&](arb_t out, slong bits) { arb_log(out, arg.get(), bits); });
}

bool ArbSin(RR& result, const RR& x) { return Unary(result, x, arb_sin); }

bool ArbCos(RR& result, const RR& x) { return Unary(result, x, arb_cos); }

// A ball that holds a pole of the tangent is not finite and goes to MPFR.
bool ArbTan(RR& result, const RR& x) { return Unary(result, x, arb_tan); }

// Beyond 2^(p + 8) the arctangent is pi/2 - 1/x rounded, the mirror of a
// tiny argument, and goes to MPFR likewise.
bool ArbAtan(RR& result, const RR& x) {
    if (Magnitude(x) > RR::precision() + 8) return false;
    return Unary(result, x, arb_atan);
}

bool ArbAsin(RR& result, const RR& x) {
    if (abs(x) >= 1) return false;
    return Unary(result, x, arb_asin);
}

bool ArbAcos(RR& result, const RR& x) {
    if (abs(x) >= 1) return false;
    return Unary(result, x, arb_acos);
}

bool ArbPow(RR& result, const RR& base, const RR& exponent) {
    if (sign(base) <= 0) return false;
    // |exponent log2 base| of 2^30 or more: beyond the number range, MPFR's
    // overflow or underflow, as for exp.
    if (Magnitude(exponent) + NTL::NumBits(Magnitude(base)) > kExpArgumentMagnitudeLimit + 1) return false;
    ArbValue b, e;
    ArbArgument(b.get(), base);
    ArbArgument(e.get(), exponent);
    return RoundedByArb(result, [&](arb_t out, slong bits) { arb_pow(out, b.get(), e.get(), bits); });
}
