// The special-function kernel: Arb's ball arithmetic behind every special
// function. The certification loop follows MPFR's Ziv strategy: evaluate with
// guard bits, accept when the ball's relative accuracy reaches the working
// precision, else double the guard, never beyond a cap fixed before the first
// evaluation from the working precision, so that every call ends.
#include "gamma/special_kernel.h"

#include <gmp.h>

#include <NTL/ZZ_limbs.h>

using NTL::RR;
using NTL::ZZ;

namespace {

// Guard bits of the first evaluation.
constexpr long kFirstGuardBits = 32;

// Binary exponents beyond this magnitude are far outside the RR range (the
// frame refuses anything beyond 2^28 in any case).
constexpr slong kExponentBound = slong(1) << 40;

}  // namespace

Ball::Ball() { arb_init(value_); }

Ball::Ball(const RR& x) {
    arb_init(value_);
    ArbFromRR(value_, x);
}

Ball::~Ball() { arb_clear(value_); }

void ArbFromRR(arb_t out, const RR& x) {
    const ZZ& mantissa = x.mantissa();
    if (IsZero(mantissa)) {
        arb_zero(out);
        return;
    }
    const long limbs = mantissa.size();
    mpz_t view;  // a read-only view of the ZZ's limbs, no copy
    mpz_srcptr z = mpz_roinit_n(view, NTL::ZZ_limbs_get(mantissa), sign(mantissa) < 0 ? -limbs : limbs);
    arf_set_mpz(arb_midref(out), z);
    arf_mul_2exp_si(arb_midref(out), arb_midref(out), x.exponent());
    mag_zero(arb_radref(out));
}

bool RRFromArb(RR& result, const arb_t ball) {
    const arf_struct* mid = arb_midref(ball);
    if (arf_is_zero(mid)) {
        clear(result);
        return true;
    }
    if (!arf_is_finite(mid)) return false;
    if (arf_cmpabs_2exp_si(mid, kExponentBound) >= 0 || arf_cmpabs_2exp_si(mid, -kExponentBound) < 0)
        return false;
    arf_t rounded;
    arf_init(rounded);
    arf_set_round(rounded, mid, RR::precision(), ARF_RND_NEAR);
    fmpz_t man, exp;
    fmpz_init(man);
    fmpz_init(exp);
    arf_get_fmpz_2exp(man, exp, rounded);
    mpz_t m;
    mpz_init(m);
    fmpz_get_mpz(m, man);
    ZZ mantissa;
    const long limbs = static_cast<long>(mpz_size(m));
    NTL::ZZ_limbs_set(mantissa, mpz_limbs_read(m), limbs);
    if (mpz_sgn(m) < 0) NTL::negate(mantissa, mantissa);
    const long exponent = fmpz_get_si(exp);
    mpz_clear(m);
    fmpz_clear(man);
    fmpz_clear(exp);
    arf_clear(rounded);
    NTL::MakeRR(result, mantissa, exponent);
    return true;
}

long DefaultEffortCap() {
    const long wp = RR::precision();
    return 4 * wp + 512;
}

KernelStatus SpecialEvaluate(RR& result, const BallFunction& evaluate, long capBits) {
    const long wp = RR::precision();
    const long cap = capBits > 0 ? capBits : DefaultEffortCap();
    Ball value;
    long guard = kFirstGuardBits;
    bool finite = false;
    for (;;) {
        const long prec = wp + guard;
        evaluate(value.get(), prec);
        finite = arb_is_finite(value.get()) != 0;
        if (finite && (arb_is_exact(value.get()) || arb_rel_accuracy_bits(value.get()) >= wp)) break;
        if (prec >= cap) break;
        guard = 2 * guard < cap - wp ? 2 * guard : cap - wp;
    }
    if (!finite) return KernelStatus::kNoValue;
    const bool certified = arb_is_exact(value.get()) || arb_rel_accuracy_bits(value.get()) >= wp;
    if (!RRFromArb(result, value.get())) return KernelStatus::kOutOfRange;
    return certified ? KernelStatus::kCertified : KernelStatus::kCapped;
}
